// The flash.geom package: its classes are installed by their own files; this holds what they
// share.

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

void InstallPoint(Machine& machine, Object* package);
void InstallRectangle(Machine& machine, Object* package);
void InstallMatrix(Machine& machine, Object* package);
void InstallColorTransform(Machine& machine, Object* package);

// Walks the dotted path down from the global object and fills each gap with a new object, so a
// later call with the same path finds what the first one made. "flash.geom" takes two turns, and
// an empty path gives the global object itself.
Object* PackageObject(Machine& machine, std::string_view path) {
  Object* at = machine.Global();
  while (!path.empty()) {
    const std::size_t dot = path.find('.');
    const std::string_view part = path.substr(0, dot);
    Object* next = machine.Get(Value(at), part).AsObject();
    if (!next) {
      next = machine.NewObject();
      machine.Put(at, part, Value(next));
    }
    at = next;
    // The last part has no dot; npos + 1 wraps to 0, so without this test the same part would be
    // looked up again forever.
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return at;
}

// The constructor is looked up at each call, so whatever flash.geom holds under the name at that
// moment builds the object.
Value NewGeom(Machine& machine, std::string_view name, std::vector<Value> args) {
  const Value flash = machine.Get(Value(machine.Global()), "flash");
  const Value constructor = machine.Get(machine.Get(flash, "geom"), name);
  return machine.Construct(constructor, std::move(args));
}

double NumberMember(Machine& machine, const Value& object, std::string_view name) {
  return machine.ToNumber(machine.Get(object, name));
}

void InstallGeom(Machine& machine) {
  Object* package = PackageObject(machine, "flash.geom");
  InstallPoint(machine, package);
  InstallRectangle(machine, package);
  InstallMatrix(machine, package);
  InstallColorTransform(machine, package);
}

}  // namespace lumavant::avm1
