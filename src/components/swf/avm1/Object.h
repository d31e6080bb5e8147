#pragma once

// Objects of the ActionScript machine: ordered named properties, a prototype (__proto__), and
// the inner data of the built-in classes (array elements, a wrapped primitive, a function's code
// and scope chain, the movie clip an object stands for). Objects live in the machine's Heap and
// point at each other freely; the heap's collector frees what nothing reaches.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "components/swf/avm1/DisplayHost.h"
#include "components/swf/avm1/Value.h"

namespace lumavant::avm1 {

class Machine;

enum class ObjectClass : std::uint8_t {
  Plain,
  Function,
  Array,
  String,
  Number,
  Boolean,
  Date,
  Clip,
  Super,  // `super`: methods of the next prototype up, called on the same `this`
};

enum PropertyFlag : std::uint8_t {
  kDontEnum = 1,
  kDontDelete = 2,
  kReadOnly = 4,
  kVirtual = 8,  // addProperty's: the value is the getter, `setter` the setter
  // ASSetPropFlags's bits for a later player version than the movie's: reads and writes pass the
  // property by (as if it were not there) until a script writes it again.
  kVersionHidden = 16,
};

struct Property {
  std::string name;  // as first written; lookups use the folded key
  std::string key;
  Value value;
  std::uint8_t flags = 0;
  Object* setter = nullptr;  // of a virtual property; null: read-only
  std::uint32_t order = 0;   // when it was added, among the object's properties and elements
};

// A node of an XML tree (XMLNode and XML objects). The tree's links are objects, so scripts
// and the collector see one tree; childNodes is an array kept in step with children.
struct XmlNodeData {
  int type = 1;  // 1 element (or a document), 3 text
  Value name;    // null for a document and a text node
  Value value;   // null for an element
  Object* parent = nullptr;
  std::vector<Object*> children;
  Object* attributes = nullptr;
  Object* childNodes = nullptr;
};

// A watchpoint (Object.watch): writes of the name go through the callback, which gives the value
// stored. `active` counts its calls under way, which bounds a callback that writes its own name.
struct Watch {
  std::string name;
  Object* callback = nullptr;
  Value userData;
  int active = 0;
};

// One link of a scope chain: the object whose properties are variables at that level.
struct ScopeNode {
  Object* object = nullptr;
  std::shared_ptr<const ScopeNode> parent;
};
using ScopeChain = std::shared_ptr<const ScopeNode>;

using Code = std::shared_ptr<const std::vector<std::uint8_t>>;

// What a built-in class keeps of an object outside its properties (a BitmapData's pixels, a
// filter's settings). It holds no objects of the heap.
struct NativeData {
  virtual ~NativeData() = default;
};

struct Arguments {
  Object* self = nullptr;  // `this`
  std::vector<Value> values;
  const Value& operator[](std::size_t i) const {
    static const Value undefined;
    return i < values.size() ? values[i] : undefined;
  }
  std::size_t size() const { return values.size(); }
};

using NativeFunction = Value (*)(Machine& machine, Arguments& args);

struct FunctionParam {
  std::string name;
  std::uint8_t reg = 0;  // 0: a local variable
};

// A function: native, or a script's body with what it was defined with.
struct FunctionData {
  NativeFunction native = nullptr;
  // Called with `new`: a native constructor builds its own object when this is set.
  NativeFunction nativeConstruct = nullptr;
  Code code;
  std::size_t start = 0;
  std::size_t length = 0;
  std::vector<FunctionParam> params;
  bool isFunction2 = false;
  std::uint8_t registerCount = 0;
  std::uint16_t flags = 0;
  ScopeChain scope;
  std::shared_ptr<const std::vector<std::string>> constants;
  ClipId target = kNoClip;  // the timeline the function was defined on
  std::string targetPath;   // and its path then, which finds it again once it has gone
  std::string name;
};

// A name that is an array index ("0".."999999999", no leading zero): its value in *index.
bool ArrayIndex(std::string_view name, std::size_t* index);

class Object {
 public:
  Object(ObjectClass cls, Object* proto) : cls_(cls), proto_(proto) {}

  ObjectClass Class() const { return cls_; }
  Object* Proto() const { return proto_; }
  void SetProto(Object* proto) { proto_ = proto; }

  // Own properties only; the key is the name already folded by the machine's case rule.
  Property* Find(const std::string& key);
  const std::vector<Property>& Properties() const { return properties_; }
  // Adds or overwrites (a read-only property keeps its value).
  void Set(const std::string& key, std::string_view name, Value value, std::uint8_t flags = 0);
  // Adds or replaces a virtual property (addProperty), whatever was there before.
  void DefineVirtual(const std::string& key, std::string_view name, Object* getter, Object* setter);
  // Whether the object itself ever held a virtual property: writes to it look for setters even
  // while the machine at large does not.
  bool HoldsVirtual() const { return holdsVirtual_; }
  bool Remove(const std::string& key);
  void SetFlags(const std::string& key, std::uint8_t set, std::uint8_t clear);

  std::vector<Value>& Elements() { return elements_; }
  const std::vector<Value>& Elements() const { return elements_; }
  // When each element was first written, for `for..in` (0: a hole no script wrote). Slots that
  // Elements() gained without a mark count as written then, in index order.
  void SyncElementOrder();
  void MarkHoles(std::size_t from, std::size_t to);
  void MarkWritten(std::size_t index);
  // The element written again now: it becomes the newest.
  void MarkRewritten(std::size_t index);
  std::uint32_t ElementOrder(std::size_t index) const {
    return index < elementOrder_.size() ? elementOrder_[index] : 0;
  }
  // ASSetPropFlags's bits on an element; only a written element takes them.
  std::uint8_t ElementFlags(std::size_t index) const {
    return index < elementFlags_.size() && index < elements_.size() ? elementFlags_[index] : 0;
  }
  void SetElementFlags(std::size_t index, std::uint8_t set, std::uint8_t clear);
  void TrimElementFlags();
  // A built-in method's write of an element: the old one is deleted, then the value set. One
  // that cannot be deleted keeps its place and flags, and its value too when read-only; any
  // other becomes the newest, without flags.
  void RewriteElement(std::size_t index, Value value);
  Value& Primitive() { return primitive_; }
  FunctionData* Function() const { return function_.get(); }
  void SetFunction(std::unique_ptr<FunctionData> function) { function_ = std::move(function); }
  ClipId Clip() const { return clip_; }
  void SetClip(ClipId clip) { clip_ = clip; }
  XmlNodeData* Xml() const { return xml_.get(); }
  // Watchpoints by folded name; null while the object has none.
  std::unordered_map<std::string, Watch>* Watches() const { return watches_.get(); }
  std::unordered_map<std::string, Watch>& AddWatches();
  void SetXml(std::unique_ptr<XmlNodeData> xml) { xml_ = std::move(xml); }
  NativeData* Native() const { return native_.get(); }
  // The prototypes of the interfaces a class's prototype implements (`implements`).
  const std::vector<Object*>& Interfaces() const { return interfaces_; }
  void SetInterfaces(std::vector<Object*> interfaces) { interfaces_ = std::move(interfaces); }
  void SetNative(std::unique_ptr<NativeData> native) { native_ = std::move(native); }

  // Objects this one keeps alive, for the collector.
  template <typename Visit>
  void VisitReferences(Visit&& visit) const;

  bool marked = false;

 private:
  bool holdsVirtual_ = false;
  void Reindex();

  ObjectClass cls_;
  Object* proto_;
  std::vector<Property> properties_;
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<Value> elements_;
  std::vector<std::uint32_t> elementOrder_;
  std::vector<std::uint8_t> elementFlags_;  // empty until ASSetPropFlags names an element
  std::uint32_t lastOrder_ = 0;
  Value primitive_;
  std::unique_ptr<FunctionData> function_;
  ClipId clip_ = kNoClip;
  std::unique_ptr<XmlNodeData> xml_;
  std::unique_ptr<std::unordered_map<std::string, Watch>> watches_;
  std::unique_ptr<NativeData> native_;
  std::vector<Object*> interfaces_;
};

template <typename Visit>
void Object::VisitReferences(Visit&& visit) const {
  if (proto_)
    visit(proto_);
  for (const Property& p : properties_) {
    if (Object* o = p.value.AsObject())
      visit(o);
    if (p.setter)
      visit(p.setter);
  }
  for (const Value& v : elements_)
    if (Object* o = v.AsObject())
      visit(o);
  if (Object* o = primitive_.AsObject())
    visit(o);
  if (function_) {
    for (const ScopeNode* node = function_->scope.get(); node; node = node->parent.get())
      if (node->object)
        visit(node->object);
  }
  if (watches_) {
    for (const auto& [key, watch] : *watches_) {
      visit(watch.callback);
      if (Object* o = watch.userData.AsObject())
        visit(o);
    }
  }
  for (Object* o : interfaces_)
    visit(o);
  if (xml_) {
    for (Object* o : {xml_->parent, xml_->attributes, xml_->childNodes})
      if (o)
        visit(o);
    for (Object* child : xml_->children)
      visit(child);
  }
}

// Owns every object; frees the unreachable ones when asked, between scripts.
class Heap {
 public:
  Object* New(ObjectClass cls, Object* proto);
  std::size_t Count() const { return objects_.size(); }
  // Roughly the memory the objects hold: their properties, elements and texts.
  std::size_t EstimateBytes() const;
  // Marks from the roots and frees the rest.
  void Collect(const std::vector<Object*>& roots);

 private:
  std::vector<std::unique_ptr<Object>> objects_;
};

}  // namespace lumavant::avm1
