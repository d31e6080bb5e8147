// Blend modes, filters and the bitmap cache of PlaceObject3, on small movies written here: each
// probe's colour is worked out by hand from the formula the mode or filter is known by.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "swf/SwfTestSupport.h"

namespace lumavant::swf {
namespace {

using testing::LoadBytes;
using testing::MovieBytes;

constexpr int kPx = 20;  // twips per pixel
constexpr Rgba kRed{255, 0, 0};
constexpr Rgba kWhite{255, 255, 255};
constexpr Rgba kBlack{0, 0, 0};

struct Rgb {
  int R, G, B;
};

Rgb At(const Bitmap& b, int x, int y) {
  const Pixel p = b.At(x, y);
  return {PixelRed(p), PixelGreen(p), PixelBlue(p)};
}

std::string Text(Rgb c) {
  return std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B);
}

// Within `slack` levels on every channel.
::testing::AssertionResult Near(Rgb got, Rgb want, int slack = 1) {
  if (std::abs(got.R - want.R) <= slack && std::abs(got.G - want.G) <= slack &&
      std::abs(got.B - want.B) <= slack) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << Text(got) << ", want " << Text(want);
}

ShapeBuilder Square(int x0, int y0, int x1, int y1, Rgba color) {
  ShapeBuilder shape;
  shape.Rectangle({x0 * kPx, x1 * kPx, y0 * kPx, y1 * kPx}, shape.SolidFill(color));
  return shape;
}

Bitmap Render(const TagList& tags, int width, int height, int targetWidth = 0,
              int targetHeight = 0) {
  auto player = LoadBytes(MovieBytes(width, height, 12, 1, tags));
  Bitmap target(targetWidth ? targetWidth : width, targetHeight ? targetHeight : height);
  player->Render(target, Quality::High);
  return target;
}

// A backdrop square 0..20 in one colour, and over its right half and beyond (10..30) a square
// in another colour placed with the blend mode given.
Bitmap BlendOver(Rgba backdrop, Rgba source, std::uint8_t mode) {
  TagList tags;
  tags.DefineShape(1, Square(0, 0, 20, 20, backdrop));
  tags.DefineShape(2, Square(10, 0, 30, 20, source));
  tags.Place(Placement::New(1, 1));
  PlacementEffects effects;
  effects.BlendMode = mode;
  tags.Place3(Placement::New(2, 2), effects);
  tags.ShowFrame();
  return Render(tags, 40, 20);
}

TEST(SwfBlendModes, EachModeMixesTheObjectWithWhatIsBeneath) {
  const Rgba backdrop{200, 100, 50}, source{100, 200, 150};
  const struct {
    std::uint8_t Mode;
    const char* Name;
    Rgb Overlap;
  } cases[] = {
      {0, "normal (0)", {100, 200, 150}}, {1, "normal", {100, 200, 150}},
      {2, "layer", {100, 200, 150}},      {3, "multiply", {78, 78, 29}},
      {4, "screen", {222, 222, 171}},     {5, "lighten", {200, 200, 150}},
      {6, "darken", {100, 100, 50}},      {7, "difference", {100, 100, 100}},
      {8, "add", {255, 255, 200}},        {9, "subtract", {100, 0, 0}},
      {10, "invert", {55, 155, 205}},     {13, "overlay", {188, 157, 59}},
      {14, "hardlight", {157, 188, 86}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Bitmap b = BlendOver(backdrop, source, c.Mode);
    EXPECT_TRUE(Near(At(b, 15, 10), c.Overlap));
    EXPECT_TRUE(Near(At(b, 5, 10), {200, 100, 50}));    // backdrop alone
    EXPECT_TRUE(Near(At(b, 35, 10), {255, 255, 255}));  // beyond both
  }
}

TEST(SwfBlendModes, ModesOverTheWhiteStage) {
  // Over white, multiply and darken keep the object's colour, screen and lighten leave white,
  // difference and invert turn it to its complement.
  const Rgba source{100, 200, 150};
  const struct {
    std::uint8_t Mode;
    Rgb OverWhite;
  } cases[] = {{3, {100, 200, 150}}, {4, {255, 255, 255}}, {5, {255, 255, 255}},
               {6, {100, 200, 150}}, {7, {155, 55, 105}},  {10, {0, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    EXPECT_TRUE(Near(At(BlendOver(kRed, source, c.Mode), 25, 10), c.OverWhite));
  }
}

// A layered sprite holding a red square 0..20 and, above it, a square 10..30 (in `color`) that
// is placed with the blend mode given.
Bitmap InLayer(std::uint8_t mode, Rgba color) {
  TagList sprite;
  sprite.Place(Placement::New(1, 1));
  PlacementEffects inner;
  inner.BlendMode = mode;
  sprite.Place3(Placement::New(2, 2), inner);
  sprite.ShowFrame();
  TagList tags;
  tags.DefineShape(1, Square(0, 0, 20, 20, kRed));
  tags.DefineShape(2, Square(10, 0, 30, 20, color));
  tags.DefineSprite(3, sprite);
  PlacementEffects layer;
  layer.BlendMode = 2;
  tags.Place3(Placement::New(1, 3), layer);
  tags.ShowFrame();
  return Render(tags, 40, 20);
}

TEST(SwfBlendModes, AlphaAndEraseCutTheLayerBeneath) {
  // Erase: where the square is opaque, the red is taken away and the stage shows through.
  const Bitmap erased = InLayer(12, kBlack);
  EXPECT_TRUE(Near(At(erased, 5, 10), {255, 0, 0}));
  EXPECT_TRUE(Near(At(erased, 15, 10), {255, 255, 255}));
  EXPECT_TRUE(Near(At(erased, 25, 10), {255, 255, 255}));  // the eraser itself is not drawn
  // Alpha: the square's alpha (half) becomes the red's alpha.
  const Bitmap alpha = InLayer(11, {0, 0, 0, 128});
  EXPECT_TRUE(Near(At(alpha, 5, 10), {255, 0, 0}));
  EXPECT_TRUE(Near(At(alpha, 15, 10), {255, 127, 127}, 2));
  EXPECT_TRUE(Near(At(alpha, 25, 10), {255, 255, 255}));
}

TEST(SwfBlendModes, AlphaAndEraseStraightOnTheStageChangeNothing) {
  EXPECT_TRUE(Near(At(BlendOver(kRed, kBlack, 12), 15, 10), {255, 0, 0}));
  EXPECT_TRUE(Near(At(BlendOver(kRed, {0, 0, 0, 128}, 11), 15, 10), {255, 0, 0}));
}

TEST(SwfBlendModes, ALayerTakesTheObjectsAlphaAsAWhole) {
  // A sprite of a red square under an overlapping blue one, at half alpha: in a layer the
  // overlap is blue at half over white; without one, blue at half over red at half.
  for (const bool layered : {true, false}) {
    TagList sprite;
    sprite.Place(Placement::New(1, 1));
    sprite.Place(Placement::New(2, 2));
    sprite.ShowFrame();
    TagList tags;
    tags.DefineShape(1, Square(0, 0, 20, 20, kRed));
    tags.DefineShape(2, Square(10, 0, 30, 20, {0, 0, 255}));
    tags.DefineSprite(3, sprite);
    Placement p = Placement::New(1, 3);
    p.Colors = ColorTransform{};
    p.Colors->MulA = 128;
    PlacementEffects effects;
    effects.BlendMode = layered ? 2 : 1;
    tags.Place3(p, effects);
    tags.ShowFrame();
    const Bitmap b = Render(tags, 40, 20);
    SCOPED_TRACE(layered ? "layer" : "normal");
    EXPECT_TRUE(Near(At(b, 15, 10), layered ? Rgb{127, 127, 255} : Rgb{127, 63, 191}, 2));
    EXPECT_TRUE(Near(At(b, 5, 10), {255, 127, 127}, 2));
  }
}

TEST(SwfBlendModes, AMaskLimitsABlendedObject) {
  TagList tags;
  tags.DefineShape(1, Square(0, 0, 20, 20, kBlack));  // the mask: the left half
  tags.DefineShape(2, Square(0, 0, 40, 20, {100, 200, 150}));
  Placement mask = Placement::New(1, 1);
  mask.ClipDepth = 2;
  tags.Place(mask);
  PlacementEffects effects;
  effects.BlendMode = 3;  // multiply over white: the object's own colour
  tags.Place3(Placement::New(2, 2), effects);
  tags.ShowFrame();
  const Bitmap b = Render(tags, 40, 20);
  EXPECT_TRUE(Near(At(b, 10, 10), {100, 200, 150}));
  EXPECT_TRUE(Near(At(b, 30, 10), {255, 255, 255}));
}

// A black square 20..40 on a 60 x 60 white stage, placed with the filters given; rendered at
// `scale` times the stage size.
Bitmap Filtered(std::vector<std::string> filters, int scale = 1, Rgba color = kBlack) {
  TagList tags;
  tags.DefineShape(1, Square(20, 20, 40, 40, color));
  PlacementEffects effects;
  effects.Filters = std::move(filters);
  tags.Place3(Placement::New(1, 1), effects);
  tags.ShowFrame();
  return Render(tags, 60, 60, 60 * scale, 60 * scale);
}

// The columns of row y whose colour is neither the stage's white nor the square's colour.
int Shaded(const Bitmap& b, int y, Rgb inside = {0, 0, 0}) {
  int count = 0;
  for (int x = 0; x < b.Width; ++x) {
    const Rgb c = At(b, x, y);
    count += !Near(c, {255, 255, 255}, 0) && !Near(c, inside, 0);
  }
  return count;
}

TEST(SwfFilters, BlurSpreadsByItsBoxAndPasses) {
  const Bitmap once = Filtered({BlurFilter(8, 8, 1)});
  EXPECT_TRUE(Near(At(once, 30, 30), {0, 0, 0}));        // the middle stays black
  EXPECT_TRUE(Near(At(once, 10, 30), {255, 255, 255}));  // far outside stays white
  const Rgb edge = At(once, 20, 30);
  EXPECT_GT(edge.R, 60);
  EXPECT_LT(edge.R, 200);
  // The box of 8 is centred on the pixel and takes half of each end pixel: at 17 it holds one
  // and a half black pixels of its 8.
  EXPECT_TRUE(Near(At(once, 17, 30), {207, 207, 207}, 2));
  EXPECT_TRUE(Near(At(once, 14, 30), {255, 255, 255}, 0));  // beyond half the box
  // Three passes reach three times as far.
  const Bitmap thrice = Filtered({BlurFilter(8, 8, 3)});
  EXPECT_LT(At(thrice, 14, 30).R, 255);
  EXPECT_GT(Shaded(thrice, 30), Shaded(once, 30));
  // Horizontal only: the top edge stays sharp.
  const Bitmap across = Filtered({BlurFilter(8, 1, 1)});
  EXPECT_TRUE(Near(At(across, 30, 19), {255, 255, 255}, 0));
  EXPECT_LT(At(across, 18, 30).R, 255);
}

TEST(SwfFilters, AFilteredObjectStartsOnAWholePixel) {
  // A black square 10..30 placed 0.3 or 0.7 pixels right, with a blur that changes nothing
  // (one pixel): the filtered one moves to the nearest whole pixel and keeps hard edges, the
  // plain one shades its edge columns.
  struct Case {
    double shift;
    int firstBlack;  // the filtered square's first column
  };
  for (const Case c : {Case{0.3, 10}, Case{0.7, 11}}) {
    const auto draw = [&](bool filtered) {
      TagList tags;
      tags.DefineShape(1, Square(10, 10, 30, 30, kBlack));
      PlacementEffects effects;
      if (filtered) {
        effects.Filters = {BlurFilter(1, 1, 1)};
      }
      tags.Place3(Placement::New(1, 1, Matrix::Translate(int(std::lround(c.shift * kPx)), 0)),
                  effects);
      tags.ShowFrame();
      return Render(tags, 40, 40);
    };
    const Bitmap filtered = draw(true);
    EXPECT_TRUE(Near(At(filtered, c.firstBlack, 20), {0, 0, 0}, 0)) << c.shift;
    EXPECT_TRUE(Near(At(filtered, c.firstBlack - 1, 20), {255, 255, 255}, 0)) << c.shift;
    EXPECT_TRUE(Near(At(filtered, c.firstBlack + 19, 20), {0, 0, 0}, 0)) << c.shift;
    EXPECT_TRUE(Near(At(filtered, c.firstBlack + 20, 20), {255, 255, 255}, 0)) << c.shift;
    EXPECT_EQ(Shaded(draw(false), 20), 2) << "the plain square's edges lie inside pixels";
  }
}

TEST(SwfFilters, SizesFollowTheTargetsScaleBeyondTheirOwnPixel) {
  // At twice the scale a blur of 8 spans 15 pixels: 8 columns shaded along each edge at 1, 14
  // at 2.
  const int small = Shaded(Filtered({BlurFilter(8, 8, 1)}, 1), 30);
  const int large = Shaded(Filtered({BlurFilter(8, 8, 1)}, 2), 60);
  EXPECT_EQ(small, 2 * 8);
  EXPECT_EQ(large, 2 * 14);
  // A blur of 1 is no blur at any scale; one of 2 at twice the scale spans 3 pixels.
  EXPECT_EQ(Shaded(Filtered({BlurFilter(1, 1, 1)}, 2), 60), 0);
  EXPECT_EQ(Shaded(Filtered({BlurFilter(2, 2, 1)}, 2), 60), 2 * 2);
}

TEST(SwfFilters, DropShadowFallsAtItsAngleAndDistance) {
  // An unblurred red shadow 6 px to the right (angle 0), then 6 px down (angle 90 degrees).
  const Bitmap right = Filtered({DropShadowFilter(kRed, 0, 0, 6, 1, 1)});
  EXPECT_TRUE(Near(At(right, 30, 30), {0, 0, 0}));    // the object over its shadow
  EXPECT_TRUE(Near(At(right, 43, 30), {255, 0, 0}));  // the shadow beyond the right edge
  EXPECT_TRUE(Near(At(right, 47, 30), {255, 255, 255}));
  EXPECT_TRUE(Near(At(right, 17, 30), {255, 255, 255}));
  EXPECT_TRUE(Near(At(right, 30, 43), {255, 255, 255}));
  const Bitmap down = Filtered({DropShadowFilter(kRed, 0, std::numbers::pi / 2, 6, 1, 1)});
  EXPECT_TRUE(Near(At(down, 30, 43), {255, 0, 0}));
  EXPECT_TRUE(Near(At(down, 43, 30), {255, 255, 255}));
  // A knockout leaves the shadow alone: the object's place shows the stage.
  const Bitmap knockout = Filtered({DropShadowFilter(kRed, 0, 0, 6, 1, 1, false, true)});
  EXPECT_TRUE(Near(At(knockout, 22, 30), {255, 255, 255}));
  EXPECT_TRUE(Near(At(knockout, 43, 30), {255, 0, 0}));
  // Inner: the shadow falls inside, along the edge it moves away from.
  const Bitmap inner = Filtered({DropShadowFilter(kRed, 0, 0, 6, 1, 1, true)}, 1, kWhite);
  EXPECT_TRUE(Near(At(inner, 22, 30), {255, 0, 0}));
  EXPECT_TRUE(Near(At(inner, 37, 30), {255, 255, 255}));
  EXPECT_TRUE(Near(At(inner, 17, 30), {255, 255, 255}));
}

TEST(SwfFilters, GlowSurroundsTheObjectAndStrengthDeepensIt) {
  const Bitmap weak = Filtered({GlowFilter(kRed, 8, 1, 1)});
  const Bitmap strong = Filtered({GlowFilter(kRed, 8, 3, 1)});
  for (const auto& [x, y] : {std::pair{18, 30}, {42, 30}, {30, 18}, {30, 42}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    const Rgb w = At(weak, x, y), s = At(strong, x, y);
    EXPECT_EQ(w.R, 255);
    EXPECT_LT(w.G, 255);
    EXPECT_LT(s.G, w.G);
  }
  EXPECT_TRUE(Near(At(weak, 30, 30), {0, 0, 0}));
  EXPECT_TRUE(Near(At(weak, 10, 30), {255, 255, 255}));
  // An inner glow colours the object's edge from inside and leaves the outside white.
  const Bitmap inner = Filtered({GlowFilter(kRed, 8, 2, 1, true)}, 1, kWhite);
  // One pixel in, 2.5 of the box's 8 pixels are outside (the far end pixel in half):
  // 0.3125, strengthened twice, is 0.625.
  EXPECT_TRUE(Near(At(inner, 21, 30), {255, 96, 96}, 2));
  EXPECT_TRUE(Near(At(inner, 30, 30), {255, 255, 255}));
  EXPECT_TRUE(Near(At(inner, 18, 30), {255, 255, 255}));
}

TEST(SwfFilters, BevelLightsTheSideTowardsTheLight) {
  // Light from the top left (45 degrees): that inner edge lighter, the opposite one darker.
  const Rgba grey{128, 128, 128};
  const Bitmap b =
      Filtered({BevelFilter(kBlack, kWhite, 4, std::numbers::pi / 4, 4, 1, 1)}, 1, grey);
  EXPECT_GT(At(b, 21, 21).R, 160);
  EXPECT_LT(At(b, 38, 38).R, 96);
  EXPECT_TRUE(Near(At(b, 30, 30), {128, 128, 128}));
  EXPECT_TRUE(Near(At(b, 10, 10), {255, 255, 255}));
}

TEST(SwfFilters, ColorMatrixMixesTheChannels) {
  // Red and blue swapped, green raised by 64.
  const std::vector<float> swap = {0, 0, 1, 0, 0, 0, 1, 0, 0, 64, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  EXPECT_TRUE(
      Near(At(Filtered({ColorMatrixFilter(swap)}, 1, {200, 10, 50}), 30, 30), {50, 74, 200}));
  // Half the alpha: the colour over white at half.
  const std::vector<float> half = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5f, 0};
  EXPECT_TRUE(Near(At(Filtered({ColorMatrixFilter(half)}), 30, 30), {127, 127, 127}, 2));
}

TEST(SwfFilters, FiltersApplyInOrder) {
  // A glow after a colour matrix that makes the square transparent has nothing to glow from.
  const std::vector<float> clear = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  const Bitmap b = Filtered({ColorMatrixFilter(clear), GlowFilter(kRed, 8, 3, 1)});
  EXPECT_TRUE(Near(At(b, 18, 30), {255, 255, 255}, 0));
  EXPECT_TRUE(Near(At(b, 30, 30), {255, 255, 255}, 0));
}

// The same square placed by PlaceObject2 and by PlaceObject3 with the effects given.
std::pair<Bitmap, Bitmap> PlainAndPlaced(const PlacementEffects& effects, const std::string& raw) {
  const ShapeBuilder shape = Square(5, 5, 25, 25, kRed);
  TagList plain;
  plain.DefineShape(1, shape);
  plain.Place(Placement::New(1, 1, Matrix::Rotate(0.3, 30 * kPx, 0)));
  plain.ShowFrame();
  TagList placed;
  placed.DefineShape(1, shape);
  if (raw.empty()) {
    placed.Place3(Placement::New(1, 1, Matrix::Rotate(0.3, 30 * kPx, 0)), effects);
  } else {
    placed.Tag(kTagPlaceObject3, raw);
  }
  placed.ShowFrame();
  return {Render(plain, 60, 40), Render(placed, 60, 40)};
}

TEST(SwfEffects, CacheAsBitmapDrawsLikeTheVectorForm) {
  PlacementEffects cached;
  cached.CacheAsBitmap = true;
  const auto [plain, placed] = PlainAndPlaced(cached, "");
  EXPECT_EQ(plain.Pixels, placed.Pixels);
}

TEST(SwfEffects, AHiddenPlacementIsNotDrawn) {
  PlacementEffects hidden;
  hidden.Visible = false;
  hidden.BlendMode = 3;
  const auto [plain, placed] = PlainAndPlaced(hidden, "");
  EXPECT_NE(plain.Pixels, placed.Pixels);
  for (Pixel p : placed.Pixels) {
    ASSERT_EQ(p, MakePixel(255, 255, 255));
  }
}

TEST(SwfEffects, AnUnreadableFilterListLeavesThePlacementWithoutEffects) {
  // PlaceObject3 of character 1 at depth 1 with a filter list whose second filter has an
  // unknown kind; then the list cut short. Both draw the square as it is.
  const std::string head = std::string("\x02\x01\x01\x00\x01\x00", 6);
  const std::string unknown = head + std::string("\x02", 1) + BlurFilter(4, 4, 1) + "\x09";
  const std::string cut = head + std::string("\x03", 1) + BlurFilter(4, 4, 1).substr(0, 5);
  for (const std::string& raw : {unknown, cut}) {
    const ShapeBuilder shape = Square(5, 5, 25, 25, kRed);
    TagList plain;
    plain.DefineShape(1, shape);
    plain.Place(Placement::New(1, 1));
    plain.ShowFrame();
    TagList placed;
    placed.DefineShape(1, shape);
    placed.Tag(kTagPlaceObject3, raw);
    placed.ShowFrame();
    EXPECT_EQ(Render(plain, 30, 30).Pixels, Render(placed, 30, 30).Pixels);
  }
}

}  // namespace
}  // namespace lumavant::swf
