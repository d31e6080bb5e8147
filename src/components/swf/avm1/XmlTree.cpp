/*
 * Maintains the tree of XML nodes held by script objects and writes it back as text. Each node's
 * data lists its children twice: in a vector of pointers that the code here walks, and in a script
 * array refilled from that vector after an insertion or removal. Inserting detaches the child from
 * its old parent first, so the parent links and the child lists stay in agreement. Writing uses an
 * explicit stack and gets names and values as strings from the machine.
 */
#include "components/swf/avm1/XmlTree.h"

#include <algorithm>

#include "components/swf/avm1/XmlText.h"

namespace lumavant::avm1 {

namespace {

// Replaces the array's elements as a whole, so what a script wrote into them itself is gone after
// the next change.
void SyncChildNodes(Object* parent) {
  XmlNodeData* node = parent->Xml();
  std::vector<Value>& elements = node->childNodes->Elements();
  elements.assign(node->children.begin(), node->children.end());
  node->childNodes->SyncElementOrder();
}

bool IsSelfOrAncestor(Object* candidate, Object* node) {
  for (Object* o = node; o; o = o->Xml() ? o->Xml()->parent : nullptr)
    if (o == candidate)
      return true;
  return false;
}

void OpenTag(Machine& machine, Object* object, std::string& out) {
  XmlNodeData* node = object->Xml();
  out += '<';
  out += machine.ToString(node->name);
  if (node->attributes) {
    for (const std::string& name : machine.EnumerableNames(node->attributes)) {
      out += ' ';
      out += name;
      out += "=\"";
      out += EscapeXml(machine.ToString(machine.Get(Value(node->attributes), name)));
      out += '"';
    }
  }
  // An element without children is finished here; XmlNodeText writes an end tag under the opposite
  // condition, so the two tests must stay in step.
  out += node->children.empty() ? " />" : ">";
}

}  // namespace

void InitXmlNode(Machine& machine, Object* object, int type, const Value& text) {
  machine.UseVirtualProperties();
  auto node = std::make_unique<XmlNodeData>();
  node->type = type;
  node->name = Value::Null();
  node->value = Value::Null();
  // For type 1 the text becomes the name, for any other type the value; undefined or null leaves
  // both null.
  if (!text.IsNullish())
    (type == 1 ? node->name : node->value) = Value(machine.ToString(text));
  node->attributes = machine.NewObject();
  node->childNodes = machine.NewArray();
  object->SetXml(std::move(node));
}

Object* NewXmlNode(Machine& machine, int type, const Value& text) {
  const Value constructor = machine.Get(Value(machine.Global()), "XMLNode");
  Object* prototype = machine.Get(constructor, "prototype").AsObject();
  Object* object =
      machine.NewOf(ObjectClass::Plain, prototype ? prototype : machine.Protos().object);
  InitXmlNode(machine, object, type, text);
  return object;
}

void InsertXmlChild(Machine& machine, Object* parent, Object* child, std::size_t index) {
  // With a above b, inserting a into b climbs from b up to a and is refused; otherwise the parent
  // links would form a ring and such climbs would not end.
  if (!parent->Xml() || !child->Xml() || IsSelfOrAncestor(child, parent) ||
      child->Xml()->parent == parent)
    return;
  // The child cannot be in this parent's list at this point, so detaching it does not shift index.
  RemoveXmlChild(machine, child);
  std::vector<Object*>& children = parent->Xml()->children;
  machine.ChargeBytes(sizeof(Object*));
  children.insert(children.begin() + std::ptrdiff_t(std::min(index, children.size())), child);
  child->Xml()->parent = parent;
  SyncChildNodes(parent);
}

void RemoveXmlChild(Machine&, Object* child) {
  Object* parent = child->Xml() ? child->Xml()->parent : nullptr;
  if (!parent)
    return;
  std::erase(parent->Xml()->children, child);
  child->Xml()->parent = nullptr;
  SyncChildNodes(parent);
}

// Iterative, so a tree of any depth a script builds is written without deep recursion.
std::string XmlNodeText(Machine& machine, Object* root) {
  std::string out;
  struct Open {
    Object* object;
    std::size_t next = 0;
    bool started = false;
  };
  std::vector<Open> stack{{root}};
  while (!stack.empty()) {
    Open& top = stack.back();
    XmlNodeData* node = top.object->Xml();
    const bool named = node->type != 3 && node->name.IsString();
    if (!top.started) {
      top.started = true;
      machine.ChargeWork(1);
      if (node->type == 3) {
        out += EscapeXml(machine.ToString(node->value));
        stack.pop_back();
        continue;
      }
      if (named)
        OpenTag(machine, top.object, out);
    }
    if (top.next < node->children.size()) {
      // next is advanced before the push, because the push may move the stack's storage and leave
      // top dangling.
      Object* child = node->children[top.next++];
      if (child->Xml())
        stack.push_back({child});
      continue;
    }
    if (named && !node->children.empty())
      out += "</" + machine.ToString(node->name) + ">";
    machine.CheckString(out);
    stack.pop_back();
  }
  return out;
}

}  // namespace lumavant::avm1
