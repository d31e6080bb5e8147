// Feeds arbitrary bytes to the ActionScript machine as a frame script: the first byte picks the
// movie's version, the rest are action records run on the root of a small tree of clips. Then
// 30 frames follow with a fixed clock (onEnterFrame of every clip, intervals, collection).
// Run:
//   fuzz_avm1 -max_total_time=600 corpus/
// A crash, a hang, a sanitizer report or objects past the bound abort.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "components/swf/avm1/Machine.h"

namespace {

using namespace lumavant::avm1;

// Runs one fuzz input through a Machine whose DisplayHost is a small in-memory clip tree. The
// Machine reaches clips by id through Host, which keeps them in one map; the entry point also
// reads that map to pick the clips whose handlers it calls, and moves the clock by writing
// timerMs. After each frame's handlers, intervals and collection the object count is checked, and
// a last plain script must still complete.
void Check(bool condition) {
  if (!condition)
    std::abort();
}

// A tree of clips with stored properties; every call is accepted within small bounds.
class Host : public DisplayHost {
 public:
  struct Clip {
    std::string name;
    ClipId parent = kNoClip;
    double props[kClipPropertyCount] = {};
    int depth = 0;
    std::string text;
  };

  Host() {
    // The root goes in first and by hand: Add refuses a parent that is not in the map. It bypasses
    // Add's defaults, so its frame properties start at 0. The calls below then give "a" id 2, "b"
    // id 3 (inside "a") and "label" id 4.
    clips[1] = Clip{"", kNoClip, {}, 0, ""};
    Add(1, "a");
    Add(2, "b");
    Add(1, "label");
  }

  ClipId Add(ClipId parent, std::string_view name) {
    // The cap of 200 counts the root, so a script that keeps attaching clips gets kNoClip instead
    // of growing the map without end.
    if (clips.size() >= 200 || !clips.count(parent))
      return kNoClip;
    Clip clip;
    clip.name = name;
    clip.parent = parent;
    clip.props[int(ClipProperty::TotalFrames)] = 10;
    clip.props[int(ClipProperty::CurrentFrame)] = 1;
    clips[next] = clip;
    // Ids only count up, so the id of a removed clip never comes to mean another clip.
    return next++;
  }

  ClipId Root() override { return 1; }
  // The count test comes before the lookup here and in the other accessors, because operator[] on
  // a map would insert an empty clip for an unknown id.
  ClipId Parent(ClipId clip) override { return clips.count(clip) ? clips[clip].parent : 0; }
  ClipId Child(ClipId parent, std::string_view name, bool) override {
    // Names need not be unique among siblings; the map is ordered by id, so the oldest match wins.
    for (const auto& [id, clip] : clips)
      if (clip.parent == parent && clip.name == name)
        return id;
    return kNoClip;
  }
  bool IsTextField(ClipId clip) override {
    // Decided by the current name alone, so renaming a clip can turn it into a text field or back.
    return clips.count(clip) && clips[clip].name == "label";
  }
  std::string Name(ClipId clip) override { return clips.count(clip) ? clips[clip].name : ""; }
  void SetName(ClipId clip, std::string_view name) override {
    if (clips.count(clip))
      clips[clip].name = std::string(name.substr(0, 64));
  }
  double GetProperty(ClipId clip, ClipProperty p) override {
    return clips.count(clip) ? clips[clip].props[int(p)] : 0;
  }
  void SetProperty(ClipId clip, ClipProperty p, double value) override {
    if (clips.count(clip))
      clips[clip].props[int(p)] = value;
  }
  void Play(ClipId, bool) override {}
  bool GotoFrame(ClipId clip, int frame, bool) override {
    // The upper limit matches the TotalFrames of 10 that Add stores.
    if (!clips.count(clip) || frame < 1 || frame > 10)
      return false;
    clips[clip].props[int(ClipProperty::CurrentFrame)] = frame;
    return true;
  }
  bool GotoLabel(ClipId, std::string_view, bool) override { return false; }
  ClipId Duplicate(ClipId clip, std::string_view name, int) override {
    // Only the parent is taken from the source clip; properties, text and depth start at Add's
    // defaults. The root is refused.
    return clips.count(clip) && clip != 1 ? Add(clips[clip].parent, name) : kNoClip;
  }
  void Remove(ClipId clip) override {
    if (clip != 1)
      clips.erase(clip);
  }
  ClipId Attach(ClipId parent, std::string_view, std::string_view name, int) override {
    return Add(parent, name);
  }
  ClipId CreateEmpty(ClipId parent, std::string_view name, int) override {
    return Add(parent, name);
  }
  int Depth(ClipId clip) override { return clips.count(clip) ? clips[clip].depth : 0; }
  // Derived from the number of clips, not from stored depths: the four initial clips give 4.
  int NextHighestDepth(ClipId) override { return int(clips.size()); }
  void SwapDepth(ClipId clip, int depth) override {
    if (clips.count(clip))
      clips[clip].depth = depth;
  }
  ClipBounds Bounds(ClipId, ClipId) override { return {0, 0, 10, 10}; }
  bool HitTestPoint(ClipId, double x, double y, bool) override { return x >= 0 && y >= 0; }
  void Draw(ClipId, const DrawCommand&) override {}
  std::string Text(ClipId clip) override { return clips.count(clip) ? clips[clip].text : ""; }
  void SetText(ClipId clip, std::string_view text) override {
    if (clips.count(clip))
      clips[clip].text = std::string(text.substr(0, 1024));
  }
  // Time moves only when the frame loop adds to timerMs, so an input sees the same clock on every
  // run.
  double TimerMs() override { return timerMs; }
  double UtcMs() override { return 1.0e12; }
  double TimezoneOffsetMinutes() override { return -60; }

  std::map<ClipId, Clip> clips;
  double timerMs = 0;

 private:
  ClipId next = 2;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  // Gives versions 3 to 10; a first byte of 13 gives 3 + 5 = 8.
  const int version = 3 + data[0] % 8;
  Host host;
  Limits limits;
  limits.actionsPerFrame = 20000;
  limits.objects = 20000;
  limits.stringLength = 1 << 16;
  limits.bytesPerFrame = 4 << 20;
  limits.liveBytes = 32 << 20;
  limits.arrayLength = 1 << 14;
  Machine machine(host, version, limits);
  machine.Run(1, std::vector<std::uint8_t>(data + 1, data + size));
  for (int frame = 0; frame < 30; ++frame) {
    host.timerMs += 33;
    machine.BeginFrame();
    // Handlers can add or remove clips, which would upset a loop over the map itself, so the ids
    // are copied first. A clip removed by an earlier handler is skipped by the count test, and one
    // added now waits for the next frame.
    std::vector<ClipId> ids;
    for (const auto& [id, clip] : host.clips)
      ids.push_back(id);
    for (ClipId id : ids)
      if (host.clips.count(id))
        machine.CallHandler(id, "onEnterFrame");
    machine.RunIntervals();
    machine.CollectGarbage();
    // Measured after collection, with 1000 objects of slack over the limit, so 21000 at most.
    Check(machine.ObjectCount() <= limits.objects + 1000);
  }
  // The frame's bounds hold between frames: the machine still runs a plain script.
  machine.BeginFrame();
  const std::vector<std::uint8_t> sets = {0x96, 0x03, 0x00, 0x00, 'x',  0x00,  // push "x"
                                          0x96, 0x02, 0x00, 0x05, 0x01,        // push true
                                          0x1D, 0x00};                         // set; end
  // This runs on the same machine, so nothing the input left behind may keep the script from
  // completing.
  Check(machine.Run(1, sets) == RunResult::Completed);
  return 0;
}
