// Sound: a script's handle on the movie's sound. new Sound(target) controls the sounds of one
// clip (its volume and pan are shared by every Sound object of that clip), new Sound() the
// whole movie's, every sound it plays. Volume and pan, or the transform of the sides, belong to
// those channels. attachSound picks an exported sound that start plays; onSoundComplete is
// called once an instance has played to its end. Loading sound from outside the movie is never
// done (loadSound is ignored).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_set>

#include "components/swf/avm1/Builtins.h"
#include "components/swf/avm1/SoundHost.h"

namespace lumavant::avm1 {

namespace {

// The state of a Sound object, kept in properties that scripts do not enumerate.
constexpr std::string_view kTarget = "$soundTarget";  // what the object was made for, see Owner
constexpr std::string_view kPath = "$soundPath";      // the clip's path when made for a clip
constexpr std::string_view kSound = "$soundId";       // the attached sound
constexpr std::string_view kVoice = "$soundVoice";    // the instance start began
// On the global object: the Sound objects whose instance may still play.
constexpr std::string_view kPlaying = "$playingSounds";

double Hidden(Machine& machine, Object* object, std::string_view name) {
  const Property* p = object ? object->Find(machine.Key(name)) : nullptr;
  return p && p->value.IsNumber() ? p->value.AsNumber() : 0;
}

void SetHidden(Machine& machine, Object* object, std::string_view name, const Value& value) {
  object->Set(machine.Key(name), name, value, kDontEnum);
}

// Outside scripts: set directly, as nothing may fault there.
void SetPosition(Machine& machine, Object* sound, const Value& value) {
  sound->Set(machine.Key("position"), "position", value);
}

SoundHost* Host(Machine& machine) {
  return machine.Host().Sounds();
}

// A clip by the dotted path ClipTargetPath gave it ("_level0.a.b"), each name looked up as a
// member of the clip before it: a child of that name, or a variable that holds a clip.
ClipId ClipAtPath(Machine& machine, std::string_view path) {
  std::size_t dot = path.find('.');
  if (path.substr(0, dot) != "_level0")
    return kNoClip;
  ClipId clip = machine.Host().Root();
  while (clip != kNoClip && dot != std::string_view::npos) {
    path.remove_prefix(dot + 1);
    dot = path.find('.');
    const std::string_view name = path.substr(0, dot);
    Object* next = machine.Get(machine.ClipValue(clip), name).AsObject();
    clip = next && next->Class() == ObjectClass::Clip ? next->Clip() : kNoClip;
  }
  return clip;
}

// The channel a Sound object acts on, found again at each call: the whole movie's for an object
// made without a target; for one made for a clip, the clip at the path that clip had then (so a
// clip renamed is lost to it, and one made again in its place found); for one made for a path, the
// clip at that path from the timeline of the script that calls. nullopt when no clip answers: the
// object then does nothing and reads undefined.
std::optional<ClipId> Owner(Machine& machine, Object* self) {
  const Property* target = self ? self->Find(machine.Key(kTarget)) : nullptr;
  if (!target || target->value.IsUndefined())
    return kNoClip;
  ClipId clip = kNoClip;
  if (Object* object = target->value.AsObject(); object && object->Class() == ObjectClass::Clip) {
    const Property* path = self->Find(machine.Key(kPath));
    if (path && path->value.IsString())
      clip = ClipAtPath(machine, path->value.AsString());
  } else if (target->value.IsString()) {
    clip = machine.ResolveTarget(machine.CurrentTarget(), target->value.AsString());
  }
  return clip != kNoClip ? std::optional(clip) : std::nullopt;
}

Object* PlayingList(Machine& machine) {
  const std::string key = machine.Key(kPlaying);
  if (const Property* p = machine.Global()->Find(key); p && p->value.AsObject())
    return p->value.AsObject();
  Object* list = machine.NewArray();
  machine.Global()->Set(key, kPlaying, Value(list), kDontEnum);
  return list;
}

// new Sound(target): a clip is kept as itself (and its path); anything else but undefined and
// null is taken as a path, converted to a string now.
Value Construct(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value();
  Value target;
  if (Object* object = args[0].AsObject(); object && object->Class() == ObjectClass::Clip) {
    target = args[0];
    if (object->Clip() != kNoClip)
      SetHidden(machine, args.self, kPath, Value(machine.ClipTargetPath(object->Clip(), false)));
  } else if (!args[0].IsNullish()) {
    target = Value(machine.ToString(args[0]));
  }
  SetHidden(machine, args.self, kTarget, target);
  return Value();
}

Value AttachSound(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  if (!host || !args.self || !Owner(machine, args.self))
    return Value();
  const int sound = host->FindSound(machine.ToString(args[0]));
  SetHidden(machine, args.self, kSound, Value(double(sound)));
  machine.Put(args.self, "duration", sound ? Value(std::round(host->DurationMs(sound))) : Value());
  machine.Put(args.self, "position", Value(0.0));
  return Value();
}

Value Start(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  const int sound = int(Hidden(machine, args.self, kSound));
  const std::optional<ClipId> channel = Owner(machine, args.self);
  if (!host || sound == 0 || !channel)
    return Value();
  const double offset = NumberArg(machine, args, 0, 0);
  const double loops = NumberArg(machine, args, 1, 1);
  const SoundVoice voice =
      host->Start(*channel, sound, std::isfinite(offset) ? std::max(offset, 0.0) : 0,
                  std::isfinite(loops) ? int(std::clamp(loops, 1.0, 65535.0)) : 1);
  SetHidden(machine, args.self, kVoice, Value(double(voice)));
  if (voice != 0) {
    std::vector<Value>& playing = PlayingList(machine)->Elements();
    if (std::none_of(playing.begin(), playing.end(),
                     [&](const Value& v) { return v.AsObject() == args.self; }))
      playing.push_back(Value(args.self));
  }
  return Value();
}

Value Stop(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  const std::optional<ClipId> channel = Owner(machine, args.self);
  if (host && channel)
    host->Stop(*channel, args.size() > 0 && !args[0].IsUndefined()
                             ? host->FindSound(machine.ToString(args[0]))
                             : 0);
  return Value();
}

// The attached sound's length and how far into it its instance is; undefined without one.
Value GetDuration(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  const int sound = int(Hidden(machine, args.self, kSound));
  if (!host || sound == 0 || !Owner(machine, args.self))
    return Value();
  return Value(std::round(host->DurationMs(sound)));
}

Value GetPosition(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  if (!host || Hidden(machine, args.self, kSound) == 0 || !Owner(machine, args.self))
    return Value();
  const auto voice = SoundVoice(Hidden(machine, args.self, kVoice));
  const double at = voice != 0 ? host->PositionMs(voice) : -1;
  if (at >= 0)
    return Value(std::round(at));
  const Property* position = args.self->Find(machine.Key("position"));
  return position && position->value.IsNumber() ? position->value : Value(0.0);
}

// Volume and pan are whole numbers as the player's native code truncates them: a number out of
// range or NaN becomes the smallest; a call without the argument gives 0.
int WholeArg(Machine& machine, const Arguments& args) {
  if (args.size() == 0)
    return 0;
  const double n = std::trunc(machine.ToNumber(args[0]));
  return n >= -2147483648.0 && n <= 2147483647.0 ? int(n) : std::numeric_limits<int>::min();
}

int Wrap(std::int64_t n) {
  return int(std::int32_t(std::uint32_t(std::uint64_t(n))));
}

Value GetVolume(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  const std::optional<ClipId> channel = Owner(machine, args.self);
  if (!channel)
    return Value();
  return Value(host ? double(host->Volume(*channel)) : 100.0);
}

Value SetVolume(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  const std::optional<ClipId> channel = Owner(machine, args.self);
  if (host && channel)
    host->SetVolume(*channel, WholeArg(machine, args));
  return Value();
}

// A pan lowers the side away from it: a positive pan the left (ll is 100 less the pan), a
// negative one the right. Read back, a left side other than 100 tells the pan by how far it is
// from 100 either way; otherwise the right side does.
Value GetPan(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  const std::optional<ClipId> channel = Owner(machine, args.self);
  if (!channel)
    return Value();
  if (!host)
    return Value(0.0);
  const SoundTransform sides = host->Transform(*channel);
  const std::int64_t ll = sides.ll, rr = sides.rr;
  return Value(double(ll != 100 ? Wrap(100 - std::abs(ll)) : Wrap(std::abs(rr) - 100)));
}

Value SetPan(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  const std::optional<ClipId> channel = Owner(machine, args.self);
  if (!host || !channel)
    return Value();
  const std::int64_t pan = WholeArg(machine, args);
  SoundTransform sides;  // no side crosses to the other
  sides.ll = pan >= 0 ? Wrap(100 - pan) : 100;
  sides.rr = pan >= 0 ? 100 : Wrap(100 + pan);
  host->SetTransform(*channel, sides);
  return Value();
}

constexpr std::pair<const char*, int SoundTransform::*> kSides[] = {{"ll", &SoundTransform::ll},
                                                                    {"lr", &SoundTransform::lr},
                                                                    {"rr", &SoundTransform::rr},
                                                                    {"rl", &SoundTransform::rl}};

Value GetTransform(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  const std::optional<ClipId> channel = Owner(machine, args.self);
  if (!channel)
    return Value();
  const SoundTransform sides = host ? host->Transform(*channel) : SoundTransform{};
  Object* result = machine.NewObject();
  for (const auto& [name, side] : kSides)
    machine.Put(result, name, Value(double(sides.*side)));
  return Value(result);
}

// setTransform({ll, lr, rr, rl}): each side the object has itself (not from its prototypes) is
// set, as a 32-bit integer; the others keep their percentages.
Value SetTransform(Machine& machine, Arguments& args) {
  SoundHost* host = Host(machine);
  Object* given = args[0].AsObject();
  const std::optional<ClipId> channel = Owner(machine, args.self);
  if (!host || !given || !channel)
    return Value();
  SoundTransform sides = host->Transform(*channel);
  for (const auto& [name, side] : kSides) {
    if (given->Find(machine.Key(name)))
      sides.*side = ToInt32(machine.ToNumber(machine.Get(Value(given), name)));
  }
  host->SetTransform(*channel, sides);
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
      {"getDuration", GetDuration},
      {"getPosition", GetPosition},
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
      SetHidden(machine, sound, kVoice, Value(0.0));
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
