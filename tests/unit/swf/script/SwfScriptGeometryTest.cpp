// What scripts change of a clip's geometry, checked on the pictures and values they leave:
// scrollRect, setMask, transform.matrix, _xscale/_yscale/_rotation as set, text fields made by
// createTextField (their box, border, and device text drawn only upright), and the focus frame
// that Tab moves and the order it moves it in.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "swf/script/SwfScriptSupport.h"

namespace lumavant::swf::testing {
namespace {

using avm1::Op;
using avm1::test::Asm;

constexpr Pixel kBluePixel = MakePixel(0, 0, 255);

// A version 8 movie (flash.geom and these properties are SWF 8's) of 100 x 100 pixels: sprite 2
// holds a red square of 40 x 40 pixels at its origin, placed as "pad" at (30, 30); sprite 4
// holds a blue square of 10 x 10 pixels, placed as "spot" at (5, 5) above it.
std::unique_ptr<Player> LoadPadMovie(const Asm& script) {
  MovieWriter movie(8, 100, 100, 10);
  ShapeBuilder red;
  red.Rectangle({0, 800, 0, 800}, red.SolidFill(kRed));
  ShapeBuilder blue;
  blue.Rectangle({0, 200, 0, 200}, blue.SolidFill(Rgba{0, 0, 255}));
  TagList redFrames;
  redFrames.Place(Placement::New(1, movie.DefineShape(red))).ShowFrame();
  TagList blueFrames;
  blueFrames.Place(Placement::New(1, movie.DefineShape(blue))).ShowFrame();
  Placement pad = Placement::New(1, movie.DefineSprite(redFrames), Matrix::Translate(600, 600));
  pad.Name = "pad";
  Placement spot = Placement::New(2, movie.DefineSprite(blueFrames), Matrix::Translate(100, 100));
  spot.Name = "spot";
  movie.Timeline().Place(pad).Place(spot).DoAction(Code(script)).ShowFrame();
  return LoadBytes(movie.Bytes());
}

// new flash.geom.<type>(args...), left on the stack.
Asm& NewGeom(Asm& a, const std::string& type, const std::vector<double>& args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    a.N(*it);
  }
  return a.I(std::int32_t(args.size())).Get("flash").Member("geom").S(type).A(Op::NewMethod);
}

// result = <clip>.<member> (a dotted path of members), as text.
Asm& Read(Asm& a, const std::string& into, const std::string& clip,
          const std::vector<std::string>& members) {
  a.S(into).Get(clip);
  for (const std::string& m : members) {
    a.Member(m);
  }
  return a.A(Op::SetVariable);
}

Bitmap Rendered(Player& player) {
  Bitmap frame(100, 100);
  player.Render(frame, Quality::Low);
  return frame;
}

TEST(SwfScriptGeometry, ScrollRectShowsPartOfTheClipAtItsOrigin) {
  // pad.scrollRect = Rectangle(10, 10, 20, 20): the square's (10..30) shows at the stage's
  // (30..50), and nothing of it beyond; the rectangle reads back.
  Asm a;
  a.Get("pad").S("scrollRect");
  NewGeom(a, "Rectangle", {10, 10, 20, 20}).A(Op::SetMember);
  Read(a, "w", "pad", {"scrollRect", "width"});
  Read(a, "x", "pad", {"scrollRect", "x"});
  auto player = LoadPadMovie(a);
  EXPECT_EQ(player->Variable("w"), "20");
  EXPECT_EQ(player->Variable("x"), "10");
  const Bitmap frame = Rendered(*player);
  EXPECT_EQ(frame.At(31, 31), kRedPixel);
  EXPECT_EQ(frame.At(48, 48), kRedPixel);
  EXPECT_EQ(frame.At(52, 40), kWhitePixel) << "cut at the rectangle's width";
  EXPECT_EQ(frame.At(40, 60), kWhitePixel) << "cut at the rectangle's height";
  EXPECT_EQ(frame.At(28, 40), kWhitePixel);
}

TEST(SwfScriptGeometry, ScrollRectSetToNullShowsTheWholeClipAgain) {
  Asm a;
  a.Get("pad").S("scrollRect");
  NewGeom(a, "Rectangle", {10, 10, 20, 20}).A(Op::SetMember);
  a.Get("pad").S("scrollRect").Null().A(Op::SetMember);
  a.S("gone").Get("pad").Member("scrollRect").A(Op::TypeOf).A(Op::SetVariable);
  auto player = LoadPadMovie(a);
  EXPECT_EQ(player->Variable("gone"), "undefined");
  EXPECT_EQ(Rendered(*player).At(65, 65), kRedPixel);
}

TEST(SwfScriptGeometry, SetMaskShowsTheClipOnlyWhereTheMaskIs) {
  // pad.setMask(spot): the pad shows only under the blue square (5..15), which is not drawn
  // itself; the pad lies at 30..70, so spot is moved over it first.
  Asm a;
  a.Get("spot").S("_x").I(35).A(Op::SetMember);
  a.Get("spot").S("_y").I(35).A(Op::SetMember);
  a.Get("spot").I(1).Get("pad").S("setMask").A(Op::CallMethod).A(Op::Pop);
  auto player = LoadPadMovie(a);
  const Bitmap frame = Rendered(*player);
  EXPECT_EQ(frame.At(40, 40), kRedPixel) << "under the mask, the pad and not the mask";
  EXPECT_EQ(frame.At(60, 60), kWhitePixel) << "outside the mask";
}

TEST(SwfScriptGeometry, SetMaskOfNullEndsTheMask) {
  Asm a;
  a.Get("spot").I(1).Get("pad").S("setMask").A(Op::CallMethod).A(Op::Pop);
  a.Null().I(1).Get("pad").S("setMask").A(Op::CallMethod).A(Op::Pop);
  auto player = LoadPadMovie(a);
  const Bitmap frame = Rendered(*player);
  EXPECT_EQ(frame.At(60, 60), kRedPixel);
  EXPECT_EQ(frame.At(8, 8), kBluePixel) << "the former mask is drawn again";
}

TEST(SwfScriptGeometry, TransformMatrixSetsAndReadsTheWholeMatrix) {
  Asm a;
  a.Get("pad").Member("transform").S("matrix");
  NewGeom(a, "Matrix", {0.5, 0, 0, 0.25, 10, 20}).A(Op::SetMember);
  Read(a, "xs", "pad", {"_xscale"});
  Read(a, "ys", "pad", {"_yscale"});
  Read(a, "x", "pad", {"_x"});
  Read(a, "d", "pad", {"transform", "matrix", "d"});
  Read(a, "ty", "pad", {"transform", "matrix", "ty"});
  auto player = LoadPadMovie(a);
  EXPECT_EQ(player->Variable("xs"), "50");
  EXPECT_EQ(player->Variable("ys"), "25");
  EXPECT_EQ(player->Variable("x"), "10");
  EXPECT_EQ(player->Variable("d"), "0.25");
  EXPECT_EQ(player->Variable("ty"), "20");
  const Bitmap frame = Rendered(*player);
  EXPECT_EQ(frame.At(25, 25), kRedPixel);  // 20 x 10 pixels at (10, 20)
  EXPECT_EQ(frame.At(25, 35), kWhitePixel);
}

TEST(SwfScriptGeometry, ScalesAndRotationReadBackAsSet) {
  // A matrix alone cannot tell a scale of -100 from a half turn: the values set are kept while
  // the matrix is theirs, and both mirrored axes together place the square up and left.
  Asm a;
  a.Get("pad").S("_xscale").I(-100).A(Op::SetMember);
  Read(a, "xs", "pad", {"_xscale"});
  Read(a, "r", "pad", {"_rotation"});
  a.Get("pad").S("_yscale").I(-100).A(Op::SetMember);
  a.Get("pad").S("_rotation").I(0).A(Op::SetMember);
  Read(a, "ys", "pad", {"_yscale"});
  Read(a, "a", "pad", {"transform", "matrix", "a"});
  Read(a, "dd", "pad", {"transform", "matrix", "d"});
  auto player = LoadPadMovie(a);
  EXPECT_EQ(player->Variable("xs"), "-100");
  EXPECT_EQ(player->Variable("r"), "0");
  EXPECT_EQ(player->Variable("ys"), "-100");
  EXPECT_EQ(player->Variable("a"), "-1");
  EXPECT_EQ(player->Variable("dd"), "-1");
  const Bitmap frame = Rendered(*player);
  EXPECT_EQ(frame.At(25, 25), kRedPixel) << "mirrored both ways about (30, 30)";
  EXPECT_EQ(frame.At(35, 35), kWhitePixel);
}

// createTextField("f", 5, 20, 75, 40, 10) with a red border, below the pad; then `extra`.
std::unique_ptr<Player> LoadField(const std::function<void(Asm&)>& extra) {
  Asm a;
  a.I(10).I(40).I(75).I(20).I(5).S("f").I(6).Get("_root").S("createTextField");
  a.A(Op::CallMethod).Store(1);
  a.S("made").R(1).A(Op::TypeOf).A(Op::SetVariable);
  a.R(1).S("border").B(true).A(Op::SetMember);
  a.R(1).S("borderColor").I(0xFF0000).A(Op::SetMember);
  extra(a);
  return LoadPadMovie(a);
}

TEST(SwfScriptGeometry, CreateTextFieldMakesAFieldOfTheGivenBox) {
  auto player = LoadField([](Asm& a) {
    Read(a, "x", "f", {"_x"});
    Read(a, "w", "f", {"_width"});
  });
  EXPECT_EQ(player->Variable("made"), "object");
  EXPECT_EQ(player->Variable("x"), "20");
  EXPECT_EQ(player->Variable("w"), "40");
  const Bitmap frame = Rendered(*player);
  EXPECT_EQ(frame.At(20, 80), kRedPixel) << "left side";
  EXPECT_EQ(frame.At(60, 80), kRedPixel) << "right side, 40 pixels on";
  EXPECT_EQ(frame.At(40, 75), kRedPixel) << "top";
  EXPECT_EQ(frame.At(40, 85), kRedPixel) << "bottom, 10 pixels down";
  EXPECT_EQ(frame.At(40, 80), kWhitePixel) << "inside";
}

TEST(SwfScriptGeometry, WidthOfATextFieldSizesItsBoxNotItsScale) {
  auto player = LoadField([](Asm& a) {
    a.Get("f").S("_width").I(20).A(Op::SetMember);
    a.Get("f").S("_xscale").I(200).A(Op::SetMember);
    Read(a, "w", "f", {"_width"});
  });
  EXPECT_EQ(player->Variable("w"), "40");
  const Bitmap frame = Rendered(*player);
  EXPECT_EQ(frame.At(60, 80), kRedPixel) << "a 20-pixel box scaled twice";
  EXPECT_EQ(frame.At(40, 80), kWhitePixel);
}

TEST(SwfScriptGeometry, DeviceTextFieldsAreDrawnOnlyUpright) {
  struct Case {
    const char* what;
    double rotation;
    bool embedFonts;
    bool drawn;
  };
  const Case cases[] = {
      {"upright", 0, false, true},
      {"turned by a hair: drawn upright", 0.2, false, true},
      {"turned a quarter in a device font: not drawn", 90, false, false},
      {"turned a quarter with the movie's outlines", 90, true, true},
  };
  for (const Case& c : cases) {
    auto player = LoadField([&](Asm& a) {
      a.Get("f").S("_rotation").N(c.rotation).A(Op::SetMember);
      a.Get("f").S("embedFonts").B(c.embedFonts).A(Op::SetMember);
    });
    const Bitmap frame = Rendered(*player);
    // The box's top-left corner stays at (20, 75) under each turn.
    EXPECT_EQ(frame.At(20, 76) == kRedPixel, c.drawn) << c.what;
    if (c.drawn && !c.embedFonts) {
      EXPECT_EQ(frame.At(60, 80), kRedPixel) << c.what << ": the box keeps its width";
    }
  }
}

TEST(SwfScriptGeometry, TabMovesAFocusFrameThroughTheTabIndices) {
  // spot (tabIndex 1) then pad (2), then spot again: a yellow frame three pixels wide just
  // inside the focused one's box.
  constexpr int kTab = 18;
  constexpr Pixel kYellow = MakePixel(255, 255, 0);
  Asm a;
  a.Get("pad").S("tabIndex").I(2).A(Op::SetMember);
  a.Get("spot").S("tabIndex").I(1).A(Op::SetMember);
  auto player = LoadPadMovie(a);
  EXPECT_EQ(Rendered(*player).At(5, 10), kBluePixel) << "no focus before a key";
  player->KeyPressed(kTab);
  Bitmap frame = Rendered(*player);
  EXPECT_EQ(frame.At(5, 10), kYellow);
  EXPECT_EQ(frame.At(7, 10), kYellow);
  EXPECT_EQ(frame.At(8, 10), kBluePixel);
  EXPECT_EQ(frame.At(30, 50), kRedPixel);
  player->KeyPressed(kTab);
  frame = Rendered(*player);
  EXPECT_EQ(frame.At(30, 50), kYellow);
  EXPECT_EQ(frame.At(69, 50), kYellow);
  EXPECT_EQ(frame.At(5, 10), kBluePixel);
  player->KeyPressed(kTab);
  EXPECT_EQ(Rendered(*player).At(5, 10), kYellow) << "round again to the first";
}

TEST(SwfScriptGeometry, TabOrderFollowsPositionOrTheIndicesAsIntegers) {
  // pad lies at 30..70 below and right of spot (5..15) but under it in depth: the player's own
  // order goes by position, so spot comes first; indices, once any is set, go by their 32-bit
  // values (4294967295 is -1) and leave the others out. Each step names the clip a Tab
  // focuses, "" for none.
  constexpr int kTab = 18;
  constexpr Pixel kYellow = MakePixel(255, 255, 0);
  const auto set = [](Asm& a, const char* clip, const char* name, auto value) -> Asm& {
    a.Get(clip).S(name);
    if constexpr (std::is_same_v<decltype(value), bool>) {
      a.B(value);
    } else if constexpr (std::is_same_v<decltype(value), double>) {
      a.N(value);
    } else {
      a.Undef();
    }
    return a.A(Op::SetMember);
  };
  struct Case {
    const char* what;
    std::function<void(Asm&)> script;
    bool shift;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"tab-enabled, or a button handler's name even set to undefined: by position",
       [&](Asm& a) {
         set(a, "pad", "tabEnabled", true);
         set(a, "spot", "onRelease", nullptr);
       },
       false,
       {"spot", "pad", "spot"}},
      {"Shift goes backwards and round to the last",
       [&](Asm& a) {
         set(a, "pad", "tabEnabled", true);
         set(a, "spot", "tabEnabled", true);
       },
       true,
       {"pad", "spot", "pad"}},
      {"tabEnabled false leaves a clip with a handler out",
       [&](Asm& a) {
         set(a, "pad", "tabEnabled", true);
         set(a, "spot", "onRelease", nullptr);
         set(a, "spot", "tabEnabled", false);
       },
       false,
       {"pad", "pad"}},
      {"clips without handlers or tabEnabled are not in the order", [](Asm&) {}, false, {"", ""}},
      {"indices as 32-bit integers",
       [&](Asm& a) {
         set(a, "pad", "tabIndex", 4294967295.0);
         set(a, "spot", "tabIndex", 0.0);
       },
       false,
       {"pad", "spot", "pad"}},
      {"an index leaves the tab-enabled clips without one out",
       [&](Asm& a) {
         set(a, "pad", "tabIndex", 7.0);
         set(a, "spot", "tabEnabled", true);
       },
       false,
       {"pad", "pad"}},
      {"tabEnabled false leaves an indexed clip out",
       [&](Asm& a) {
         set(a, "pad", "tabIndex", 1.0);
         set(a, "spot", "tabIndex", 2.0);
         set(a, "spot", "tabEnabled", false);
       },
       false,
       {"pad", "pad"}},
  };
  for (const Case& c : cases) {
    Asm a;
    c.script(a);
    auto player = LoadPadMovie(a);
    player->ShiftKey(c.shift);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      player->KeyPressed(kTab);
      const Bitmap frame = Rendered(*player);
      const std::string focused = frame.At(5, 10) == kYellow    ? "spot"
                                  : frame.At(30, 50) == kYellow ? "pad"
                                                                : "";
      EXPECT_EQ(focused, c.steps[i]) << c.what << ", Tab " << i + 1;
    }
  }
}

}  // namespace
}  // namespace lumavant::swf::testing
