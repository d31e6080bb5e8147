#pragma once

// Helpers of the machine's tests: a program's result described with its type, and shorthands
// for the call sequences the compiler writes.

#include <functional>
#include <string>
#include <vector>

#include "components/swf/avm1/Machine.h"
#include "swf/avm1/ActionAssembler.h"
#include "swf/avm1/FakeDisplayHost.h"

namespace lumavant::avm1::test {

inline std::string Describe(Machine& machine, const Value& value) {
  switch (value.Kind()) {
    case ValueKind::Undefined:
      return "undefined";
    case ValueKind::Null:
      return "null";
    case ValueKind::Boolean:
      return value.AsBoolean() ? "boolean:true" : "boolean:false";
    case ValueKind::Number:
      return "number:" + NumberToString(value.AsNumber());
    case ValueKind::String:
      return "string:" + value.AsString();
    case ValueKind::Object:
      return "object:" + machine.TypeOf(value);
  }
  return "?";
}

// Arguments are pushed last first, then their count.
inline Asm& PushArgs(Asm& a, const std::vector<double>& args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it)
    a.N(*it);
  return a.I(std::int32_t(args.size()));
}

// name(args...) as a function call.
inline Asm& CallNumbers(Asm& a, const std::string& name, const std::vector<double>& args) {
  PushArgs(a, args);
  return a.S(name).A(Op::CallFunction);
}

// object.method(args...): `object` pushes the object, `args` the arguments last first; the
// result stays on the stack.
inline void Method(Asm& a, const std::function<void(Asm&)>& object, const std::string& method,
                   const std::function<void(Asm&)>& args, int count) {
  args(a);
  a.I(count);
  object(a);
  a.S(method).A(Op::CallMethod);
}

}  // namespace lumavant::avm1::test
