// The Sound object of scripts against a real movie's exported sound and the player's mixer:
// attachSound, start with offset and loops, stop, volume and pan per target and for the whole
// movie, position and duration, onSoundComplete; checked by the samples the mixer writes.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "SwfMovieWriter.h"
#include "components/swf/script/ScriptSound.h"
#include "swf/SwfTestSupport.h"
#include "swf/avm1/MachineTestSupport.h"

namespace lumavant::avm1::test {
namespace {

using Samples = std::vector<std::int16_t>;

class SoundDisplayHost : public FakeDisplayHost {
 public:
  SoundHost* Sounds() override { return sounds; }
  SoundHost* sounds = nullptr;
};

// A movie whose sound "beep" is 441 samples (10 ms) of a ramp 0, 10, 20, ...; "mute" a sound
// that cannot be decoded.
swf::core::Movie BeepMovie() {
  Samples ramp;
  for (int i = 0; i < 441; ++i)
    ramp.push_back(std::int16_t(i * 10));
  swf::MovieWriter movie(7, 100, 100, 10);
  const std::uint16_t id = movie.DefineSound(swf::SoundClip::Pcm(ramp));
  // A second of a format nobody decodes: silent, but as long as its tag says.
  const std::uint16_t mute = movie.DefineSound(swf::SoundClip(15, 1, 11025));
  movie.Timeline().Export(id, "beep").Export(mute, "mute").ShowFrame();
  const std::string bytes = movie.Bytes();
  swf::testing::NoImages images;
  return swf::core::LoadMovie(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), images);
}

// obj.method(args...) with string or number arguments, its result dropped.
void Call(Asm& a, const std::string& object, const std::string& method,
          const std::vector<std::string>& args = {}) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    if (!it->empty() && (std::isdigit(static_cast<unsigned char>((*it)[0])) || (*it)[0] == '-'))
      a.N(std::stod(*it));
    else
      a.S(*it);
  }
  a.I(std::int32_t(args.size())).Get(object).S(method).A(Op::CallMethod).A(Op::Pop);
}

// name = new Sound(target), target a variable or nothing.
void NewSound(Asm& a, const std::string& name, const std::string& target = "") {
  a.S(name);
  if (target.empty())
    a.I(0);
  else
    a.Get(target).I(1);
  a.S("Sound").A(Op::NewObject).A(Op::SetVariable);
}

class SoundObject : public testing::Test {
 protected:
  SoundObject()
      : movie(BeepMovie()),
        sounds(movie, mixer),
        inner(host.Add(FakeDisplayHost::kRoot, "inner")),
        machine(host, 7) {
    host.sounds = &sounds;
  }

  void Run(Asm& a, ClipId on = FakeDisplayHost::kRoot) {
    ASSERT_EQ(machine.Run(on, a.Build()), RunResult::Completed);
  }
  // name = sound.method(), on the timeline of `on`; its value as Describe gives it.
  std::string Ask(const std::string& sound, const std::string& method,
                  ClipId on = FakeDisplayHost::kRoot) {
    Asm a;
    a.S("_root.answer").I(0).Get("_root." + sound).S(method).A(Op::CallMethod);
    a.A(Op::SetVariable);
    Run(a, on);
    return Var("answer");
  }
  std::string Var(const std::string& path) {
    return Describe(machine, machine.GetVariable(FakeDisplayHost::kRoot, path));
  }
  // The next frames stereo frames, left and right interleaved.
  Samples Mix(std::size_t frames) {
    Samples out(frames * 2);
    mixer.Mix(out.data(), frames);
    return out;
  }

  swf::core::Movie movie;
  swf::sound::Mixer mixer;
  swf::core::ScriptSound sounds;
  SoundDisplayHost host;
  ClipId inner;
  Machine machine;
};

TEST_F(SoundObject, StartPlaysTheAttachedSoundWithItsLoopsThenCallsOnSoundComplete) {
  Asm a;
  a.S("done").I(0).A(Op::SetVariable);
  NewSound(a, "s");
  Call(a, "s", "attachSound", {"beep"});
  a.Get("s").S("onSoundComplete");
  a.Function("", {}, Asm().S("done").Get("done").I(1).A(Op::Add2).A(Op::SetVariable));
  a.A(Op::SetMember);
  Call(a, "s", "start", {"0", "2"});
  Run(a);
  EXPECT_EQ(Var("s.duration"), "number:10");
  RunSoundEvents(machine);
  EXPECT_EQ(Var("done"), "number:0") << "still playing";
  const Samples first = Mix(441);
  EXPECT_EQ(first[2 * 100], 1000);
  EXPECT_EQ(first[2 * 100 + 1], 1000);
  Mix(300);
  RunSoundEvents(machine);
  EXPECT_EQ(Var("s.position"), "number:7") << "300 samples into the second pass";
  EXPECT_EQ(Mix(142)[2 * 141], 0) << "two passes of 441 samples, then silence";
  RunSoundEvents(machine);
  EXPECT_EQ(Var("done"), "number:1");
  EXPECT_EQ(Var("s.position"), "number:10");
  RunSoundEvents(machine);
  EXPECT_EQ(Var("done"), "number:1") << "called once";
}

TEST_F(SoundObject, StartOffsetSkipsIntoTheSound) {
  Asm a;
  NewSound(a, "s");
  Call(a, "s", "attachSound", {"beep"});
  Call(a, "s", "start", {"0.005"});  // 220.5 samples in
  Run(a);
  EXPECT_EQ(Mix(1)[0], 2200);
}

TEST_F(SoundObject, VolumeAndPanBelongToTheTargetAndTheMovieVolumeToAll) {
  Asm a;
  NewSound(a, "t", "inner");
  Call(a, "t", "attachSound", {"beep"});
  Call(a, "t", "setVolume", {"50"});
  Call(a, "t", "setPan", {"100"});
  Call(a, "t", "start", {"0.001"});  // sample 44: 440
  NewSound(a, "other", "inner");
  a.S("shared").I(0).Get("other").S("getVolume").A(Op::CallMethod).A(Op::SetVariable);
  a.S("pan").I(0).Get("other").S("getPan").A(Op::CallMethod).A(Op::SetVariable);
  Run(a);
  EXPECT_EQ(Var("shared"), "number:50");
  EXPECT_EQ(Var("pan"), "number:100");
  EXPECT_EQ(Mix(1), (Samples{0, 220})) << "half volume, right side only";
  Asm b;
  NewSound(b, "movie");
  Call(b, "movie", "setVolume", {"50"});
  b.S("whole").I(0).Get("movie").S("getVolume").A(Op::CallMethod).A(Op::SetVariable);
  b.S("mine").I(0).Get("t").S("getVolume").A(Op::CallMethod).A(Op::SetVariable);
  Run(b);
  EXPECT_EQ(Var("whole"), "number:50");
  EXPECT_EQ(Var("mine"), "number:50");
  EXPECT_EQ(Mix(1), (Samples{0, 112})) << "the movie's volume scales the channel's output";
}

TEST_F(SoundObject, TransformsMixTheSidesOfTheTargetAndOfTheWholeMovie) {
  // t.setTransform({ll: 0, rl: 100, rr: 50}) on the mono beep: nothing left, one and a half
  // times it right; lr, left out, stays 0. getTransform and getPan read it back.
  const auto setTransform = [](Asm& a, const std::string& sound,
                               const std::vector<std::pair<std::string, int>>& sides) {
    for (const auto& [side, percent] : sides)
      a.S(side).I(percent);
    a.I(std::int32_t(sides.size())).A(Op::InitObject).I(1).Get(sound).S("setTransform");
    a.A(Op::CallMethod).A(Op::Pop);
  };
  Asm a;
  NewSound(a, "t", "inner");
  Call(a, "t", "attachSound", {"beep"});
  setTransform(a, "t", {{"ll", 0}, {"rl", 100}, {"rr", 50}});
  Call(a, "t", "start", {"0.001"});  // sample 44: 440
  a.S("tr").I(0).Get("t").S("getTransform").A(Op::CallMethod).A(Op::SetVariable);
  a.S("sides").Get("tr").Member("ll").S(",").A(Op::Add2).Get("tr").Member("lr").A(Op::Add2);
  a.S(",").A(Op::Add2).Get("tr").Member("rr").A(Op::Add2).S(",").A(Op::Add2);
  a.Get("tr").Member("rl").A(Op::Add2).A(Op::SetVariable);
  a.S("pan").I(0).Get("t").S("getPan").A(Op::CallMethod).A(Op::SetVariable);
  Run(a);
  EXPECT_EQ(Var("sides"), "string:0,0,50,100");
  EXPECT_EQ(Var("pan"), "number:100") << "a left side other than 100 tells the pan";
  EXPECT_EQ(Mix(1), (Samples{0, 660}));
  // The movie's Sound: its transform takes everything, here the right side to the left; then
  // its pan.
  Asm b;
  NewSound(b, "movie");
  setTransform(b, "movie", {{"ll", 0}, {"lr", 100}, {"rr", 0}});
  Run(b);
  EXPECT_EQ(Mix(1), (Samples{675, 0}));  // sample 45: 450 * 1.5
  Asm c;
  Call(c, "movie", "setPan", {"-40"});
  c.S("moviePan").I(0).Get("movie").S("getPan").A(Op::CallMethod).A(Op::SetVariable);
  Run(c);
  EXPECT_EQ(Var("moviePan"), "number:-40");
  EXPECT_EQ(Mix(1), (Samples{0, 414}));  // sample 46: 460 * 1.5 * 60%
}

TEST_F(SoundObject, StopSilencesWithoutOnSoundCompleteAndUnknownSoundsPlayNothing) {
  Asm a;
  a.S("done").I(0).A(Op::SetVariable);
  NewSound(a, "s");
  Call(a, "s", "attachSound", {"beep"});
  a.Get("s").S("onSoundComplete");
  a.Function("", {}, Asm().S("done").I(1).A(Op::SetVariable));
  a.A(Op::SetMember);
  Call(a, "s", "start");
  Call(a, "s", "stop", {"beep"});
  NewSound(a, "missing", "inner");
  Call(a, "missing", "attachSound", {"nothing"});
  Call(a, "missing", "start");
  Call(a, "missing", "loadSound", {"http://example.com/x.mp3", "1"});
  Run(a);
  EXPECT_EQ(Mix(2), Samples(4, 0));
  RunSoundEvents(machine);
  EXPECT_EQ(Var("done"), "number:0");
  EXPECT_EQ(Var("missing.duration"), "undefined");
  // A sound started again and stopped by the movie-wide Sound's stop().
  Asm b;
  Call(b, "s", "start");
  NewSound(b, "all");
  Call(b, "all", "stop");
  Run(b);
  EXPECT_EQ(Mix(2), Samples(4, 0));
}

TEST_F(SoundObject, VolumeAndPanReadBackAsSetInWholeNumbers) {
  constexpr double kBig = 3e9;
  struct Case {
    const char* method;
    std::vector<double> args;  // none: the call without an argument
    const char* volume;
    const char* pan;
    const char* sides;  // ll,rr
  };
  const Case cases[] = {
      {"setVolume", {50.5}, "number:50", "number:0", "100,100"},
      {"setVolume", {-999}, "number:-999", "number:0", "100,100"},
      {"setVolume", {std::nan("")}, "number:-2147483648", "number:0", "100,100"},
      {"setVolume", {kBig}, "number:-2147483648", "number:0", "100,100"},
      {"setVolume", {}, "number:0", "number:0", "100,100"},
      {"setPan", {50}, "number:100", "number:50", "50,100"},
      {"setPan", {-50}, "number:100", "number:-50", "100,50"},
      {"setPan", {200.2}, "number:100", "number:0", "-100,100"},
      {"setPan", {-kBig}, "number:100", "number:2147483448", "100,-2147483548"},
      {"setPan", {}, "number:100", "number:0", "100,100"},
  };
  for (const Case& c : cases) {
    Asm a;
    NewSound(a, "s", "inner");
    Call(a, "s", "setVolume", {"100"});
    Call(a, "s", "setPan", {"0"});
    PushArgs(a, c.args).Get("s").S(c.method).A(Op::CallMethod).A(Op::Pop);
    a.S("t").I(0).Get("s").S("getTransform").A(Op::CallMethod).A(Op::SetVariable);
    a.S("sides").Get("t").Member("ll").S(",").A(Op::Add2).Get("t").Member("rr").A(Op::Add2);
    a.A(Op::SetVariable);
    Run(a);
    const std::string label =
        std::string(c.method) + "(" + (c.args.empty() ? "" : NumberToString(c.args[0])) + ")";
    EXPECT_EQ(Ask("s", "getVolume"), c.volume) << label;
    EXPECT_EQ(Ask("s", "getPan"), c.pan) << label;
    EXPECT_EQ(Var("sides"), std::string("string:") + c.sides) << label;
  }
  // The mixer hears them bounded: a volume far over 100 plays at full volume.
  Asm b;
  NewSound(b, "s", "inner");
  Call(b, "s", "setVolume", {"1000"});
  Call(b, "s", "setPan", {"0"});
  Call(b, "s", "attachSound", {"beep"});
  Call(b, "s", "start", {"0.001"});
  Run(b);
  EXPECT_EQ(Mix(1), (Samples{440, 440}));
}

TEST_F(SoundObject, SetTransformTakesTheObjectsOwnSidesAsIntegers) {
  Asm a;
  NewSound(a, "s", "inner");
  // {ll: 3000000000, rl: NaN}: ToInt32 of each; lr and rr keep 0 and 100.
  a.S("ll").N(3e9).S("rl").N(std::nan("")).I(2).A(Op::InitObject).I(1).Get("s");
  a.S("setTransform").A(Op::CallMethod).A(Op::Pop);
  // An object whose sides come from its prototype changes nothing.
  a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable);
  a.Get("o").S("__proto__").S("lr").I(22).S("rr").I(22).I(2).A(Op::InitObject).A(Op::SetMember);
  a.Get("o").I(1).Get("s").S("setTransform").A(Op::CallMethod).A(Op::Pop);
  a.S("t").I(0).Get("s").S("getTransform").A(Op::CallMethod).A(Op::SetVariable);
  a.S("sides").Get("t").Member("ll").S(",").A(Op::Add2).Get("t").Member("lr").A(Op::Add2);
  a.S(",").A(Op::Add2).Get("t").Member("rr").A(Op::Add2).S(",").A(Op::Add2);
  a.Get("t").Member("rl").A(Op::Add2).A(Op::SetVariable);
  Run(a);
  EXPECT_EQ(Var("sides"), "string:-1294967296,0,100,0");
  EXPECT_EQ(Ask("s", "getPan"), "number:-1294967196");
}

TEST_F(SoundObject, TheTargetIsFoundAgainAtEachCall) {
  Asm a;
  NewSound(a, "byClip", "inner");
  Call(a, "byClip", "setVolume", {"30"});
  a.S("byPath").S("later").I(1).S("Sound").A(Op::NewObject).A(Op::SetVariable);
  a.S("byDeepPath").S("deep").I(1).S("Sound").A(Op::NewObject).A(Op::SetVariable);
  Run(a);
  EXPECT_EQ(Ask("byClip", "getVolume"), "number:30");
  // A path names no clip yet: the object reads undefined and sets nothing.
  EXPECT_EQ(Ask("byPath", "getVolume"), "undefined");
  EXPECT_EQ(Ask("byPath", "getTransform"), "undefined");
  host.Add(FakeDisplayHost::kRoot, "later");
  EXPECT_EQ(Ask("byPath", "getVolume"), "number:100");
  // A path is looked up from the timeline of the script that calls.
  host.Add(inner, "deep");
  EXPECT_EQ(Ask("byDeepPath", "getVolume"), "undefined");
  EXPECT_EQ(Ask("byDeepPath", "getVolume", inner), "number:100");
  // A clip is kept by the path it had: renamed it is lost, named back it is found.
  host.SetName(inner, "renamed");
  EXPECT_EQ(Ask("byClip", "getVolume"), "undefined");
  host.SetName(inner, "inner");
  EXPECT_EQ(Ask("byClip", "getVolume"), "number:30");
  // Removed and made again at its path: the new clip, with its own full volume.
  host.Remove(inner);
  machine.ClipRemoved(inner);
  EXPECT_EQ(Ask("byClip", "getVolume"), "undefined");
  host.Add(FakeDisplayHost::kRoot, "inner");
  EXPECT_EQ(Ask("byClip", "getVolume"), "number:100");
}

TEST_F(SoundObject, DurationComesFromTheSoundTagEvenWhenItCannotBeDecoded) {
  Asm a;
  NewSound(a, "s");
  a.S("before").Get("s").Member("duration").A(Op::SetVariable);
  Call(a, "s", "attachSound", {"mute"});
  Call(a, "s", "start");
  Run(a);
  EXPECT_EQ(Var("before"), "undefined");
  EXPECT_EQ(Var("s.duration"), "number:1000");
  EXPECT_EQ(Ask("s", "getDuration"), "number:1000");
  EXPECT_EQ(Ask("s", "getPosition"), "number:0") << "it never plays";
  EXPECT_EQ(Mix(2), Samples(4, 0));
}

}  // namespace
}  // namespace lumavant::avm1::test
