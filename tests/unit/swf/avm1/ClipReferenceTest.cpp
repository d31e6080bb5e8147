// Clips that go and come back as scripts see them (references, the base clip of functions, a
// script's own timeline removed under it), `this` and `super` of calls, the stack the action
// blocks of one frame share, and the movie's facts a clip reports.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "swf/avm1/MachineTestSupport.h"

namespace lumavant::avm1::test {
namespace {

// Runs small hand-assembled scripts on a Machine over a FakeDisplayHost, then reads what they left
// in variables or in the host's clips. A script pushes a variable's name, then its value, and ends
// with SetVariable, so one assignment may be spread over several statements with a method call in
// between. Call arguments go on the stack last first, followed by their count. Names written as
// /:name belong to the root timeline, which lets a function or another clip's script leave its
// result where the checks look. Each case has its own host and machine, so no state passes between
// them.
constexpr ClipId kRoot = FakeDisplayHost::kRoot;

// object.method(args...) with its result dropped.
void CallOn(Asm& a, const std::string& variable, const std::string& method,
            const std::function<void(Asm&)>& args, int count) {
  Method(
      a, [&](Asm& o) { o.Get(variable); }, method, args, count);
  // Without the pop the result would stay above whatever the caller had pushed, and a later
  // SetVariable would take it for its value.
  a.A(Op::Pop);
}

void RemoveClip(Asm& a, const std::string& variable) {
  CallOn(
      a, variable, "removeMovieClip", [](Asm&) {}, 0);
}

void CreateEmpty(Asm& a, const std::string& name, int depth) {
  // The depth is the second argument, so it is pushed before the name.
  CallOn(
      a, "this", "createEmptyMovieClip", [&](Asm& g) { g.I(depth).S(name); }, 2);
}

// Ids are not reused by the fake host, so the second inner has another id and the old reference
// can only reach it by path. While no clip is at that path the reference reads as empty text.
TEST(ClipReference, AGoneClipIsTheClipNowAtItsPath) {
  FakeDisplayHost host;
  const ClipId inner = host.Add(kRoot, "inner");
  Machine machine(host, 7);
  Asm a;
  a.S("keep").Get("inner").A(Op::SetVariable);
  RemoveClip(a, "inner");
  a.S("gone").Get("keep").S("").A(Op::Add2).A(Op::SetVariable);
  CreateEmpty(a, "inner", 4);
  // Through the old reference: its path, a property written and a method called.
  a.S("again").Get("keep").S("").A(Op::Add2).A(Op::SetVariable);
  a.Get("keep").S("_x").I(12).A(Op::SetMember);
  // The name is pushed alone and waits under getDepth's result for the SetVariable after the call.
  a.S("depth");
  Method(
      a, [](Asm& o) { o.Get("keep"); }, "getDepth", [](Asm&) {}, 0);
  a.A(Op::SetVariable);
  ASSERT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
  // The first clip's id is still absent here, so the x of 12 checked below was written to the
  // second clip.
  EXPECT_EQ(host.clips.count(inner), 0u);
  const ClipId again = host.Child(kRoot, "inner", true);
  ASSERT_NE(again, kNoClip);
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "gone")), "string:");
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "again")), "string:_level0.inner");
  EXPECT_EQ(host.Prop(again, ClipProperty::X), 12);
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "depth")), "number:4");
}

// f, defined on inner's timeline, sets `hit` on the timeline it runs on; inner then goes.
TEST(ClipReference, AFunctionWhoseClipHasGoneRunsOnAnother) {
  struct Case {
    const char* what;
    std::function<void(Asm&)> call;  // after inner has gone
    const char* hitOn;               // the clip whose `hit` is set
  };
  // Makes f a member of the holder and calls it there, so the holder is the `this` of the call.
  // The name is captured by value because the returned function runs after callOn has returned.
  const auto callOn = [](const std::string& holder) {
    return [holder](Asm& a) {
      a.Get(holder).S("f").Get("f").A(Op::SetMember);
      CallOn(
          a, holder, "f", [](Asm&) {}, 0);
    };
  };
  const Case cases[] = {
      {"a clip at its path again",
       [&](Asm& a) {
         // Only the name has to match: this clip has depth 5 and a new id, where the first inner
         // had depth 1.
         CreateEmpty(a, "inner", 5);
         callOn("inner")(a);
       },
       "inner"},
      {"else the clip it is called on", callOn("other"), "other"},
      {"else the root",
       [&](Asm& a) {
         // A plain object is no clip, so the call offers no timeline to run on and only the root
         // is left.
         a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable);
         callOn("o")(a);
       },
       "_root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDisplayHost host;
    const ClipId inner = host.Add(kRoot, "inner");
    host.Add(kRoot, "other");
    Machine machine(host, 7);
    Asm define;
    // `hit` is a bare name, so it lands on whichever timeline the function runs on; /:hit would go
    // to the root in every case and tell nothing.
    define.Function("f", {}, Asm().S("hit").I(1).A(Op::SetVariable));
    // f is defined on inner's timeline, which is about to go. The copy on the root keeps it within
    // reach of the second script.
    define.S("/:f").Get("f").A(Op::SetVariable);
    ASSERT_EQ(machine.Run(inner, define.Build()), RunResult::Completed);
    Asm a;
    RemoveClip(a, "inner");
    c.call(a);
    ASSERT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
    // Gives "hit" for the root and a path such as "other.hit" for a clip, both looked up from the
    // root.
    const std::string where =
        c.hitOn == std::string("_root") ? "hit" : std::string(c.hitOn) + ".hit";
    EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, where)), "number:1");
    // For a clip, the root must not have received the variable as well.
    if (std::string(c.hitOn) != "_root") {
      EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "hit")), "undefined");
    }
  }
}

// A script whose own timeline goes (a goto of its parent removed it) and that turns back to it
// with tellTarget("") acts on the root.
TEST(ClipReference, AScriptsOwnTimelineGoneLeavesTheRoot) {
  FakeDisplayHost host;
  const ClipId inner = host.Add(kRoot, "inner");
  Machine machine(host, 7);
  Asm a;
  // The operand is a null-terminated path: "/" aims at the root, and the empty one turns back to
  // the script's own timeline, which has gone by then.
  a.Record(Op::SetTarget, {'/', 0}).Record(Op::SetTarget, {0});
  a.S("seen").Get("rootVariable").A(Op::SetVariable);
  Asm setUp;
  setUp.S("rootVariable").S("on the root").A(Op::SetVariable);
  ASSERT_EQ(machine.Run(kRoot, setUp.Build()), RunResult::Completed);
  // The clip goes while the script is queued; its target is still its id.
  host.Remove(inner);
  // The fake host only erases its entry and tells nobody, so the machine has to be told
  // separately.
  machine.ClipRemoved(inner);
  ASSERT_EQ(machine.Run(inner, a.Build()), RunResult::Completed);
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "seen")), "string:on the root");
}

// DefineFunction2's flags: a preloaded or suppressed `this` is no variable (it reads as the
// timeline) and a suppressed one leaves its register undefined; `super` alike.
TEST(FunctionThis, PreloadAndSuppressFlags) {
  constexpr std::uint16_t kPreloadThis = 0x01, kSuppressThis = 0x02, kPreloadSuper = 0x10,
                          kSuppressSuper = 0x20;
  struct Case {
    std::uint16_t flags;
    const char* expected;  // this, register 1, super, register 2 (when super is preloaded)
  };
  // A preloaded value is found in its register but not by name: in the third row `this` reads as
  // _level0 while register 1 holds obj. With both flags set suppression wins, so the last row
  // expects the same as the second.
  const Case cases[] = {
      {0, "string:obj|undefined|object:object|undefined"},
      {kSuppressThis | kSuppressSuper, "string:_level0|undefined|undefined|undefined"},
      {kPreloadThis | kPreloadSuper, "string:_level0|obj|undefined|object:object"},
      {kPreloadThis | kSuppressThis | kPreloadSuper | kSuppressSuper,
       "string:_level0|undefined|undefined|undefined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    FakeDisplayHost host;
    Machine machine(host, 7);
    Asm body;
    // Leaves the name "result" and the text so far, such as "obj|undefined|", on the stack. The
    // next two statements set t and r2 above them, and the last SetVariable takes the pair.
    body.S("result").Get("this").S("|").A(Op::Add2).R(1).A(Op::Add2).S("|").A(Op::Add2);
    body.S("t").Get("super").A(Op::TypeOf).A(Op::SetVariable);
    body.S("r2").R(2).A(Op::TypeOf).A(Op::SetVariable);
    body.A(Op::SetVariable);
    Asm a;
    a.S("obj").I(0).A(Op::InitObject).A(Op::SetVariable);
    // Gives obj a text of its own, so that adding `this` to a string tells it from the timeline,
    // which reads as _level0.
    a.Get("obj").S("toString").Function("", {}, Asm().S("obj").A(Op::Return)).A(Op::SetMember);
    // Preloaded values fill the registers from 1 upwards, `this` before `super`, which is why the
    // body reads registers 1 and 2.
    a.Get("obj").S("f").Function2("", 3, c.flags, {}, body).A(Op::SetMember);
    CallOn(
        a, "obj", "f", [](Asm&) {}, 0);
    ASSERT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
    const std::string super = machine.ToString(machine.GetVariable(kRoot, "t"));
    const std::string r2 = machine.ToString(machine.GetVariable(kRoot, "r2"));
    // t and r2 hold typeof's plain text, so "object" is written as "object:object" to match the
    // table.
    std::string got = Describe(machine, machine.GetVariable(kRoot, "result")) +
                      (super == "undefined" ? "undefined" : "object:" + super) + "|" +
                      (r2 == "undefined" ? "undefined" : "object:" + r2);
    EXPECT_EQ(got, c.expected);
  }
}

TEST(FunctionThis, CallsWithoutAThis) {
  struct Case {
    const char* what;
    std::function<void(Asm&)> call;
    const char* isGlobal;  // what `this === _global` gave, or "undefined" for no `this`
  };
  // An undefined or null `this` handed to call or apply becomes the global object, while a call
  // with an empty method name runs f itself with no `this` at all.
  const Case cases[] = {
      {"call(undefined)",
       [](Asm& a) {
         CallOn(
             a, "f", "call", [](Asm& g) { g.Undef(); }, 1);
       },
       "boolean:true"},
      {"apply(null)",
       [](Asm& a) {
         CallOn(
             a, "f", "apply", [](Asm& g) { g.Null(); }, 1);
       },
       "boolean:true"},
      {"f[\"\"]()",
       [](Asm& a) {
         CallOn(
             a, "f", "", [](Asm&) {}, 0);
       },
       "undefined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDisplayHost host;
    Machine machine(host, 7);
    Asm body;
    // The name and the boolean stay on the stack while the next line makes its own assignment; the
    // SetVariable after that stores them.
    body.S("/:result").Get("this").A(Op::TypeOf).S("undefined").A(Op::StringEquals);
    body.S("/:isGlobal").Get("this").Get("_global").A(Op::StrictEquals).A(Op::SetVariable);
    body.A(Op::SetVariable);
    Asm a;
    a.Function("f", {}, body);
    c.call(a);
    ASSERT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
    // True when typeof `this` was "undefined". isGlobal is then passed over, since its false could
    // not tell a missing `this` from some other object.
    const Value noThis = machine.GetVariable(kRoot, "result");
    EXPECT_EQ(noThis.AsBoolean() ? "undefined"
                                 : Describe(machine, machine.GetVariable(kRoot, "isGlobal")),
              std::string(c.isGlobal));
  }
}

TEST(FunctionThis, ApplyTakesAnObjectWithALength) {
  FakeDisplayHost host;
  Machine machine(host, 7);
  Asm a;
  a.Function("f", {"x", "y"}, Asm().S("/:result").Get("x").Get("y").A(Op::Add2).A(Op::SetVariable));
  // Three name and value pairs make {length: 2, 0: "a", 1: "b"}, a plain object and not an array.
  a.S("args")
      .S("length")
      .I(2)
      .S("0")
      .S("a")
      .S("1")
      .S("b")
      .I(3)
      .A(Op::InitObject)
      .A(Op::SetVariable);
  // This is f.apply(null, args), with args pushed first as the second argument. Its entries 0 and
  // 1 become x and y, which add up to "ab".
  CallOn(
      a, "f", "apply", [](Asm& g) { g.Get("args").Null(); }, 2);
  ASSERT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "result")), "string:ab");
}

// A variable named `this` hides the real one where it is set: a function's local, else the
// timeline's.
TEST(FunctionThis, AVariableNamedThis) {
  FakeDisplayHost host;
  Machine machine(host, 7);
  Asm body;
  // Runs before the function sets its own variable. The timeline's `this` is already "text", yet
  // the call's own `this`, a movie clip, is expected.
  body.S("/:before").Get("this").A(Op::SetVariable);
  body.S("this").I(1234).A(Op::SetVariable);
  body.S("/:after").Get("this").A(Op::SetVariable);
  Asm a;
  a.Function("f", {}, body);
  a.S("this").S("text").A(Op::SetVariable);
  a.S("frame").Get("this").A(Op::SetVariable);
  // Called through _root because `this` on the timeline now reads as a string, which has no f.
  CallOn(
      a, "_root", "f", [](Asm&) {}, 0);
  ASSERT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "frame")), "string:text");
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "before")), "object:movieclip");
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "after")), "number:1234");
}

TEST(SharedStack, ActionBlocksOfAFramePassValuesOnTheStack) {
  FakeDisplayHost host;
  Machine machine(host, 7);
  Asm leave;
  leave.S("left by the first");
  Asm take;
  // The value was on the stack before the name, so the two are swapped into the order SetVariable
  // needs.
  take.S("result").A(Op::StackSwap).A(Op::SetVariable);
  ASSERT_EQ(machine.Run(kRoot, leave.Build()), RunResult::Completed);
  ASSERT_EQ(machine.Run(kRoot, take.Build()), RunResult::Completed);
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "result")), "string:left by the first");
  // What a frame leaves goes with it.
  ASSERT_EQ(machine.Run(kRoot, leave.Build()), RunResult::Completed);
  machine.CollectGarbage();
  machine.BeginFrame();
  // Nothing is left to take, so undefined is stored over the string from the first round; that
  // change shows that the assignment did run.
  ASSERT_EQ(machine.Run(kRoot, take.Build()), RunResult::Completed);
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "result")), "undefined");
}

TEST(SharedStack, AFunctionCannotPopItsCallersValues) {
  FakeDisplayHost host;
  Machine machine(host, 7);
  Asm a;
  // The swap needs two values and the function has pushed one. The other reads as undefined
  // instead of being taken from the caller.
  a.Function("f", {}, Asm().S("/:inside").A(Op::StackSwap).A(Op::SetVariable));
  // "kept" lies below the argument count and the function's name, and Pop drops only the call's
  // result, so the next line finds it on top.
  a.S("kept").I(0).S("f").A(Op::CallFunction).A(Op::Pop);
  a.S("result").A(Op::StackSwap).A(Op::SetVariable);
  ASSERT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "inside")), "undefined");
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "result")), "string:kept");
}

TEST(ClipFacts, GlobalRootNamesAndTheMoviesVersion) {
  struct Case {
    int version;
    const char* name;
    const char* expected;
  };
  // Version 6 finds these names in whatever case they are written, version 7 only as spelled:
  // _LEVEL0 is the root clip in 6 and undefined in 7.
  const Case cases[] = {
      {6, "_LEVEL0", "object:movieclip"}, {7, "_LEVEL0", "undefined"},
      {7, "_level0", "object:movieclip"}, {6, "_ROOT", "object:movieclip"},
      {7, "_Root", "undefined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + c.name);
    FakeDisplayHost host;
    Machine machine(host, c.version);
    EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, c.name)), c.expected);
  }
  FakeDisplayHost host;
  const ClipId inner = host.Add(kRoot, "inner");
  Machine machine(host, 8);
  Asm a;
  // Strict equality, because _global read through a clip has to be the very object the bare name
  // gives.
  a.S("same").Get("inner").Member("_global").Get("_global").A(Op::StrictEquals).A(Op::SetVariable);
  a.S("version");
  Method(
      a, [](Asm& o) { o.Get("inner"); }, "getSWFVersion", [](Asm&) {}, 0);
  a.A(Op::SetVariable);
  a.S("global").S("").Get("_global").A(Op::Add2).A(Op::SetVariable);
  ASSERT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
  (void)inner;
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "same")), "boolean:true");
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "version")), "number:8");
  // The global object has no valueOf: added to text it is undefined.
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "global")), "string:undefined");
}

TEST(ClipFacts, DepthsWrapAsIntegers) {
  FakeDisplayHost host;
  Machine machine(host, 8);
  Asm a;
  // Only the low 32 bits of the depth count, so 4294967296 + 7 becomes 7. It is pushed as a
  // floating-point number because it does not fit a 32-bit integer.
  CallOn(
      a, "this", "createEmptyMovieClip", [](Asm& g) { g.N(4294967296.0 + 7).S("wrapped"); }, 2);
  ASSERT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
  EXPECT_EQ(host.Depth(host.Child(kRoot, "wrapped", true)), 7);
}

TEST(ClipFacts, ATimersMethodNameIsText) {
  FakeDisplayHost host;
  Machine machine(host, 8);
  Asm a;
  a.S("obj").I(0).A(Op::InitObject).A(Op::SetVariable);
  a.Get("obj")
      .S("tick")
      .Function("", {}, Asm().S("/:ticked").B(true).A(Op::SetVariable))
      .A(Op::SetMember);
  // An object whose text is "tick": the timer finds the method on obj only if this argument is
  // converted to a string.
  a.S("name").I(0).A(Op::InitObject).A(Op::SetVariable);
  a.Get("name").S("toString").Function("", {}, Asm().S("tick").A(Op::Return)).A(Op::SetMember);
  // Last argument first, this is setTimeout(obj, name, 10) with a count of 3.
  a.I(10).Get("name").Get("obj").I(3).S("setTimeout").A(Op::CallFunction).A(Op::Pop);
  ASSERT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
  // The fake clock stands still until it is set. Moving it from 0 to 20 passes the 10 ms the timer
  // was given.
  host.timerMs = 20;
  machine.RunIntervals();
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "ticked")), "boolean:true");
}

}  // namespace
}  // namespace lumavant::avm1::test
