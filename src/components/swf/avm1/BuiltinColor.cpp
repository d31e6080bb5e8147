// Color: a script's handle on one clip's colour transform. new Color(target) takes the clip
// itself or its path; setRGB paints the clip one colour (multipliers 0, offsets the colour),
// getRGB reads the offsets back, and setTransform/getTransform reach the whole transform as an
// object {ra, rb, ga, gb, ba, bb, aa, ab}. A Color whose clip has gone changes nothing.

#include <algorithm>
#include <cmath>

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

namespace {

constexpr std::string_view kTarget = "$colorTarget";  // the clip's id, hidden from for..in

// The members of a transform object, in the order getTransform makes them.
struct Member {
  const char* name;
  double ClipColor::*field;
};
constexpr Member kMembers[] = {
    {"ra", &ClipColor::ra}, {"rb", &ClipColor::rb}, {"ga", &ClipColor::ga}, {"gb", &ClipColor::gb},
    {"ba", &ClipColor::ba}, {"bb", &ClipColor::bb}, {"aa", &ClipColor::aa}, {"ab", &ClipColor::ab},
};

// A transform is kept as the display keeps it, in 16-bit words: a multiplier in 1/256ths (a
// percentage of 100 is 256), an offset whole; what does not fit wraps around, as does a value
// that is no number (0).
double FixedMultiplier(double percent) {
  return double(std::int16_t(ToInt32(percent * 256 / 100))) * 100 / 256;
}
double FixedOffset(double offset) {
  return double(std::int16_t(ToInt32(offset)));
}

ClipId Target(Machine& machine, const Arguments& args) {
  const Property* p = args.self ? args.self->Find(machine.Key(kTarget)) : nullptr;
  return p && p->value.IsNumber() ? ClipId(p->value.AsNumber()) : kNoClip;
}

Value Construct(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value();
  // An empty path names no clip here (it is no timeline's own path).
  const bool none = args[0].IsString() && args[0].AsString().empty();
  const double target = none ? double(kNoClip) : double(TargetArg(machine, args[0]));
  args.self->Set(machine.Key(kTarget), kTarget, Value(target), kDontEnum);
  args.self->Set(machine.Key("target"), "target", args[0], kDontEnum);
  return Value();
}

Value SetRgb(Machine& machine, Arguments& args) {
  const ClipId clip = Target(machine, args);
  if (clip == kNoClip || args.size() == 0)
    return Value();
  const auto rgb = std::uint32_t(std::int64_t(NumberArg(machine, args, 0)) & 0xFFFFFF);
  ClipColor color = machine.Host().GetColor(clip);
  color.ra = color.ga = color.ba = 0;
  color.rb = double(rgb >> 16);
  color.gb = double((rgb >> 8) & 0xFF);
  color.bb = double(rgb & 0xFF);
  machine.Host().SetColor(clip, color);
  return Value();
}

Value GetRgb(Machine& machine, Arguments& args) {
  const ClipId clip = Target(machine, args);
  if (clip == kNoClip)
    return Value();
  const ClipColor color = machine.Host().GetColor(clip);
  // The offsets' words joined as they are: a negative one fills the bits above it.
  const auto word = [](double offset) { return std::int32_t(std::int16_t(ToInt32(offset))); };
  return Value(double(
      std::int32_t(std::uint32_t(word(color.rb)) << 16 | std::uint32_t(word(color.gb)) << 8) |
      word(color.bb)));
}

// Members the object leaves out (of its own) keep their present value.
Value SetTransform(Machine& machine, Arguments& args) {
  const ClipId clip = Target(machine, args);
  Object* from = args[0].AsObject();
  if (clip == kNoClip || !from)
    return Value();
  ClipColor color = machine.Host().GetColor(clip);
  for (const Member& member : kMembers) {
    const Property* own = from->Find(machine.Key(member.name));
    if (!own)
      continue;
    const double value = machine.ToNumber(machine.Get(Value(from), member.name));
    const bool multiplier = member.name[1] == 'a';
    color.*member.field = multiplier ? FixedMultiplier(value) : FixedOffset(value);
  }
  machine.Host().SetColor(clip, color);
  return Value();
}

Value GetTransform(Machine& machine, Arguments& args) {
  const ClipId clip = Target(machine, args);
  if (clip == kNoClip)
    return Value();
  const ClipColor color = machine.Host().GetColor(clip);
  Object* result = machine.NewObject();
  for (const Member& member : kMembers)
    machine.Put(result, member.name, Value(color.*member.field));
  return Value(result);
}

}  // namespace

ClipId TargetArg(Machine& machine, const Value& target) {
  if (Object* clip = target.AsObject(); clip && clip->Class() == ObjectClass::Clip)
    return machine.LiveClip(clip);
  if (target.IsString())
    return machine.ResolveTarget(machine.Host().Root(), target.AsString());
  return kNoClip;
}

void InstallColor(Machine& machine) {
  Object* proto = machine.NewOf(ObjectClass::Plain, machine.Protos().object);
  machine.NewClass("Color", Construct, nullptr, proto);
  const std::pair<const char*, NativeFunction> methods[] = {
      {"setRGB", SetRgb},
      {"getRGB", GetRgb},
      {"setTransform", SetTransform},
      {"getTransform", GetTransform},
  };
  for (const auto& [name, function] : methods)
    machine.DefineMethod(proto, name, function);
}

}  // namespace lumavant::avm1
