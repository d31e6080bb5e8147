// The machine's object model: conversions that call into scripts, property reads and writes
// with the special members of arrays, wrappers and clips, calls, `new` and for..in order.

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "components/swf/avm1/Machine.h"
#include "components/swf/avm1/Utf8.h"
#include "components/swf/avm1/MachineContext.h"

namespace lumavant::avm1 {

namespace {

// A prototype chain longer than this is a cycle made by a script through __proto__.
constexpr int kMaxChain = 256;

struct DepthGuard {
  int& depth;
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
};

}  // namespace

// As the Flash Player converts: a number is asked of valueOf alone, a string of toString alone;
// what is no primitive then stays an object (NaN as a number, "[type Object]" as a string), and
// an object without valueOf converts as undefined when asked for no string. A
// clip or text field as a string is its target path; a Date is asked for its string first.
Value Machine::ToPrimitive(const Value& value, Hint hint) {
  Object* object = value.AsObject();
  if (!object)
    return value;
  object = Revive(object);
  const bool isDisplay = object->Class() == ObjectClass::Clip && object->Clip() != kNoClip;
  const bool stringFirst =
      hint == Hint::String || (hint == Hint::None && object->Class() == ObjectClass::Date);
  if (stringFirst && isDisplay)
    return Value(ClipTargetPath(object->Clip(), false));
  // A clip that has gone has no path left: it reads as empty text.
  if (stringFirst && object->Class() == ObjectClass::Clip)
    return Value("");
  const Value method = Get(value, stringFirst ? "toString" : "valueOf");
  if (method.AsObject() && method.AsObject()->Function()) {
    Value result = Call(method, object, {});
    if (!result.IsObject() || !stringFirst)
      return result;
  } else if (!stringFirst && !method.AsObject()) {
    // An object with no valueOf at all (the global object, one cut off from its prototypes)
    // converts as the missing method's result: undefined.
    return Value();
  }
  if (!stringFirst)
    return value;
  return Value(object->Function() ? "[type Function]" : "[type Object]");
}

double Machine::ToNumber(const Value& value) {
  if (value.IsObject())
    return PrimitiveToNumber(ToPrimitive(value, Hint::Number), version_);
  return PrimitiveToNumber(value, version_);
}

std::string Machine::ToString(const Value& value) {
  if (value.IsObject()) {
    const Value primitive = ToPrimitive(value, Hint::String);
    return primitive.IsObject() ? "[type Object]" : PrimitiveToString(primitive, version_);
  }
  return PrimitiveToString(value, version_);
}

Object* Machine::ToObject(const Value& value) {
  Object* proto = nullptr;
  ObjectClass cls = ObjectClass::Plain;
  switch (value.Kind()) {
    case ValueKind::Object:
      return value.AsObject();
    case ValueKind::String:
      // The wrapper keeps a copy of the text until the next collection.
      ChargeBytes(value.AsString().size());
      proto = protos_.string, cls = ObjectClass::String;
      break;
    case ValueKind::Number:
      proto = protos_.number, cls = ObjectClass::Number;
      break;
    case ValueKind::Boolean:
      proto = protos_.boolean, cls = ObjectClass::Boolean;
      break;
    default:
      return nullptr;
  }
  Object* typed = NewOf(cls, proto);
  typed->Primitive() = value;
  return typed;
}

std::string Machine::TypeOf(const Value& value) {
  switch (value.Kind()) {
    case ValueKind::Undefined:
      return "undefined";
    case ValueKind::Null:
      return "null";
    case ValueKind::Boolean:
      return "boolean";
    case ValueKind::Number:
      return "number";
    case ValueKind::String:
      return "string";
    case ValueKind::Object:
      break;
  }
  Object* object = value.AsObject();
  if (object->Function())
    return "function";
  if (object->Class() == ObjectClass::Clip) {
    // A clip that has gone is still one, though no longer on any timeline.
    const bool field = object->Clip() == kNoClip ? object->Proto() == protos_.textField
                                                 : host_.IsTextField(object->Clip());
    if (!field)
      return "movieclip";
  }
  return "object";
}

bool Machine::Equals(const Value& a, const Value& b) {
  if (a.Kind() == b.Kind())
    return StrictEquals(a, b);
  if (a.IsNullish() && b.IsNullish())
    return true;
  if (a.IsNullish() || b.IsNullish()) {
    // An object without any valueOf (one that inherits nothing) stands for undefined.
    const Value& other = a.IsNullish() ? b : a;
    if (!other.IsObject())
      return false;
    const Object* valueOf = Get(other, "valueOf").AsObject();
    return !(valueOf && valueOf->Function());
  }
  if (a.IsBoolean())
    return Equals(Value(a.AsBoolean() ? 1.0 : 0.0), b);
  if (b.IsBoolean())
    return Equals(a, Value(b.AsBoolean() ? 1.0 : 0.0));
  // An object whose valueOf gives no primitive equals nothing of another kind.
  if (a.IsObject()) {
    const Value primitive = ToPrimitive(a);
    return !b.IsObject() && !primitive.IsObject() && Equals(primitive, b);
  }
  if (b.IsObject()) {
    const Value primitive = ToPrimitive(b);
    return !primitive.IsObject() && Equals(a, primitive);
  }
  // A number and a string: compared as numbers.
  return PrimitiveToNumber(a, version_) == PrimitiveToNumber(b, version_);
}

Value Machine::Less(const Value& a, const Value& b) {
  const Value x = ToPrimitive(a);
  const Value y = ToPrimitive(b);
  if (x.IsString() && y.IsString())
    return Value(x.AsString() < y.AsString());
  const double m = PrimitiveToNumber(x, version_);
  const double n = PrimitiveToNumber(y, version_);
  if (std::isnan(m) || std::isnan(n))
    return Value();
  return Value(m < n);
}

Value Machine::GetOwnOrInherited(Object* object, const std::string& key, std::string_view name,
                                 bool* found) {
  *found = true;
  int hops = 0;
  for (Object* o = object; o; o = o->Proto(), ++hops) {
    // A chain this long is a cycle: the lookup never ends, and the script is ended.
    if (hops == kMaxChain)
      Fault();
    if (o != object && o->Class() == ObjectClass::Clip && o->Clip() != kNoClip) {
      Value member;
      if (GetClipMember(o, key, name, &member))
        return member;
    }
    if (Property* p = o->Find(key); p && !(p->flags & kVersionHidden)) {
      if (!(p->flags & kVirtual))
        return p->value;
      const Value getter = p->value;  // the call may move the property
      return Call(getter, object, {});
    }
  }
  *found = false;
  return Value();
}

void Machine::DefineVirtual(Object* object, std::string_view name, Object* getter, Object* setter) {
  hasVirtual_ = true;
  const std::string key = Key(name);
  if (!object->Find(key))
    ChargeBytes(sizeof(Property) + 2 * key.size());
  object->DefineVirtual(key, name, getter, setter);
}

bool Machine::PutVirtual(Object* object, const std::string& key, const Value& value) {
  int hops = 0;
  for (Object* o = object; o && hops < kMaxChain; o = o->Proto(), ++hops) {
    Property* p = o->Find(key);
    if (!p || (p->flags & kVersionHidden))
      continue;
    if (!(p->flags & kVirtual))
      return false;
    if (p->setter)
      Call(Value(p->setter), object, {value});
    return true;
  }
  return false;
}

Value Machine::Get(const Value& value, std::string_view name) {
  if (value.IsString()) {
    const std::string key = Key(name);
    if (key == "length")
      return Value(double(UnitLength(value.AsString(), version_ >= 6)));
    bool found = false;
    return GetOwnOrInherited(protos_.string, key, name, &found);
  }
  Object* object = value.IsObject() ? Revive(value.AsObject()) : ToObject(value);
  if (!object)
    return Value();
  const std::string key = Key(name);
  if (key == "__proto__") {
    // `super` reads members of the prototype it stands for, this one among them.
    Object* proto = object->Proto();
    if (object->Class() == ObjectClass::Super)
      proto = proto ? proto->Proto() : nullptr;
    return proto ? Value(proto) : Value();  // an object that inherits nothing: undefined
  }
  std::size_t index = 0;
  switch (object->Class()) {
    case ObjectClass::Array:
      if (ArrayIndex(name, &index))
        return index < object->Elements().size() ? object->Elements()[index] : Value();
      if (key == "length")
        return Value(double(object->Elements().size()));
      break;
    case ObjectClass::String:
      if (key == "length" && object->Primitive().IsString())
        return Value(double(UnitLength(object->Primitive().AsString(), version_ >= 6)));
      break;
    case ObjectClass::Clip:
      if (object->Clip() != kNoClip) {
        Value member;
        if (GetClipMember(object, key, name, &member))
          return member;
      }
      break;
    default:
      break;
  }
  bool found = false;
  return GetOwnOrInherited(object, key, name, &found);
}

Value Machine::GetOrResolve(const Value& value, std::string_view name) {
  Object* object = value.AsObject();
  if (!object || !resolvable_)
    return Get(value, name);
  if (HasProperty(object, name))
    return Get(value, name);
  // A missing member is asked of __resolve: the first on the chain that holds an object (a
  // value or a clip there is passed by; a virtual one is none).
  const std::string key = Key("__resolve");
  int hops = 0;
  for (Object* o = object; o && hops < kMaxChain; o = o->Proto(), ++hops) {
    const Property* p = o->Find(key);
    if (!p || (p->flags & (kVirtual | kVersionHidden)))
      continue;
    Object* resolver = p->value.AsObject();
    if (!resolver || resolver->Class() == ObjectClass::Clip)
      continue;
    return Call(p->value, object, {Value(std::string(name))});
  }
  return Value();
}

void Machine::Put(Object* object, std::string_view name, const Value& value) {
  if (!object)
    return;
  object = Revive(object);
  const std::string key = Key(name);
  if (key == "__proto__") {
    if (value.IsObject() || value.IsNullish())  // undefined, as null, leaves no prototype
      object->SetProto(value.AsObject());
    return;
  }
  if (object->Watches() && PutWatched(object, key, name, value))
    return;
  if (key == "__resolve")
    resolvable_ = true;
  Store(object, key, name, value);
}

// A watched name stores what its callback returns. A callback that throws leaves the name
// undefined. Calls of one watchpoint nest only so deep; past that the write is stored as given.
bool Machine::PutWatched(Object* object, const std::string& key, std::string_view name,
                         const Value& value) {
  auto found = object->Watches()->find(key);
  // Movies before SWF 7 write through their own watchpoint unwatched.
  const int nesting = version_ >= 7 ? kMaxWatchNesting : 1;
  if (found == object->Watches()->end() || found->second.active >= nesting)
    return false;
  if (object->Class() == ObjectClass::Clip && object->Clip() != kNoClip && IsClipProperty(name))
    return false;
  Value old;
  int hops = 0;
  for (Object* o = object; o && hops < kMaxChain; o = o->Proto(), ++hops) {
    if (const Property* p = o->Find(key); p && !(p->flags & kVersionHidden)) {
      if (!(p->flags & kVirtual))
        old = p->value;
      break;
    }
  }
  const Value callback(found->second.callback);
  const Value userData = found->second.userData;
  const std::string watchedName = found->second.name;
  ++found->second.active;
  // The callback may unwatch the name or watch it anew: the count goes back by key.
  const auto release = [&] {
    if (auto* watches = object->Watches())
      if (auto it = watches->find(key); it != watches->end() && it->second.active > 0)
        --it->second.active;
  };
  Value stored;
  try {
    stored = Call(callback, object, {Value(watchedName), old, value, userData});
  } catch (const ScriptThrow&) {
    release();
    Store(object, key, name, Value());
    throw;
  } catch (...) {
    release();
    throw;
  }
  release();
  Store(object, key, name, stored);
  return true;
}

void Machine::Store(Object* object, const std::string& key, std::string_view name,
                    const Value& value) {
  std::size_t index = 0;
  if (object->Class() == ObjectClass::Array) {
    std::vector<Value>& elements = object->Elements();
    if (ArrayIndex(name, &index)) {
      const std::size_t old = elements.size();
      if (index >= old) {
        SetArrayLength(object, index + 1);
        object->MarkHoles(old, index);
      }
      if (!(object->ElementFlags(index) & kReadOnly))
        elements[index] = value;
      object->MarkWritten(index);
      return;
    }
    if (key == "length") {
      const double length = std::trunc(ToNumber(value));
      CheckArrayLength(length);
      const std::size_t old = elements.size();
      elements.resize(std::size_t(length));
      object->MarkHoles(old, elements.size());
      return;
    }
  }
  if (object->Class() == ObjectClass::Clip && object->Clip() != kNoClip &&
      SetClipMember(object, key, name, value))
    return;
  if ((hasVirtual_ || object->HoldsVirtual()) && PutVirtual(object, key, value))
    return;
  if (value.IsString())
    CheckString(value.AsString());
  if (!object->Find(key))
    ChargeBytes(sizeof(Property) + 2 * key.size());
  object->Set(key, name, value);
}

bool Machine::HasProperty(Object* object, std::string_view name) {
  if (!object)
    return false;
  object = Revive(object);
  const std::string key = Key(name);
  std::size_t index = 0;
  if (object->Class() == ObjectClass::Array && ArrayIndex(name, &index))
    return index < object->Elements().size();
  // The lengths Get answers without a stored property.
  if ((object->Class() == ObjectClass::Array ||
       (object->Class() == ObjectClass::String && object->Primitive().IsString())) &&
      key == "length")
    return true;
  if (object->Class() == ObjectClass::Clip && object->Clip() != kNoClip) {
    Value member;
    if (GetClipMember(object, key, name, &member))
      return true;
  }
  bool found = false;
  GetOwnOrInherited(object, key, name, &found);
  return found;
}

Value Machine::Call(const Value& function, Object* self, std::vector<Value> args, Object* home,
                    bool noSelf) {
  Object* callee = function.AsObject();
  if (!callee || !callee->Function())
    return Value();
  DepthGuard guard(depth_);
  if (depth_ > limits_.callDepth)
    Fault();
  const FunctionData& data = *callee->Function();
  if (data.native) {
    Arguments arguments{self, std::move(args)};
    return data.native(*this, arguments);
  }
  return CallScript(callee, self, args, home, noSelf);
}

Value Machine::Construct(const Value& constructor, std::vector<Value> args) {
  Object* callee = constructor.AsObject();
  if (!callee || !callee->Function())
    return Value();
  if (NativeFunction build = callee->Function()->nativeConstruct) {
    DepthGuard guard(depth_);
    Arguments arguments{nullptr, std::move(args)};
    return build(*this, arguments);
  }
  Object* object = NewObject();
  Object* prototype = Get(constructor, "prototype").AsObject();
  object->SetProto(prototype);
  DefineConstant(object, "__constructor__", constructor);
  // SWF 6 gives the object its own `constructor` too; later versions leave it to the
  // prototype's.
  if (version_ == 6)
    DefineConstant(object, "constructor", constructor);
  Call(constructor, object, std::move(args), prototype);
  return Value(object);
}

bool Machine::InstanceOf(Object* object, Object* constructor) {
  if (!object || !constructor)
    return false;
  Object* prototype = Get(Value(constructor), "prototype").AsObject();
  if (!prototype)
    return false;
  int hops = 0;
  for (Object* o = object->Proto(); o && hops < kMaxChain; o = o->Proto(), ++hops)
    if (o == prototype || Implements(o, prototype))
      return true;
  return false;
}

// Whether a prototype's interfaces, or theirs in turn, include the interface's prototype. The
// search looks at so many interfaces at most, however a movie links them.
bool Machine::Implements(Object* prototype, Object* face) {
  std::vector<Object*> pending(prototype->Interfaces().begin(), prototype->Interfaces().end());
  for (int visits = 0; !pending.empty() && visits < 4096 && pending.size() < 65536; ++visits) {
    Object* p = pending.back();
    pending.pop_back();
    if (p == face)
      return true;
    pending.insert(pending.end(), p->Interfaces().begin(), p->Interfaces().end());
  }
  return false;
}

std::vector<std::string> Machine::EnumerableNames(Object* object) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  int hops = 0;
  for (Object* o = object; o && hops < kMaxChain; o = o->Proto(), ++hops) {
    if (o->Class() == ObjectClass::Array) {
      ArrayNames(o, names, seen);
      continue;
    }
    const std::vector<Property>& properties = o->Properties();
    // Newest first: the order the original player gives.
    for (auto it = properties.rbegin(); it != properties.rend(); ++it) {
      if (seen.insert(it->key).second && !(it->flags & kDontEnum))
        names.push_back(it->name);
    }
    // A clip's named children are its members too, listed after its variables.
    if (o == object && o->Class() == ObjectClass::Clip && o->Clip() != kNoClip) {
      for (ClipId child : host_.NamedChildren(o->Clip())) {
        std::string name = host_.Name(child);
        if (seen.insert(Key(name)).second)
          names.push_back(std::move(name));
      }
    }
  }
  return names;
}

// An array's written elements and its properties, newest first: the order they were added in.
void Machine::ArrayNames(Object* array, std::vector<std::string>& names,
                         std::unordered_set<std::string>& seen) {
  array->SyncElementOrder();
  std::vector<std::pair<std::uint32_t, std::string>> ordered;
  for (const Property& p : array->Properties()) {
    if (!(p.flags & kDontEnum))
      ordered.emplace_back(p.order, p.name);
    else
      seen.insert(p.key);
  }
  for (std::size_t i = 0; i < array->Elements().size(); ++i) {
    if (const std::uint32_t order = array->ElementOrder(i)) {
      if (!(array->ElementFlags(i) & kDontEnum))
        ordered.emplace_back(order, std::to_string(i));
      else
        seen.insert(std::to_string(i));
    }
  }
  std::sort(ordered.begin(), ordered.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& [order, name] : ordered) {
    if (seen.insert(Key(name)).second)
      names.push_back(std::move(name));
  }
}

}  // namespace lumavant::avm1
