/*
 * Checks how a background picture is placed and drawn into an area already filled with the window
 * colour. The style number picks a tiling, the rectangle functions are tested on sizes alone, and
 * the drawing tests then read single pixels back from small bitmaps. Since the area starts out in
 * one known colour, a pixel still holding it shows where nothing was drawn.
 */
#include <gtest/gtest.h>

#include <string>

#include "components/fill/BackgroundFill.h"

namespace lumavant {
namespace {

using T = FillTiling;

// Must differ from the picture colours used below, or an untouched pixel could pass for a drawn
// one.
constexpr Pixel kWindow = MakePixel(0, 128, 0);
constexpr Pixel kRed = MakePixel(255, 0, 0);
constexpr Pixel kBlue = MakePixel(0, 0, 255);

TEST(FillTiling, StyleNumbers) {
  EXPECT_EQ(FillTilingFromStyle(0, T::Tiled), T::Centered);
  EXPECT_EQ(FillTilingFromStyle(1, T::Centered), T::Tiled);
  EXPECT_EQ(FillTilingFromStyle(2, T::Centered), T::Stretched);
  // An unknown number returns the second argument; two different fallbacks show that it is handed
  // through and not a fixed choice.
  for (int other : {3, -1, 99}) {
    EXPECT_EQ(FillTilingFromStyle(other, T::Tiled), T::Tiled) << other;
    EXPECT_EQ(FillTilingFromStyle(other, T::StretchedKeepRatio), T::StretchedKeepRatio) << other;
  }
}

// Rectangles are left, top, width, height. For "Wide", the ratio scale is 1024 / 200 = 5.12,
// giving 1024 x 512 with (768 - 512) / 2 = 128 above. A picture larger than the area gets a
// negative corner when centred: (1920 - 3000) / 2 = -540.
struct RectCase {
  const char* Name;
  Size Picture;
  Size Area;
  Rect Centered;
  Rect KeepRatio;
};

class FillRects : public testing::TestWithParam<RectCase> {};

TEST_P(FillRects, PlacesThePicture) {
  const RectCase& c = GetParam();
  EXPECT_EQ(CenteredRect(c.Picture, c.Area), c.Centered);
  EXPECT_EQ(KeepRatioRect(c.Picture, c.Area), c.KeepRatio);
}

INSTANTIATE_TEST_SUITE_P(
    Fill, FillRects,
    testing::Values(
        RectCase{"Smaller", {800, 600}, {1024, 768}, {112, 84, 800, 600}, {0, 0, 1024, 768}},
        RectCase{"Wide", {200, 100}, {1024, 768}, {412, 334, 200, 100}, {0, 128, 1024, 512}},
        RectCase{"Tall", {100, 200}, {1024, 768}, {462, 284, 100, 200}, {320, 0, 384, 768}},
        RectCase{
            "Larger", {3000, 2000}, {1920, 1080}, {-540, -460, 3000, 2000}, {150, 0, 1620, 1080}},
        // (1024 - 101) / 2 = 461.5 and (768 - 103) / 2 = 332.5 round to even.
        RectCase{"OddMargins", {101, 103}, {1024, 768}, {462, 332, 101, 103}, {135, 0, 753, 768}}),
    [](const testing::TestParamInfo<RectCase>& info) { return std::string(info.param.Name); });

// A picture whose every pixel says where it came from.
Bitmap Numbered(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red carries the column and green the row, so a wrong offset shows up as a wrong colour.
      // Widths up to 246 and heights up to 156 keep both within 255.
      b.At(x, y) = MakePixel(10 + x, 100 + y, 200);
    }
  }
  return b;
}

TEST(DrawBackgroundPicture, CenteredLeavesTheWindowColourAround) {
  Bitmap area(8, 6, kWindow);
  DrawBackgroundPicture(area, Numbered(2, 2), T::Centered);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The margins are (8 - 2) / 2 = 3 and (6 - 2) / 2 = 2.
      const bool inside = x >= 3 && x < 5 && y >= 2 && y < 4;
      EXPECT_EQ(area.At(x, y), inside ? MakePixel(10 + x - 3, 100 + y - 2, 200) : kWindow)
          << x << ", " << y;
    }
  }
}

TEST(DrawBackgroundPicture, CenteredCutsALargerPictureOnAllSides) {
  Bitmap area(4, 2, kWindow);
  DrawBackgroundPicture(area, Numbered(8, 6), T::Centered);
  // The corner lies at (-2, -2), so the area's first pixel shows picture pixel (2, 2), which is
  // coloured (12, 102, 200).
  EXPECT_EQ(area.At(0, 0), MakePixel(12, 102, 200));
  EXPECT_EQ(area.At(3, 1), MakePixel(15, 103, 200));
}

TEST(DrawBackgroundPicture, TiledRepeatsFromTheTopLeft) {
  Bitmap area(7, 5, kWindow);
  DrawBackgroundPicture(area, Numbered(3, 2), T::Tiled);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      // 7 and 5 are no multiples of 3 and 2, so the last column and row also test tiles that are
      // cut off.
      EXPECT_EQ(area.At(x, y), MakePixel(10 + x % 3, 100 + y % 2, 200)) << x << ", " << y;
    }
  }
}

TEST(DrawBackgroundPicture, StretchedCoversTheWholeArea) {
  Bitmap picture(2, 1);
  picture.Pixels = {kRed, kBlue};
  Bitmap area(10, 4, kWindow);
  DrawBackgroundPicture(area, picture, T::Stretched);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(area.At(0, y), kRed);
    EXPECT_EQ(area.At(9, y), kBlue);
    for (int x = 0; x < 10; ++x) {
      EXPECT_NE(area.At(x, y), kWindow);
    }
  }
}

TEST(DrawBackgroundPicture, KeepRatioLeavesMarginsInTheWindowColour) {
  Bitmap picture(2, 1);
  picture.Pixels = {kRed, kBlue};
  Bitmap area(10, 10, kWindow);
  DrawBackgroundPicture(area, picture, T::StretchedKeepRatio);  // drawn 10 x 5 at top 2
  for (int y = 0; y < 10; ++y) {
    // The five spare rows split into two above and three below.
    const bool band = y >= 2 && y < 7;
    EXPECT_EQ(area.At(0, y), band ? kRed : kWindow) << y;
    EXPECT_EQ(area.At(9, y), band ? kBlue : kWindow) << y;
  }
}

TEST(DrawBackgroundPicture, TranslucentPixelsBlendOverTheWindow) {
  Bitmap picture(2, 1);
  picture.Pixels = {MakePixel(255, 0, 0, 0), MakePixel(255, 0, 0, 128)};
  Bitmap area(2, 1, kWindow);
  DrawBackgroundPicture(area, picture, T::Centered);
  EXPECT_EQ(area.At(0, 0), kWindow);
  // Alpha 128 is about 0.502: red becomes 255 * 0.502 = 128 and green 128 * 0.498 = 64 after
  // rounding.
  EXPECT_EQ(area.At(1, 0), MakePixel(128, 64, 0));
}

TEST(DrawBackgroundPicture, EmptyPictureChangesNothing) {
  Bitmap area(3, 3, kWindow);
  // A picture without width or height offers no scale or tile step to compute, so each tiling has
  // to cope with it.
  for (T tiling : {T::Centered, T::Tiled, T::Stretched, T::StretchedKeepRatio}) {
    DrawBackgroundPicture(area, Bitmap(), tiling);
  }
  EXPECT_EQ(area.Pixels, Bitmap(3, 3, kWindow).Pixels);
}

}  // namespace
}  // namespace lumavant
