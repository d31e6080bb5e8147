// The player's drawing on small movies written here: fills on both sides of an edge, morphs,
// clip-depth masks, sprites with their own timelines, looping, scaling and quality.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "swf/SwfTestSupport.h"

namespace lumavant::swf {
namespace {

using testing::LoadBytes;
using testing::MovieBytes;

constexpr Rgba kRed{255, 0, 0};
constexpr Rgba kBlue{0, 0, 255};
constexpr Rgba kGreen{0, 255, 0};
constexpr Pixel kRedPixel = MakePixel(255, 0, 0);
constexpr Pixel kBluePixel = MakePixel(0, 0, 255);
constexpr Pixel kGreenPixel = MakePixel(0, 255, 0);
constexpr Pixel kWhitePixel = MakePixel(255, 255, 255);

constexpr int kPx = 20;  // twips per pixel

Bitmap Render(Player& player, int width, int height, Quality quality = Quality::Low) {
  Bitmap target(width, height);
  player.Render(target, quality);
  return target;
}

std::string Hex(Pixel p) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", p);
  return text;
}

void PlaceAt(TagList& tags, std::uint16_t depth, std::uint16_t id, int x = 0, int y = 0,
             std::optional<std::uint16_t> clipDepth = std::nullopt,
             std::optional<std::uint16_t> ratio = std::nullopt) {
  Placement p = Placement::New(depth, id, Matrix::Translate(x * kPx, y * kPx));
  p.ClipDepth = clipDepth;
  p.Ratio = ratio;
  tags.Place(p);
}

// A shape of solid-filled rectangles (in twips) drawn in the order given.
ShapeBuilder Rectangles(std::initializer_list<std::pair<TwipRect, Rgba>> rects) {
  ShapeBuilder shape;
  for (const auto& [r, color] : rects) {
    shape.Rectangle(r, shape.SolidFill(color));
  }
  return shape;
}

TEST(SwfShapes, FillsOnBothSidesOfAnEdgeAndHoles) {
  // A red square 0..40 whose middle 10..30 is blue (its edges have blue on one side and red on
  // the other), and beside it a red square 50..90 with a hole 60..80 (red on one side, none on
  // the other).
  ShapeBuilder shape;
  const int red = shape.SolidFill(kRed), blue = shape.SolidFill(kBlue);
  shape.Rectangle({0, 40 * kPx, 0, 40 * kPx}, red, 0);
  shape.Rectangle({10 * kPx, 30 * kPx, 10 * kPx, 30 * kPx}, blue, red);
  shape.Rectangle({50 * kPx, 90 * kPx, 0, 40 * kPx}, red, 0);
  shape.Rectangle({60 * kPx, 80 * kPx, 10 * kPx, 30 * kPx}, 0, red);
  TagList tags;
  tags.DefineShape(1, shape);
  PlaceAt(tags, 1, 1);
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(100, 50, 12, 1, tags));
  const Bitmap b = Render(*player, 100, 50);
  const struct {
    int X, Y;
    Pixel Expected;
  } probes[] = {{5, 5, kRedPixel},     {20, 20, kBluePixel},  {10, 20, kBluePixel},
                {9, 20, kRedPixel},    {29, 20, kBluePixel},  {30, 20, kRedPixel},
                {39, 39, kRedPixel},   {40, 20, kWhitePixel}, {55, 5, kRedPixel},
                {70, 20, kWhitePixel}, {59, 20, kRedPixel},   {95, 45, kWhitePixel}};
  for (const auto& probe : probes) {
    EXPECT_EQ(Hex(b.At(probe.X, probe.Y)), Hex(probe.Expected)) << probe.X << "," << probe.Y;
  }
}

TEST(SwfShapes, MorphDrawsItsShapeAtTheRatio) {
  // From a red square at 0..20 to a blue one at 40..60 (pixels, both 20 high).
  ShapeBuilder start;
  start.Rectangle({0, 20 * kPx, 0, 20 * kPx}, 1, 0);  // the morph's fill 1
  ShapeBuilder end;
  end.MoveTo(40 * kPx, 0)
      .LineTo(60 * kPx, 0)
      .LineTo(60 * kPx, 20 * kPx)
      .LineTo(40 * kPx, 20 * kPx)
      .LineTo(40 * kPx, 0);
  const struct {
    int Ratio;
    int Left;  // where the square starts, in pixels
    Pixel Color;
  } cases[] = {{0, 0, kRedPixel}, {32768, 20, MakePixel(127, 0, 128)}, {65535, 40, kBluePixel}};
  for (const auto& c : cases) {
    TagList tags;
    tags.DefineMorphShape(1, {{kRed, kBlue}}, start, end);
    PlaceAt(tags, 1, 1, 0, 0, std::nullopt, std::uint16_t(c.Ratio));
    tags.ShowFrame();
    auto player = LoadBytes(MovieBytes(80, 20, 12, 1, tags));
    const Bitmap b = Render(*player, 80, 20);
    const Pixel inside = b.At(c.Left + 10, 10);
    EXPECT_LE(std::abs(PixelRed(inside) - PixelRed(c.Color)), 1) << c.Ratio;
    EXPECT_LE(std::abs(PixelBlue(inside) - PixelBlue(c.Color)), 1) << c.Ratio;
    EXPECT_EQ(PixelGreen(inside), 0) << c.Ratio;
    EXPECT_EQ(b.At(c.Left + 19, 10), inside) << c.Ratio;
    EXPECT_EQ(b.At(c.Left + 20, 10), kWhitePixel) << c.Ratio;
    if (c.Left > 0) {
      EXPECT_EQ(b.At(c.Left - 1, 10), kWhitePixel) << c.Ratio;
    }
  }
}

TEST(SwfDisplayList, ClipDepthMasksTheDepthsUpToIt) {
  const ShapeBuilder mask =
      Rectangles({{{0, 50 * kPx, 0, 100 * kPx}, kRed}});  // the mask's own colour never shows
  const ShapeBuilder green = Rectangles({{{0, 100 * kPx, 0, 50 * kPx}, kGreen}});
  const ShapeBuilder blue = Rectangles({{{0, 100 * kPx, 50 * kPx, 100 * kPx}, kBlue}});
  TagList tags;
  tags.DefineShape(1, mask);
  tags.DefineShape(2, green);
  tags.DefineShape(3, blue);
  PlaceAt(tags, 1, 1, 0, 0, 2);  // masks depth 2 only
  PlaceAt(tags, 2, 2);
  PlaceAt(tags, 3, 3);
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(100, 100, 12, 1, tags));
  for (Quality q : {Quality::Low, Quality::High}) {
    const Bitmap b = Render(*player, 100, 100, q);
    EXPECT_EQ(Hex(b.At(10, 10)), Hex(kGreenPixel)) << "inside the mask";
    EXPECT_EQ(Hex(b.At(49, 10)), Hex(kGreenPixel));
    EXPECT_EQ(Hex(b.At(60, 10)), Hex(kWhitePixel)) << "outside the mask";
    EXPECT_EQ(Hex(b.At(10, 80)), Hex(kBluePixel)) << "above the clip depth";
    EXPECT_EQ(Hex(b.At(80, 80)), Hex(kBluePixel)) << "above the clip depth";
  }
}

TEST(SwfDisplayList, AMaskLeavesNothingBehindForTheNextMaskOrFrame) {
  // Depth 1 masks a green band with the whole stage; depth 3 masks a blue band with two small
  // squares in opposite corners, whose box spans the middle that the first mask covered.
  // Frame 2 moves the first mask to the right half.
  const ShapeBuilder whole = Rectangles({{{0, 100 * kPx, 0, 100 * kPx}, kRed}});
  const ShapeBuilder corners = Rectangles(
      {{{0, 10 * kPx, 0, 10 * kPx}, kRed}, {{90 * kPx, 100 * kPx, 90 * kPx, 100 * kPx}, kRed}});
  const ShapeBuilder green = Rectangles({{{0, 100 * kPx, 0, 40 * kPx}, kGreen}});
  const ShapeBuilder blue = Rectangles({{{0, 100 * kPx, 0, 100 * kPx}, kBlue}});
  TagList tags;
  tags.DefineShape(1, whole).DefineShape(2, corners).DefineShape(3, green).DefineShape(4, blue);
  PlaceAt(tags, 1, 1, 0, 0, 2);
  PlaceAt(tags, 2, 3);
  PlaceAt(tags, 3, 2, 0, 0, 4);
  PlaceAt(tags, 4, 4);
  tags.ShowFrame();
  tags.Place(Placement::Moved(1, Matrix::Translate(50 * kPx, 0))).ShowFrame();
  auto player = LoadBytes(MovieBytes(100, 100, 12, 2, tags));
  for (Quality q : {Quality::Low, Quality::High}) {
    player->Restart();
    Bitmap b = Render(*player, 100, 100, q);
    EXPECT_EQ(Hex(b.At(30, 20)), Hex(kGreenPixel)) << "under the first mask";
    EXPECT_EQ(Hex(b.At(50, 60)), Hex(kWhitePixel)) << "between the corners of the second";
    EXPECT_EQ(Hex(b.At(5, 5)), Hex(kBluePixel)) << "in a corner of the second";
    EXPECT_EQ(Hex(b.At(95, 95)), Hex(kBluePixel)) << "in a corner of the second";
    player->StepFrame();
    b = Render(*player, 100, 100, q);
    EXPECT_EQ(Hex(b.At(30, 20)), Hex(kWhitePixel)) << "where the first mask was";
    EXPECT_EQ(Hex(b.At(70, 20)), Hex(kGreenPixel)) << "where it is now";
    EXPECT_EQ(Hex(b.At(50, 60)), Hex(kWhitePixel));
  }
}

TEST(SwfDisplayList, AMaskKeepsTheShadesOfEdgesBeneathIt) {
  // A red band whose top edge runs half-way down pixel row 10, once under a mask that covers
  // the whole stage and once with no mask: the edge row is shaded alike, half red.
  const ShapeBuilder whole = Rectangles({{{0, 100 * kPx, 0, 100 * kPx}, kBlue}});
  const ShapeBuilder band = Rectangles({{{0, 100 * kPx, 10 * kPx + kPx / 2, 30 * kPx}, kRed}});
  for (const bool masked : {false, true}) {
    TagList tags;
    tags.DefineShape(1, whole).DefineShape(2, band);
    if (masked) {
      PlaceAt(tags, 1, 1, 0, 0, 2);
    }
    PlaceAt(tags, 2, 2);
    tags.ShowFrame();
    auto player = LoadBytes(MovieBytes(100, 100, 12, 1, tags));
    const Bitmap b = Render(*player, 100, 100, Quality::High);
    EXPECT_EQ(Hex(b.At(50, 11)), Hex(kRedPixel)) << masked;
    const Pixel edge = b.At(50, 10);
    EXPECT_EQ(PixelRed(edge), 255) << masked;
    EXPECT_NEAR(PixelGreen(edge), 128, 32) << masked << " " << Hex(edge);
  }
}

// A sprite of three frames that shows a red square at x = 0, 20 and 40 in turn.
TagList SpriteMovie(bool stopMain) {
  const ShapeBuilder square = Rectangles({{{0, 20 * kPx, 0, 20 * kPx}, kRed}});
  TagList body;
  PlaceAt(body, 1, 1, 0, 0);
  body.ShowFrame();
  body.Place(Placement::Moved(1, Matrix::Translate(20 * kPx, 0)));
  body.ShowFrame();
  body.Place(Placement::Moved(1, Matrix::Translate(40 * kPx, 0)));
  body.ShowFrame();
  TagList tags;
  tags.DefineShape(1, square);
  tags.DefineSprite(2, body);
  PlaceAt(tags, 1, 2);
  if (stopMain) {
    tags.DoAction(ActionStop());
  }
  tags.ShowFrame();
  tags.ShowFrame();
  return tags;
}

int SquareLeft(Player& player) {
  const Bitmap b = Render(player, 60, 20);
  for (int x = 0; x < 60; ++x) {
    if (b.At(x, 10) == kRedPixel) {
      return x;
    }
  }
  return -1;
}

TEST(SwfDisplayList, SpritesPlayTheirOwnTimelineAndLoop) {
  for (bool stopMain : {false, true}) {
    auto player = LoadBytes(MovieBytes(60, 20, 12, 2, SpriteMovie(stopMain)));
    std::vector<int> lefts;
    for (int i = 0; i < 5; ++i) {
      lefts.push_back(SquareLeft(*player));
      player->StepFrame();
    }
    EXPECT_EQ(lefts, (std::vector<int>{0, 20, 40, 0, 20})) << "main stopped: " << stopMain;
    EXPECT_EQ(player->CurrentFrame(), stopMain ? 0 : 1);
  }
}

TEST(SwfTimeline, LoopingRebuildsTheFirstFrame) {
  const ShapeBuilder square = Rectangles({{{0, 10 * kPx, 0, 10 * kPx}, kRed}});
  TagList tags;
  tags.DefineShape(1, square);
  PlaceAt(tags, 1, 1);
  tags.ShowFrame();
  tags.Remove(1);
  tags.ShowFrame();
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(10, 10, 10, 3, tags));
  std::vector<std::pair<int, bool>> seen;
  for (int tick = 0; tick < 7; ++tick) {
    seen.push_back({player->CurrentFrame(), Render(*player, 10, 10).At(5, 5) == kRedPixel});
    player->StepFrame();
  }
  const std::vector<std::pair<int, bool>> expected = {{0, true},  {1, false}, {2, false}, {0, true},
                                                      {1, false}, {2, false}, {0, true}};
  EXPECT_EQ(seen, expected);
}

TEST(SwfRender, ShowAllCentresTheStageWithBackgroundBands) {
  const ShapeBuilder full = Rectangles({{{0, 100 * kPx, 0, 50 * kPx}, kRed}});
  TagList tags;
  tags.BackgroundColor({0, 0, 255});
  tags.DefineShape(1, full);
  PlaceAt(tags, 1, 1);
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(100, 50, 12, 1, tags));
  const Bitmap b = Render(*player, 200, 200);  // stage scaled by 2: 200 x 100, rows 50..149
  EXPECT_EQ(Hex(b.At(100, 10)), Hex(kBluePixel));
  EXPECT_EQ(Hex(b.At(100, 49)), Hex(kBluePixel));
  EXPECT_EQ(Hex(b.At(100, 50)), Hex(kRedPixel));
  EXPECT_EQ(Hex(b.At(0, 149)), Hex(kRedPixel));
  EXPECT_EQ(Hex(b.At(199, 100)), Hex(kRedPixel));
  EXPECT_EQ(Hex(b.At(100, 150)), Hex(kBluePixel));
}

TEST(SwfRender, LowQualityDrawsNoEdgeShadesAndHighQualityDoes) {
  ShapeBuilder triangle;
  triangle.MoveTo(0, 0).Fill0(0).Fill1(triangle.SolidFill(kRed));
  triangle.LineTo(40 * kPx, 0).LineTo(0, 31 * kPx).LineTo(0, 0);
  TagList tags;
  tags.DefineShape(1, triangle);
  PlaceAt(tags, 1, 1);
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(40, 40, 12, 1, tags));
  const auto shades = [](const Bitmap& b) {
    int count = 0;
    for (Pixel p : b.Pixels) {
      count += p != kRedPixel && p != kWhitePixel;
    }
    return count;
  };
  EXPECT_EQ(shades(Render(*player, 40, 40, Quality::Low)), 0);
  EXPECT_GT(shades(Render(*player, 40, 40, Quality::High)), 20);
}

// The shades a long, slanted red edge on white takes: the green channel of each pixel that is
// neither red nor white, i.e. how much of the pixel the shape covers.
std::set<int> EdgeShades(Quality quality) {
  ShapeBuilder wedge;
  wedge.MoveTo(0, 0).Fill1(wedge.SolidFill(kRed));
  wedge.LineTo(200 * kPx, 0).LineTo(0, 37 * kPx).LineTo(0, 0);
  TagList tags;
  tags.DefineShape(1, wedge);
  PlaceAt(tags, 1, 1);
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(200, 40, 12, 1, tags));
  std::set<int> shades;
  for (Pixel p : Render(*player, 200, 40, quality).Pixels) {
    if (p != kRedPixel && p != kWhitePixel) {
      shades.insert(PixelGreen(p));
    }
  }
  return shades;
}

TEST(SwfRender, EachQualityShadesEdgesWithItsOwnNumberOfSamples) {
  // Low takes one sample a pixel, medium 2, high 4 and best 8: an edge pixel covers a whole
  // number of those parts, so the shades are the white-to-red steps between them.
  const struct {
    Quality Q;
    int Samples;
  } cases[] = {{Quality::Low, 1}, {Quality::Medium, 2}, {Quality::High, 4}, {Quality::Best, 8}};
  for (const auto& c : cases) {
    std::set<int> steps;
    for (int k = 1; k < c.Samples; ++k) {
      steps.insert(255 - k * 255 / c.Samples);
    }
    EXPECT_EQ(EdgeShades(c.Q), steps) << c.Samples << " samples";
  }
}

TEST(SwfRender, LowAndMediumQualityNeverSmoothBitmaps) {
  // A 2 x 2 checker of red and blue, each bitmap pixel 20 target pixels wide, in a smoothed fill.
  TagList tags;
  tags.DefineBitmap(1, 2, 2, {0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000});
  ShapeBuilder square;
  square.Rectangle({0, 40 * kPx, 0, 40 * kPx},
                   square.BitmapFill(1, Matrix::Scale(20 * kPx, 20 * kPx), true, true));
  tags.DefineShape(2, square);
  PlaceAt(tags, 1, 2);
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(40, 40, 12, 1, tags));
  for (Quality q : {Quality::Low, Quality::Medium, Quality::High, Quality::Best}) {
    const Bitmap b = Render(*player, 40, 40, q);
    int blends = 0;
    for (int x = 0; x < 40; ++x) {
      const Pixel p = b.At(x, 5);
      blends += p != kRedPixel && p != kBluePixel;
    }
    if (q == Quality::Low || q == Quality::Medium) {
      EXPECT_EQ(blends, 0) << int(q);
    } else {
      EXPECT_GT(blends, 4) << int(q);
    }
  }
}

}  // namespace
}  // namespace lumavant::swf

namespace lumavant::swf {
namespace {

TEST(SwfLimits, SpritesThatPlaceThemselvesStayBounded) {
  // Sprite 2 shows a red square and places two copies of itself: without a bound the copies
  // would double at every level of nesting.
  const ShapeBuilder square = Rectangles({{{0, 10 * kPx, 0, 10 * kPx}, kRed}});
  TagList body;
  PlaceAt(body, 1, 1);
  PlaceAt(body, 2, 2);
  PlaceAt(body, 3, 2);
  body.ShowFrame();
  TagList tags;
  tags.DefineShape(1, square);
  tags.DefineSprite(2, body);
  PlaceAt(tags, 1, 2);
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(20, 20, 12, 1, tags));
  player->StepFrame();
  const Bitmap b = Render(*player, 20, 20);
  EXPECT_EQ(Hex(b.At(5, 5)), Hex(kRedPixel));
  EXPECT_EQ(Hex(b.At(15, 15)), Hex(kWhitePixel));
}

TEST(SwfLimits, ManyNestedClipLayersStillDrawWhatTheyMask) {
  const ShapeBuilder full = Rectangles({{{0, 20 * kPx, 0, 20 * kPx}, kRed}});
  const ShapeBuilder left = Rectangles({{{0, 10 * kPx, 0, 20 * kPx}, kGreen}});
  TagList tags;
  tags.DefineShape(1, full);
  tags.DefineShape(2, left);
  PlaceAt(tags, 1, 2, 0, 0, 100);  // the outermost mask: the left half
  for (int depth = 2; depth < 60; ++depth) {
    PlaceAt(tags, depth, 1, 0, 0, 100);  // masks that cover everything
  }
  PlaceAt(tags, 80, 1);
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(20, 20, 12, 1, tags));
  const Bitmap b = Render(*player, 20, 20);
  EXPECT_EQ(Hex(b.At(5, 10)), Hex(kRedPixel));
  EXPECT_EQ(Hex(b.At(15, 10)), Hex(kWhitePixel));
}

}  // namespace
}  // namespace lumavant::swf

namespace lumavant::swf {
namespace {

// A shape with one horizontal line from (0, 100) to (200, 100) twips, 40 twips wide, whose
// LineStyle2 flags are given.
ShapeBuilder LineShape(std::uint16_t lineFlags) {
  ShapeBuilder shape;
  shape.MoveTo(0, 100).Line(shape.LineStyle(40, kRed, lineFlags)).LineTo(200, 100);
  return shape;
}

int RedRows(const Bitmap& b, int x) {
  int rows = 0;
  for (int y = 0; y < b.Height; ++y) {
    rows += b.At(x, y) == kRedPixel;
  }
  return rows;
}

TEST(SwfShapes, LinesThatDoNotScaleKeepTheirWidth) {
  const struct {
    std::uint16_t Flags;
    int Rows;  // the line's rows when placed at four times its size
  } cases[] = {{0x0000, 8}, {0x0006, 2}};
  for (const auto& c : cases) {
    TagList tags;
    tags.DefineShape(1, LineShape(c.Flags), 4);
    tags.Place(Placement::New(1, 1, Matrix::Scale(4, 4)));
    tags.ShowFrame();
    auto player = LoadBytes(MovieBytes(40, 40, 12, 1, tags));
    EXPECT_EQ(RedRows(Render(*player, 40, 40), 20), c.Rows) << c.Flags;
  }
}

}  // namespace
}  // namespace lumavant::swf

namespace lumavant::swf {
namespace {

// One row of a 512-pixel-wide linear gradient across the stage, from x 0 to 512.
std::vector<Pixel> GradientRow(std::vector<GradientStop> stops) {
  ShapeBuilder shape;
  // The gradient square (32768 twips) scaled to 512 pixels and centred on x 256.
  const int fill =
      shape.LinearGradient(Matrix::Scale(512.0 * kPx / 32768, 1, 256 * kPx, 0), std::move(stops));
  shape.Rectangle({0, 512 * kPx, 0, 4 * kPx}, fill);
  TagList tags;
  tags.DefineShape(1, shape);
  PlaceAt(tags, 1, 1);
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(512, 4, 12, 1, tags));
  const Bitmap b = Render(*player, 512, 4, Quality::High);
  return {b.Row(2), b.Row(2) + 512};
}

TEST(SwfGradients, TheRampIsSmoothBetweenStopsAndHardAtSharedRatios) {
  // Black to white between ratios 0 and 32, 64 pixels: the 32 ramp colours differ by 8 levels,
  // and between their middles the colour moves on by 4 levels a pixel, not by 8 every other.
  const std::vector<Pixel> smooth = GradientRow({{0, {0, 0, 0}}, {32, {255, 255, 255}}});
  for (int x = 1; x < 64; ++x) {
    ASSERT_LE(std::abs(PixelRed(smooth[x]) - PixelRed(smooth[x - 1])), 5) << x;
  }
  EXPECT_EQ(PixelRed(smooth[0]), 0);
  EXPECT_EQ(PixelRed(smooth[70]), 255);
  // Red up to ratio 128, blue from there: pure red then pure blue, with no blend between.
  const std::vector<Pixel> hard = GradientRow({{0, kRed}, {128, kRed}, {128, kBlue}, {255, kBlue}});
  int blends = 0;
  for (Pixel p : hard) {
    blends += p != kRedPixel && p != kBluePixel;
  }
  EXPECT_EQ(blends, 0);
  EXPECT_EQ(Hex(hard[250]), Hex(kRedPixel));
  EXPECT_EQ(Hex(hard[262]), Hex(kBluePixel));
}

TEST(SwfGradients, FewStopsOrStopsAtOneRatioStillFill) {
  const struct {
    const char* Name;
    std::vector<GradientStop> Stops;
    Pixel Left, Right;
  } cases[] = {
      {"no stops: opaque black", {}, MakePixel(0, 0, 0), MakePixel(0, 0, 0)},
      {"one stop: its colour", {{90, kGreen}}, kGreenPixel, kGreenPixel},
      {"all at one ratio: the first before it, the last after",
       {{100, kRed}, {100, kBlue}, {100, kGreen}},
       kRedPixel,
       kGreenPixel},
  };
  for (const auto& c : cases) {
    const std::vector<Pixel> row = GradientRow(c.Stops);
    EXPECT_EQ(Hex(row[5]), Hex(c.Left)) << c.Name;
    EXPECT_EQ(Hex(row[506]), Hex(c.Right)) << c.Name;
  }
}

}  // namespace
}  // namespace lumavant::swf

namespace lumavant::swf {
namespace {

TEST(SwfRender, LowQualityTakesAPixelByItsCentreWithTheTopLeftRule) {
  // A one-pixel outline along x = 5 and y = 6 (lines through pixel corners): it covers the row
  // and the column whose centres lie on its top and left borders, and the pixel inside the
  // corner, three quarters covered but with its centre on the outline's inner corner, stays out.
  ShapeBuilder outline;
  outline.MoveTo(5 * kPx, 26 * kPx).Line(outline.LineStyle(kPx, kBlue));
  outline.LineTo(5 * kPx, 6 * kPx).LineTo(25 * kPx, 6 * kPx);
  // Two squares sharing the edge x = 40.5, through the centres of column 40: the column goes
  // to the square on its right, and no pixel of the row is left out or drawn twice.
  ShapeBuilder halves;
  halves.Rectangle({30 * kPx, 40 * kPx + kPx / 2, 10 * kPx, 20 * kPx}, halves.SolidFill(kRed));
  halves.Rectangle({40 * kPx + kPx / 2, 50 * kPx, 10 * kPx, 20 * kPx}, halves.SolidFill(kGreen));
  TagList tags;
  tags.DefineShape(1, outline);
  tags.DefineShape(2, halves);
  PlaceAt(tags, 1, 1);
  PlaceAt(tags, 2, 2);
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(60, 30, 12, 1, tags));
  const Bitmap b = Render(*player, 60, 30, Quality::Low);
  const struct {
    int X, Y;
    Pixel Expected;
  } probes[] = {{10, 5, kBluePixel},   {4, 10, kBluePixel},   {10, 6, kWhitePixel},
                {5, 10, kWhitePixel},  {5, 6, kWhitePixel},   {39, 15, kRedPixel},
                {40, 15, kGreenPixel}, {49, 15, kGreenPixel}, {50, 15, kWhitePixel},
                {30, 10, kRedPixel},   {30, 20, kWhitePixel}};
  for (const auto& probe : probes) {
    EXPECT_EQ(Hex(b.At(probe.X, probe.Y)), Hex(probe.Expected)) << probe.X << "," << probe.Y;
  }
}

}  // namespace
}  // namespace lumavant::swf

namespace lumavant::swf {
namespace {

TEST(SwfRender, AFractionalStageIsShownInWholePixelsFromItsOrigin) {
  // A stage of 101.3 x 25.3 pixels whose origin is at (-0.65, -0.65), with a red rectangle
  // from (0, 0) to (100, 24): in its 101 x 25 pixels at scale 1 the rectangle's centres run
  // from 0.65 to 100.65, so column 0 stays white and column 100 is red (scaled to fit 101.3
  // pixels into 101, it would end short of that column's centre).
  TagList tags;
  tags.DefineShape(1, Rectangles({{{0, 100 * kPx, 0, 24 * kPx}, kRed}}));
  PlaceAt(tags, 1, 1);
  tags.ShowFrame();
  ByteWriter body;
  body.Rect({-13, 2013, -13, 493}).Fixed8(12).U16(1).Raw(tags.Bytes());
  ByteWriter movie;
  movie.Raw("FWS").U8(8).U32(std::uint32_t(8 + body.Bytes().size())).Raw(body.Bytes());
  auto player = LoadBytes(movie.Bytes());
  EXPECT_EQ(player->StageSize().Width, 101);
  EXPECT_EQ(player->StageSize().Height, 25);
  const Bitmap b = Render(*player, 101, 25, Quality::Low);
  EXPECT_EQ(Hex(b.At(0, 10)), Hex(kWhitePixel));
  EXPECT_EQ(Hex(b.At(1, 10)), Hex(kRedPixel));
  EXPECT_EQ(Hex(b.At(100, 10)), Hex(kRedPixel));
  EXPECT_EQ(Hex(b.At(50, 24)), Hex(kRedPixel));
  EXPECT_EQ(Hex(b.At(50, 0)), Hex(kWhitePixel));
}

}  // namespace
}  // namespace lumavant::swf

namespace lumavant::swf {
namespace {

TEST(SwfRender, AWideCurvedStrokeKeepsShadesOnBothEdges) {
  // A circle of radius 20 pixels (eight curves) stroked 10 pixels wide: its inner edge (radius
  // 15) must be shaded like its outer edge (radius 25), not painted full where the pieces of
  // the stroke overlap on the inside of the bend.
  ShapeBuilder ring;
  const int r = 20 * kPx, c = 30 * kPx;
  ring.MoveTo(c + r, c).Line(ring.LineStyle(10 * kPx, kBlue));
  for (int i = 1; i <= 8; ++i) {
    const double a0 = (i - 1) * 3.14159265358979 / 4, a1 = i * 3.14159265358979 / 4;
    const double am = (a0 + a1) / 2, rc = r / std::cos(3.14159265358979 / 8);
    ring.CurveTo(c + int(std::lround(rc * std::cos(am))), c + int(std::lround(rc * std::sin(am))),
                 c + int(std::lround(r * std::cos(a1))), c + int(std::lround(r * std::sin(a1))));
  }
  TagList tags;
  tags.DefineShape(1, ring);
  PlaceAt(tags, 1, 1);
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(60, 60, 12, 1, tags));
  const Bitmap b = Render(*player, 60, 60, Quality::High);
  // The stroke's area on each side of the path, from each pixel's share of blue: a ring from
  // radius 15 to 20 (550 square pixels) and one from 20 to 25 (707), the curves a little off
  // the circle.
  double inner = 0, outer = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      const double share = 1 - PixelGreen(b.At(x, y)) / 255.0;
      (std::hypot(x + 0.5 - 30, y + 0.5 - 30) < 20 ? inner : outer) += share;
    }
  }
  // Overlapping pieces painted full on the inside add some 20 square pixels there.
  EXPECT_NEAR(inner, 550, 15);
  EXPECT_NEAR(inner + outer, 1257, 8);
}

}  // namespace
}  // namespace lumavant::swf
