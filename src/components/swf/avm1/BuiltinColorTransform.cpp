// flash.geom.ColorTransform: four multipliers and four offsets, read and written as numbers
// through accessors on the prototype (which for..in lists, as the Flash Player's does), with rgb
// the offsets as one colour and concat the product of two transforms.

#include <array>
#include <cmath>

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

namespace {

// The order of the constructor's arguments and of toString, which is also the object's slots.
constexpr std::array<const char*, 8> kChannels = {
    "redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
    "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};
enum Slot {
  kRedMultiplier,
  kGreenMultiplier,
  kBlueMultiplier,
  kAlphaMultiplier,
  kRedOffset,
  kGreenOffset,
  kBlueOffset,
  kAlphaOffset
};

// The channels live in the object's element slots, which a plain object does not show to
// scripts; an object that is no ColorTransform has none.
std::vector<Value>* Channels(const Arguments& args) {
  if (!args.self || args.self->Class() != ObjectClass::Plain ||
      args.self->Elements().size() != kChannels.size())
    return nullptr;
  return &args.self->Elements();
}

double Channel(const std::vector<Value>& channels, int slot) {
  return channels[std::size_t(slot)].AsNumber();
}

Value Construct(Machine& machine, Arguments& args) {
  if (!args.self || args.self->Class() != ObjectClass::Plain)
    return Value();
  machine.UseVirtualProperties();
  std::vector<Value> channels;
  for (std::size_t i = 0; i < kChannels.size(); ++i)
    channels.push_back(
        Value(args.size() == 0 ? (i < 4 ? 1.0 : 0.0) : NumberArg(machine, args, i, NAN)));
  args.self->Elements() = std::move(channels);
  return Value();
}

template <int kSlot>
Value Get(Machine&, Arguments& args) {
  std::vector<Value>* channels = Channels(args);
  return channels ? (*channels)[kSlot] : Value();
}

template <int kSlot>
Value Set(Machine& machine, Arguments& args) {
  if (std::vector<Value>* channels = Channels(args))
    (*channels)[kSlot] = Value(machine.ToNumber(args[0]));
  return Value();
}

Value GetRgb(Machine&, Arguments& args) {
  std::vector<Value>* channels = Channels(args);
  if (!channels)
    return Value();
  const auto byte = [&](int slot) {
    return std::uint32_t(ToInt32(Channel(*channels, slot))) & 0xFF;
  };
  return Value(double(byte(kRedOffset) << 16 | byte(kGreenOffset) << 8 | byte(kBlueOffset)));
}

// The offsets become the colour and the colour multipliers 0: the object paints one colour.
Value SetRgb(Machine& machine, Arguments& args) {
  std::vector<Value>* channels = Channels(args);
  if (!channels)
    return Value();
  const auto rgb = std::uint32_t(ToInt32(machine.ToNumber(args[0])));
  for (int slot : {kRedMultiplier, kGreenMultiplier, kBlueMultiplier})
    (*channels)[std::size_t(slot)] = Value(0.0);
  (*channels)[kRedOffset] = Value(double(rgb >> 16 & 0xFF));
  (*channels)[kGreenOffset] = Value(double(rgb >> 8 & 0xFF));
  (*channels)[kBlueOffset] = Value(double(rgb & 0xFF));
  return Value();
}

// This transform after the other one: the other's offsets pass through this one's multipliers.
Value Concat(Machine& machine, Arguments& args) {
  std::vector<Value>* channels = Channels(args);
  Object* other = args[0].AsObject();
  if (!channels || !other)
    return Value();
  std::array<double, 8> second{};
  for (std::size_t i = 0; i < kChannels.size(); ++i)
    second[i] = NumberMember(machine, Value(other), kChannels[i]);
  for (int i = 0; i < 4; ++i) {
    const double multiplier = Channel(*channels, i);
    (*channels)[std::size_t(i + 4)] =
        Value(Channel(*channels, i + 4) + multiplier * second[std::size_t(i + 4)]);
    (*channels)[std::size_t(i)] = Value(multiplier * second[std::size_t(i)]);
  }
  return Value();
}

Value ToText(Machine& machine, Arguments& args) {
  std::vector<Value>* channels = Channels(args);
  if (!channels)
    return Value();
  std::string text = "(";
  for (std::size_t i = 0; i < kChannels.size(); ++i)
    text += std::string(i ? ", " : "") + kChannels[i] + "=" + machine.ToString((*channels)[i]);
  return Value(text + ")");
}

struct Accessor {
  const char* name;
  NativeFunction get;
  NativeFunction set;
};

// In the order the Flash Player adds them (for..in lists the newest first).
constexpr Accessor kAccessors[] = {
    {"alphaMultiplier", Get<kAlphaMultiplier>, Set<kAlphaMultiplier>},
    {"redMultiplier", Get<kRedMultiplier>, Set<kRedMultiplier>},
    {"greenMultiplier", Get<kGreenMultiplier>, Set<kGreenMultiplier>},
    {"blueMultiplier", Get<kBlueMultiplier>, Set<kBlueMultiplier>},
    {"alphaOffset", Get<kAlphaOffset>, Set<kAlphaOffset>},
    {"redOffset", Get<kRedOffset>, Set<kRedOffset>},
    {"greenOffset", Get<kGreenOffset>, Set<kGreenOffset>},
    {"blueOffset", Get<kBlueOffset>, Set<kBlueOffset>},
    {"rgb", GetRgb, SetRgb},
};

}  // namespace

void InstallColorTransform(Machine& machine, Object* package) {
  Object* proto = machine.NewOf(ObjectClass::Plain, machine.Protos().object);
  Object* colorTransform = machine.NewFunction(Construct);
  machine.DefineConstant(colorTransform, "prototype", Value(proto));
  machine.DefineConstant(proto, "constructor", Value(colorTransform));
  machine.Put(package, "ColorTransform", Value(colorTransform));
  for (const Accessor& accessor : kAccessors) {
    proto->DefineVirtual(machine.Key(accessor.name), accessor.name,
                         machine.NewFunction(accessor.get), machine.NewFunction(accessor.set));
  }
  for (const auto& [name, function] :
       {std::pair<const char*, NativeFunction>{"concat", Concat}, {"toString", ToText}}) {
    machine.DefineMethod(proto, name, function);
    proto->SetFlags(machine.Key(name), 0, kDontEnum);
  }
}

}  // namespace lumavant::avm1
