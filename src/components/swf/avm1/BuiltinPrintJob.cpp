// PrintJob: a screen saver has no printer, so a job never starts (start and addPage give false,
// send does nothing) and the sizes of the paper and page read 0. The sizes are properties of the
// prototype that scripts can read and not write.

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

namespace {

Value Refused(Machine&, Arguments&) {
  return Value(false);
}

Value Nothing(Machine&, Arguments&) {
  return Value();
}

Value Zero(Machine&, Arguments&) {
  return Value(0);
}

// new PrintJob(): writes from now on meet the read-only sizes.
Value Construct(Machine& machine, Arguments&) {
  machine.UseVirtualProperties();
  return Value();
}

}  // namespace

void InstallPrintJob(Machine& machine) {
  Object* proto = machine.NewOf(ObjectClass::Plain, machine.Protos().object);
  machine.NewClass("PrintJob", Construct, nullptr, proto);
  machine.DefineMethod(proto, "start", Refused);
  machine.DefineMethod(proto, "addPage", Refused);
  machine.DefineMethod(proto, "send", Nothing);
  Object* zero = machine.NewFunction(Zero);
  // Straight on the prototype, so that movies without a print job pay nothing for them.
  for (const char* name : {"paperHeight", "paperWidth", "pageHeight", "pageWidth", "orientation"})
    proto->DefineVirtual(machine.Key(name), name, zero, nullptr);
}

}  // namespace lumavant::avm1
