// Error: a thrown value with a name and a message. The prototype holds both ("Error"); the
// constructor gives the object its own message when it is given one, and toString is the
// message.

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

namespace {

Value Construct(Machine& machine, Arguments& args) {
  if (args.self && !args[0].IsUndefined())
    machine.Put(args.self, "message", args[0]);
  return Value();
}

Value ToText(Machine& machine, Arguments& args) {
  return Value(machine.ToString(machine.Get(Value(args.self), "message")));
}

}  // namespace

void InstallError(Machine& machine) {
  Object* proto = machine.NewOf(ObjectClass::Plain, machine.Protos().object);
  machine.NewClass("Error", Construct, nullptr, proto);
  machine.Put(proto, "name", Value("Error"));
  machine.Put(proto, "message", Value("Error"));
  machine.DefineMethod(proto, "toString", ToText);
}

}  // namespace lumavant::avm1
