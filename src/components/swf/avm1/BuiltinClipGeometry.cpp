// What scripts reach of a clip's geometry (SWF 8): flash.geom.Transform, a script's handle on
// one clip's matrix, through `transform`; the part of the clip shown, as a flash.geom.Rectangle,
// through `scrollRect`; setMask, which limits one clip to another's shape; and
// createTextField, which makes a text field.

#include <algorithm>
#include <cmath>

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

namespace {

constexpr std::string_view kTarget = "$transformTarget";  // the clip's id, hidden from for..in

// ApplyMatrix fills its array in this order and passes it on by position, so the order must stay
// that of ClipMatrix's fields. The same holds for kRectMembers and ClipRect.
constexpr const char* kMatrixMembers[] = {"a", "b", "c", "d", "tx", "ty"};
constexpr const char* kRectMembers[] = {"x", "y", "width", "height"};

// Numbers far outside what a clip can show are kept within bounds the renderer handles.
double Bounded(double value) {
  // The finite test comes first, so infinity and NaN become 0, not the nearest bound: 5e12 gives
  // 1e9, but infinity gives 0.
  return std::isfinite(value) ? std::clamp(value, -1e9, 1e9) : 0;
}

// Links the constructor and its prototype to each other and puts the constructor into the package.
// Only the function is returned; the caller reaches the prototype through its "prototype"
// property.
Object* NewPackageClass(Machine& machine, Object* package, std::string_view name,
                        NativeFunction construct) {
  Object* proto = machine.NewOf(ObjectClass::Plain, machine.Protos().object);
  Object* function = machine.NewFunction(construct);
  machine.DefineConstant(function, "prototype", Value(proto));
  machine.DefineConstant(proto, "constructor", Value(function));
  machine.DefineConstant(package, name, Value(function));
  return function;
}

Value ConstructTransform(Machine& machine, Arguments& args) {
  // Only the clip's id is stored, as a number, so the matrix is fetched from the host at each use.
  // A target that names no clip is stored as kNoClip.
  if (args.self)
    args.self->Set(machine.Key(kTarget), kTarget, Value(double(TargetArg(machine, args[0]))),
                   kDontEnum);
  return Value();
}

Value NewMatrix(Machine& machine, const ClipMatrix& m) {
  return NewGeom(machine, "Matrix",
                 {Value(m.a), Value(m.b), Value(m.c), Value(m.d), Value(m.tx), Value(m.ty)});
}

ClipId TransformTarget(Machine& machine, Object* transform) {
  const Property* p = transform ? transform->Find(machine.Key(kTarget)) : nullptr;
  return p && p->value.IsNumber() ? ClipId(p->value.AsNumber()) : kNoClip;
}

// Each read makes a Matrix of its own. Changing that object's members does not move the clip until
// it is assigned back to `matrix`.
Value GetTransformMatrix(Machine& machine, Arguments& args) {
  ClipMatrix m;
  const ClipId clip = TransformTarget(machine, args.self);
  if (clip == kNoClip || !machine.Host().GetMatrix(clip, m))
    return Value();
  return NewMatrix(machine, m);
}

// A matrix given as any object with the six members; one that lacks them changes nothing.
void ApplyMatrix(Machine& machine, ClipId clip, Object* from) {
  if (clip == kNoClip || !from)
    return;
  // All six numbers are gathered before the host is called, so that a member found missing halfway
  // leaves nothing partly applied.
  double v[6];
  for (std::size_t i = 0; i < 6; ++i) {
    if (!machine.HasProperty(from, kMatrixMembers[i]))
      return;
    v[i] = Bounded(machine.ToNumber(machine.Get(Value(from), kMatrixMembers[i])));
  }
  machine.Host().SetMatrix(clip, {v[0], v[1], v[2], v[3], v[4], v[5]});
}

Value SetTransformMatrix(Machine& machine, Arguments& args) {
  ApplyMatrix(machine, TransformTarget(machine, args.self), args[0].AsObject());
  return Value();
}

Value SetMask(Machine& machine, Arguments& args) {
  const ClipId clip =
      args.self && args.self->Class() == ObjectClass::Clip ? args.self->Clip() : kNoClip;
  // An argument that names no clip is passed on as kNoClip, which is how setMask(null) takes a
  // mask away.
  if (clip != kNoClip)
    machine.Host().SetMask(clip, TargetArg(machine, args[0]));
  return Value();
}

// createTextField(name, depth, x, y, width, height): the field, as SWF 8 returns it.
Value CreateTextField(Machine& machine, Arguments& args) {
  const ClipId parent =
      args.self && args.self->Class() == ObjectClass::Clip ? args.self->Clip() : kNoClip;
  if (parent == kNoClip || args.size() < 6)
    return Value();
  const double depth = NumberArg(machine, args, 1);
  if (!std::isfinite(depth))
    return Value();
  // Whole pixels, cut toward zero; the size without its sign.
  const auto whole = [&](std::size_t i) {
    // For example x = -3.7 becomes -3, and a width of -20.9 becomes 20.
    return std::trunc(Bounded(NumberArg(machine, args, i)));
  };
  const ClipRect box{whole(2), whole(3), std::abs(whole(4)), std::abs(whole(5))};
  // The depth is clamped to ten million either way, which fits an int; NaN and infinity were
  // turned away above, as they have no int value.
  const ClipId field = machine.Host().CreateTextField(parent, machine.ToString(args[0]),
                                                      int(std::clamp(depth, -1e7, 1e7)), box);
  // The field is made in any version; before SWF 8 the script just gets undefined back.
  return machine.Version() >= 8 ? machine.ClipValue(field) : Value();
}

}  // namespace

bool GetClipGeometry(Machine& machine, ClipId clip, std::string_view name, Value* out) {
  // Before SWF 8 none of these names is recognised, including the filters, blendMode and
  // cacheAsBitmap that GetClipEffects answers for.
  if (machine.Version() < 8)
    return false;
  if (GetClipEffects(machine, clip, name, out))
    return true;
  if (name == "transform") {
    *out = NewGeom(machine, "Transform", {machine.ClipValue(clip)});
    return true;
  }
  if (name == "scrollRect") {
    ClipRect r;
    *out = machine.Host().GetScrollRect(clip, r)
               ? NewGeom(machine, "Rectangle",
                         {Value(r.x), Value(r.y), Value(r.width), Value(r.height)})
               : Value();
    return true;
  }
  return false;
}

bool SetClipGeometry(Machine& machine, ClipId clip, std::string_view name, const Value& value) {
  if (machine.Version() < 8)
    return false;
  if (SetClipEffects(machine, clip, name, value))
    return true;
  if (name == "transform") {
    // Only the matrix is taken over, as it is at this moment. Assigning another clip's transform
    // copies that clip's matrix and does not tie the two clips together.
    if (Object* from = value.AsObject())
      ApplyMatrix(machine, clip, machine.Get(Value(from), "matrix").AsObject());
    return true;
  }
  if (name == "scrollRect") {
    Object* from = value.AsObject();
    // Null, undefined or any other value that is not an object takes the rectangle away, so the
    // whole clip shows again.
    if (!from) {
      machine.Host().SetScrollRect(clip, nullptr);
      return true;
    }
    double v[4];
    for (std::size_t i = 0; i < 4; ++i)
      v[i] = Bounded(machine.ToNumber(machine.Get(Value(from), kRectMembers[i])));
    // Negative sizes become 0, unlike in CreateTextField, which drops the sign. A missing member
    // does not stop the assignment as it does in ApplyMatrix: undefined converts to NaN here, and
    // Bounded makes that 0.
    const ClipRect r{v[0], v[1], std::max(0.0, v[2]), std::max(0.0, v[3])};
    machine.Host().SetScrollRect(clip, &r);
    return true;
  }
  return false;
}

void InstallClipGeometry(Machine& machine) {
  Object* geom = PackageObject(machine, "flash.geom");
  Object* transform = NewPackageClass(machine, geom, "Transform", ConstructTransform);
  Object* proto = machine.Get(Value(transform), "prototype").AsObject();
  // `matrix` is a getter and setter pair on the shared prototype. Each finds its clip through the
  // id stored on the Transform it is called on.
  machine.DefineVirtual(proto, "matrix", machine.NewFunction(GetTransformMatrix),
                        machine.NewFunction(SetTransformMatrix));
  machine.DefineMethod(machine.Protos().clip, "setMask", SetMask);
  machine.DefineMethod(machine.Protos().clip, "createTextField", CreateTextField);
}

}  // namespace lumavant::avm1
