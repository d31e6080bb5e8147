// A clip's effects as scripts see them: `filters` (copies of filter objects both ways, the
// display given their settings), `blendMode` by name or number, `cacheAsBitmap`; and
// attachBitmap, which shows a BitmapData on a clip.

#include <array>

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

namespace {

// The filters a clip was last given, kept with the clip's object.
struct ClipEffects : NativeData {
  // Kept in the order given, and holding only the filters whose settings could be read.
  // GetClipEffects builds filter objects from them on each read.
  std::vector<std::shared_ptr<const NativeData>> filters;
};

// A mode's code is its position plus one: "normal" is 1, "multiply" 3 and "hardlight" 14. Both
// directions rely on this order, and the limit of 14 is also written out in BlendModeCode and
// GetClipEffects.
constexpr std::array<const char*, 14> kBlendModes = {
    "normal", "layer",    "multiply", "screen", "lighten", "darken",  "difference",
    "add",    "subtract", "invert",   "alpha",  "erase",   "overlay", "hardlight"};

// Reading passes make as false, so that asking for filters does not attach a store to the clip.
// The result is null when the clip has no object, or when it has no store and none was asked for.
ClipEffects* EffectsOf(Machine& machine, ClipId clip, bool make) {
  Object* object = machine.ClipObject(clip);
  if (!object)
    return nullptr;
  auto* effects = dynamic_cast<ClipEffects*>(object->Native());
  if (!effects && make) {
    object->SetNative(std::make_unique<ClipEffects>());
    effects = static_cast<ClipEffects*>(object->Native());
  }
  return effects;
}

// attachBitmap(bitmap, depth, pixelSnapping, smoothing)
Value AttachBitmap(Machine& machine, Arguments& args) {
  const ClipId clip = args.self ? args.self->Clip() : kNoClip;
  std::shared_ptr<BitmapPixels> bitmap = BitmapOf(args[0]);
  // The bitmap and the depth are required. Smoothing is the fourth argument and is off when left
  // out.
  if (clip == kNoClip || !bitmap || args.size() < 2)
    return Value();
  const bool smooth = args.size() > 3 && ToBoolean(args[3], machine.Version());
  machine.Host().AttachBitmap(clip, bitmap, ToInt32(machine.ToNumber(args[1])), smooth);
  return Value();
}

}  // namespace

// Returns 0 for anything that names no mode. A number is cut to a whole one, so 3.7 gives 3, while
// 14.5 is out of range; NaN fails both comparisons and also gives 0. Text must match a name
// exactly, so "3" or "Normal" gives 0.
int BlendModeCode(Machine& machine, const Value& value) {
  if (value.IsNumber()) {
    const double n = value.AsNumber();
    return n >= 1 && n <= 14 ? int(n) : 0;
  }
  const std::string text = machine.ToString(value);
  for (std::size_t i = 0; i < kBlendModes.size(); ++i)
    if (text == kBlendModes[i])
      return int(i) + 1;
  return 0;
}

// The result tells whether the name belongs here, and GetClipGeometry goes on to its own names
// when it is false. A clip that was never given filters reads as an empty array.
bool GetClipEffects(Machine& machine, ClipId clip, std::string_view name, Value* out) {
  if (name == "filters") {
    std::vector<Value> copies;
    if (ClipEffects* effects = EffectsOf(machine, clip, false))
      for (const auto& data : effects->filters)
        copies.push_back(FilterFromData(machine, *data));
    *out = Value(machine.NewArray(std::move(copies)));
    return true;
  }
  if (name == "blendMode") {
    const int code = machine.Host().BlendMode(clip);
    *out = Value(kBlendModes[std::size_t(code >= 1 && code <= 14 ? code - 1 : 0)]);
    return true;
  }
  if (name == "cacheAsBitmap") {
    *out = Value(machine.Host().CacheAsBitmap(clip));
    return true;
  }
  return false;
}

bool SetClipEffects(Machine& machine, ClipId clip, std::string_view name, const Value& value) {
  if (name == "filters") {
    ClipEffects* effects = EffectsOf(machine, clip, true);
    Object* array = value.AsObject();
    // Anything but an array leaves the present filters alone, whereas an empty array removes them
    // all. The result is true even then, as the name was still one of these.
    if (!effects || !array || array->Class() != ObjectClass::Array)
      return true;
    effects->filters.clear();
    std::vector<ClipFilter> settings;
    for (const Value& element : array->Elements()) {
      ClipFilter filter;
      // An element goes into both lists or neither, so what scripts read back matches what the
      // display was given.
      if (std::shared_ptr<const NativeData> data = FilterData(element);
          data && FilterSettings(machine, element, &filter)) {
        effects->filters.push_back(std::move(data));
        settings.push_back(filter);
      }
    }
    machine.Host().SetFilters(clip, settings);
    return true;
  }
  if (name == "blendMode") {
    // Code 0 means the value named no mode, and the clip then keeps the one it has.
    if (const int code = BlendModeCode(machine, value))
      machine.Host().SetBlendMode(clip, code);
    return true;
  }
  if (name == "cacheAsBitmap") {
    machine.Host().SetCacheAsBitmap(clip, ToBoolean(value, machine.Version()));
    return true;
  }
  return false;
}

void InstallClipEffects(Machine& machine) {
  machine.DefineMethod(machine.Protos().clip, "attachBitmap", AttachBitmap);
}

}  // namespace lumavant::avm1
