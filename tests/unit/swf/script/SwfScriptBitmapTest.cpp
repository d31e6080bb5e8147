// A script's BitmapData shown with attachBitmap, checked on the pictures drawn (and drawn again
// once the script paints into it), clips drawn into bitmaps with draw(), and a clip's filters
// and blendMode as scripts read them back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "swf/script/SwfScriptSupport.h"

namespace lumavant::swf::testing {
namespace {

using avm1::Op;
using avm1::test::Asm;

// A version 8 movie of 100 x 100 pixels with an empty sprite placed as "holder" at (20, 30),
// one frame for each script; the last one stops.
std::unique_ptr<Player> LoadHolderMovie(const std::vector<Asm>& scripts) {
  MovieWriter movie(8, 100, 100, 10);
  TagList empty;
  empty.ShowFrame();
  Placement holder = Placement::New(1, movie.DefineSprite(empty), Matrix::Translate(400, 600));
  holder.Name = "holder";
  movie.Timeline().Place(holder);
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    Asm script = scripts[i];
    if (i + 1 == scripts.size()) {
      script.A(Op::Stop);
    }
    movie.Timeline().DoAction(Code(script)).ShowFrame();
  }
  return LoadBytes(movie.Bytes());
}

// As LoadHolderMovie, with a sprite "art" at (60, 60) besides: a red square of 10 pixels at
// its origin and a sprite holding a blue one of 10 pixels to its right.
std::unique_ptr<Player> LoadArtMovie(const std::vector<Asm>& scripts) {
  MovieWriter movie(8, 100, 100, 10);
  TagList empty;
  empty.ShowFrame();
  Placement holder = Placement::New(1, movie.DefineSprite(empty), Matrix::Translate(400, 600));
  holder.Name = "holder";
  movie.Timeline().Place(holder);
  ShapeBuilder red, blue;
  red.Rectangle({0, 200, 0, 200}, red.SolidFill({255, 0, 0}));
  blue.Rectangle({0, 200, 0, 200}, blue.SolidFill({0, 0, 255}));
  TagList inner;
  inner.Place(Placement::New(1, movie.DefineShape(blue))).ShowFrame();
  TagList art;
  art.Place(Placement::New(1, movie.DefineShape(red)))
      .Place(Placement::New(2, movie.DefineSprite(inner), Matrix::Translate(200, 0)))
      .ShowFrame();
  Placement placed = Placement::New(2, movie.DefineSprite(art), Matrix::Translate(1200, 1200));
  placed.Name = "art";
  movie.Timeline().Place(placed);
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    Asm script = scripts[i];
    if (i + 1 == scripts.size()) {
      script.A(Op::Stop);
    }
    movie.Timeline().DoAction(Code(script)).ShowFrame();
  }
  return LoadBytes(movie.Bytes());
}

// new <package>.<type>(args...), left on the stack.
Asm& New(Asm& a, const std::string& package, const std::string& type,
         const std::vector<double>& args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    a.N(*it);
  }
  return a.I(std::int32_t(args.size())).Get("flash").Member(package).S(type).A(Op::NewMethod);
}

// <object>.<method>(args...) with the result dropped.
Asm& Call(Asm& a, const std::string& object, const std::string& method,
          const std::vector<double>& args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    a.N(*it);
  }
  return a.I(std::int32_t(args.size())).Get(object).S(method).A(Op::CallMethod).A(Op::Pop);
}

Bitmap Rendered(Player& player) {
  Bitmap frame(100, 100);
  player.Render(frame, Quality::Low);
  return frame;
}

TEST(SwfScriptBitmap, AttachedBitmapShowsItsPixelsAsTheyAreWhenDrawn) {
  Asm a;
  a.S("bmp");
  New(a, "display", "BitmapData", {20, 10, 0, 0xFF0000FF}).A(Op::SetVariable);
  // The left half green: x 0..9.
  a.S("box");
  New(a, "geom", "Rectangle", {0, 0, 10, 10}).A(Op::SetVariable);
  a.N(0xFF00FF00).Get("box").I(2).Get("bmp").S("fillRect").A(Op::CallMethod).A(Op::Pop);
  a.I(5).Get("bmp").I(2).Get("holder").S("attachBitmap").A(Op::CallMethod).A(Op::Pop);
  // Painting into the bitmap later shows on the next picture; disposing it hides it.
  Asm paint;
  Call(paint, "bmp", "setPixel", {2, 2, 0xFF0000});
  Asm dispose;
  Call(dispose, "bmp", "dispose", {});
  auto player = LoadHolderMovie({a, paint, dispose});
  Bitmap frame = Rendered(*player);
  EXPECT_EQ(frame.At(22, 32), MakePixel(0, 255, 0));
  EXPECT_EQ(frame.At(35, 35), MakePixel(0, 0, 255));
  EXPECT_EQ(frame.At(45, 35), MakePixel(255, 255, 255));  // past its 20 pixels
  EXPECT_EQ(frame.At(25, 45), MakePixel(255, 255, 255));  // below its 10

  player->StepFrame();
  frame = Rendered(*player);
  EXPECT_EQ(frame.At(22, 32), MakePixel(255, 0, 0));
  EXPECT_EQ(frame.At(23, 32), MakePixel(0, 255, 0));
  player->StepFrame();
  EXPECT_EQ(Rendered(*player).At(35, 35), MakePixel(255, 255, 255));
}

// bmp.draw(args...): each a variable's name, or "" for undefined, or a string in quotes.
Asm& DrawInto(Asm& a, const std::vector<std::string>& args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    if (it->empty()) {
      a.Undef();
    } else if ((*it)[0] == '"') {
      a.S(it->substr(1, it->size() - 2));
    } else {
      a.Get(*it);
    }
  }
  return a.I(std::int32_t(args.size())).Get("bmp").S("draw").A(Op::CallMethod).A(Op::Pop);
}

// A white bitmap of 30 x 30 shown by holder at (20, 30), art drawn into it as the script says.
Bitmap DrawnArt(const std::function<void(Asm&)>& draw) {
  Asm a;
  a.S("bmp");
  New(a, "display", "BitmapData", {30, 30, 0, 0xFFFFFFFF}).A(Op::SetVariable);
  draw(a);
  a.I(5).Get("bmp").I(2).Get("holder").S("attachBitmap").A(Op::CallMethod).A(Op::Pop);
  auto player = LoadArtMovie({a});
  return Rendered(*player);
}

// The picture's pixel at (x, y) of the bitmap shown by holder.
Pixel InBitmap(const Bitmap& frame, int x, int y) {
  return frame.At(20 + x, 30 + y);
}

TEST(SwfScriptBitmap, DrawPutsAClipsContentAtTheBitmapsOriginNotWhereTheClipStands) {
  const Bitmap frame = DrawnArt([](Asm& a) { DrawInto(a, {"art"}); });
  EXPECT_EQ(InBitmap(frame, 5, 5), MakePixel(255, 0, 0));
  EXPECT_EQ(InBitmap(frame, 15, 5), MakePixel(0, 0, 255));  // the child sprite, moved by its place
  EXPECT_EQ(InBitmap(frame, 25, 5), MakePixel(255, 255, 255));
  EXPECT_EQ(InBitmap(frame, 5, 15), MakePixel(255, 255, 255));
  // The clip itself still stands at (60, 60).
  EXPECT_EQ(frame.At(65, 65), MakePixel(255, 0, 0));
}

TEST(SwfScriptBitmap, DrawAppliesMatrixColourTransformBlendModeAndClipRectangle) {
  struct Case {
    const char* name;
    std::function<void(Asm&)> draw;
    std::vector<std::pair<std::pair<int, int>, Pixel>> expected;
  };
  const Pixel white = MakePixel(255, 255, 255), red = MakePixel(255, 0, 0),
              blue = MakePixel(0, 0, 255);
  const std::vector<Case> cases = {
      {"moved and doubled",
       [](Asm& a) {
         a.S("m");
         New(a, "geom", "Matrix", {2, 0, 0, 2, 4, 6}).A(Op::SetVariable);
         DrawInto(a, {"art", "m"});
       },
       {{{3, 8}, white}, {{5, 5}, white}, {{5, 8}, red}, {{22, 24}, red}, {{25, 10}, blue}}},
      {"colour transformed",
       [](Asm& a) {
         a.S("ct");
         New(a, "geom", "ColorTransform", {0, 1, 1, 1, 0, 128, 0, 0}).A(Op::SetVariable);
         DrawInto(a, {"art", "", "ct"});
       },
       {{{5, 5}, MakePixel(0, 128, 0)}, {{15, 5}, MakePixel(0, 128, 255)}}},
      {"difference over white",
       [](Asm& a) {
         DrawInto(a, {"art", "", "", "\"difference\""});
       },
       {{{5, 5}, MakePixel(0, 255, 255)}, {{15, 5}, MakePixel(255, 255, 0)}, {{25, 5}, white}}},
      {"within a clip rectangle",
       [](Asm& a) {
         a.S("r");
         New(a, "geom", "Rectangle", {3, 2, 10, 4}).A(Op::SetVariable);
         DrawInto(a, {"art", "", "", "", "r"});
       },
       {{{2, 3}, white},
        {{3, 3}, red},
        {{12, 3}, blue},
        {{13, 3}, white},
        {{5, 1}, white},
        {{5, 5}, red},
        {{5, 6}, white}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap frame = DrawnArt(c.draw);
    for (const auto& [at, pixel] : c.expected) {
      EXPECT_EQ(InBitmap(frame, at.first, at.second), pixel) << at.first << "," << at.second;
    }
  }
}

// A screen saver's trails: a clip showing the bitmap is drawn into that same bitmap, moved,
// frame after frame, so the pixels it held spread.
TEST(SwfScriptBitmap, ClipShowingTheBitmapDrawsItIntoItselfAsTrails) {
  Asm a;
  a.S("bmp");
  New(a, "display", "BitmapData", {30, 30, 0, 0xFFFFFFFF}).A(Op::SetVariable);
  Call(a, "bmp", "setPixel", {0, 0, 0xFF0000});
  a.I(5).Get("bmp").I(2).Get("holder").S("attachBitmap").A(Op::CallMethod).A(Op::Pop);
  a.S("m");
  New(a, "geom", "Matrix", {1, 0, 0, 1, 1, 1}).A(Op::SetVariable);
  Asm step;
  DrawInto(step, {"holder", "m"});
  auto player = LoadHolderMovie({a, step, step});
  EXPECT_EQ(Rendered(*player).At(21, 31), MakePixel(255, 255, 255));
  player->StepFrame();
  player->StepFrame();
  const Bitmap frame = Rendered(*player);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(InBitmap(frame, i, i), MakePixel(255, 0, 0)) << i;
  }
  EXPECT_EQ(InBitmap(frame, 3, 3), MakePixel(255, 255, 255));
  EXPECT_EQ(InBitmap(frame, 1, 0), MakePixel(255, 255, 255));
}

// Drawn into a transparent bitmap, what the clip leaves uncovered stays transparent and what it
// covers takes its colour whole; _root draws the stage's display list.
TEST(SwfScriptBitmap, DrawIntoATransparentBitmapKeepsUncoveredPixelsClear) {
  Asm a;
  a.S("bmp");
  New(a, "display", "BitmapData", {100, 100, 1, 0}).A(Op::SetVariable);
  DrawInto(a, {"_root"});
  a.S("onRed").N(65).N(65).I(2).Get("bmp").S("getPixel32").A(Op::CallMethod).A(Op::SetVariable);
  a.S("onBlue").N(65).N(75).I(2).Get("bmp").S("getPixel32").A(Op::CallMethod).A(Op::SetVariable);
  a.S("clear").N(5).N(5).I(2).Get("bmp").S("getPixel32").A(Op::CallMethod).A(Op::SetVariable);
  auto player = LoadArtMovie({a});
  EXPECT_EQ(player->Variable("onRed"), "-65536");  // 0xFFFF0000 as a signed int
  EXPECT_EQ(player->Variable("onBlue"), "-16776961");
  EXPECT_EQ(player->Variable("clear"), "0");
}

// Frames that change only where the script paints are drawn again in parts, and those parts
// must hold the bitmap's pixels that changed.
TEST(SwfScriptBitmap, BitmapPaintedFrameByFrameIsRedrawnWhereItChanged) {
  Asm a;
  a.S("bmp");
  New(a, "display", "BitmapData", {20, 10, 0, 0xFF0000FF}).A(Op::SetVariable);
  a.I(5).Get("bmp").I(2).Get("holder").S("attachBitmap").A(Op::CallMethod).A(Op::Pop);
  std::vector<Asm> scripts = {a};
  for (int x = 2; x <= 14; x += 4) {
    Asm paint;
    Call(paint, "bmp", "setPixel", {double(x), 5, 0xFF0000});
    scripts.push_back(paint);
  }
  auto player = LoadHolderMovie(scripts);
  Bitmap frame(100, 100);
  player->Render(frame, Quality::Low);
  long long fewest = 100 * 100;
  for (int x = 2; x <= 14; x += 4) {
    SCOPED_TRACE(x);
    player->StepFrame();
    player->Render(frame, Quality::Low);
    fewest = std::min(fewest, player->LastRedrawnPixels());
    EXPECT_EQ(frame.At(20 + x, 35), MakePixel(255, 0, 0));
    EXPECT_EQ(frame.At(21 + x, 35), MakePixel(0, 0, 255));
  }
  EXPECT_LT(fewest, 100 * 100 / 4);  // the last frames were drawn in parts
}

// <name> = bmp.getPixel32(x, y)
Asm& ReadPixel(Asm& a, const std::string& name, int x, int y) {
  return a.S(name).N(y).N(x).I(2).Get("bmp").S("getPixel32").A(Op::CallMethod).A(Op::SetVariable);
}

std::uint32_t PixelVariable(Player& player, const std::string& name) {
  return std::uint32_t(std::int64_t(std::stod(player.Variable(name))));
}

TEST(SwfScriptBitmap, ApplyFilterWritesTheFilteredSourceRectangleAtTheDestinationPoint) {
  Asm a;
  a.S("bmp");
  New(a, "display", "BitmapData", {20, 10, 0, 0xFFFF0000}).A(Op::SetVariable);
  // Red and blue swapped.
  const std::vector<double> swap = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  a.S("swap");
  for (auto it = swap.rbegin(); it != swap.rend(); ++it) {
    a.N(*it);
  }
  a.I(20).A(Op::InitArray).I(1).Get("flash").Member("filters").S("ColorMatrixFilter");
  a.A(Op::NewMethod).A(Op::SetVariable);
  a.S("r");
  New(a, "geom", "Rectangle", {0, 0, 5, 5}).A(Op::SetVariable);
  a.S("p");
  New(a, "geom", "Point", {10, 2}).A(Op::SetVariable);
  a.S("result").Get("swap").Get("p").Get("r").Get("bmp").I(4).Get("bmp").S("applyFilter");
  a.A(Op::CallMethod).A(Op::SetVariable);
  ReadPixel(a, "inside", 10, 2);
  ReadPixel(a, "corner", 14, 6);
  ReadPixel(a, "left", 9, 2);
  ReadPixel(a, "right", 15, 2);
  ReadPixel(a, "below", 10, 7);
  ReadPixel(a, "source", 0, 0);
  auto player = LoadHolderMovie({a});
  EXPECT_EQ(player->Variable("result"), "0");
  EXPECT_EQ(PixelVariable(*player, "inside"), 0xFF0000FFu);
  EXPECT_EQ(PixelVariable(*player, "corner"), 0xFF0000FFu);
  for (const char* outside : {"left", "right", "below", "source"}) {
    EXPECT_EQ(PixelVariable(*player, outside), 0xFFFF0000u) << outside;
  }
}

// A blur of one white pixel onto itself spreads it within the rectangle and nowhere past it.
TEST(SwfScriptBitmap, ApplyFilterBlursWithinTheRectangleOnly) {
  Asm a;
  a.S("bmp");
  New(a, "display", "BitmapData", {21, 21, 1, 0}).A(Op::SetVariable);
  Call(a, "bmp", "setPixel32", {10, 10, 0xFFFFFFFF});
  a.S("blur");
  New(a, "filters", "BlurFilter", {4, 4, 1}).A(Op::SetVariable);
  a.S("r");
  New(a, "geom", "Rectangle", {0, 0, 21, 11}).A(Op::SetVariable);
  a.S("p");
  New(a, "geom", "Point", {0, 0}).A(Op::SetVariable);
  a.Get("blur").Get("p").Get("r").Get("bmp").I(4).Get("bmp").S("applyFilter");
  a.A(Op::CallMethod).A(Op::Pop);
  ReadPixel(a, "centre", 10, 10);
  ReadPixel(a, "beside", 11, 10);
  ReadPixel(a, "above", 10, 9);
  ReadPixel(a, "far", 16, 10);
  ReadPixel(a, "pastRect", 10, 11);
  auto player = LoadHolderMovie({a});
  const auto alpha = [&](const char* name) { return PixelVariable(*player, name) >> 24; };
  EXPECT_GT(alpha("centre"), 0u);
  EXPECT_LT(alpha("centre"), 255u);
  EXPECT_GT(alpha("beside"), 0u);
  EXPECT_GT(alpha("above"), 0u);
  EXPECT_EQ(alpha("far"), 0u);
  EXPECT_EQ(alpha("pastRect"), 0u);
}

// threshold compares the pixels as kept (premultiplied): a faint pixel's red of 0x34 at alpha
// 0x12 is kept as 0x03, below 0x33. An operation it does not know compares as "<".
TEST(SwfScriptBitmap, ThresholdComparesPremultipliedPixels) {
  Asm a;
  a.S("bmp");
  New(a, "display", "BitmapData", {2, 1, 1, 0x12345678}).A(Op::SetVariable);
  a.S("r");
  New(a, "geom", "Rectangle", {0, 0, 1, 1}).A(Op::SetVariable);
  a.S("p");
  New(a, "geom", "Point", {1, 0}).A(Op::SetVariable);
  for (const char* op : {"<", ">=", ""}) {
    a.S(std::string("count") + op).B(false).N(0x00FF0000).N(0xAAAAAAAA).N(0x33333333);
    if (*op) {
      a.S(op);
    } else {
      a.Null();
    }
    a.Get("p").Get("r").Get("bmp").I(8).Get("bmp").S("threshold").A(Op::CallMethod);
    a.A(Op::SetVariable);
  }
  auto player = LoadHolderMovie({a});
  EXPECT_EQ(player->Variable("count<"), "1");
  EXPECT_EQ(player->Variable("count>="), "0");
  EXPECT_EQ(player->Variable("count"), "1");
}

TEST(SwfScriptBitmap, FiltersAndBlendModeReadBackAsCopies) {
  Asm a;
  a.S("blur");
  New(a, "filters", "BlurFilter", {300, 2.5, 20}).A(Op::SetVariable);
  a.S("list").Get("blur").I(1).A(Op::InitArray).A(Op::SetVariable);
  a.Get("holder").S("filters").Get("list").A(Op::SetMember);
  // Changing the filter after setting it changes nothing on the clip.
  a.Get("blur").S("blurY").N(9).A(Op::SetMember);
  a.S("count").Get("holder").Member("filters").Member("length").A(Op::SetVariable);
  a.S("blurX")
      .Get("holder")
      .Member("filters")
      .I(0)
      .A(Op::GetMember)
      .Member("blurX")
      .A(Op::SetVariable);
  a.S("blurY")
      .Get("holder")
      .Member("filters")
      .I(0)
      .A(Op::GetMember)
      .Member("blurY")
      .A(Op::SetVariable);
  a.S("quality")
      .Get("holder")
      .Member("filters")
      .I(0)
      .A(Op::GetMember)
      .Member("quality")
      .A(Op::SetVariable);
  a.S("same")
      .Get("holder")
      .Member("filters")
      .I(0)
      .A(Op::GetMember)
      .Get("blur")
      .A(Op::StrictEquals)
      .A(Op::SetVariable);
  a.Get("holder").S("blendMode").S("multiply").A(Op::SetMember);
  a.S("named").Get("holder").Member("blendMode").A(Op::SetVariable);
  a.Get("holder").S("blendMode").N(9).A(Op::SetMember);  // by number: subtract
  a.S("numbered").Get("holder").Member("blendMode").A(Op::SetVariable);
  a.Get("holder").S("blendMode").S("nonsense").A(Op::SetMember);  // kept as it was
  a.S("kept").Get("holder").Member("blendMode").A(Op::SetVariable);
  auto player = LoadHolderMovie({a});
  EXPECT_EQ(player->Variable("count"), "1");
  EXPECT_EQ(player->Variable("blurX"), "255");  // clamped
  EXPECT_EQ(player->Variable("blurY"), "2.5");
  EXPECT_EQ(player->Variable("quality"), "15");
  EXPECT_EQ(player->Variable("same"), "false");
  EXPECT_EQ(player->Variable("named"), "multiply");
  EXPECT_EQ(player->Variable("numbered"), "subtract");
  EXPECT_EQ(player->Variable("kept"), "subtract");
}

// The displacement filter's mapPoint set from objects, read back as "x,y".
TEST(SwfScriptBitmap, DisplacementMapPointIsTakenWholeAsIntegers) {
  const std::vector<std::pair<std::string, std::function<void(Asm&)>>> cases = {
      {"1,2", [](Asm& a) { a.S("x").N(1.9).S("y").N(2).I(2).A(Op::InitObject); }},
      {"0,0", [](Asm& a) { a.S("x").N(1).I(1).A(Op::InitObject); }},  // no y: no point
      {"-2147483648,3",
       [](Asm& a) { a.S("x").N(std::nan("")).S("y").N(3).I(2).A(Op::InitObject); }},
      {"5,-2147483648", [](Asm& a) { a.S("x").N(5).S("y").N(3e9).I(2).A(Op::InitObject); }},
      {"0,0", [](Asm& a) { a.B(true); }},
  };
  for (const auto& [expected, point] : cases) {
    Asm a;
    a.S("f");
    New(a, "filters", "DisplacementMapFilter", {}).A(Op::SetVariable);
    a.Get("f").S("mapPoint").S("x").N(7).S("y").N(7).I(2).A(Op::InitObject).A(Op::SetMember);
    a.Get("f").S("mapPoint");
    point(a);
    a.A(Op::SetMember);
    a.S("p").Get("f").Member("mapPoint").A(Op::SetVariable);
    a.S("result").Get("p").Member("x").S(",").A(Op::Add2).Get("p").Member("y").A(Op::Add2);
    a.A(Op::SetVariable);
    auto player = LoadHolderMovie({a});
    EXPECT_EQ(player->Variable("result"), expected);
  }
}

// A coordinate whose valueOf throws: the point is still set, with that coordinate as NaN makes
// it, and the first throw reaches the script's catch.
TEST(SwfScriptBitmap, DisplacementMapPointSetsThePointBeforeItsThrowGoesOn) {
  const auto thrower = [](Asm& a, const std::string& name, const std::string& message) {
    a.S(name).I(0).A(Op::InitObject).A(Op::SetVariable);
    a.Get(name).S("valueOf").Function("", {}, Asm().S(message).A(Op::Throw)).A(Op::SetMember);
  };
  Asm a;
  thrower(a, "bad", "first");
  thrower(a, "worse", "second");
  a.S("f");
  New(a, "filters", "DisplacementMapFilter", {}).A(Op::SetVariable);
  a.Try(Asm()
            .Get("f")
            .S("mapPoint")
            .S("x")
            .Get("bad")
            .S("y")
            .Get("worse")
            .I(2)
            .A(Op::InitObject)
            .A(Op::SetMember)
            .S("caught")
            .S("nothing")
            .A(Op::SetVariable),
        "e", Asm().S("caught").Get("e").A(Op::SetVariable), false, Asm());
  a.S("p").Get("f").Member("mapPoint").A(Op::SetVariable);
  a.S("result").Get("p").Member("x").S(",").A(Op::Add2).Get("p").Member("y").A(Op::Add2);
  a.A(Op::SetVariable);
  auto player = LoadHolderMovie({a});
  EXPECT_EQ(player->Variable("caught"), "first");
  EXPECT_EQ(player->Variable("result"), "-2147483648,-2147483648");
}

TEST(SwfScriptBitmap, FilterAlphaIsCutToA255thAndASecondConstructionChangesNothing) {
  Asm a;
  a.S("glow");
  New(a, "filters", "GlowFilter", {0xFF0000, 0.5}).A(Op::SetVariable);
  a.S("alpha").Get("glow").Member("alpha").A(Op::SetVariable);
  // The constructor called again on the made filter, as a subclass's second super() does.
  a.N(30).Get("glow").I(2).Get("flash").Member("filters").Member("GlowFilter");
  a.S("call").A(Op::CallMethod).A(Op::Pop);
  a.S("color").Get("glow").Member("color").A(Op::SetVariable);
  auto player = LoadHolderMovie({a});
  EXPECT_EQ(player->Variable("alpha"), "0.498039215686275");
  EXPECT_EQ(player->Variable("color"), "16711680");
}

// name = bmp.getPixel32(x, y) as "0x..." text is awkward in scripts: the pixel is kept as a
// number and compared in C++.
void ReadPixel(Asm& a, const std::string& name, const std::string& bitmap, int x, int y) {
  a.S(name).N(y).N(x).I(2).Get(bitmap).S("getPixel32").A(Op::CallMethod).A(Op::SetVariable);
}

std::uint32_t PixelOf(Player& player, const std::string& name) {
  return std::uint32_t(std::stoll(player.Variable(name)) & 0xFFFFFFFF);
}

// threshold with copySource into an opaque bitmap: the colour goes in premultiplied and the
// source's pixels as the source keeps them, alpha and all, and are read back so.
TEST(SwfScriptBitmap, ThresholdWritesPremultipliedPixelsEvenIntoAnOpaqueBitmap) {
  Asm a;
  a.S("src");
  New(a, "display", "BitmapData", {2, 1, 1, 0x12345678}).A(Op::SetVariable);
  Call(a, "src", "setPixel32", {1, 0, 0xFF000000});
  a.S("dst");
  New(a, "display", "BitmapData", {2, 1, 0, 0xFFBBCCDD}).A(Op::SetVariable);
  a.S("r");
  New(a, "geom", "Rectangle", {0, 0, 2, 1}).A(Op::SetVariable);
  a.S("p");
  New(a, "geom", "Point", {0, 0}).A(Op::SetVariable);
  // Pixels of alpha 0xFF pass "==" and take the colour; the other is copied.
  a.S("count").B(true).N(0xFF000000).N(0xAAAAAAAA).N(0xFF000000).S("==");
  a.Get("p").Get("r").Get("src").I(8).Get("dst").S("threshold").A(Op::CallMethod);
  a.A(Op::SetVariable);
  ReadPixel(a, "copied", "dst", 0, 0);
  ReadPixel(a, "coloured", "dst", 1, 0);
  auto player = LoadHolderMovie({a});
  EXPECT_EQ(player->Variable("count"), "1");
  EXPECT_EQ(PixelOf(*player, "copied"), 0x12040608u);
  EXPECT_EQ(PixelOf(*player, "coloured"), 0xAA717171u);
}

// noise on an opaque bitmap draws no alpha, so each value of the sequence is one pixel's grey;
// a transparent one draws grey then alpha for each pixel.
TEST(SwfScriptBitmap, NoiseDrawsAlphaOnlyForTransparentBitmaps) {
  Asm a;
  for (const char* name : {"opaque", "clear"}) {
    a.S(name);
    New(a, "display", "BitmapData", {2, 1, std::string(name) == "clear" ? 1.0 : 0.0, 0})
        .A(Op::SetVariable);
    Call(a, name, "noise", {7, 0, 255, 15, 1});
    ReadPixel(a, std::string(name) + "0", name, 0, 0);
    ReadPixel(a, std::string(name) + "1", name, 1, 0);
  }
  auto player = LoadHolderMovie({a});
  const std::uint32_t grey0 = PixelOf(*player, "opaque0"), grey1 = PixelOf(*player, "opaque1");
  EXPECT_EQ(grey0 >> 24, 0xFFu);
  const std::uint32_t clear0 = PixelOf(*player, "clear0");
  // The transparent bitmap's first pixel: the first value its grey, the second its alpha.
  EXPECT_EQ(clear0 >> 24, grey1 & 0xFF);
  const std::uint32_t alpha = clear0 >> 24, grey = grey0 & 0xFF;
  const std::uint32_t kept = (grey * alpha + 128) >> 8;
  const std::uint32_t shown =
      alpha ? std::min<std::uint32_t>(255, (kept * 255 + (alpha - 1) / 2) / alpha) : 0;
  EXPECT_EQ(clear0 & 0xFF, shown);
}

TEST(SwfScriptBitmap, HitTestTakesSignedThresholdsAndASecondBitmapAtTheOrigin) {
  Asm a;
  a.S("bmp");
  New(a, "display", "BitmapData", {3, 3, 1, 0x80FFFFFF}).A(Op::SetVariable);
  a.S("other");
  New(a, "display", "BitmapData", {3, 3, 1, 0x12345678}).A(Op::SetVariable);
  a.S("p");
  New(a, "geom", "Point", {1, 1}).A(Op::SetVariable);
  // hitTest(p, threshold, p): a negative threshold any alpha reaches.
  a.S("negative").Get("p").N(-1).Get("p").I(3).Get("bmp").S("hitTest").A(Op::CallMethod);
  a.A(Op::SetVariable);
  a.S("high").Get("p").N(0x1FF).Get("p").I(3).Get("bmp").S("hitTest").A(Op::CallMethod);
  a.A(Op::SetVariable);
  // hitTest(p, 100, other): the other bitmap at (0, 0), its threshold 1.
  a.S("bitmap").Get("other").N(100).Get("p").I(3).Get("bmp").S("hitTest").A(Op::CallMethod);
  a.A(Op::SetVariable);
  a.S("strict").N(0x13).Get("p").Get("other").N(100).Get("p").I(5).Get("bmp").S("hitTest");
  a.A(Op::CallMethod).A(Op::SetVariable);
  auto player = LoadHolderMovie({a});
  EXPECT_EQ(player->Variable("negative"), "true");
  EXPECT_EQ(player->Variable("high"), "false");
  EXPECT_EQ(player->Variable("bitmap"), "true");
  EXPECT_EQ(player->Variable("strict"), "false") << "alpha 0x12 is below 0x13";
}

// pixelDissolve of a bitmap into itself, fed back its own seed: the first call fills the seed's
// pixel and numPixels more, each later one numPixels new ones, until the area is full; only the
// area inside both bitmaps is written.
TEST(SwfScriptBitmap, PixelDissolveVisitsEachPixelOfTheAreaOnceBeforeAnyAgain) {
  constexpr int kWidth = 5, kHeight = 4, kRounds = 8;
  Asm a;
  a.S("bmp");
  New(a, "display", "BitmapData", {kWidth, kHeight, 0, 0xFFCCCCCC}).A(Op::SetVariable);
  a.S("r");
  // 3 x 4 of it inside, which the part left of the source moves to x = 1 as copyPixels does.
  New(a, "geom", "Rectangle", {-1, 0, 4, 9}).A(Op::SetVariable);
  a.S("p");
  New(a, "geom", "Point", {0, 0}).A(Op::SetVariable);
  a.S("seed").I(0).A(Op::SetVariable);
  for (int round = 1; round <= kRounds; ++round) {
    a.S("seed").N(0xFFFF0000).N(2).Get("seed").Get("p").Get("r").Get("bmp").I(6).Get("bmp");
    a.S("pixelDissolve").A(Op::CallMethod).A(Op::SetVariable);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        ReadPixel(a,
                  "p" + std::to_string(round) + "_" + std::to_string(x) + "_" + std::to_string(y),
                  "bmp", x, y);
  }
  a.S("missing").Get("p").Get("r").Null().I(3).Get("bmp").S("pixelDissolve").A(Op::CallMethod);
  a.A(Op::SetVariable);
  auto player = LoadHolderMovie({a});
  for (int round = 1; round <= kRounds; ++round) {
    int red = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t pixel =
            PixelOf(*player, "p" + std::to_string(round) + "_" + std::to_string(x) + "_" +
                                 std::to_string(y));
        if (pixel == 0xFFFF0000u) {
          ++red;
          EXPECT_TRUE(x >= 1 && x <= 3) << "outside the area at " << x;
        }
      }
    EXPECT_EQ(red, std::min(12, 1 + 2 * round)) << "round " << round;
  }
  EXPECT_EQ(player->Variable("missing"), "-1");
}

TEST(SwfScriptBitmap, AnAttachedBitmapGivesTheClipItsSize) {
  Asm a;
  a.S("bmp");
  New(a, "display", "BitmapData", {10, 6}).A(Op::SetVariable);
  a.B(false).I(1).Get("bmp").I(3).Get("holder").S("attachBitmap").A(Op::CallMethod).A(Op::Pop);
  a.Get("holder").S("_xscale").I(200).A(Op::SetMember);
  a.S("width").Get("holder").Member("_width").A(Op::SetVariable);
  a.S("height").Get("holder").Member("_height").A(Op::SetVariable);
  Call(a, "bmp", "dispose", {});
  a.S("gone").Get("holder").Member("_width").A(Op::SetVariable);
  auto player = LoadHolderMovie({a});
  EXPECT_EQ(player->Variable("width"), "20");
  EXPECT_EQ(player->Variable("height"), "6");
  EXPECT_EQ(player->Variable("gone"), "0") << "a disposed bitmap covers nothing";
}

}  // namespace
}  // namespace lumavant::swf::testing
