// A script that runs too long, recurses too deep, breaks the stack, carries a bad record or
// grows without end is stopped; the machine and the movie's other scripts go on.

#include <gtest/gtest.h>

#include "swf/avm1/MachineTestSupport.h"

namespace lumavant::avm1::test {
namespace {

// The tests here assemble small action scripts with Asm, run them on the root clip of a new
// Machine and check the RunResult, mostly along with variables the scripts left behind. Names such
// as "before" and "after" mark how far a script got, and a later run of SetsDone on the same
// machine shows whether it still takes work. Limits go in through the constructor, so a test that
// lowers one sets it before the Machine is built.
constexpr ClipId kRoot = FakeDisplayHost::kRoot;

// The text carries the type, so the boolean true and the string "true" differ, and a name that was
// never set reads "undefined".
std::string Variable(Machine& machine, const char* name) {
  return Describe(machine, machine.GetVariable(kRoot, name));
}

// Run after a script that was stopped: "done" can only become true if the machine still executes
// actions.
Asm::Bytes SetsDone() {
  return Asm().S("done").B(true).A(Op::SetVariable).Build();
}

TEST(MachineBounds, EndlessLoopStopsAndTheNextFrameRuns) {
  FakeDisplayHost host;
  Limits limits;
  // Far more than the few actions ahead of the loop, so "before" gets set, yet soon used up by a
  // loop of single jumps.
  limits.actionsPerFrame = 10000;
  Machine machine(host, 7, limits);
  Asm loop;
  loop.S("before").B(true).A(Op::SetVariable).Label("top").Jump("top");
  EXPECT_EQ(machine.Run(kRoot, loop.Build()), RunResult::OverBudget);
  EXPECT_EQ(Variable(machine, "before"), "boolean:true");
  // The frame's budget is spent: its other scripts wait for the next frame.
  EXPECT_EQ(machine.Run(kRoot, SetsDone()), RunResult::OverBudget);
  // Renews the budget; without this call the next run would end OverBudget like the one above.
  machine.BeginFrame();
  EXPECT_EQ(machine.Run(kRoot, SetsDone()), RunResult::Completed);
  EXPECT_EQ(Variable(machine, "done"), "boolean:true");
}

TEST(MachineBounds, EndlessHandlerLoopIsStoppedToo) {
  FakeDisplayHost host;
  Machine machine(host, 7);
  Asm a;
  // SetMember takes object, name and value from the stack, so the unnamed function is left there
  // as the value.
  a.Get("_root").S("onEnterFrame").Function("", {}, Asm().Label("top").Jump("top"));
  a.A(Op::SetMember);
  // This run only stores the handler. If it failed, the call below would have no loop to stop,
  // hence the ASSERT.
  ASSERT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
  // No Limits were passed, so the default ones have to end the loop.
  EXPECT_EQ(machine.CallHandler(kRoot, "onEnterFrame"), RunResult::OverBudget);
}

TEST(MachineBounds, DeepRecursionEndsTheScript) {
  FakeDisplayHost host;
  Machine machine(host, 7);
  Asm a;
  // The function calls itself with no arguments, so its Return is never reached.
  a.Function("f", {}, Asm().I(0).S("f").A(Op::CallFunction).A(Op::Return));
  a.I(0).S("f").A(Op::CallFunction).S("after").B(true).A(Op::SetVariable);
  EXPECT_EQ(machine.Run(kRoot, a.Build()), RunResult::Faulted);
  // The fault ends the whole script and not just the innermost call: the code after the outer call
  // never ran.
  EXPECT_EQ(Variable(machine, "after"), "undefined");
  // No BeginFrame is needed here: unlike a spent budget, this fault leaves the frame open to other
  // scripts.
  EXPECT_EQ(machine.Run(kRoot, SetsDone()), RunResult::Completed);
}

TEST(MachineBounds, RecursionThroughToStringEndsTheScript) {
  // o.toString = function () { return "" + this }; "" + o
  FakeDisplayHost host;
  Machine machine(host, 7);
  Asm a;
  a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable).Get("o").S("toString");
  a.Function("", {}, Asm().S("").Get("this").A(Op::Add2).A(Op::Return)).A(Op::SetMember);
  // Add2 turns o into text through its toString, which does the same to `this`. The recursion runs
  // through conversions, with no call action in the script, so the depth bound has to cover that
  // path too.
  a.S("").Get("o").A(Op::Add2);
  EXPECT_EQ(machine.Run(kRoot, a.Build()), RunResult::Faulted);
}

struct BrokenCase {
  const char* name;
  Asm::Bytes code;
};

// gtest prints a failing parameter with this operator; without it the struct would be shown as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const BrokenCase& c) {
  return out << c.name;
}

class BrokenScripts : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenScripts, FaultEndsOnlyThatScript) {
  FakeDisplayHost host;
  Machine machine(host, 7);
  Asm::Bytes code = Asm().S("before").B(true).A(Op::SetVariable).Body();
  code.insert(code.end(), GetParam().code.begin(), GetParam().code.end());
  EXPECT_EQ(machine.Run(kRoot, code), RunResult::Faulted);
  // The bad record is met while running: what the actions ahead of it did is kept.
  EXPECT_EQ(Variable(machine, "before"), "boolean:true");
  EXPECT_EQ(machine.Run(kRoot, SetsDone()), RunResult::Completed);
  EXPECT_EQ(Variable(machine, "done"), "boolean:true");
}

// The lambda turns each case's name into part of the test's name, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenScripts,
    testing::Values(BrokenCase{"UnknownAction", {0x01, 0x00}},
                    BrokenCase{"RecordPastTheEnd", {0x96, 0x40, 0x00, 0x00, 'a'}},
                    BrokenCase{"UnknownPushType", {0x96, 0x01, 0x00, 0x0B, 0x00}},
                    BrokenCase{"FunctionLongerThanItsBlock",
                               {0x9B, 0x05, 0x00, 0, 0, 0, 0xFF, 0x7F}}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// As in the Flash Player, an empty stack gives undefined and the script goes on: popped alone,
// as an operand, and as more arguments than the stack holds.
TEST(MachineBounds, EmptyStackGivesUndefined) {
  FakeDisplayHost host;
  Machine machine(host, 7);
  Asm a;
  a.A(Op::Pop)
      .S("x")
      .A(Op::Add2)
      .A(Op::Pop)
      .I(1000)
      .S("f")
      .A(Op::CallFunction)
      .A(Op::Pop)
      .S("after")
      .B(true)
      .A(Op::SetVariable);
  // Nothing defines f, so this also shows that calling a missing function does not fault.
  EXPECT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
  EXPECT_EQ(Variable(machine, "after"), "boolean:true");
}

TEST(MachineBounds, UncaughtThrowEndsTheScriptWithTheWarning) {
  FakeDisplayHost host;
  Machine machine(host, 7);
  Asm a;
  a.S("before")
      .B(true)
      .A(Op::SetVariable)
      .S("x")
      .A(Op::Throw)
      .S("after")
      .B(true)
      .A(Op::SetVariable);
  // A result of its own, apart from Faulted: the script itself threw and broke no bound.
  EXPECT_EQ(machine.Run(kRoot, a.Build()), RunResult::Uncaught);
  EXPECT_EQ(Variable(machine, "before"), "boolean:true");
  EXPECT_EQ(Variable(machine, "after"), "undefined");
  // Comparing the whole vector also proves that nothing else was traced.
  EXPECT_EQ(host.traced, std::vector<std::string>{"Warning: Uncaught exception, x"});
}

TEST(MachineBounds, DoublingStringIsStopped) {
  FakeDisplayHost host;
  Limits limits;
  limits.stringLength = 1 << 16;
  Machine machine(host, 7, limits);
  Asm a;
  a.S("s").S("x").A(Op::SetVariable);
  // The length goes 1, 2, 4 and so on: 16 passes give 65536, the limit, so the 17th at the latest
  // has to be refused.
  a.Label("top").S("s").Get("s").Get("s").A(Op::Add2).A(Op::SetVariable).Jump("top");
  EXPECT_EQ(machine.Run(kRoot, a.Build()), RunResult::Faulted);
  // The refused text must not be stored: s still holds the last one that fitted.
  const Value s = machine.GetVariable(kRoot, "s");
  ASSERT_TRUE(s.IsString());
  EXPECT_LE(s.AsString().size(), limits.stringLength);
}

TEST(MachineBounds, HugeArraysAreRefused) {
  FakeDisplayHost host;
  Limits limits;
  limits.arrayLength = 1000;
  Machine machine(host, 7, limits);
  Asm byLength;
  byLength.S("arr").I(0).A(Op::InitArray).A(Op::SetVariable);
  byLength.Get("arr").S("length").I(100000).A(Op::SetMember);
  EXPECT_EQ(machine.Run(kRoot, byLength.Build()), RunResult::Faulted);
  Asm byIndex;
  // The name is a string, but on an array it counts as an index, and storing there would make the
  // length 5001.
  byIndex.Get("arr").S("5000").I(1).A(Op::SetMember);
  EXPECT_EQ(machine.Run(kRoot, byIndex.Build()), RunResult::Faulted);
  Asm byConstructor;
  byConstructor.N(1e9).I(1).S("Array").A(Op::NewObject);
  EXPECT_EQ(machine.Run(kRoot, byConstructor.Build()), RunResult::Faulted);
  // The refused writes left the array as it was, neither partly grown nor cut to the limit of
  // 1000.
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "arr.length")), "number:0");
}

TEST(MachineBounds, ObjectCountIsCappedAndGarbageIsFreed) {
  FakeDisplayHost host;
  Limits limits;
  limits.objects = 5000;
  Machine machine(host, 7, limits);
  // Taken before any script runs, since a new machine may already hold objects of its own.
  const std::size_t baseline = machine.ObjectCount();
  // keep = {}; loop: keep.last = {}  (each new object drops the one before)
  Asm a;
  a.S("keep").I(0).A(Op::InitObject).A(Op::SetVariable);
  a.Label("top").Get("keep").S("last").I(0).A(Op::InitObject).A(Op::SetMember).Jump("top");
  EXPECT_EQ(machine.Run(kRoot, a.Build()), RunResult::Faulted);
  // Only a few objects are still reachable here, but the dropped ones count until CollectGarbage
  // frees them.
  EXPECT_GE(machine.ObjectCount(), limits.objects);
  machine.CollectGarbage();
  EXPECT_LE(machine.ObjectCount(), baseline + 3);  // keep, keep.last and the root's object
  // The newest object is still reachable through keep, so the collection must leave it alone.
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "keep.last")), "object:object");
  machine.BeginFrame();
  EXPECT_EQ(machine.Run(kRoot, SetsDone()), RunResult::Completed);
}

TEST(MachineBounds, MemoryMadeInOneFrameIsBounded) {
  // loop: keep.push(new Array(10000))
  FakeDisplayHost host;
  Limits limits;
  limits.bytesPerFrame = 4 << 20;
  Machine machine(host, 7, limits);
  Asm a;
  a.S("keep").I(0).A(Op::InitArray).A(Op::SetVariable);
  // The new array stays on the stack as the argument of push, under the count 1, the object and
  // the method's name.
  a.Label("top")
      .I(10000)
      .I(1)
      .S("Array")
      .A(Op::NewObject)
      .I(1)
      .Get("keep")
      .S("push")
      .A(Op::CallMethod)
      .A(Op::Pop)
      .Jump("top");
  EXPECT_EQ(machine.Run(kRoot, a.Build()), RunResult::Faulted);
  const double kept = machine.GetVariable(kRoot, "keep.length").AsNumber();
  // Some passes must succeed, or the upper bound below would hold trivially.
  EXPECT_GT(kept, 0);
  // If a Value took 16 bytes, each array would need 160000, and at most 26 of them would fit into
  // the 4194304 allowed.
  EXPECT_LE(kept * 10000 * sizeof(Value), double(limits.bytesPerFrame));
}

TEST(MachineBounds, MemoryKeptAcrossFramesStopsTheScripts) {
  // Each frame adds 64 kB of text to an array that is kept.
  FakeDisplayHost host;
  Limits limits;
  limits.liveBytes = 1 << 20;
  Machine machine(host, 7, limits);
  ASSERT_EQ(machine.Run(kRoot, Asm().S("keep").I(0).A(Op::InitArray).A(Op::SetVariable).Build()),
            RunResult::Completed);
  Asm grow;
  grow.S("s").S(std::string(1024, 'x')).A(Op::SetVariable);
  // Six doublings take the 1024 characters to 65536. Each run sets s afresh first, so every frame
  // adds the same amount.
  for (int i = 0; i < 6; ++i)
    grow.S("s").Get("s").Get("s").A(Op::Add2).A(Op::SetVariable);
  grow.Get("s").I(1).Get("keep").S("push").A(Op::CallMethod).A(Op::Pop);
  const Asm::Bytes code = grow.Build();
  int frames = 0;
  // The count of 100 ends the test if the machine never stops.
  while (!machine.Stopped() && frames < 100) {
    machine.BeginFrame();
    ASSERT_EQ(machine.Run(kRoot, code), RunResult::Completed);
    // Frees the shorter strings left over from the doublings, so that what remains from frame to
    // frame is mainly the text in keep.
    machine.CollectGarbage();
    ++frames;
  }
  EXPECT_TRUE(machine.Stopped());
  // 16 texts of 65536 characters make 1 MiB at a byte each; asking for 10 leaves room for whatever
  // else counts.
  EXPECT_GE(frames, 10);  // about a megabyte of text was kept before it stopped
  // Once the machine has stopped, even a tiny script is turned away.
  EXPECT_EQ(machine.Run(kRoot, SetsDone()), RunResult::Faulted);
}

TEST(MachineBounds, CollectorKeepsClosuresAndIntervals) {
  FakeDisplayHost host;
  Machine machine(host, 7);
  // setInterval(function () { hits = hits + n }, 10) inside a function with a local n
  Asm a;
  a.S("hits").I(0).A(Op::SetVariable);
  a.Function(
      "start", {},
      Asm()
          .S("n")
          .I(5)
          .A(Op::DefineLocal)
          .I(10)
          .Function("", {}, Asm().S("hits").Get("hits").Get("n").A(Op::Add2).A(Op::SetVariable))
          .I(2)
          .S("setInterval")
          .A(Op::CallFunction)
          .A(Op::Pop));
  // After start returns, n is reachable only through the closure's scope, and the closure only
  // through the interval.
  a.I(0).S("start").A(Op::CallFunction).A(Op::Pop);
  ASSERT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
  // If the collector missed either link, the callback below could not add n.
  machine.CollectGarbage();
  // Moves the host's clock to the 10 ms at which the interval falls due.
  host.timerMs = 10;
  machine.RunIntervals();
  // One call adds 5 to 0; a second one would have given 10.
  EXPECT_EQ(Variable(machine, "hits"), "number:5");
}

}  // namespace
}  // namespace lumavant::avm1::test
