// flash.geom.Rectangle: x, y, width and height kept as given (any value); left and top read them
// back as they are, right and bottom add them as numbers, and the corner and size members make
// Points. Writing an edge moves it and keeps the opposite edge.

#include <cmath>

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

namespace {

// Math.min/Math.max: NaN when either is.
double Min(double a, double b) {
  // std::min compares with <, which is false for NaN, so std::min(1, NaN) would give 1 and the
  // result would depend on the order of the arguments.
  return std::isnan(a) || std::isnan(b) ? NAN : std::min(a, b);
}
double Max(double a, double b) {
  // The test is needed as in Min: std::max(1, NaN) would give 1 and lose the NaN.
  return std::isnan(a) || std::isnan(b) ? NAN : std::max(a, b);
}

// A snapshot of a rectangle's members as numbers. Later writes to the object do not reach it, so a
// method can read the box once and then write the members one by one. Width and height may be
// negative, which puts Right before x or Bottom before y.
struct Box {
  double x, y, width, height;
  double Right() const { return x + width; }
  double Bottom() const { return y + height; }
  // Comparisons with NaN are false, so a caller that wants undefined rather than false has to ask
  // this first.
  bool HasNaN() const {
    return std::isnan(x) || std::isnan(y) || std::isnan(width) || std::isnan(height);
  }
};

// Takes any value with these members, not just a Rectangle. The braces make the four reads happen
// in the order written, which a script could notice if a member has a getter.
Box BoxOf(Machine& machine, const Value& rect) {
  return {NumberMember(machine, rect, "x"), NumberMember(machine, rect, "y"),
          NumberMember(machine, rect, "width"), NumberMember(machine, rect, "height")};
}

Value NewRectangle(Machine& machine, std::vector<Value> args) {
  return NewGeom(machine, "Rectangle", std::move(args));
}

Value NewRectangle(Machine& machine, double x, double y, double width, double height) {
  return NewRectangle(machine, {Value(x), Value(y), Value(width), Value(height)});
}

void Set(Machine& machine, const Arguments& args, std::string_view name, const Value& value) {
  machine.Put(args.self, name, value);
}

// Reads the member of this rectangle as it is stored; BoxOf is the counterpart that converts to
// numbers.
Value Member(Machine& machine, const Arguments& args, std::string_view name) {
  return machine.Get(Value(args.self), name);
}

Value Construct(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value();
  machine.UseVirtualProperties();  // the edges, corners and size are written through setters
  // Zeros are given only when there are no arguments at all. After new Rectangle(1, 2), width and
  // height hold what args yields for missing arguments, not 0.
  const bool none = args.size() == 0;
  const char* names[] = {"x", "y", "width", "height"};
  for (std::size_t i = 0; i < 4; ++i)
    Set(machine, args, names[i], none ? Value(0.0) : args[i]);
  return Value();
}

Value Left(Machine& machine, Arguments& args) {
  return Member(machine, args, "x");
}
Value Top(Machine& machine, Arguments& args) {
  return Member(machine, args, "y");
}
// With x = 10 and width = 5 this is 15. The members are converted before adding, so text is not
// joined as the script's own + might do.
Value Right(Machine& machine, Arguments& args) {
  return Value(BoxOf(machine, Value(args.self)).Right());
}
Value Bottom(Machine& machine, Arguments& args) {
  return Value(BoxOf(machine, Value(args.self)).Bottom());
}
// Each read makes a new Point. Changing its x or y leaves the rectangle alone; the script has to
// assign a point to topLeft to move the corner.
Value TopLeft(Machine& machine, Arguments& args) {
  return NewGeom(machine, "Point", {Member(machine, args, "x"), Member(machine, args, "y")});
}
Value BottomRight(Machine& machine, Arguments& args) {
  const Box box = BoxOf(machine, Value(args.self));
  return NewGeom(machine, "Point", {Value(box.Right()), Value(box.Bottom())});
}
// The size travels as a Point, with the width in x and the height in y; SetSize reads it the same
// way.
Value Size(Machine& machine, Arguments& args) {
  return NewGeom(machine, "Point",
                 {Member(machine, args, "width"), Member(machine, args, "height")});
}

// Moves the left (or top) edge to value, keeping the right (bottom) one.
void MoveStart(Machine& machine, const Arguments& args, const Value& value, bool horizontal) {
  const Box box = BoxOf(machine, Value(args.self));
  // The far edge is not stored but derived from the start and the size, so it has to be taken
  // before either is written. With x = 10 and width = 20 it is 30; setting left to 15 then gives
  // width 15 and x 15.
  const double end = horizontal ? box.Right() : box.Bottom();
  // Nothing is clamped: moving left to 35 when the right edge is at 30 gives width -5. The value
  // is converted for this sum only; the start member below gets it as given.
  Set(machine, args, horizontal ? "width" : "height", Value(end - machine.ToNumber(value)));
  Set(machine, args, horizontal ? "x" : "y", value);
}
// Moves the right (or bottom) edge to value, keeping the left (top) one.
void MoveEnd(Machine& machine, const Arguments& args, const Value& value, bool horizontal) {
  // Only the size changes. With x = 10, setting right to 25 gives width 15, and setting it to 4
  // gives width -6.
  const double start = NumberMember(machine, Value(args.self), horizontal ? "x" : "y");
  Set(machine, args, horizontal ? "width" : "height", Value(machine.ToNumber(value) - start));
}

Value SetLeft(Machine& machine, Arguments& args) {
  MoveStart(machine, args, args[0], true);
  return Value();
}
Value SetTop(Machine& machine, Arguments& args) {
  MoveStart(machine, args, args[0], false);
  return Value();
}
Value SetRight(Machine& machine, Arguments& args) {
  MoveEnd(machine, args, args[0], true);
  return Value();
}
Value SetBottom(Machine& machine, Arguments& args) {
  MoveEnd(machine, args, args[0], false);
  return Value();
}
// The first call touches only x and width, the second only y and height, so the bottom right
// corner stays where it was.
Value SetTopLeft(Machine& machine, Arguments& args) {
  MoveStart(machine, args, machine.Get(args[0], "x"), true);
  MoveStart(machine, args, machine.Get(args[0], "y"), false);
  return Value();
}
Value SetBottomRight(Machine& machine, Arguments& args) {
  MoveEnd(machine, args, machine.Get(args[0], "x"), true);
  MoveEnd(machine, args, machine.Get(args[0], "y"), false);
  return Value();
}
// The point's members are stored unconverted, and x and y stay, so the right and bottom edges
// move.
Value SetSize(Machine& machine, Arguments& args) {
  Set(machine, args, "width", machine.Get(args[0], "x"));
  Set(machine, args, "height", machine.Get(args[0], "y"));
  return Value();
}

Value Clone(Machine& machine, Arguments& args) {
  return NewRectangle(machine, {Member(machine, args, "x"), Member(machine, args, "y"),
                                Member(machine, args, "width"), Member(machine, args, "height")});
}

Value Equals(Machine& machine, Arguments& args) {
  const Value flash = machine.Get(Value(machine.Global()), "flash");
  Object* rectangle = machine.Get(machine.Get(flash, "geom"), "Rectangle").AsObject();
  Object* other = args[0].AsObject();
  // A plain object with the same four members is not equal; the argument has to be an instance of
  // the class that flash.geom.Rectangle holds at this moment.
  if (!other || !machine.InstanceOf(other, rectangle))
    return Value(false);
  // Compares the members as stored, not as numbers, and stops at the first that differs.
  for (const char* name : {"x", "y", "width", "height"})
    if (!machine.Equals(Member(machine, args, name), machine.Get(args[0], name)))
      return Value(false);
  return Value(true);
}

Value IsEmpty(Machine& machine, Arguments& args) {
  const Box box = BoxOf(machine, Value(args.self));
  // Put as a negation so that a NaN width or height counts as empty; testing for <= 0 would call
  // such a rectangle not empty.
  return Value(!(box.width > 0 && box.height > 0));
}

// Clears the position too, not just the size.
Value SetEmpty(Machine& machine, Arguments& args) {
  for (const char* name : {"x", "y", "width", "height"})
    Set(machine, args, name, Value(0.0));
  return Value();
}

// Whether (x, y) is inside; undefined when either is no number.
Value ContainsAt(Machine& machine, const Arguments& args, double x, double y) {
  if (std::isnan(x) || std::isnan(y))
    return Value();
  const Box box = BoxOf(machine, Value(args.self));
  // The left and top edges are inside, the right and bottom ones are not: with x = 0 and width =
  // 10, 0 is in and 10 is out. Rectangles side by side thus never share a point. A NaN in this
  // rectangle gives false, not undefined.
  return Value(x >= box.x && x < box.Right() && y >= box.y && y < box.Bottom());
}
Value Contains(Machine& machine, Arguments& args) {
  return ContainsAt(machine, args, NumberArg(machine, args, 0, NAN),
                    NumberArg(machine, args, 1, NAN));
}
Value ContainsPoint(Machine& machine, Arguments& args) {
  return ContainsAt(machine, args, NumberMember(machine, args[0], "x"),
                    NumberMember(machine, args[0], "y"));
}
Value ContainsRectangle(Machine& machine, Arguments& args) {
  const Box other = BoxOf(machine, args[0]);
  if (other.HasNaN())
    return Value();
  const Box box = BoxOf(machine, Value(args.self));
  // Here the far edges may coincide, unlike in ContainsAt, so a rectangle contains itself. A NaN
  // in this rectangle gives false; only one in the argument gives undefined.
  return Value(other.x >= box.x && other.y >= box.y && other.Right() <= box.Right() &&
               other.Bottom() <= box.Bottom());
}

// The size grows by twice the amount because both edges move, which keeps the centre: x = 10,
// width = 20 and dx = 5 give x = 5, width = 30. Negative amounts shrink, and may take the size
// below 0.
void Grow(Machine& machine, const Arguments& args, double dx, double dy) {
  const Box box = BoxOf(machine, Value(args.self));
  Set(machine, args, "x", Value(box.x - dx));
  Set(machine, args, "width", Value(box.width + 2 * dx));
  Set(machine, args, "y", Value(box.y - dy));
  Set(machine, args, "height", Value(box.height + 2 * dy));
}
Value Inflate(Machine& machine, Arguments& args) {
  Grow(machine, args, NumberArg(machine, args, 0, NAN), NumberArg(machine, args, 1, NAN));
  return Value();
}
Value InflatePoint(Machine& machine, Arguments& args) {
  Grow(machine, args, NumberMember(machine, args[0], "x"), NumberMember(machine, args[0], "y"));
  return Value();
}

// Width and height are left alone, so all four edges shift together.
void Move(Machine& machine, const Arguments& args, double dx, double dy) {
  Set(machine, args, "x", Value(NumberMember(machine, Value(args.self), "x") + dx));
  Set(machine, args, "y", Value(NumberMember(machine, Value(args.self), "y") + dy));
}
Value Offset(Machine& machine, Arguments& args) {
  Move(machine, args, NumberArg(machine, args, 0, NAN), NumberArg(machine, args, 1, NAN));
  return Value();
}
Value OffsetPoint(Machine& machine, Arguments& args) {
  Move(machine, args, NumberMember(machine, args[0], "x"), NumberMember(machine, args[0], "y"));
  return Value();
}

// The overlap of the two boxes, or false when they do not overlap.
bool Overlap(Machine& machine, const Arguments& args, Box* out) {
  const Box a = BoxOf(machine, Value(args.self)), b = BoxOf(machine, args[0]);
  // The overlap starts at the later start and ends at the earlier end: 0 to 10 with 5 to 15 gives
  // 5 to 10, so a width of 5.
  const double left = Max(a.x, b.x), top = Max(a.y, b.y);
  const double right = Min(a.Right(), b.Right()), bottom = Min(a.Bottom(), b.Bottom());
  *out = {left, top, right - left, bottom - top};
  // Boxes that only touch have right equal to left and do not overlap. Min and Max pass NaN on,
  // which makes these tests false. The box is filled in either way, so callers must look at the
  // result before using it.
  return right > left && bottom > top;
}
Value Intersection(Machine& machine, Arguments& args) {
  Box box{};
  // Without an overlap the box may hold negative sizes, so it is dropped. No arguments are passed
  // instead, the case in which Construct sets all members to 0.
  if (!Overlap(machine, args, &box))
    return NewRectangle(machine, {});
  return NewRectangle(machine, box.x, box.y, box.width, box.height);
}
Value Intersects(Machine& machine, Arguments& args) {
  Box box{};
  return Value(Overlap(machine, args, &box));
}
// The smallest box around both, with any gap between them. An empty rectangle still counts: (0, 0,
// 0, 0) with (10, 10, 5, 5) gives (0, 0, 15, 15).
Value Union(Machine& machine, Arguments& args) {
  const Box a = BoxOf(machine, Value(args.self)), b = BoxOf(machine, args[0]);
  const double left = Min(a.x, b.x), top = Min(a.y, b.y);
  const double right = Max(a.Right(), b.Right()), bottom = Max(a.Bottom(), b.Bottom());
  return NewRectangle(machine, left, top, right - left, bottom - top);
}

// Shows the members as stored, with width and height shortened to w and h, as in "(x=1, y=2, w=3,
// h=4)".
Value ToText(Machine& machine, Arguments& args) {
  auto text = [&](const char* name) { return machine.ToString(Member(machine, args, name)); };
  return Value("(x=" + text("x") + ", y=" + text("y") + ", w=" + text("width") +
               ", h=" + text("height") + ")");
}

// One property that is computed from x, y, width and height instead of being stored.
// InstallRectangle makes a function of both members, so each row needs a getter and a setter.
struct Accessor {
  const char* name;
  NativeFunction get;
  NativeFunction set;
};

constexpr Accessor kAccessors[] = {
    {"left", Left, SetLeft},          {"top", Top, SetTop},
    {"right", Right, SetRight},       {"bottom", Bottom, SetBottom},
    {"topLeft", TopLeft, SetTopLeft}, {"bottomRight", BottomRight, SetBottomRight},
    {"size", Size, SetSize},
};

constexpr std::pair<const char*, NativeFunction> kMethods[] = {
    {"clone", Clone},
    {"equals", Equals},
    {"isEmpty", IsEmpty},
    {"setEmpty", SetEmpty},
    {"contains", Contains},
    {"containsPoint", ContainsPoint},
    {"containsRectangle", ContainsRectangle},
    {"inflate", Inflate},
    {"inflatePoint", InflatePoint},
    {"offset", Offset},
    {"offsetPoint", OffsetPoint},
    {"intersection", Intersection},
    {"intersects", Intersects},
    {"union", Union},
    {"toString", ToText},
};

}  // namespace

// Builds the class by hand and puts it on package, which has to be the object scripts reach as
// flash.geom, since Equals looks the class up there.
void InstallRectangle(Machine& machine, Object* package) {
  Object* proto = machine.NewOf(ObjectClass::Plain, machine.Protos().object);
  Object* rectangle = machine.NewFunction(Construct);
  machine.DefineConstant(rectangle, "prototype", Value(proto));
  machine.DefineConstant(proto, "constructor", Value(rectangle));
  machine.Put(package, "Rectangle", Value(rectangle));
  for (const auto& [name, function] : kMethods)
    machine.DefineMethod(proto, name, function);
  for (const Accessor& accessor : kAccessors) {
    const std::string key = machine.Key(accessor.name);
    proto->DefineVirtual(key, accessor.name, machine.NewFunction(accessor.get),
                         machine.NewFunction(accessor.set));
    // Keeps the computed properties out of a script's enumeration, so that it does not meet the
    // same edges twice, once as x and again as left.
    proto->SetFlags(key, kDontEnum, 0);
  }
}

}  // namespace lumavant::avm1
