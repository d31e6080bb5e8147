// flash.geom.Point: x and y kept as given (any value), and arithmetic over the members of
// whatever object stands in for a point, as the Flash Player's own class reads them.

#include <cmath>

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

namespace {

Value Self(const Arguments& args) {
  return Value(args.self);
}

// Results worked out as numbers come through here, while clone calls NewGeom itself because its
// members may be of any type.
Value NewPoint(Machine& machine, double x, double y) {
  return NewGeom(machine, "Point", {Value(x), Value(y)});
}

// The class is looked up by its path at each call, so a script that puts another function in
// flash.geom.Point changes what passes as a point. A lookup that finds no object gives false.
bool IsPoint(Machine& machine, const Value& value) {
  const Value constructor =
      machine.Get(machine.Get(machine.Get(Value(machine.Global()), "flash"), "geom"), "Point");
  return value.IsObject() && constructor.IsObject() &&
         machine.InstanceOf(value.AsObject(), constructor.AsObject());
}

Value Construct(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value();
  // Only a call with no arguments at all gives (0, 0). With one argument, y takes whatever args[1]
  // yields for a missing one, not 0.
  const bool none = args.size() == 0;
  machine.Put(args.self, "x", none ? Value(0.0) : args[0]);
  machine.Put(args.self, "y", none ? Value(0.0) : args[1]);
  return Value();
}

// Sign is 1 to add and -1 to subtract: (1, 2) with (3, 5) and -1 gives (1 - 3, 2 - 5) = (-2, -3).
// The operand is not checked with IsPoint, and neither side is changed.
Value Combine(Machine& machine, Arguments& args, double sign) {
  const Value self = Self(args);
  return NewPoint(machine,
                  NumberMember(machine, self, "x") + sign * NumberMember(machine, args[0], "x"),
                  NumberMember(machine, self, "y") + sign * NumberMember(machine, args[0], "y"));
}
Value Add(Machine& machine, Arguments& args) {
  return Combine(machine, args, 1);
}
Value Subtract(Machine& machine, Arguments& args) {
  return Combine(machine, args, -1);
}

// The members are compared as they are stored, without turning them into numbers first, and only
// after the argument has passed IsPoint.
Value Equals(Machine& machine, Arguments& args) {
  const Value self = Self(args);
  return Value(IsPoint(machine, args[0]) &&
               machine.Equals(machine.Get(self, "x"), machine.Get(args[0], "x")) &&
               machine.Equals(machine.Get(self, "y"), machine.Get(args[0], "y")));
}

// Get rather than NumberMember, so a member that holds text is still text in the clone.
Value Clone(Machine& machine, Arguments& args) {
  const Value self = Self(args);
  return NewGeom(machine, "Point", {machine.Get(self, "x"), machine.Get(self, "y")});
}

// Worked out anew from the members, so (3, 4) gives 5 and a NaN in either member gives NaN.
double Length(Machine& machine, const Value& point) {
  const double x = NumberMember(machine, point, "x"), y = NumberMember(machine, point, "y");
  return std::sqrt(x * x + y * y);
}

Value LengthGetter(Machine& machine, Arguments& args) {
  return Value(Length(machine, Self(args)));
}

// Scales the point to the given length; a point of no length (or none that is a number) stays.
Value Normalize(Machine& machine, Arguments& args) {
  const Value self = Self(args);
  const double length = Length(machine, self);
  // The comparison is false for NaN as well as for 0, which keeps the division below away from
  // both.
  if (length > 0) {
    // (3, 4) has length 5, so normalize(10) gives the factor 2 and the point (6, 8). Without an
    // argument the factor is NaN, and so are both members.
    const double factor = NumberArg(machine, args, 0, NAN) / length;
    machine.Put(args.self, "x", Value(NumberMember(machine, self, "x") * factor));
    machine.Put(args.self, "y", Value(NumberMember(machine, self, "y") * factor));
  }
  return Value();
}

// Changes this point in place, where add makes a new one. A missing argument turns its member into
// NaN.
Value Offset(Machine& machine, Arguments& args) {
  const Value self = Self(args);
  machine.Put(args.self, "x",
              Value(NumberMember(machine, self, "x") + NumberArg(machine, args, 0, NAN)));
  machine.Put(args.self, "y",
              Value(NumberMember(machine, self, "y") + NumberArg(machine, args, 1, NAN)));
  return Value();
}

Value ToText(Machine& machine, Arguments& args) {
  const Value self = Self(args);
  return Value("(x=" + machine.ToString(machine.Get(self, "x")) +
               ", y=" + machine.ToString(machine.Get(self, "y")) + ")");
}

// Point.distance(a, b): undefined unless a is a Point.
Value Distance(Machine& machine, Arguments& args) {
  if (!IsPoint(machine, args[0]))
    return Value();
  // Only a had to be a Point; b is read through its x and y, whatever it is. From (1, 1) to (4, 5)
  // the differences are 3 and 4, the distance 5.
  const double dx = NumberMember(machine, args[1], "x") - NumberMember(machine, args[0], "x");
  const double dy = NumberMember(machine, args[1], "y") - NumberMember(machine, args[0], "y");
  return Value(std::sqrt(dx * dx + dy * dy));
}

// Point.interpolate(a, b, f): b + f (a - b).
Value Interpolate(Machine& machine, Arguments& args) {
  const double f = NumberArg(machine, args, 2, NAN);
  // With a.x = 10, b.x = 2 and f = 0.25 this gives 2 + 0.25 * 8 = 4. So f = 1 is a and f = 0 is b;
  // f is not clamped, and values outside that range go beyond the two points.
  auto along = [&](std::string_view member) {
    const double to = NumberMember(machine, args[1], member);
    return to + f * (NumberMember(machine, args[0], member) - to);
  };
  return NewPoint(machine, along("x"), along("y"));
}

// The angle is in radians, as std::cos and std::sin take it. If either argument is missing, both
// members are NaN.
Value Polar(Machine& machine, Arguments& args) {
  const double length = NumberArg(machine, args, 0, NAN), angle = NumberArg(machine, args, 1, NAN);
  return NewPoint(machine, length * std::cos(angle), length * std::sin(angle));
}

}  // namespace

// IsPoint finds the class again as flash.geom.Point, so package has to be the object scripts reach
// as flash.geom.
void InstallPoint(Machine& machine, Object* package) {
  Object* proto = machine.NewOf(ObjectClass::Plain, machine.Protos().object);
  Object* point = machine.NewFunction(Construct);
  machine.DefineConstant(point, "prototype", Value(proto));
  machine.DefineConstant(proto, "constructor", Value(point));
  machine.Put(package, "Point", Value(point));
  const std::pair<const char*, NativeFunction> methods[] = {
      {"add", Add},         {"subtract", Subtract},   {"equals", Equals},
      {"clone", Clone},     {"normalize", Normalize}, {"offset", Offset},
      {"toString", ToText},
  };
  for (const auto& [name, function] : methods)
    machine.DefineMethod(proto, name, function);
  // These go on the constructor itself, not the prototype: they work from their arguments alone
  // and never read args.self.
  const std::pair<const char*, NativeFunction> statics[] = {
      {"distance", Distance}, {"interpolate", Interpolate}, {"polar", Polar}};
  for (const auto& [name, function] : statics)
    machine.DefineMethod(point, name, function);
  const std::string length = machine.Key("length");
  // No setter, so scripts can read the length but not write it; normalize is the way to change it.
  proto->DefineVirtual(length, "length", machine.NewFunction(LengthGetter), nullptr);
  proto->SetFlags(length, kDontEnum, 0);
}

}  // namespace lumavant::avm1
