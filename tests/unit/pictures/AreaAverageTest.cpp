/*
 * Checks that ResampleAreaAverage gives each target pixel the mean of the source area it covers,
 * with partly covered pixels weighted by their share. Small grey pictures built by Grey keep the
 * expected values easy to work out by hand.
 */
#include "components/pictures/AreaAverage.h"

#include <gtest/gtest.h>

namespace lumavant {
namespace {

// The first row sets the width, so there must be at least one row and all rows must be equally
// long.
Bitmap Grey(std::initializer_list<std::initializer_list<int>> rows) {
  Bitmap b(int(rows.begin()->size()), int(rows.size()));
  int y = 0;
  for (const auto& row : rows) {
    int x = 0;
    for (int v : row)
      b.At(x++, y) = MakePixel(v, v, v);
    ++y;
  }
  return b;
}

TEST(AreaAverage, WholeBlocksAverageTheirPixels) {
  // Each target covers a block of two by two: (0 + 100 + 100 + 200) / 4 = 100 and (200 + 200 + 40
  // + 40) / 4 = 120.
  const Bitmap source = Grey({{0, 100, 200, 200}, {100, 200, 40, 40}});
  const Bitmap shrunk = ResampleAreaAverage(source, 2, 1);
  ASSERT_EQ(shrunk.Width, 2);
  ASSERT_EQ(shrunk.Height, 1);
  EXPECT_EQ(shrunk.At(0, 0), MakePixel(100, 100, 100));
  EXPECT_EQ(shrunk.At(1, 0), MakePixel(120, 120, 120));
}

TEST(AreaAverage, PartlyCoveredPixelsCountByTheirShare) {
  // Three pixels into two: the first target covers pixel 0 and half of pixel 1.
  const Bitmap shrunk = ResampleAreaAverage(Grey({{0, 90, 240}}), 2, 1);
  EXPECT_EQ(shrunk.At(0, 0), MakePixel(30, 30, 30));     // (0 + 0.5 * 90) / 1.5
  EXPECT_EQ(shrunk.At(1, 0), MakePixel(190, 190, 190));  // (0.5 * 90 + 240) / 1.5
}

TEST(AreaAverage, ChannelsAndAlphaAreAveragedApart) {
  Bitmap source(2, 1);
  source.At(0, 0) = MakePixel(255, 0, 10, 255);
  source.At(1, 0) = MakePixel(0, 255, 30, 0);
  // The half of 255 is rounded up to 128. Colours are not weighted by alpha, or the transparent
  // pixel would add nothing and red would stay 255.
  EXPECT_EQ(ResampleAreaAverage(source, 1, 1).At(0, 0), MakePixel(128, 128, 20, 128));
}

TEST(AreaAverage, EnlargingRepeatsPixelsAndBlendsOnlyWhereTheyMeet) {
  // Each target is 0.4 source pixels wide, so the middle one spans 0.8 to 1.2 and takes half from
  // each.
  const Bitmap grown = ResampleAreaAverage(Grey({{0, 200}}), 5, 2);
  const int expected[] = {0, 0, 100, 200, 200};  // the middle target straddles both pixels
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(grown.At(x, y), MakePixel(expected[x], expected[x], expected[x])) << x << "," << y;
}

TEST(AreaAverage, LargeFactorKeepsTheMeanOfAFinePattern) {
  Bitmap stripes(1000, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 1000; ++x)
      stripes.At(x, y) = (x % 2) ? MakePixel(255, 255, 255) : MakePixel(0, 0, 0);
  // A target covers about 142.9 columns, so one stripe too many shifts the mean by at most 255 /
  // 142.9, about 1.8, which the tolerance of 2 allows.
  const Bitmap shrunk = ResampleAreaAverage(stripes, 7, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_NEAR(PixelRed(shrunk.At(x, y)), 128, 2) << x << "," << y;
}

TEST(AreaAverage, NoSizeGivesNoPicture) {
  EXPECT_TRUE(ResampleAreaAverage(Grey({{1}}), 0, 5).Empty());
  EXPECT_TRUE(ResampleAreaAverage(Grey({{1}}), 5, -1).Empty());
  EXPECT_TRUE(ResampleAreaAverage(Bitmap(), 5, 5).Empty());
}

}  // namespace
}  // namespace lumavant
