/*
 * Checks the gradient painter by properties of its output instead of stored pictures. Direction
 * numbers map to styles and styles to names; the styles are then painted into fresh bitmaps whose
 * end colours, mirror images, smoothness and opacity are examined. Parameterised cases hold what
 * differs from style to style, while loops over the style numbers cover what they have in common.
 * The tolerances allow for a dither that may move a channel by one level.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>

#include "components/gradient/Gradient.h"

namespace lumavant {
namespace {

using S = GradientStyle;

constexpr Pixel kFrom = MakePixel(0, 0, 255);  // clBlue
constexpr Pixel kTo = MakePixel(0, 0, 0);      // clBlack
constexpr Pixel kWhite = MakePixel(255, 255, 255);

// Returns a new bitmap for each call, so no test sees pixels left by another. The default colours
// differ in blue only; tests that look at red or green pass their own.
Bitmap Paint(GradientStyle style, int width, int height, Pixel from = kFrom, Pixel to = kTo) {
  Bitmap b(width, height);
  PaintGradient(b, style, from, to);
  return b;
}

// Takes the worst of the three colour channels, so an error in one cannot be averaged away by the
// others. Alpha is not compared.
int MaxChannelDifference(Pixel a, Pixel b) {
  return std::max({std::abs(PixelRed(a) - PixelRed(b)), std::abs(PixelGreen(a) - PixelGreen(b)),
                   std::abs(PixelBlue(a) - PixelBlue(b))});
}

TEST(GradientStyles, NumbersFollowTheDirectionPlusOne) {
  EXPECT_EQ(GradientStyleFromDirection(0), S::RadialC);
  EXPECT_EQ(GradientStyleFromDirection(9), S::LinearH);
  EXPECT_EQ(GradientStyleFromDirection(10), S::LinearV);
  EXPECT_EQ(GradientStyleFromDirection(22), S::Butterfly);
  // Direction -1 becomes number 0, the custom style, and is the lowest direction with a style of
  // its own.
  EXPECT_EQ(GradientStyleFromDirection(-1), S::Custom);
  EXPECT_EQ(GradientStyleName(GradientStyleFromDirection(0)), "gsRadialC");
  EXPECT_EQ(GradientStyleName(GradientStyleFromDirection(9)), "gsLinearH");
  EXPECT_EQ(GradientStyleName(GradientStyleFromDirection(13)), "gsDiagonalLF");
  EXPECT_EQ(GradientStyleName(GradientStyleFromDirection(17)), "gsArrowL");
  EXPECT_EQ(GradientStyleName(GradientStyleFromDirection(22)), "gsButterfly");
}

TEST(GradientStyles, DirectionsOutsideTheTableDrawTheDefaultStyle) {
  // -2 and 23 lie just outside the valid range -1..22. INT_MAX is there because adding one to it
  // overflows a signed int, so the range has to be checked before the addition.
  for (int direction : {-2, 23, 1000, INT_MIN, INT_MAX}) {
    EXPECT_EQ(GradientStyleFromDirection(direction), S::RadialC) << direction;
  }
}

TEST(GradientStyles, EveryStyleHasItsOwnName) {
  std::set<std::string> names;
  // Starts at 1 to leave out the custom style, number 0. The set drops duplicates, so two styles
  // sharing a name would leave fewer than 23 entries.
  for (int n = 1; n < kGradientStyleCount; ++n) {
    const std::string name(GradientStyleName(GradientStyleFromNumber(n)));
    // The name is copied into a std::string for the set; rfind with position 0 then tests only
    // whether it begins with "gs".
    EXPECT_EQ(name.rfind("gs", 0), 0u) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 23u);
}

TEST(GradientStyles, CustomIsDrawnLikeLinearH) {
  EXPECT_EQ(Paint(S::Custom, 50, 20).Pixels, Paint(S::LinearH, 50, 20).Pixels);
}

// Points as fractions of the last column and row: 0 left/top, 1 middle, 2 right/bottom.
struct EndsCase {
  GradientStyle Style;
  int StartX, StartY;  // where the start colour is exact
  int EndX, EndY;      // where the end colour is exact
};

// Runs one test per style in the table below, each with its own start and end point.
class GradientEnds : public testing::TestWithParam<EndsCase> {};

TEST_P(GradientEnds, StartColourAtTheStartAndEndColourAtTheEnd) {
  const EndsCase& c = GetParam();
  const int w = 101;  // odd, so that the middle is a pixel
  const int h = 61;
  const Bitmap b = Paint(c.Style, w, h, kWhite, kTo);
  // Maps 0, 1, 2 to columns 0, 50, 100 and rows 0, 30, 60. Multiplying before dividing matters: 1
  // / 2 in integers would turn the middle into 0.
  const auto at = [&](int fx, int fy) { return b.At((w - 1) * fx / 2, (h - 1) * fy / 2); };
  EXPECT_EQ(at(c.StartX, c.StartY), kWhite) << GradientStyleName(c.Style);
  EXPECT_EQ(at(c.EndX, c.EndY), kTo) << GradientStyleName(c.Style);
  // A few pixels from the start towards the end, the colour has moved on.
  const auto step = [](int from, int to) { return from < to ? 4 : from > to ? -4 : 0; };
  // Moves four pixels along each axis on which start and end differ, and not at all on the other.
  // LinearV is sampled at (50, 4), RadialC at (46, 26). LinearH has the longest way to go and
  // still drops 255 * 4 / 100, about 10 levels, so the dither cannot hide the change.
  const int nx = (w - 1) * c.StartX / 2 + step(c.StartX, c.EndX);
  const int ny = (h - 1) * c.StartY / 2 + step(c.StartY, c.EndY);
  EXPECT_LT(PixelRed(b.At(nx, ny)), 255) << GradientStyleName(c.Style);
}

// Radial styles end at a corner farthest from their start, and reflected ones already in the
// middle, since their second half runs back to the start colour.
INSTANTIATE_TEST_SUITE_P(
    Gradient, GradientEnds,
    testing::Values(EndsCase{S::RadialC, 1, 1, 0, 0}, EndsCase{S::RadialT, 1, 0, 0, 2},
                    EndsCase{S::RadialB, 1, 2, 2, 0}, EndsCase{S::RadialL, 0, 1, 2, 0},
                    EndsCase{S::RadialR, 2, 1, 0, 2}, EndsCase{S::RadialTL, 0, 0, 2, 2},
                    EndsCase{S::RadialTR, 2, 0, 0, 2}, EndsCase{S::RadialBL, 0, 2, 2, 0},
                    EndsCase{S::RadialBR, 2, 2, 0, 0}, EndsCase{S::LinearH, 0, 1, 2, 1},
                    EndsCase{S::LinearV, 1, 0, 1, 2}, EndsCase{S::ReflectedH, 0, 1, 1, 1},
                    EndsCase{S::ReflectedV, 1, 0, 1, 1}, EndsCase{S::DiagonalLF, 0, 0, 2, 2},
                    EndsCase{S::DiagonalLB, 0, 2, 2, 0}, EndsCase{S::DiagonalRF, 2, 0, 0, 2},
                    EndsCase{S::DiagonalRB, 2, 2, 0, 0}, EndsCase{S::ArrowL, 0, 1, 2, 0},
                    EndsCase{S::ArrowR, 2, 1, 0, 2}, EndsCase{S::ArrowU, 1, 0, 0, 2},
                    EndsCase{S::ArrowD, 1, 2, 2, 0}, EndsCase{S::Diamond, 1, 1, 2, 2},
                    EndsCase{S::Butterfly, 1, 0, 2, 1}),
    [](const testing::TestParamInfo<EndsCase>& info) {
      // Drops the leading "gs", so the case is reported as, say, RadialC.
      return std::string(GradientStyleName(info.param.Style)).substr(2);
    });

// A false flag means the mirror image is not checked, not that it has to differ.
struct SymmetryCase {
  GradientStyle Style;
  bool LeftRight;
  bool TopBottom;
};

class GradientSymmetry : public testing::TestWithParam<SymmetryCase> {};

TEST_P(GradientSymmetry, MirrorImagesAgreeToWithinTheDither) {
  const SymmetryCase& c = GetParam();
  // The three channels span 215, 175 and 255 levels, so they round differently and a fault in one
  // of them can show.
  const Bitmap b = Paint(c.Style, 120, 70, kWhite, MakePixel(40, 80, 0));
  for (int y = 0; y < b.Height; ++y) {
    for (int x = 0; x < b.Width; ++x) {
      if (c.LeftRight) {
        // Mirrored pixels sit at different places in the dither pattern, so equal ideal colours
        // may still come out one level apart. ASSERT ends the test at the first bad pixel, sparing
        // thousands of messages.
        ASSERT_LE(MaxChannelDifference(b.At(x, y), b.At(b.Width - 1 - x, y)), 1) << x << "," << y;
      }
      if (c.TopBottom) {
        ASSERT_LE(MaxChannelDifference(b.At(x, y), b.At(x, b.Height - 1 - y)), 1) << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gradient, GradientSymmetry,
    testing::Values(SymmetryCase{S::RadialC, true, true}, SymmetryCase{S::RadialT, true, false},
                    SymmetryCase{S::RadialL, false, true}, SymmetryCase{S::LinearV, true, false},
                    SymmetryCase{S::ReflectedH, true, true},
                    SymmetryCase{S::ReflectedV, true, true}, SymmetryCase{S::ArrowL, false, true},
                    SymmetryCase{S::ArrowU, true, false}, SymmetryCase{S::Diamond, true, true},
                    SymmetryCase{S::Butterfly, true, true}),
    [](const testing::TestParamInfo<SymmetryCase>& info) {
      return std::string(GradientStyleName(info.param.Style)).substr(2);
    });

TEST(GradientBanding, NeighboursDifferByAtMostOneLevelPlusTheSlope) {
  // At this size every style climbs less than one level a pixel from black to white; with the
  // dither a neighbour may differ by one more.
  for (int n = 1; n < kGradientStyleCount; ++n) {
    const GradientStyle style = GradientStyleFromNumber(n);
    const Bitmap b = Paint(style, 1280, 720, kWhite, MakePixel(0, 0, 0));
    int worst = 0;
    // Stops one short of the last row and column because each pixel is compared with its right and
    // lower neighbours.
    for (int y = 0; y + 1 < b.Height; ++y) {
      for (int x = 0; x + 1 < b.Width; ++x) {
        worst = std::max({worst, MaxChannelDifference(b.At(x, y), b.At(x + 1, y)),
                          MaxChannelDifference(b.At(x, y), b.At(x, y + 1))});
      }
    }
    // Two is one level of slope plus one of dither. ReflectedV, for instance, runs from white to
    // black in half the height, 255 / 360 or about 0.7 levels a pixel.
    EXPECT_LE(worst, 2) << GradientStyleName(style);
  }
}

TEST(GradientBanding, DitherCarriesTheFractionOfALevel) {
  // A ramp of only eight levels over 2048 pixels: plain quantising would give flat bands with
  // steps of a whole level; the dithered blocks follow the ideal ramp to a small fraction.
  const Bitmap b = Paint(S::LinearH, 2048, 8, MakePixel(0, 0, 0), MakePixel(8, 8, 8));
  // Averages blocks of 8 x 8 pixels. Block 16 covers columns 128 to 135, where the ideal is about
  // 0.51, so roughly 33 of its 64 pixels should be at level 1 and the rest at 0. Plain rounding
  // would miss by nearly half a level there.
  for (int block = 0; block < 2048 / 8; ++block) {
    double sum = 0;
    double ideal = 0;
    for (int y = 0; y < 8; ++y) {
      for (int x = block * 8; x < block * 8 + 8; ++x) {
        sum += PixelGreen(b.At(x, y));
        ideal += 8.0 * x / 2047;
      }
    }
    ASSERT_NEAR(sum / 64, ideal / 64, 0.1) << "block " << block;
  }
}

TEST(GradientPainter, OpaqueAndTinySizes) {
  for (int n = 1; n < kGradientStyleCount; ++n) {
    // With a side of one pixel the first and last positions coincide, so a painter dividing by
    // that distance would divide by zero.
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{1, 7}, std::pair{9, 1}}) {
      const Bitmap b = Paint(GradientStyleFromNumber(n), w, h);
      for (const Pixel p : b.Pixels) {
        // Alpha sits in the top byte of a pixel.
        ASSERT_EQ(p >> 24, 255u);
      }
    }
  }
  Bitmap empty;
  PaintGradient(empty, S::RadialC, kFrom, kTo);  // nothing to paint, nothing to fail
  EXPECT_TRUE(empty.Empty());
}

}  // namespace
}  // namespace lumavant
