// Object.watch and unwatch: what the callback is given and what it stores, how its calls nest
// in each movie version, a throwing callback; and the lookup through a prototype cycle.

#include <gtest/gtest.h>

#include <string>

#include "swf/avm1/MachineTestSupport.h"

namespace lumavant::avm1::test {
namespace {

// o = {}; o.watch("v", function (name, old, value, data) {
//   log += name + ":" + old + ">" + value + ":" + data + ";"; return value * 2 }, "u")
void WatchDoubling(Asm& a) {
  // Starts as an empty string so that Add2 joins text from the first call on.
  a.S("log").S("").A(Op::SetVariable);
  a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable);
  // Arguments go on the stack last first: "u", then the callback, then "v", followed by the count
  // 3.
  a.S("u");
  a.Function("", {"name", "old", "value", "data"},
             Asm()
                 .S("log")
                 .Get("log")
                 .Get("name")
                 .A(Op::Add2)
                 .S(":")
                 .A(Op::Add2)
                 .Get("old")
                 .A(Op::Add2)
                 .S(">")
                 .A(Op::Add2)
                 .Get("value")
                 .A(Op::Add2)
                 .S(":")
                 .A(Op::Add2)
                 .Get("data")
                 .A(Op::Add2)
                 .S(";")
                 .A(Op::Add2)
                 .A(Op::SetVariable)
                 .Get("value")
                 .I(2)
                 .A(Op::Multiply)
                 .A(Op::Return));
  a.S("v").I(3).Get("o").S("watch").A(Op::CallMethod).A(Op::Pop);
}

// Writes through SetMember, the action whose effect the watch callback can change.
void SetV(Asm& a, int value) {
  a.Get("o").S("v").I(value).A(Op::SetMember);
}

// Calls o.method(name) and appends what it gives to log.
void LogCall(Asm& a, const char* method, const char* name) {
  // The variable's name and its old text are pushed before the call, so the call's result lands on
  // top as the right operand of Add2, which turns a boolean into "true" or "false".
  a.S("log").Get("log").S(name).I(1).Get("o").S(method).A(Op::CallMethod).A(Op::Add2);
  a.S(";").A(Op::Add2).A(Op::SetVariable);
}

// Gives "log|o.v" as text, so one string checks both what the callback saw and what was stored.
// Both are read after the run, also when the script faulted.
std::string RunWatched(int version, const std::function<void(Asm&)>& body, RunResult expected) {
  FakeDisplayHost host;
  Machine machine(host, version);
  Asm a;
  body(a);
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // a string.
  EXPECT_EQ(machine.Run(FakeDisplayHost::kRoot, a.Build()), expected);
  return machine.ToString(machine.GetVariable(FakeDisplayHost::kRoot, "log")) + "|" +
         machine.ToString(machine.GetVariable(FakeDisplayHost::kRoot, "o.v"));
}

TEST(Watch, CallbackSeesOldAndNewValueAndItsResultIsStored) {
  EXPECT_EQ(RunWatched(
                7,
                [](Asm& a) {
                  WatchDoubling(a);
                  // The callback gets undefined and 1, and its result 2 is stored.
                  SetV(a, 1);
                  // The old value is now 2, the stored result, and not the 1 that was written; 5 *
                  // 2 leaves 10.
                  SetV(a, 5);
                },
                RunResult::Completed),
            "v:undefined>1:u;v:2>5:u;|10");
}

TEST(Watch, SurvivesDeleteAndEndsWithUnwatch) {
  EXPECT_EQ(RunWatched(
                7,
                [](Asm& a) {
                  WatchDoubling(a);
                  SetV(a, 1);
                  // Removes the value but not the watchpoint, so the next write calls the callback
                  // with undefined as the old value.
                  a.Get("o").S("v").A(Op::Delete).A(Op::Pop);
                  SetV(a, 3);  // watched again, from undefined
                  // The first unwatch finds the watchpoint and gives true, the second has nothing
                  // left to remove and gives false.
                  LogCall(a, "unwatch", "v");
                  LogCall(a, "unwatch", "v");
                  SetV(a, 4);  // stored as given
                },
                RunResult::Completed),
            "v:undefined>1:u;v:undefined>3:u;true;false;|4");
}

TEST(Watch, RefusesWithoutACallbackFunction) {
  EXPECT_EQ(RunWatched(
                7,
                [](Asm& a) {
                  a.S("log").S("").A(Op::SetVariable);
                  a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable);
                  // o.watch("v", true); o.watch("v"); then o.v = 2 stays 2.
                  a.S("log").Get("log").B(true).S("v").I(2).Get("o").S("watch");
                  a.A(Op::CallMethod).A(Op::Add2).S(";").A(Op::Add2).A(Op::SetVariable);
                  // LogCall passes only the name, so here the callback is missing altogether,
                  // while above it was a boolean.
                  LogCall(a, "watch", "v");
                  SetV(a, 2);
                },
                RunResult::Completed),
            "false;false;|2");
}

TEST(Watch, ThrowingCallbackLeavesTheNameUndefined) {
  EXPECT_EQ(RunWatched(
                7,
                [](Asm& a) {
                  a.S("log").S("").A(Op::SetVariable);
                  a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable);
                  // Gives v a value before it is watched, so the final undefined shows that the
                  // old value is lost as well.
                  SetV(a, 1);
                  // The function stays on the stack as the second argument of the watch call
                  // below.
                  a.Function("", {}, Asm().S("no").A(Op::Throw));
                  a.S("v").I(2).Get("o").S("watch").A(Op::CallMethod).A(Op::Pop);
                  // The exception leaves the callback through the SetMember that triggered it and
                  // reaches the script's own catch, which puts "no" into log. Neither the old 1
                  // nor the written 2 is left in v.
                  a.Try(Asm().Get("o").S("v").I(2).A(Op::SetMember), "e",
                        Asm().S("log").Get("e").A(Op::SetVariable), false, Asm());
                },
                RunResult::Completed),
            "no|undefined");
}

// o.watch("v", function () { calls++; o.v = calls; return "w" }); o.v = 0: each call writes
// the watched name again, which calls the callback again up to the version's nesting.
void SelfWritingWatch(Asm& a) {
  a.S("calls").I(0).A(Op::SetVariable);
  a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable);
  a.Function("", {},
             Asm()
                 .S("calls")
                 .Get("calls")
                 .A(Op::Increment)
                 .A(Op::SetVariable)
                 .Get("o")
                 .S("v")
                 .Get("calls")
                 .A(Op::SetMember)
                 .S("w")
                 .A(Op::Return));
  a.S("v").I(2).Get("o").S("watch").A(Op::CallMethod).A(Op::Pop);
  // Records 0 before the write, so a run that ended early would show "0" in log.
  a.S("log").Get("calls").A(Op::SetVariable);
  // The callback's own write to v happens before it returns, so the outermost "w" is stored last
  // and replaces the numbers written inside.
  SetV(a, 0);
  a.S("log").Get("calls").A(Op::SetVariable);
}

TEST(Watch, CallsOfOneWatchpointNestBoundedByVersion) {
  struct Case {
    int version;
    const char* expected;
  };
  // In version 6 the write inside the callback does not call it again, which gives 1 call. In 7
  // and 8 the first call is followed by 64 nested ones, which gives 65, and the script still
  // completes.
  for (const Case& c : {Case{6, "1|w"}, Case{7, "65|w"}, Case{8, "65|w"}}) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(RunWatched(c.version, SelfWritingWatch, RunResult::Completed), c.expected);
  }
}

TEST(Watch, CallbackThatRecursesWithoutEndEndsTheScript) {
  EXPECT_EQ(RunWatched(
                7,
                [](Asm& a) {
                  a.S("log").S("before").A(Op::SetVariable);
                  a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable);
                  // This recursion is made of plain calls and never writes v again, so the bound
                  // on nested watch calls does not end it; the call depth does.
                  a.Function("deep", {}, Asm().I(0).S("deep").A(Op::CallFunction));
                  a.Get("deep");
                  a.S("v").I(2).Get("o").S("watch").A(Op::CallMethod).A(Op::Pop);
                  // The callback never returns a result, so nothing is stored in v, and the fault
                  // skips the line that sets log to "after".
                  SetV(a, 1);
                  a.S("log").S("after").A(Op::SetVariable);
                },
                RunResult::Faulted),
            "before|undefined");
}

TEST(PrototypeChain, LookupThroughACycleEndsTheScript) {
  FakeDisplayHost host;
  Machine machine(host, 7);
  Asm a;
  a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable);
  a.S("p").I(0).A(Op::InitObject).A(Op::SetVariable);
  a.Get("o").S("__proto__").Get("p").A(Op::SetMember);
  // Closes the cycle: o leads to p and p back to o. Making it is allowed; only a lookup that
  // follows it faults.
  a.Get("p").S("__proto__").Get("o").A(Op::SetMember);
  // Neither object has "missing", so the search goes round until the machine ends the script
  // instead of giving undefined.
  a.S("found").Get("o").Member("missing").A(Op::SetVariable);
  a.S("after").B(true).A(Op::SetVariable);
  EXPECT_EQ(machine.Run(FakeDisplayHost::kRoot, a.Build()), RunResult::Faulted);
  EXPECT_TRUE(machine.GetVariable(FakeDisplayHost::kRoot, "after").IsUndefined());
  // A property found before the cycle closes is read as usual.
  Asm b;
  // The cycle is still in place, as the same machine and objects are used.
  b.Get("o").S("own").I(4).A(Op::SetMember);
  // o has "own" itself, so the lookup ends at the first object without following __proto__.
  b.S("found").Get("o").Member("own").A(Op::SetVariable);
  EXPECT_EQ(machine.Run(FakeDisplayHost::kRoot, b.Build()), RunResult::Completed);
  EXPECT_EQ(Describe(machine, machine.GetVariable(FakeDisplayHost::kRoot, "found")), "number:4");
}

}  // namespace
}  // namespace lumavant::avm1::test
