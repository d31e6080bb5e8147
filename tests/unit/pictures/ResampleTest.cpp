/*
 * Checks how pictures are fitted to a screen and resampled. ShrinkToScreen is tested for sizes
 * alone, from a table, and RoundHalfEven for its ties. The resamplers run on small pictures whose
 * pixel values reveal which source pixel was taken. ResampleNearestByRows is then held to the
 * output of ResampleNearest, so the two must be changed together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "components/pictures/Resample.h"

namespace lumavant {
namespace {

struct ShrinkCase {
  const char* Name;
  Size Picture;
  Size Screen;
  Size Expected;
};

class ShrinkCases : public testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrinkCases, GivesTheShownSize) {
  const ShrinkCase& c = GetParam();
  const Size s = ShrinkToScreen(c.Picture, c.Screen);
  EXPECT_EQ(s, c.Expected) << "got " << s.Width << " x " << s.Height;
}

// The side that overshoots more sets the scale, and the other follows. 3000 x 2000 on 1920 x 1080
// is bound by height: 3000 * 1080 / 2000 = 1620. 6000 x 2000 on 2560 x 1080 is bound by width:
// 2000 * 2560 / 6000 = 853.3, so 853. A picture that fits is not enlarged, and a side that would
// round to 0 stays at 1.
INSTANTIATE_TEST_SUITE_P(
    Shrink, ShrinkCases,
    testing::Values(ShrinkCase{"Exactly4To3", {1600, 1200}, {1024, 768}, {1024, 768}},
                    // On screens wider than 4:3 the picture is compared with the screen's own
                    // ratio, not with 4/3, so it is never cut (a 3:2 photo once came out
                    // 1920 x 1280 here, its top and bottom off the screen).
                    ShrinkCase{"ThreeToTwoOnWideScreen", {3000, 2000}, {1920, 1080}, {1620, 1080}},
                    ShrinkCase{"FourToThreeOnWideScreen", {4000, 3000}, {1920, 1080}, {1440, 1080}},
                    ShrinkCase{"FourToThreeOnUltraWide", {4000, 3000}, {2560, 1080}, {1440, 1080}},
                    ShrinkCase{"PanoramaOnUltraWide", {6000, 2000}, {2560, 1080}, {2560, 853}},
                    ShrinkCase{
                        "LandscapeOnPortraitScreen", {4000, 3000}, {1080, 1920}, {1080, 810}},
                    ShrinkCase{"TallOnPortraitScreen", {1000, 3000}, {1080, 1920}, {640, 1920}},
                    ShrinkCase{"ExactlyTheScreenRatio", {3840, 2160}, {1920, 1080}, {1920, 1080}},
                    ShrinkCase{"Tall", {600, 1200}, {1024, 768}, {384, 768}},
                    ShrinkCase{"Fits", {800, 600}, {1024, 768}, {800, 600}},
                    ShrinkCase{"FitsExactly", {1024, 768}, {1024, 768}, {1024, 768}},
                    ShrinkCase{"SplashWide", {2000, 1000}, {1024, 768}, {1024, 512}},
                    ShrinkCase{"SplashSquare", {1000, 1000}, {1024, 768}, {768, 768}},
                    ShrinkCase{"OnlyTooTall", {500, 800}, {1024, 768}, {480, 768}},
                    // Too wide only, yet below 4:3: the height rule makes it smaller still.
                    ShrinkCase{"OnlyTooWideButNarrowRatio", {1100, 900}, {1024, 768}, {939, 768}},
                    // 3 * 768 / 2048 = 1.125 and 5 * 768 / 2048 = 1.875: plain rounding.
                    ShrinkCase{"RoundsDown", {2048, 3}, {768, 600}, {768, 1}},
                    // 231 * 1024 / 2048 = 115.5 and 229 * 1024 / 2048 = 114.5: halves go to even.
                    ShrinkCase{"HalfToEvenUp", {2048, 231}, {1024, 768}, {1024, 116}},
                    ShrinkCase{"HalfToEvenDown", {2048, 229}, {1024, 768}, {1024, 114}},
                    ShrinkCase{"SliverKeepsOnePixel", {10000, 1}, {1024, 768}, {1024, 1}}),
    [](const testing::TestParamInfo<ShrinkCase>& info) { return std::string(info.param.Name); });

// Rounding halves up would give 111 for 110.5, and rounding them away from zero -101 for -100.5.
// The last two values lie just beside a half and go to the nearer number.
TEST(RoundHalfEven, RoundsHalvesToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(110.5), 110);
  EXPECT_EQ(RoundHalfEven(111.5), 112);
  EXPECT_EQ(RoundHalfEven(461.5), 462);
  EXPECT_EQ(RoundHalfEven(460.5), 460);
  EXPECT_EQ(RoundHalfEven(-100.5), -100);
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
  EXPECT_EQ(RoundHalfEven(2.4999), 2);
  EXPECT_EQ(RoundHalfEven(2.5001), 3);
}

Bitmap Numbered(int width, int height) {
  Bitmap b(width, height);
  for (int i = 0; i < width * height; ++i) {
    // The value is y * width + x, so a result shows directly which source pixel it came from.
    b.Pixels[std::size_t(i)] = Pixel(i);
  }
  return b;
}

TEST(ResampleNearest, EnlargesIntoBlocks) {
  const Bitmap source = Numbered(2, 2);
  const Bitmap big = ResampleNearest(source, 4, 6);
  ASSERT_EQ(big.Width, 4);
  ASSERT_EQ(big.Height, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Each source pixel covers a block 2 wide and 3 high, the two directions being scaled
      // independently.
      EXPECT_EQ(big.At(x, y), source.At(x / 2, y / 3)) << x << ", " << y;
    }
  }
}

TEST(ResampleNearest, ShrinksByTakingThePixelUnderEachCentre) {
  const Bitmap small = ResampleNearest(Numbered(6, 3), 3, 1);
  // Target centres 1/6, 3/6, 5/6 of the way: source columns 1, 3, 5 of the middle row.
  EXPECT_EQ(small.Pixels, (std::vector<Pixel>{7, 9, 11}));
}

TEST(ResampleNearest, SameSizeIsACopyAndNoSizeIsEmpty) {
  const Bitmap source = Numbered(5, 4);
  EXPECT_EQ(ResampleNearest(source, 5, 4).Pixels, source.Pixels);
  // A zero target size or an empty source gives an empty bitmap.
  EXPECT_TRUE(ResampleNearest(source, 0, 4).Empty());
  EXPECT_TRUE(ResampleNearest(Bitmap(), 3, 3).Empty());
}

TEST(ResampleBilinear, KeepsEdgesAndBlendsBetween) {
  Bitmap source(2, 1);
  source.At(0, 0) = MakePixel(0, 0, 0);
  source.At(1, 0) = MakePixel(200, 100, 0);
  // The source has a single row, so the three target rows have nothing to blend vertically.
  const Bitmap wide = ResampleBilinear(source, 8, 3);
  ASSERT_EQ(wide.Width, 8);
  // The centre of column 0 maps to 0.5 * 2 / 8 - 0.5 = -0.375, left of the first source centre, so
  // the edge colour is kept unblended. Column 7 maps to 1.375 and keeps the right edge in the same
  // way.
  EXPECT_EQ(wide.At(0, 1), MakePixel(0, 0, 0));
  EXPECT_EQ(wide.At(7, 2), MakePixel(200, 100, 0));
  for (int x = 1; x < 8; ++x) {
    EXPECT_GE(PixelRed(wide.At(x, 0)), PixelRed(wide.At(x - 1, 0))) << "not rising at " << x;
  }
  EXPECT_NEAR(PixelRed(wide.At(4, 0)), 125,
              2);  // the centre of column 4 lies 0.625 of the way from source column 0 to 1
}

// Reading the source a row at a time gives the very pixels of the whole-picture resampling,
// reading each row it needs once, top to bottom.
TEST(ResampleNearestByRows, SamePixelsAsResampleNearestFromOneRowAtATime) {
  // No case grows in height, so no source row is needed for two target rows. 640 x 480 keeps its
  // size, and 7000 rows to 768 must skip most of them.
  const struct {
    int SourceWidth, SourceHeight, Width, Height;
  } cases[] = {{16384, 4, 1024, 1},  {997, 613, 640, 480}, {640, 480, 640, 480},
               {300, 7000, 20, 768}, {5, 5, 3, 2},         {1000, 1, 1, 1}};
  for (const auto& c : cases) {
    Bitmap source(c.SourceWidth, c.SourceHeight);
    // Neighbouring pixels get different values, so a row or column that is off by one shows.
    for (std::size_t i = 0; i < source.Pixels.size(); ++i)
      source.Pixels[i] = Pixel(i * 2654435761u);
    std::vector<int> rowsRead;
    // The callback fills the row buffer with one whole source row and notes its number for the
    // order checks below.
    const Bitmap byRows = ResampleNearestByRows({c.SourceWidth, c.SourceHeight}, c.Width, c.Height,
                                                [&](int y, Pixel* row) {
                                                  rowsRead.push_back(y);
                                                  std::copy_n(source.Row(y), source.Width, row);
                                                });
    const Bitmap whole = ResampleNearest(source, c.Width, c.Height);
    const std::string what = std::to_string(c.SourceWidth) + "x" + std::to_string(c.SourceHeight) +
                             " to " + std::to_string(c.Width) + "x" + std::to_string(c.Height);
    ASSERT_EQ(byRows.Width, c.Width) << what;
    ASSERT_EQ(byRows.Height, c.Height) << what;
    // Compared inside EXPECT_TRUE, so a failure names the case without listing pixel values.
    EXPECT_TRUE(byRows.Pixels == whole.Pixels) << what;
    EXPECT_TRUE(std::is_sorted(rowsRead.begin(), rowsRead.end())) << what;
    // adjacent_find sees only repeats that stand side by side; together with the sorted check this
    // means strictly rising row numbers.
    EXPECT_EQ(std::adjacent_find(rowsRead.begin(), rowsRead.end()), rowsRead.end())
        << what << ": a row read twice";
    // At most one source row is read for each target row, so rows that are not shown are never
    // asked for.
    EXPECT_LE(rowsRead.size(), std::size_t(c.Height)) << what;
  }
}

}  // namespace
}  // namespace lumavant
