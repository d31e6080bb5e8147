// The ActionScript machine's share of a scripted frame: 100 clips whose onEnterFrame moves them
// (this._x += 2; this._rotation += 1), against a memcpy of a 1920 x 1080 frame. Run both and
// compare the times side by side: build/native/bench_avm1

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "components/swf/avm1/Machine.h"

namespace {

using namespace lumavant::avm1;

// Clips 2..101 under the root, each with its own properties; nothing else is needed here.
class Clips : public DisplayHost {
 public:
  // Rows are indexed directly by clip id, so an id must stay below 128; the benchmark uses 2 to
  // 101. Everything starts at zero.
  double props[128][kClipPropertyCount] = {};
  ClipId Root() override { return 1; }
  // The tree is flat: the root has no parent, and any other id reports the root as its parent.
  ClipId Parent(ClipId clip) override { return clip == 1 ? kNoClip : 1; }
  ClipId Child(ClipId, std::string_view, bool) override { return kNoClip; }
  bool IsTextField(ClipId) override { return false; }
  std::string Name(ClipId) override { return "c"; }
  void SetName(ClipId, std::string_view) override {}
  double GetProperty(ClipId clip, ClipProperty p) override { return props[clip][int(p)]; }
  void SetProperty(ClipId clip, ClipProperty p, double v) override { props[clip][int(p)] = v; }
  void Play(ClipId, bool) override {}
  bool GotoFrame(ClipId, int, bool) override { return true; }
  bool GotoLabel(ClipId, std::string_view, bool) override { return true; }
  ClipId Duplicate(ClipId, std::string_view, int) override { return kNoClip; }
  void Remove(ClipId) override {}
  ClipId Attach(ClipId, std::string_view, std::string_view, int) override { return kNoClip; }
  ClipId CreateEmpty(ClipId, std::string_view, int) override { return kNoClip; }
  int Depth(ClipId) override { return 0; }
  int NextHighestDepth(ClipId) override { return 0; }
  void SwapDepth(ClipId, int) override {}
  ClipBounds Bounds(ClipId, ClipId) override { return {}; }
  bool HitTestPoint(ClipId, double, double, bool) override { return false; }
  void Draw(ClipId, const DrawCommand&) override {}
  std::string Text(ClipId) override { return {}; }
  void SetText(ClipId, std::string_view) override {}
  // The clocks stand still, so runs do not vary with the time of day.
  double TimerMs() override { return 0; }
  double UtcMs() override { return 0; }
  double TimezoneOffsetMinutes() override { return 0; }
};

void Push(std::vector<std::uint8_t>& code, std::initializer_list<std::uint8_t> bytes) {
  code.insert(code.end(), bytes);
}

void PushString(std::vector<std::uint8_t>& code, const std::string& text) {
  // The length counts the type byte and the closing zero besides the text: "_x" gives 4. Its high
  // byte is fixed at 0, so text may have at most 253 characters.
  Push(code, {0x96, std::uint8_t(text.size() + 2), 0x00, 0x00});
  code.insert(code.end(), text.begin(), text.end());
  code.push_back(0);
}

// this[property] = this[property] + step
void AddToProperty(std::vector<std::uint8_t>& body, const std::string& property, int step) {
  // This first object and name stay on the stack beneath the read and the addition, and the final
  // store takes them together with the sum.
  PushString(body, "this");
  body.push_back(0x1C);
  PushString(body, property);
  PushString(body, "this");
  body.push_back(0x1C);
  PushString(body, property);
  // The pushed integer is a type byte and four little-endian bytes, hence length 5. Only the
  // lowest byte carries step, so it must lie in 0 to 255.
  Push(body, {0x4E, 0x96, 0x05, 0x00, 0x07, std::uint8_t(step), 0, 0, 0, 0x47, 0x4F});
}

// this.onEnterFrame = function () { this._x += 2; this._rotation += 1 }
std::vector<std::uint8_t> InstallHandler() {
  std::vector<std::uint8_t> body;
  AddToProperty(body, "_x", 2);
  AddToProperty(body, "_rotation", 1);
  std::vector<std::uint8_t> code;
  PushString(code, "this");
  code.push_back(0x1C);
  PushString(code, "onEnterFrame");
  // Length 5 covers the empty name's zero, a two-byte parameter count and the two-byte body size,
  // but not the body, which follows. Here the body is 45 + 59 = 104 bytes.
  Push(code, {0x9B, 0x05, 0x00, 0x00, 0x00, 0x00, std::uint8_t(body.size()),
              std::uint8_t(body.size() >> 8)});
  code.insert(code.end(), body.begin(), body.end());
  Push(code, {0x4F, 0x00});
  return code;
}

void ScriptedFrameOf100Clips(benchmark::State& state) {
  Clips host;
  Machine machine(host, 7);
  const std::vector<std::uint8_t> install = InstallHandler();
  // Handlers are installed before timing starts, so the loop measures only the calls.
  for (ClipId clip = 2; clip < 102; ++clip)
    machine.Run(clip, install);
  for (auto _ : state) {
    machine.BeginFrame();
    for (ClipId clip = 2; clip < 102; ++clip)
      machine.CallHandler(clip, "onEnterFrame");
    // Collection is inside the timed loop, so its cost counts towards each frame.
    machine.CollectGarbage();
  }
  benchmark::DoNotOptimize(host.props[2][0]);
}
BENCHMARK(ScriptedFrameOf100Clips);

void FullFrameMemcpy(benchmark::State& state) {
  std::vector<std::uint32_t> from(1920 * 1080, 1), to(1920 * 1080);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    // Makes the compiler assume the copied bytes are read; otherwise it could drop the memcpy, as
    // nothing else uses them.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FullFrameMemcpy);

}  // namespace

BENCHMARK_MAIN();
