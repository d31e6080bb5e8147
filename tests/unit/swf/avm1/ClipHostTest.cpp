// Scripts reaching movie clips through the display host: timeline actions and targets, paths,
// properties, the MovieClip methods, the drawing API, text fields and intervals.

#include <gtest/gtest.h>

#include "swf/avm1/MachineTestSupport.h"

namespace lumavant::avm1::test {
namespace {

// Builds small bytecode programs with Asm, runs them in a Machine on top of a FakeDisplayHost, and
// checks what comes out the other side. Effects on clips (frame, playing, properties, depth,
// drawing) are read from the host's records, while script values are read back as variables and
// printed by Describe as "type:value". The program works on a stack, so a variable's name is
// pushed before the expression whose value it receives. Time comes from the host as well: timers
// run only when a test moves timerMs and then calls RunIntervals.
constexpr ClipId kRoot = FakeDisplayHost::kRoot;

// variable.method(args...), its result dropped unless asked to stay.
void Method(Asm& a, const std::string& variable, const std::string& method,
            const std::function<void(Asm&)>& args, int count, bool pop = true) {
  // The qualified name reaches the version that takes a callback for pushing the object; here the
  // callback just reads the variable. The args callback must push the last argument first, because
  // the first one has to be on top of the stack, and count must match what it pushed.
  test::Method(
      a, [&](Asm& o) { o.Get(variable); }, method, args, count);
  // A call always leaves a result. Pass pop = false when the next action uses it, otherwise a
  // stray value stays on the stack under the following statement.
  if (pop)
    a.A(Op::Pop);
}

// Root clip with one child named "inner", scripted as SWF 7. Tests that depend on another version
// build their own Machine.
class ClipHost : public testing::Test {
 protected:
  // The initialisers rely on the member order below: host must exist before inner is added to it
  // and before machine is given it.
  ClipHost() : inner(host.Add(kRoot, "inner")), machine(host, 7) {}

  RunResult Run(Asm& a, ClipId clip = kRoot) { return machine.Run(clip, a.Build()); }
  // Reads "result" from the clip the script ran on, so a script run on another clip needs that
  // clip passed here.
  std::string Result(ClipId clip = kRoot) {
    return Describe(machine, machine.GetVariable(clip, "result"));
  }

  FakeDisplayHost host;
  ClipId inner;
  Machine machine;
};

TEST_F(ClipHost, TimelineActionsActOnTheTarget) {
  host.clips[inner].labels["end"] = 5;
  Asm a;
  // The operand is a 16-bit little-endian index counted from 0, while CurrentFrame counts from 1:
  // {3, 0} is index 3, thus frame 4.
  a.A(Op::Stop).Record(Op::GotoFrame, {3, 0});
  a.Record(Op::SetTarget, {'i', 'n', 'n', 'e', 'r', 0})
      .A(Op::Stop)
      .Record(Op::GotoLabel, {'e', 'n', 'd', 0});
  // An empty target ends the block and returns to the root, so NextFrame takes the root from 4 to
  // 5 and leaves inner on the 5 its label gave it.
  a.Record(Op::SetTarget, {0}).A(Op::NextFrame);
  ASSERT_EQ(Run(a), RunResult::Completed);
  EXPECT_FALSE(host.clips[kRoot].playing);
  EXPECT_EQ(host.Prop(kRoot, ClipProperty::CurrentFrame), 5);  // frame 4, then the next one
  EXPECT_FALSE(host.clips[inner].playing);
  EXPECT_EQ(host.Prop(inner, ClipProperty::CurrentFrame), 5);
}

// tellTarget by value: each case stops the clip the block ends up acting on, run from inner.
TEST(ClipHostTellTarget, ValuesPickTheTimelineTheBlockActsOn) {
  struct Case {
    const char* name;
    int version;
    // Pushes the one value that SetTarget2 takes off the stack.
    std::function<void(Asm&)> push;
    const char* stopped;
  };
  const std::vector<Case> cases = {
      {"empty text: the script's own timeline", 7, [](Asm& a) { a.S(""); }, "inner"},
      {"a path", 7, [](Asm& a) { a.S("/other"); }, "other"},
      {"a path that names nothing: the root", 7, [](Asm& a) { a.S("nowhere"); }, "root"},
      {"undefined is text 'undefined' from SWF 7", 7, [](Asm& a) { a.Undef(); }, "root"},
      {"undefined is empty text before SWF 7", 6, [](Asm& a) { a.Undef(); }, "inner"},
      {"null names nothing", 6, [](Asm& a) { a.Null(); }, "root"},
      {"a clip", 7, [](Asm& a) { a.Get("/other"); }, "other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case, since a clip stopped by one case would still be stopped in the
    // next.
    FakeDisplayHost host;
    const ClipId inner = host.Add(kRoot, "inner");
    host.Add(kRoot, "other");
    Machine machine(host, c.version);
    Asm a;
    c.push(a);
    a.A(Op::SetTarget2).A(Op::Stop).Record(Op::SetTarget, {0});
    ASSERT_EQ(machine.Run(inner, a.Build()), RunResult::Completed);
    std::string stopped;
    // Lists each stopped clip, joined by commas, so a Stop that also reached a second clip would
    // give a text such as "inner,other" and fail.
    for (const auto& [id, clip] : host.clips)
      if (!clip.playing)
        stopped += (stopped.empty() ? "" : ",") + (id == kRoot ? "root" : clip.name);
    EXPECT_EQ(stopped, c.stopped);
  }
}

TEST_F(ClipHost, TellTargetFindsAClipAgainByItsPath) {
  // Two clips named alike: a reference to the later one acts on the first, as its path does.
  const ClipId first = host.Add(kRoot, "twin");
  const ClipId second = host.Add(kRoot, "twin");
  // The reference is made from the id of second, because a script naming "twin" goes by the path,
  // and that leads to first.
  machine.SetVariable(kRoot, "ref", Value(machine.ClipObject(second)));
  Asm a;
  a.Get("ref").A(Op::SetTarget2).A(Op::Stop).Record(Op::SetTarget, {0});
  ASSERT_EQ(Run(a), RunResult::Completed);
  EXPECT_FALSE(host.clips[first].playing);
  EXPECT_TRUE(host.clips[second].playing);
}

TEST_F(ClipHost, SetTargetToAMissingPathActsOnTheRoot) {
  Asm a;
  // Run from inner, so acting on the root can't be mistaken for simply staying on the script's own
  // clip.
  a.Record(Op::SetTarget, {'g', 'o', 'n', 'e', 0}).A(Op::Stop);
  // A plain variable name follows the target too: the same "n" is written on the root inside the
  // block and on inner after it.
  a.S("n").S("in the block").A(Op::SetVariable);
  a.Record(Op::SetTarget, {0}).S("n").S("after it").A(Op::SetVariable);
  ASSERT_EQ(Run(a, inner), RunResult::Completed);
  EXPECT_FALSE(host.clips[kRoot].playing);
  EXPECT_TRUE(host.clips[inner].playing);
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "n")), "string:in the block");
  EXPECT_EQ(Describe(machine, machine.GetVariable(inner, "n")), "string:after it");
}

TEST(ClipHostSwf5, AFunctionRunsOnTheClipItIsCalledOn) {
  // function g() { v = _target }, defined on the root, called as inner.g() and as o.g().
  FakeDisplayHost host;
  const ClipId inner = host.Add(kRoot, "inner");
  Machine machine(host, 5);
  Asm a;
  // Property 11 of the empty path is the _target of whichever clip the function is running on, and
  // the unqualified "v" is stored on that same clip, so both the value and its place tell where it
  // ran.
  a.Function("g", {}, Asm().S("v").S("").I(11).A(Op::GetProperty).A(Op::SetVariable));
  a.Get("inner").S("g").Get("g").A(Op::SetMember);
  Method(
      a, "inner", "g", [](Asm&) {}, 0);
  // The plain object o gets the same function. It is no timeline, so calling o.g() runs on the
  // root.
  a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable).Get("o").S("g").Get("g").A(Op::SetMember);
  // Overwrites v on the root before o.g(), so the "/" checked at the end can only have been
  // written by that second call.
  a.S("v").S("unset").A(Op::SetVariable);
  Method(
      a, "o", "g", [](Asm&) {}, 0);
  ASSERT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
  EXPECT_EQ(Describe(machine, machine.GetVariable(inner, "v")), "string:/inner");
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "v")), "string:/");
}

TEST_F(ClipHost, GotoFrame2TakesNumbersLabelsAndTargets) {
  host.clips[inner].labels["loop"] = 2;
  Asm a;
  // The operand's lowest bit says whether to play after the jump: 1 plays, 0 stops. The frame
  // number on the stack counts from 1 here, unlike GotoFrame's operand, so 3 means frame 3.
  a.I(3).Record(Op::GotoFrame2, {1});  // gotoAndPlay(3)
  // The text before the colon picks the clip and the text after it the label, so inner moves while
  // the root's frame and playing state stay as the line above left them.
  a.S("/inner:loop").Record(Op::GotoFrame2, {0});
  ASSERT_EQ(Run(a), RunResult::Completed);
  EXPECT_EQ(host.Prop(kRoot, ClipProperty::CurrentFrame), 3);
  EXPECT_TRUE(host.clips[kRoot].playing);
  EXPECT_EQ(host.Prop(inner, ClipProperty::CurrentFrame), 2);
  EXPECT_FALSE(host.clips[inner].playing);
}

TEST_F(ClipHost, PropertiesByIndexAndByName) {
  // Set on the host directly, so the 30 read by the script must have come through the host.
  host.clips[inner].props[int(ClipProperty::Width)] = 30;
  Asm a;
  // SetProperty takes target, index and value, pushed in that order.
  a.S("inner").I(0).I(50).A(Op::SetProperty);                           // _x by number
  a.Get("_root").Member("inner").S("_y").I(-4).A(Op::SetMember);        // _y by dot path
  // The host keeps properties as numbers, so false arrives as 0.
  a.S("inner").I(7).B(false).A(Op::SetProperty);                        // _visible
  a.S("result").S("inner").I(8).A(Op::GetProperty).A(Op::SetVariable);  // _width
  a.S("name").Get("inner").Member("_name").A(Op::SetVariable);
  ASSERT_EQ(Run(a), RunResult::Completed);
  EXPECT_EQ(host.Prop(inner, ClipProperty::X), 50);
  EXPECT_EQ(host.Prop(inner, ClipProperty::Y), -4);
  EXPECT_EQ(host.Prop(inner, ClipProperty::Visible), 0);
  EXPECT_EQ(Result(), "number:30");
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "name")), "string:inner");
}

TEST_F(ClipHost, VariablesBySlashAndDotPaths) {
  const ClipId deep = host.Add(inner, "deep");
  Asm a;
  a.S("/inner:score").I(7).A(Op::SetVariable);
  a.S("_root.inner.deep.level").I(3).A(Op::SetVariable);
  ASSERT_EQ(Run(a), RunResult::Completed);
  EXPECT_EQ(Describe(machine, machine.GetVariable(inner, "score")), "number:7");
  EXPECT_EQ(Describe(machine, machine.GetVariable(deep, "level")), "number:3");
  // Starting from deep, "../" climbs to inner and the colon separates the variable name from that
  // path.
  EXPECT_EQ(Describe(machine, machine.GetVariable(deep, "../:score")), "number:7");
  EXPECT_EQ(Describe(machine, machine.GetVariable(deep, "_parent.score")), "number:7");
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "inner/deep:level")), "number:3");
}

TEST_F(ClipHost, MixedPathsSplitAtTheLastColonOrDot) {
  // inner.deep holds v = "d"; inner holds v = "i".
  const ClipId deep = host.Add(inner, "deep");
  // The two v differ on purpose: a path that stopped at inner instead of deep would read "i"
  // rather than "d".
  Asm a;
  a.S("/inner/deep:v").S("d").A(Op::SetVariable);
  a.S("/inner:v").S("i").A(Op::SetVariable);
  ASSERT_EQ(Run(a), RunResult::Completed);
  struct Case {
    const char* path;
    const char* expected;
  };
  // Each path is looked up from the root. One without a colon or dot, "inner/deep", has no
  // variable part and gives the clip itself.
  const Case cases[] = {
      {"inner/deep.v", "string:d"},  // after the last dot, on inner/deep
      {"inner:deep.v", "string:d"},  // colons separate as dots do
      {"inner.deep:v", "string:d"},  //
      {"inner/deep:v", "string:d"},  //
      {"inner/deep", "object:movieclip"},
      {"inner/deep.deep", "undefined"},  // no clip deep inside deep
      {"inner.deep/v", "undefined"},     // after a dot, "deep/v" is one name of inner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, c.path)), c.expected);
  }
  // Once a slash is passed, a dot no longer separates clip names.
  EXPECT_EQ(machine.ResolveTarget(kRoot, "inner/deep"), deep);
  EXPECT_EQ(machine.ResolveTarget(kRoot, "inner.deep"), deep);
  // After the slash, "inner.deep" is looked for as the name of a single child, and the root has
  // none called that.
  EXPECT_EQ(machine.ResolveTarget(kRoot, "_root/inner.deep"), kNoClip);
}

TEST_F(ClipHost, ThisParentAndTargetPaths) {
  const ClipId deep = host.Add(inner, "deep");
  Asm a;
  // Builds one text from three parts: the parent's name, this clip's slash path and its dotted
  // path. It runs on deep, so _parent is inner and "result" is stored on deep.
  a.S("result").Get("_parent").Member("_name").S(" ").A(Op::Add2);
  a.Get("this").Member("_target").A(Op::Add2).S(" ").A(Op::Add2);
  a.Get("this").A(Op::TargetPath).A(Op::Add2).A(Op::SetVariable);
  ASSERT_EQ(Run(a, deep), RunResult::Completed);
  EXPECT_EQ(Result(deep), "string:inner /inner/deep _level0.inner.deep");
}

TEST_F(ClipHost, ClipNamesIgnoreCaseBeforeSwf7) {
  // A second machine on the same host, so the SWF version is the only thing that differs between
  // the two lookups.
  Machine old(host, 6);
  Asm a;
  a.S("result").Get("INNER").A(Op::TypeOf).A(Op::SetVariable);
  ASSERT_EQ(old.Run(kRoot, a.Build()), RunResult::Completed);
  EXPECT_EQ(Describe(old, old.GetVariable(kRoot, "result")), "string:movieclip");
  Asm b;
  b.S("result").Get("INNER").A(Op::TypeOf).A(Op::SetVariable);
  ASSERT_EQ(Run(b), RunResult::Completed);
  EXPECT_EQ(Result(), "string:undefined");
}

TEST_F(ClipHost, MethodsReachTheHost) {
  host.clips[inner].labels["end"] = 4;
  Asm a;
  Method(
      a, "inner", "gotoAndStop", [](Asm& g) { g.S("end"); }, 1);
  // The text "2" matches no label of inner and is taken as frame number 2. Coming after
  // gotoAndStop, it must both leave frame 4 and start the clip again.
  Method(
      a, "inner", "gotoAndPlay", [](Asm& g) { g.S("2"); }, 1);
  // A number, unlike a clip, is a depth to move to, which getDepth then reads back as 40.
  Method(
      a, "inner", "swapDepths", [](Asm& g) { g.I(40); }, 1);
  a.S("result");
  Method(
      a, "inner", "getDepth", [](Asm&) {}, 0, false);
  a.A(Op::SetVariable);
  ASSERT_EQ(Run(a), RunResult::Completed);
  EXPECT_EQ(host.Prop(inner, ClipProperty::CurrentFrame), 2);
  EXPECT_TRUE(host.clips[inner].playing);
  EXPECT_EQ(Result(), "number:40");
  EXPECT_EQ(host.log.front(), "label inner end");
}

TEST_F(ClipHost, DuplicatedClipsMoveByTheirOnEnterFrame) {
  // for (i = 0; i < 100; i++) inner.duplicateMovieClip("c" + i, i).onEnterFrame =
  //     function () { this._x += 2 }
  Asm a;
  a.S("i").I(0).A(Op::SetVariable);
  // Leaves the loop once i < 100 no longer holds, so i runs from 0 to 99 and makes 100 copies.
  a.Label("loop").Get("i").I(100).A(Op::Less2).A(Op::Not).If("done");
  // Pushes the depth i, then the name "c" + i, then the argument count 2. The new clip returned by
  // the call stays on the stack as the object of the SetMember below.
  a.Get("i")
      .S("c")
      .Get("i")
      .A(Op::Add2)
      .I(2)
      .Get("inner")
      .S("duplicateMovieClip")
      .A(Op::CallMethod);
  a.S("onEnterFrame");
  // An empty name leaves the function on the stack as a value, ready to be stored as the handler.
  a.Function("", {},
             Asm().Get("this").S("_x").Get("this").Member("_x").I(2).A(Op::Add2).A(Op::SetMember));
  a.A(Op::SetMember);
  a.S("i").Get("i").A(Op::Increment).A(Op::SetVariable).Jump("loop").Label("done");
  ASSERT_EQ(Run(a), RunResult::Completed);
  std::vector<ClipId> copies;
  // Finds the copies by the first letter of their names; "inner" doesn't match, so the source clip
  // isn't counted.
  for (const auto& [id, clip] : host.clips)
    if (clip.name.rfind("c", 0) == 0)
      copies.push_back(id);
  ASSERT_EQ(copies.size(), 100u);
  // Three frames at 2 pixels each bring every copy from 0 to 6.
  for (int frame = 0; frame < 3; ++frame) {
    machine.BeginFrame();
    for (ClipId copy : copies)
      ASSERT_EQ(machine.CallHandler(copy, "onEnterFrame"), RunResult::Completed);
  }
  for (ClipId copy : copies)
    EXPECT_EQ(host.Prop(copy, ClipProperty::X), 6) << host.clips[copy].name;
  EXPECT_EQ(machine.CallHandler(inner, "onEnterFrame"), RunResult::Completed);  // none set
}

TEST_F(ClipHost, RemovedClipIsForgotten) {
  Asm a;
  // Taken before the removal, so "keep" still holds the clip object when the name "inner" no
  // longer leads anywhere.
  a.S("keep").Get("inner").A(Op::SetVariable);
  Method(
      a, "inner", "removeMovieClip", [](Asm&) {}, 0);
  // Joins typeof keep, typeof inner and keep itself in brackets, which make it visible that the
  // removed clip prints as empty text.
  a.S("result")
      .Get("keep")
      .A(Op::TypeOf)
      .S(" ")
      .A(Op::Add2)
      .Get("inner")
      .A(Op::TypeOf)
      .A(Op::Add2)
      .S(" [")
      .A(Op::Add2)
      .Get("keep")
      .A(Op::Add2)
      .S("]")
      .A(Op::Add2)
      .A(Op::SetVariable);
  ASSERT_EQ(Run(a), RunResult::Completed);
  EXPECT_EQ(host.clips.count(inner), 0u);
  // A reference kept to a removed clip is still a movie clip, with no path left to print.
  EXPECT_EQ(Result(), "string:movieclip undefined []");
}

TEST_F(ClipHost, CreatedAndAttachedClips) {
  Asm a;
  a.S("result");
  Method(
      a, "this", "createEmptyMovieClip", [](Asm& g) { g.I(3).S("canvas"); }, 2, false);
  a.A(Op::TypeOf).S(" ").A(Op::Add2);
  Method(
      a, "this", "attachMovie", [](Asm& g) { g.I(4).S("star1").S("Star"); }, 3, false);
  a.Member("_name").A(Op::Add2).S(" ").A(Op::Add2);
  // The library name "missing" can't be attached, so the call gives undefined rather than an empty
  // clip.
  Method(
      a, "this", "attachMovie", [](Asm& g) { g.I(5).S("x").S("missing"); }, 3, false);
  a.A(Op::TypeOf).A(Op::Add2).A(Op::SetVariable);
  ASSERT_EQ(Run(a), RunResult::Completed);
  EXPECT_EQ(Result(), "string:movieclip star1 undefined");
  EXPECT_EQ(host.Depth(host.Child(kRoot, "canvas", true)), 3);
}

TEST_F(ClipHost, DrawingApiReachesTheHost) {
  Asm a;
  Method(
      a, "inner", "beginFill", [](Asm& g) { g.I(50).I(0xFF0000); }, 2);
  Method(
      a, "inner", "moveTo", [](Asm& g) { g.I(0).I(0); }, 2);
  Method(
      a, "inner", "lineTo", [](Asm& g) { g.I(0).I(10); }, 2);
  // Read from the right: control point (10, 10), then end point (0, 10), the order the checks on
  // draws[3] follow.
  Method(
      a, "inner", "curveTo", [](Asm& g) { g.I(10).I(0).I(10).I(10); }, 4);
  Method(
      a, "inner", "endFill", [](Asm&) {}, 0);
  ASSERT_EQ(Run(a), RunResult::Completed);
  // One command for each call, in call order. This is an ASSERT because the checks below index
  // into the list.
  ASSERT_EQ(host.draws.size(), 5u);
  EXPECT_EQ(host.draws[0].kind, DrawCommand::Kind::BeginFill);
  EXPECT_EQ(host.draws[0].rgb, 0xFF0000u);
  EXPECT_EQ(host.draws[0].alpha, 50);
  EXPECT_EQ(host.draws[2].kind, DrawCommand::Kind::LineTo);
  EXPECT_EQ(host.draws[2].x, 10);
  EXPECT_EQ(host.draws[3].kind, DrawCommand::Kind::CurveTo);
  EXPECT_EQ(host.draws[3].controlX, 10);
  EXPECT_EQ(host.draws[3].controlY, 10);
  EXPECT_EQ(host.draws[3].x, 0);
  EXPECT_EQ(host.draws[3].y, 10);
  EXPECT_EQ(host.draws[4].kind, DrawCommand::Kind::EndFill);
}

TEST_F(ClipHost, TextFieldText) {
  const ClipId label = host.Add(kRoot, "label", true);
  host.clips[label].textValue = "old";
  Asm a;
  // Reads the text before the write below, so "old" shows the host's value reaching the script.
  a.S("result").Get("label").Member("text").A(Op::SetVariable);
  // The number 42 is converted, as a text field holds only text.
  a.Get("label").S("text").I(42).A(Op::SetMember);
  a.Get("label").S("_visible").B(false).A(Op::SetMember);
  ASSERT_EQ(Run(a), RunResult::Completed);
  EXPECT_EQ(Result(), "string:old");
  EXPECT_EQ(host.clips[label].textValue, "42");
  EXPECT_EQ(host.Prop(label, ClipProperty::Visible), 0);
}

TEST_F(ClipHost, BoundsAndHitTests) {
  // Together with the width and height below, this puts inner at x 10 to 30 and y 0 to 5 on the
  // root, hence the xMax of 30.
  host.clips[inner].props[int(ClipProperty::X)] = 10;
  host.clips[inner].props[int(ClipProperty::Width)] = 20;
  host.clips[inner].props[int(ClipProperty::Height)] = 5;
  Asm a;
  a.S("result");
  Method(
      a, "inner", "getBounds", [](Asm& g) { g.Get("_root"); }, 1, false);
  a.Member("xMax").S(" ").A(Op::Add2);
  // hitTest(15, 2, true) lies inside that box; the second call, with x = 50, is past its right
  // edge.
  Method(
      a, "inner", "hitTest", [](Asm& g) { g.B(true).I(2).I(15); }, 3, false);
  a.A(Op::Add2).S(" ").A(Op::Add2);
  Method(
      a, "inner", "hitTest", [](Asm& g) { g.B(true).I(2).I(50); }, 3, false);
  a.A(Op::Add2).A(Op::SetVariable);
  ASSERT_EQ(Run(a), RunResult::Completed);
  EXPECT_EQ(Result(), "string:30 true false");
}

TEST_F(ClipHost, OutsideCallsAreIgnored) {
  Asm a;
  // The record's payload is two strings one after the other, the address and then the window.
  Asm::Bytes url;
  Asm::PutString(url, "http://example.com/");
  Asm::PutString(url, "_blank");
  a.Record(Op::GetUrl, url);
  a.S("http://example.com/").S("_self").Record(Op::GetUrl2, {0});
  a.S("quit").S("").I(2).S("fscommand").A(Op::CallFunction).A(Op::Pop);
  // Written last, so its value proves that none of the calls above ended the script.
  a.S("result").S("went on").A(Op::SetVariable);
  ASSERT_EQ(Run(a), RunResult::Completed);
  EXPECT_EQ(Result(), "string:went on");
  EXPECT_TRUE(host.log.empty());
}

TEST_F(ClipHost, IntervalsFollowTheHostClock) {
  // count = 0; id = setInterval(function () { count++ }, 100)
  Asm a;
  // "id" goes under the call's arguments, so the final SetVariable stores the number setInterval
  // returns; clearInterval needs it later.
  a.S("count").I(0).A(Op::SetVariable).S("id").I(100);
  a.Function("", {}, Asm().S("count").Get("count").A(Op::Increment).A(Op::SetVariable));
  a.I(2).S("setInterval").A(Op::CallFunction).A(Op::SetVariable);
  ASSERT_EQ(Run(a), RunResult::Completed);
  const auto count = [&] { return Describe(machine, machine.GetVariable(kRoot, "count")); };
  host.timerMs = 50;
  machine.RunIntervals();
  EXPECT_EQ(count(), "number:0");
  host.timerMs = 100;
  machine.RunIntervals();
  EXPECT_EQ(count(), "number:1");
  host.timerMs = 1000;  // a late clock fires once, not nine times at once
  machine.RunIntervals();
  EXPECT_EQ(count(), "number:2");
  Asm clear;
  clear.Get("id").I(1).S("clearInterval").A(Op::CallFunction).A(Op::Pop);
  ASSERT_EQ(Run(clear), RunResult::Completed);
  // Far beyond the next due time, so an interval that was still registered would raise the count
  // to 3.
  host.timerMs = 5000;
  machine.RunIntervals();
  EXPECT_EQ(count(), "number:2");
}

TEST_F(ClipHost, TimeoutsFireOnceOnTheHostClock) {
  // Every case starts with log = "" and function add(x) { log = log + x }, then registers its
  // timers; the clock then steps through the times below and the log is read after each.
  const Asm add = Asm().S("log").Get("log").Get("x").A(Op::Add2).A(Op::SetVariable);
  // Pushes setTimeout(add, ms, arg) and leaves the timer's id on the stack; the caller must pop it
  // or store it.
  const auto timeout = [](Asm& a, const std::string& arg, int ms) -> Asm& {
    return a.S(arg).I(ms).Get("add").I(3).S("setTimeout").A(Op::CallFunction);
  };
  struct Case {
    const char* what;
    std::function<void(Asm&)> program;
    // Five readings separated by bars: "|a|a|a|a" is empty at 50 and "a" from 100 on.
    const char* logs;  // after 50, 100, 150, 300 and 1000 ms
  };
  const Case cases[] = {
      {"fires once, with its arguments", [&](Asm& a) { timeout(a, "a", 100).A(Op::Pop); },
       "|a|a|a|a"},
      {"cleared before it fires",
       [&](Asm& a) {
         // The name "id" is pushed before the call, so it lies under the returned id when
         // SetVariable runs.
         timeout(a.S("id"), "a", 100).A(Op::SetVariable);
         a.Get("id").I(1).S("clearTimeout").A(Op::CallFunction).A(Op::Pop);
       },
       "||||"},
      {"an object's method by name",
       [&](Asm& a) {
         a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable);
         a.Get("o").S("m").Get("add").A(Op::SetMember);
         // The form setTimeout(o, "m", 150, "b"): object, method name, delay, then the method's
         // own arguments.
         a.S("b").I(150).S("m").Get("o").I(4).S("setTimeout").A(Op::CallFunction).A(Op::Pop);
       },
       "||b|b|b"},
      {"each timeout in its own time, next to an interval",
       [&](Asm& a) {
         // At 300 both x and the interval are due; x was registered first and is logged first. The
         // interval adds one i per pass, however late, so 1000 adds just one more.
         timeout(a, "x", 300).A(Op::Pop);
         timeout(a, "y", 50).A(Op::Pop);
         a.S("i").I(100).Get("add").I(3).S("setInterval").A(Op::CallFunction).A(Op::Pop);
       },
       "y|yi|yi|yixi|yixii"},
      {"one timeout starting the next from its callback",
       [&](Asm& a) {
         // Each run logs "r" and starts a new 100 ms timer counted from the current clock: fired
         // at 100 it is due at 200, runs at 300, is then due at 400 and runs at 1000. A timer
         // started in a callback therefore never runs in the same pass.
         a.Function("again", {},
                    Asm()
                        .S("log")
                        .Get("log")
                        .S("r")
                        .A(Op::Add2)
                        .A(Op::SetVariable)
                        .I(100)
                        .Get("again")
                        .I(2)
                        .S("setTimeout")
                        .A(Op::CallFunction)
                        .A(Op::Pop));
         a.I(100).Get("again").I(2).S("setTimeout").A(Op::CallFunction).A(Op::Pop);
       },
       "|r|r|rr|rrr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new machine drops the timers and log of the case before. The host is shared, so its clock
    // must go back to 0 before the program registers anything, as delays count from it.
    Machine fresh(host, 7);
    host.timerMs = 0;
    Asm a;
    a.S("log").S("").A(Op::SetVariable).Function("add", {"x"}, add);
    c.program(a);
    ASSERT_EQ(fresh.Run(kRoot, a.Build()), RunResult::Completed);
    std::string logs;
    for (double ms : {50.0, 100.0, 150.0, 300.0, 1000.0}) {
      host.timerMs = ms;
      fresh.RunIntervals();
      // 50 is the first step, so the bar goes only between readings and not in front of the first.
      logs += (ms > 50 ? "|" : "") + fresh.ToString(fresh.GetVariable(kRoot, "log"));
    }
    EXPECT_EQ(logs, c.logs);
  }
}

TEST_F(ClipHost, TimerAndDateFromTheHost) {
  // The half millisecond shows that getTimer gives whole milliseconds, rounded down to 1234.
  host.timerMs = 1234.5;
  host.utcMs = 86400000.0 * 365;  // 1971-01-01 00:00 UTC
  host.offsetMinutes = 60;        // an hour west: still 1970 locally
  Asm a;
  a.S("result").I(0).S("getTimer").A(Op::CallFunction).S(" ").A(Op::Add2);
  // The object is a new Date made on the spot, not a variable, so the local helper doesn't fit.
  // The year stays on the stack for the Add2 below.
  test::Method(
      a, [](Asm& o) { o.I(0).S("Date").A(Op::NewObject); }, "getFullYear", [](Asm&) {}, 0);
  a.A(Op::Add2).A(Op::SetVariable);
  ASSERT_EQ(Run(a), RunResult::Completed);
  EXPECT_EQ(Result(), "string:1234 1970");
}

}  // namespace
}  // namespace lumavant::avm1::test
