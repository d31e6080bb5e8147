// Sound: a script's handle on the movie's sound. new Sound(target) controls the sounds of one
// clip (its volume and pan are shared by every Sound object of that clip), new Sound() the
// whole movie's, every sound it plays. Volume and pan, or the transform of the sides, belong to
// those channels. attachSound picks an exported sound that start plays; onSoundComplete is
// called once an instance has played to its end. Loading sound from outside the movie is never
// done (loadSound is ignored).

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "components/swf/avm1/Builtins.h"
#include "components/swf/avm1/SoundHost.h"

namespace lumavant::avm1 {

namespace {

// The state of a Sound object, kept in properties that scripts do not enumerate.
constexpr std::string_view kTarget = "$soundTarget";  // the channel's clip id
constexpr std::string_view kSound = "$soundId";       // the attached sound
constexpr std::string_view kVoice = "$soundVoice";    // the instance start began
// On the global object: the Sound objects whose instance may still play.
constexpr std::string_view kPlaying = "$playingSounds";

double Hidden(Machine& machine, Object* object, std::string_view name) {
  const Property* p = object ? object->Find(machine.Key(name)) : nullptr;
  return p && p->value.IsNumber() ? p->value.AsNumber() : 0;
}

void SetHidden(Machine& machine, Object* object, std::string_view name, double value) {
  object->Set(machine.Key(name), name, Value(value), kDontEnum);
}

// Outside scripts: set directly, as nothing may fault there.
void SetPosition(Machine& machine, Object* sound, const Value& value) {
  sound->Set(machine.Key("position"), "position", value);
}

SoundHost* Host(Machine& machine) {
  return machine.Host().Sounds();
}

ClipId Channel(Machine& machine, const Arguments& args) {
  return ClipId(Hidden(machine, args.self, kTarget));
}

Object* PlayingList(Machine& machine) {
  const std::string key = machine.Key(kPlaying);
  if (const Property* p = machine.Global()->Find(key); p && p->value.AsObject())
    return p->value.AsObject();
  Object* list = machine.NewArray();
  machine.Global()->Set(key, kPlaying, Value(list), kDontEnum);
  return list;
}

Value Construct(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value();
  SetHidden(machine, args.self, kTarget, double(TargetArg(machine, args[0])));
  return Value();
}

Value AttachSound(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  if (!host || !args.self)
    return Value();
  const int sound = host->FindSound(machine.ToString(args[0]));
  SetHidden(machine, args.self, kSound, sound);
  machine.Put(args.self, "duration", sound ? Value(std::round(host->DurationMs(sound))) : Value());
  machine.Put(args.self, "position", Value(0.0));
  return Value();
}

Value Start(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  const int sound = int(Hidden(machine, args.self, kSound));
  if (!host || sound == 0)
    return Value();
  const double offset = NumberArg(machine, args, 0, 0);
  const double loops = NumberArg(machine, args, 1, 1);
  const SoundVoice voice =
      host->Start(Channel(machine, args), sound, std::isfinite(offset) ? std::max(offset, 0.0) : 0,
                  std::isfinite(loops) ? int(std::clamp(loops, 1.0, 65535.0)) : 1);
  SetHidden(machine, args.self, kVoice, double(voice));
  if (voice != 0) {
    std::vector<Value>& playing = PlayingList(machine)->Elements();
    if (std::none_of(playing.begin(), playing.end(),
                     [&](const Value& v) { return v.AsObject() == args.self; }))
      playing.push_back(Value(args.self));
  }
  return Value();
}

Value Stop(Machine& machine, Arguments& args) {
  if (SoundHost* host = Host(machine))
    host->Stop(Channel(machine, args), args.size() > 0 && !args[0].IsUndefined()
                                           ? host->FindSound(machine.ToString(args[0]))
                                           : 0);
  return Value();
}

Value GetVolume(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  return Value(host ? double(host->Volume(Channel(machine, args))) : 100.0);
}

Value SetVolume(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  const double volume = NumberArg(machine, args, 0, std::nan(""));
  if (host && std::isfinite(volume))
    host->SetVolume(Channel(machine, args), int(std::clamp(volume, 0.0, 100.0)));
  return Value();
}

// A pan lowers the side away from it: -100 keeps only the left, 100 only the right.
Value GetPan(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  if (!host)
    return Value(0.0);
  const SoundTransform sides = host->Transform(Channel(machine, args));
  return Value(double(sides.rr - sides.ll));
}

Value SetPan(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  const double pan = NumberArg(machine, args, 0, std::nan(""));
  if (!host || !std::isfinite(pan))
    return Value();
  const int p = int(std::clamp(pan, -100.0, 100.0));
  host->SetTransform(Channel(machine, args), {p > 0 ? 100 - p : 100, 0, p < 0 ? 100 + p : 100, 0});
  return Value();
}

constexpr std::pair<const char*, int SoundTransform::*> kSides[] = {{"ll", &SoundTransform::ll},
                                                                    {"lr", &SoundTransform::lr},
                                                                    {"rr", &SoundTransform::rr},
                                                                    {"rl", &SoundTransform::rl}};

Value GetTransform(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  const SoundTransform sides = host ? host->Transform(Channel(machine, args)) : SoundTransform{};
  Object* result = machine.NewObject();
  for (const auto& [name, side] : kSides)
    machine.Put(result, name, Value(double(sides.*side)));
  return Value(result);
}

// setTransform({ll, lr, rr, rl}): the sides an object leaves out keep their percentages.
Value SetTransform(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  Object* given = args[0].AsObject();
  if (!host || !given)
    return Value();
  const ClipId channel = Channel(machine, args);
  SoundTransform sides = host->Transform(channel);
  for (const auto& [name, side] : kSides) {
    const double percent = machine.ToNumber(machine.Get(Value(given), name));
    if (std::isfinite(percent))
      sides.*side = int(std::clamp(percent, -100.0, 100.0));
  }
  host->SetTransform(channel, sides);
  return Value();
}

Value Ignored(Machine&, Arguments&) {
  return Value();
}

}  // namespace

void InstallSound(Machine& machine) {
  Object* proto = machine.NewOf(ObjectClass::Plain, machine.Protos().object);
  machine.NewClass("Sound", Construct, nullptr, proto);
  const std::pair<const char*, NativeFunction> methods[] = {
      {"attachSound", AttachSound},
      {"start", Start},
      {"stop", Stop},
      {"getVolume", GetVolume},
      {"setVolume", SetVolume},
      {"getPan", GetPan},
      {"setPan", SetPan},
      {"getTransform", GetTransform},
      {"setTransform", SetTransform},
      {"loadSound", Ignored},
  };
  for (const auto& [name, function] : methods)
    machine.DefineMethod(proto, name, function);
}

void RunSoundEvents(Machine& machine) {
  SoundHost* host = Host(machine);
  const Property* list = machine.Global()->Find(machine.Key(kPlaying));
  if (!host || !list || !list->value.AsObject())
    return;
  const std::vector<SoundVoice> ended = host->TakeCompleted();
  const std::unordered_set<SoundVoice> completed(ended.begin(), ended.end());
  std::vector<Value>& playing = list->value.AsObject()->Elements();
  std::vector<Value> still;
  std::vector<Object*> done;
  for (const Value& entry : playing) {
    Object* sound = entry.AsObject();
    const auto voice = SoundVoice(Hidden(machine, sound, kVoice));
    if (!sound || voice == 0)
      continue;
    if (completed.count(voice)) {
      SetHidden(machine, sound, kVoice, 0);
      const Property* duration = sound->Find(machine.Key("duration"));
      SetPosition(machine, sound, duration ? duration->value : Value());
      done.push_back(sound);
    } else if (const double at = host->PositionMs(voice); at >= 0) {
      SetPosition(machine, sound, Value(std::round(at)));
      still.push_back(entry);
    }  // else stopped: dropped without a call
  }
  playing = std::move(still);
  for (Object* sound : done)
    machine.CallMethod(sound, "onSoundComplete");
}

}  // namespace lumavant::avm1
