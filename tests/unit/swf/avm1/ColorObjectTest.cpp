// The Color object of scripts: its target by clip or path, setRGB/getRGB and
// setTransform/getTransform, checked by the colour transform the display host is left with.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "swf/avm1/MachineTestSupport.h"

namespace lumavant::avm1::test {
namespace {

// Runs one script per case: it stores new Color(target) in c, then the case's program acts through
// c and leaves its answer in `result`. Both that answer and the inner clip's transform in the host
// are compared, so a wrong write shows even where the value read back looks right. The transform
// is written as one line of text, a multiplier in percent and an offset for red, green, blue and
// alpha in turn.
constexpr ClipId kRoot = FakeDisplayHost::kRoot;

std::string Channels(const ClipColor& c) {
  std::ostringstream out;
  out << c.ra << ' ' << c.rb << ' ' << c.ga << ' ' << c.gb << ' ' << c.ba << ' ' << c.bb << ' '
      << c.aa << ' ' << c.ab;
  return out.str();
}

// c.method(args...), its result left on the stack.
void OnColor(Asm& a, const std::string& method, const std::function<void(Asm&)>& args, int count) {
  Method(
      a, [](Asm& o) { o.Get("c"); }, method, args, count);
}

TEST(ColorObject, ActsOnTheTargetClipsTransform) {
  struct Case {
    const char* what;
    std::function<void(Asm&)> target;   // pushes new Color's argument
    std::function<void(Asm&)> program;  // runs with c, leaves result
    const char* result;
    const char* color;  // the inner clip's transform afterwards
  };
  const auto setRgb = [](Asm& a, double rgb) {
    // setRGB's own result is popped so that only c's effect on the clip remains.
    OnColor(
        a, "setRGB", [rgb](Asm& o) { o.N(rgb); }, 1);
    a.A(Op::Pop);
  };
  const auto getRgb = [](Asm& a) {
    a.S("result");
    OnColor(
        a, "getRGB", [](Asm&) {}, 0);
    a.A(Op::SetVariable);
  };
  const auto byClip = [](Asm& a) { a.Get("inner"); };
  const Case cases[] = {
      {"setRGB paints one colour and keeps alpha", byClip,
       [&](Asm& a) {
         // 0xFF8001 splits into the offsets 255, 128 and 1 with the three colour multipliers at 0;
         // joined again it is 16744449.
         setRgb(a, 0xFF8001);
         getRgb(a);
       },
       "number:16744449", "0 255 0 128 0 1 40 0"},
      {"setRGB takes the low 24 bits", byClip,
       [&](Asm& a) {
         setRgb(a, 0x12000010);
         getRgb(a);
       },
       "number:16", "0 0 0 0 0 16 40 0"},
      {"a path names the clip", [](Asm& a) { a.S("inner"); },
       [&](Asm& a) {
         setRgb(a, 0x0000FF);
         getRgb(a);
       },
       "number:255", "0 0 0 0 0 255 40 0"},
      {"setTransform changes only the members it is given", byClip,
       [&](Asm& a) {
         OnColor(
             a, "setTransform",
             [](Asm& o) { o.S("ra").I(50).S("bb").I(-20).I(2).A(Op::InitObject); }, 1);
         a.A(Op::Pop).S("t");
         OnColor(
             a, "getTransform", [](Asm&) {}, 0);
         a.A(Op::SetVariable).S("result");
         // Pushes "50,", "0,", "-20," and "40,". The three additions that follow join them from
         // the top of the stack down, in reading order.
         for (const char* member : {"ra", "rb", "bb", "aa"})
           a.Get("t").Member(member).S(",").A(Op::Add2);
         a.A(Op::Add2).A(Op::Add2).A(Op::Add2).A(Op::SetVariable);
       },
       "string:50,0,-20,40,", "50 0 100 0 100 -20 40 0"},
      {"getRGB joins the offsets' words as they are", byClip,
       [&](Asm& a) {
         // 7.9 is cut to 7. The words are then joined without masking: -5 shifted up by 8 has all
         // its higher bits set, which covers red's 300, and with blue's 7 the result is -1273.
         OnColor(
             a, "setTransform",
             [](Asm& o) { o.S("rb").I(300).S("gb").I(-5).S("bb").N(7.9).I(3).A(Op::InitObject); },
             1);
         a.A(Op::Pop);
         getRgb(a);
       },
       "number:-1273", "100 300 100 -5 100 7 40 0"},
      {"setTransform keeps 16-bit words: multipliers in 1/256ths, wrapping", byClip,
       [&](Asm& a) {
         // 12800 percent is 32768/256, which wraps to -32768 and reads back as -12800; 20000 gives
         // 51200, then -14336 and -5600. An alpha of 1 becomes 2.56, is cut to 2 and reads back as
         // 0.78125. The offset 65546 wraps to 10, and NaN gives 0.
         OnColor(
             a, "setTransform",
             [](Asm& o) {
               o.S("ra").I(12800).S("ga").I(20000).S("aa").I(1).S("rb").I(65546).S("ab");
               o.S("NaN").A(Op::GetVariable).I(5).A(Op::InitObject);
             },
             1);
         a.A(Op::Pop);
         getRgb(a);
       },
       "number:655360", "-12800 10 -5600 0 100 0 0.78125 0"},
      {"setTransform reads the object's own members only", byClip,
       [&](Asm& a) {
         // ra is inherited by the object passed below, yet the red multiplier has to stay 100. The
         // member is deleted again after the call.
         a.Get("Object").Member("prototype").S("ra").I(5).A(Op::SetMember);
         OnColor(
             a, "setTransform", [](Asm& o) { o.S("rb").I(9).I(1).A(Op::InitObject); }, 1);
         a.A(Op::Pop).Get("Object").Member("prototype").S("ra").A(Op::Delete).A(Op::Pop);
         a.S("result").Get("c").Member("target").A(Op::SetVariable);
       },
       "object:movieclip", "100 9 100 0 100 0 40 0"},
      {"an empty path names no clip", [](Asm& a) { a.S(""); },
       [&](Asm& a) {
         setRgb(a, 0xFF0000);
         getRgb(a);
       },
       "undefined", "100 0 100 0 100 0 40 0"},
      {"a missing clip changes nothing", [](Asm& a) { a.S("nowhere"); },
       [&](Asm& a) {
         setRgb(a, 0xFF0000);
         getRgb(a);
       },
       "undefined", "100 0 100 0 100 0 40 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDisplayHost host;
    const ClipId inner = host.Add(kRoot, "inner");
    // Differs from the default of 100, so a method that resets alpha is noticed.
    host.clips[inner].color.aa = 40;
    Machine machine(host, 7);
    Asm a;
    a.S("c");
    // Must push exactly one value, as the constructor is called with a count of 1.
    c.target(a);
    a.I(1).S("Color").A(Op::NewObject).A(Op::SetVariable);
    c.program(a);
    ASSERT_EQ(machine.Run(kRoot, a.Build()), RunResult::Completed);
    EXPECT_EQ(Describe(machine, machine.GetVariable(kRoot, "result")), c.result);
    EXPECT_EQ(Channels(host.clips[inner].color), c.color);
  }
}

}  // namespace
}  // namespace lumavant::avm1::test
