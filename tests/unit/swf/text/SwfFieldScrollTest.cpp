// A text field's scroll and hscroll: how far they reach (maxscroll, maxhscroll) from the text
// as it is laid out, held within that reach when a script or the mouse wheel sets them, and the
// text drawn moved by them within the field's bounds less their gutters.

#include <gtest/gtest.h>

#include "swf/script/SwfScriptSupport.h"

namespace lumavant::swf {
namespace {

using avm1::Op;
using avm1::test::Asm;
using testing::Code;
using testing::Load;

constexpr int kPx = 20;
constexpr Pixel kBlue = MakePixel(0, 0, 255);

// A field named "t" in an embedded font whose "H" is a square 10 px wide on an advance of 12
// px at the field's height of 20 px (ascent 16 px, descent 4 px), then the script given.
TagList FieldWith(const std::string& text, TwipRect bounds, bool multiline,
                  const std::string& script) {
  FontDefinition font;
  font.Name = "Squares";
  FontGlyph square;
  square.Code = 'H';
  square.Outline.Rectangle({0, 512, -512, 0}, 1);
  square.Advance = 614;  // 0.6 em of 1024
  font.Glyphs.push_back(square);
  font.Ascent = 819;
  font.Descent = 205;
  EditTextField field;
  field.Bounds = bounds;
  field.FontId = 1;
  field.Height = 20 * kPx;
  field.Color = Rgba{0, 0, 255};
  field.UseOutlines = true;
  field.Multiline = multiline;
  field.Text = text;
  Placement named = Placement::New(1, 2);
  named.Name = "t";
  TagList tags;
  tags.DefineFont2(1, font).DefineEditText(2, field).Place(named).DoAction(script).ShowFrame();
  return tags;
}

// log += t.<name> + ","
Asm& NoteMember(Asm& a, const char* name) {
  return a.S("log").Get("log").Get("t").Member(name).A(Op::Add2).S(",").A(Op::Add2).A(
      Op::SetVariable);
}

Asm& SetMember(Asm& a, const char* name, double value) {
  return a.Get("t").S(name).N(value).A(Op::SetMember);
}

int InkLeft(const Bitmap& b) {
  for (int x = 0; x < b.Width; ++x) {
    for (int y = 0; y < b.Height; ++y) {
      if (b.At(x, y) == kBlue) {
        return x;
      }
    }
  }
  return -1;
}

int InkTop(const Bitmap& b) {
  for (int y = 0; y < b.Height; ++y) {
    for (int x = 0; x < b.Width; ++x) {
      if (b.At(x, y) == kBlue) {
        return y;
      }
    }
  }
  return -1;
}

TEST(SwfFieldScroll, HScrollReachesTheWidestLineAndMovesTheText) {
  // Five squares: 60 px of text from the first's pen to the last's advance, in a field 30 px
  // wide whose gutters leave 26: it scrolls up to 34 px.
  Asm a;
  NoteMember(a, "maxhscroll");
  NoteMember(a, "hscroll");
  SetMember(a, "hscroll", 100);
  NoteMember(a, "hscroll");
  SetMember(a, "hscroll", -3);
  NoteMember(a, "hscroll");
  SetMember(a, "hscroll", 12.7);
  NoteMember(a, "hscroll");
  SetMember(a, "maxhscroll", 5);
  NoteMember(a, "maxhscroll");
  auto player = Load(FieldWith("HHHHH", {0, 30 * kPx, 0, 40 * kPx}, false, Code(a)), 100, 60);
  EXPECT_EQ(player->Variable("log"), "34,0,34,0,12,34,");
  // Scrolled 12 px, the second square (pen at 2 + 12) starts at the gutter's edge: the first is
  // scrolled out and cut there.
  Bitmap target(100, 60);
  player->Render(target, Quality::Low);
  EXPECT_EQ(InkLeft(target), 2);
  for (int y = 0; y < 60; ++y) {
    for (int x = 28; x < 100; ++x) {
      ASSERT_NE(target.At(x, y), kBlue) << "drawn past the right gutter at " << x << "," << y;
    }
  }
}

TEST(SwfFieldScroll, ScrollReachesTheLastLineAndMovesTheLinesUp) {
  // Four lines 20 px apart in a field 30 px high: one shows at a time, so scroll reaches 4.
  Asm a;
  NoteMember(a, "maxscroll");
  NoteMember(a, "scroll");
  SetMember(a, "scroll", 9);
  NoteMember(a, "scroll");
  SetMember(a, "scroll", 0);
  NoteMember(a, "scroll");
  SetMember(a, "scroll", 2);
  NoteMember(a, "scroll");
  NoteMember(a, "maxhscroll");
  auto player = Load(FieldWith("H\nH\nH\nH", {0, 40 * kPx, 0, 30 * kPx}, true, Code(a)), 100, 100);
  EXPECT_EQ(player->Variable("log"), "4,1,4,1,2,0,");
  // The second line's square (its top 10 px above a baseline of 2 + 16 + 20) now shows where
  // the first's did, 8 px down; the third, 20 px lower, is cut by the gutter.
  Bitmap target(100, 100);
  player->Render(target, Quality::Low);
  EXPECT_EQ(InkTop(target), 8);
  for (int y = 28; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      ASSERT_NE(target.At(x, y), kBlue) << "drawn below the bottom gutter at " << x << "," << y;
    }
  }
}

TEST(SwfFieldScroll, TheWheelScrollsTheFieldUnderThePointer) {
  auto player = Load(FieldWith("H\nH\nH\nH", {0, 40 * kPx, 0, 30 * kPx}, true, ""), 100, 100);
  const Size stage{100, 100};
  const struct {
    double X, Y;
    int Lines;
    const char* Scroll;
  } steps[] = {
      {5, 5, -1, "2"},   // turned down: the text moves up a line
      {5, 5, -10, "4"},  // no further than the last line
      {5, 5, 1, "3"},    // turned up
      {90, 90, 1, "3"},  // off the field: nothing scrolls
      {39, 29, 5, "1"},  // the field's last pixel; no further than the first line
  };
  for (const auto& step : steps) {
    player->PointerMoved(step.X, step.Y, stage);
    player->MouseWheel(step.Lines);
    EXPECT_EQ(player->Variable("t.scroll"), step.Scroll) << step.X << "," << step.Lines;
  }
}

}  // namespace
}  // namespace lumavant::swf
