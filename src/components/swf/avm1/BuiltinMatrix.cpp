// flash.geom.Matrix: the affine matrix (a b c d tx ty) of the drawing API and transforms, its
// members kept as given; the methods compute over them as numbers and write numbers back.

#include <array>
#include <cmath>

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

namespace {

// This order is relied on throughout: it is the order of the constructor's arguments, of the
// values in Write and Clone, and of the text from ToText.
constexpr std::array<const char*, 6> kNames = {"a", "b", "c", "d", "tx", "ty"};

// The defaults are the identity, which Construct and Identity write as Affine{}. A point maps to
// x' = a*x + c*y + tx and y' = b*x + d*y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// The members are converted afresh at each call, since a script may have stored anything in them.
Affine Read(Machine& machine, const Value& matrix) {
  return {NumberMember(machine, matrix, "a"),  NumberMember(machine, matrix, "b"),
          NumberMember(machine, matrix, "c"),  NumberMember(machine, matrix, "d"),
          NumberMember(machine, matrix, "tx"), NumberMember(machine, matrix, "ty")};
}

// The values must stand in the order of kNames, as they are paired by index.
void Write(Machine& machine, Object* matrix, const Affine& m) {
  const double values[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
  for (std::size_t i = 0; i < kNames.size(); ++i)
    machine.Put(matrix, kNames[i], Value(values[i]));
}

// first then second, as concat applies them.
Affine Multiply(const Affine& m, const Affine& n) {
  // The order matters: a scale by 2 followed by a move of 5 gives tx = 0*2's offset of 0 plus 5,
  // so 5, while the move followed by the scale gives 5*2 = 10.
  return {m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d,          m.c * n.a + m.d * n.c,
          m.c * n.b + m.d * n.d, m.tx * n.a + m.ty * n.c + n.tx, m.tx * n.b + m.ty * n.d + n.ty};
}

Value Construct(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value();
  // Only a call with no arguments at all gives the identity. With one or more, all six members are
  // set from the arguments unconverted, and the missing ones do not fall back to identity values.
  if (args.size() == 0) {
    Write(machine, args.self, Affine{});
    return Value();
  }
  for (std::size_t i = 0; i < kNames.size(); ++i)
    machine.Put(args.self, kNames[i], args[i]);
  return Value();
}

Value Identity(Machine& machine, Arguments& args) {
  if (args.self)
    Write(machine, args.self, Affine{});
  return Value();
}

// Passes the members on as they are, without making numbers of them, so a clone keeps even a
// member that is not a number.
Value Clone(Machine& machine, Arguments& args) {
  std::vector<Value> values;
  for (const char* name : kNames)
    values.push_back(machine.Get(Value(args.self), name));
  return NewGeom(machine, "Matrix", std::move(values));
}

Value Concat(Machine& machine, Arguments& args) {
  // Both matrices are read in full before anything is written, so a matrix can be concatenated
  // with itself.
  if (args.self)
    Write(machine, args.self, Multiply(Read(machine, Value(args.self)), Read(machine, args[0])));
  return Value();
}

Value Scale(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value();
  const double sx = NumberArg(machine, args, 0, NAN), sy = NumberArg(machine, args, 1, NAN);
  Affine m = Read(machine, Value(args.self));
  // The same as Multiply with {sx, 0, 0, sy, 0, 0}: the offset is scaled too, so tx 10 scaled by 2
  // becomes 20.
  m = {m.a * sx, m.b * sy, m.c * sx, m.d * sy, m.tx * sx, m.ty * sy};
  Write(machine, args.self, m);
  return Value();
}

Value Rotate(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value();
  const double angle = NumberArg(machine, args, 0, NAN);
  const double cos = std::cos(angle), sin = std::sin(angle);
  // The angle is in radians. The turn comes after what the matrix already does, so the offset
  // turns about the origin as well; a quarter turn takes the point (1, 0) to (0, 1).
  Write(machine, args.self,
        Multiply(Read(machine, Value(args.self)), Affine{cos, sin, -sin, cos, 0, 0}));
  return Value();
}

Value Translate(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value();
  Affine m = Read(machine, Value(args.self));
  // Only the offset changes; a missing argument makes its own member NaN and leaves the other
  // alone.
  m.tx += NumberArg(machine, args, 0, NAN);
  m.ty += NumberArg(machine, args, 1, NAN);
  Write(machine, args.self, m);
  return Value();
}

Value Invert(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value();
  const Affine m = Read(machine, Value(args.self));
  // For {2, 0, 0, 4, 6, 8} det is 8, and the inverse is {0.5, 0, 0, 0.25, -3, -2}. When det is 0
  // the divisions give infinities or NaN, which are written as they come.
  const double det = m.a * m.d - m.b * m.c;
  Write(machine, args.self,
        {m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.ty - m.d * m.tx) / det,
         (m.b * m.tx - m.a * m.ty) / det});
  return Value();
}

// A box of the given scale, rotation and offset. A gradient's box takes its size in pixels of a
// gradient square 1638.4 wide, turns by 0 when no angle is given, and is placed by its centre.
void MakeBox(Machine& machine, Arguments& args, bool gradient) {
  const double w = NumberArg(machine, args, 0, NAN), h = NumberArg(machine, args, 1, NAN);
  // A plain box without an angle gets NaN in a, b, c and d, while its offset stays a number.
  const double angle = NumberArg(machine, args, 2, gradient ? 0 : NAN);
  const double unit = gradient ? 1638.4 : 1;
  // A gradient box 819.2 wide gets sx 0.5, and its tx moves right by 409.6 so that the given
  // offset is the box's left edge.
  const double sx = w / unit, sy = h / unit;
  double tx = NumberArg(machine, args, 3, 0), ty = NumberArg(machine, args, 4, 0);
  if (gradient) {
    tx += w / 2;
    ty += h / 2;
  }
  const double cos = std::cos(angle), sin = std::sin(angle);
  // This is the rotation followed by the scale, which is why b carries sy and c carries sx.
  Write(machine, args.self, {cos * sx, sin * sy, -sin * sx, cos * sy, tx, ty});
}

Value CreateBox(Machine& machine, Arguments& args) {
  if (args.self)
    MakeBox(machine, args, false);
  return Value();
}

Value CreateGradientBox(Machine& machine, Arguments& args) {
  if (args.self)
    MakeBox(machine, args, true);
  return Value();
}

// The delta form leaves out the offset: with {2, 0, 0, 2, 5, 5} the point (1, 3) becomes (7, 11),
// or (2, 6) without it. The result is a new Point, and the argument is only read.
Value Apply(Machine& machine, const Arguments& args, bool translate) {
  const Affine m = Read(machine, Value(args.self));
  const double x = NumberMember(machine, args[0], "x"), y = NumberMember(machine, args[0], "y");
  const double dx = translate ? m.tx : 0, dy = translate ? m.ty : 0;
  return NewGeom(machine, "Point", {Value(m.a * x + m.c * y + dx), Value(m.b * x + m.d * y + dy)});
}

Value TransformPoint(Machine& machine, Arguments& args) {
  return Apply(machine, args, true);
}

Value DeltaTransformPoint(Machine& machine, Arguments& args) {
  return Apply(machine, args, false);
}

Value ToText(Machine& machine, Arguments& args) {
  std::string text = "(";
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    text += std::string(i ? ", " : "") + kNames[i] + "=";
    text += machine.ToString(machine.Get(Value(args.self), kNames[i]));
  }
  return Value(text + ")");
}

}  // namespace

// The class must be stored under the name "Matrix", because Clone finds it there through NewGeom.
void InstallMatrix(Machine& machine, Object* package) {
  Object* proto = machine.NewOf(ObjectClass::Plain, machine.Protos().object);
  Object* matrix = machine.NewFunction(Construct);
  machine.DefineConstant(matrix, "prototype", Value(proto));
  machine.DefineConstant(proto, "constructor", Value(matrix));
  machine.Put(package, "Matrix", Value(matrix));
  const std::pair<const char*, NativeFunction> methods[] = {
      {"identity", Identity},
      {"clone", Clone},
      {"concat", Concat},
      {"scale", Scale},
      {"rotate", Rotate},
      {"translate", Translate},
      {"invert", Invert},
      {"createBox", CreateBox},
      {"createGradientBox", CreateGradientBox},
      {"transformPoint", TransformPoint},
      {"deltaTransformPoint", DeltaTransformPoint},
      {"toString", ToText},
  };
  for (const auto& [name, function] : methods)
    machine.DefineMethod(proto, name, function);
}

}  // namespace lumavant::avm1
