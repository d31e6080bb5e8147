// A script can be ended from outside (a host stopping or leaving a movie) and by the processor
// time of its frame, also inside a built-in whose cost grows with its input; a string's method
// wrappers count against the frame's memory.

#include <gtest/gtest.h>

#include <atomic>

#include "swf/avm1/MachineTestSupport.h"

namespace lumavant::avm1::test {
namespace {

constexpr ClipId kRoot = FakeDisplayHost::kRoot;

// Far more than any of these scripts reaches unless a check ends it first.
Limits WithoutActionBudget() {
  Limits limits;
  limits.actionsPerFrame = 50'000'000;
  limits.processorMsPerFrame = 0;
  return limits;
}

// i = 0; while (true) i++
Asm::Bytes CountsForever() {
  Asm a;
  a.S("i").I(0).A(Op::SetVariable).Label("top");
  a.S("i").Get("i").A(Op::Increment).A(Op::SetVariable).Jump("top");
  return a.Build();
}

// a = new Array(size); a.sort(); done = true  (undefined elements sort by their text)
Asm::Bytes SortsALargeArray(int size) {
  Asm a;
  a.S("a").I(size).I(1).S("Array").A(Op::NewObject).A(Op::SetVariable);
  Method(
      a, [](Asm& o) { o.Get("a"); }, "sort", [](Asm&) {}, 0);
  a.A(Op::Pop).S("done").B(true).A(Op::SetVariable);
  return a.Build();
}

TEST(MachineInterrupt, AnInterruptedScriptEndsWithinAFewThousandActions) {
  FakeDisplayHost host;
  Machine machine(host, 7, WithoutActionBudget());
  std::atomic<bool> interrupt{true};
  machine.SetInterruptFlag(&interrupt);
  EXPECT_EQ(machine.Run(kRoot, CountsForever()), RunResult::OverBudget);
  EXPECT_LT(machine.ToNumber(machine.GetVariable(kRoot, "i")), 10000)
      << "the loop should end at the interrupt, not at the action budget";
  // Once the flag is down, the next frame runs as usual.
  interrupt = false;
  machine.BeginFrame();
  EXPECT_EQ(machine.Run(kRoot, Asm().S("done").B(true).A(Op::SetVariable).Build()),
            RunResult::Completed);
}

TEST(MachineInterrupt, AFramePastItsProcessorTimeEnds) {
  FakeDisplayHost host;
  Limits limits = WithoutActionBudget();
  limits.processorMsPerFrame = 20;
  Machine machine(host, 7, limits);
  EXPECT_EQ(machine.Run(kRoot, CountsForever()), RunResult::OverBudget);
}

TEST(MachineInterrupt, ALongSortIsEndedInsideTheBuiltIn) {
  // One call, one action: only a charge for the comparisons can end it.
  FakeDisplayHost host;
  Limits limits = WithoutActionBudget();
  limits.processorMsPerFrame = 2;
  Machine machine(host, 7, limits);
  EXPECT_EQ(machine.Run(kRoot, SortsALargeArray(1 << 17)), RunResult::OverBudget);
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "done")), "undefined");
}

TEST(MachineInterrupt, ASmallSortIsNotEnded) {
  FakeDisplayHost host;
  Machine machine(host, 7);
  EXPECT_EQ(machine.Run(kRoot, SortsALargeArray(1000)), RunResult::Completed);
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "done")), "boolean:true");
}

TEST(MachineInterrupt, StringMethodWrappersCountAgainstTheFramesMemory) {
  // s = "x"; 21 times s += s (2 MiB); then 100 times s.indexOf("#"): each call wraps a copy.
  FakeDisplayHost host;
  Machine machine(host, 7, WithoutActionBudget());
  Asm a;
  a.S("s").S("x").A(Op::SetVariable).S("n").I(0).A(Op::SetVariable);
  a.Label("grow").S("s").Get("s").Get("s").A(Op::Add2).A(Op::SetVariable);
  a.S("n").Get("n").A(Op::Increment).A(Op::SetVariable);
  a.Get("n").I(21).A(Op::Less2).If("grow");
  a.S("k").I(0).A(Op::SetVariable);
  a.Label("search");
  Method(
      a, [](Asm& o) { o.Get("s"); }, "indexOf", [](Asm& args) { args.S("#"); }, 1);
  a.A(Op::Pop).S("k").Get("k").A(Op::Increment).A(Op::SetVariable);
  a.Get("k").I(100).A(Op::Less2).If("search");
  a.S("done").B(true).A(Op::SetVariable);
  EXPECT_EQ(machine.Run(kRoot, a.Build()), RunResult::Faulted);
  EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "done")), "undefined");
}

}  // namespace
}  // namespace lumavant::avm1::test
