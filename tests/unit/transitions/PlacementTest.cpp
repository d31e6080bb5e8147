// Where the picture area draws its picture: natural size, "Fit" with its rounding, "Stretch",
// and the area's colour around the picture.

#include <gtest/gtest.h>

#include "components/transitions/PicturePlacement.h"

namespace lumavant {
namespace {

TEST(MulDiv, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(MulDiv(3, 1, 2), 2);
  EXPECT_EQ(MulDiv(5, 1, 2), 3);
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
  EXPECT_EQ(MulDiv(7, 1, 3), 2);
  EXPECT_EQ(MulDiv(100000, 100000, 100000), 100000);  // the product exceeds 32 bits
  EXPECT_EQ(MulDiv(1, 1, 0), 0);
}

struct FitCase {
  const char* Name;
  Size Area;
  Size Picture;
  Rect Expected;
};

class FitTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitTest, KeepsTheRatioAndCentres) {
  const FitCase& c = GetParam();
  EXPECT_EQ(PictureRect(c.Area, c.Picture, PictureFit::Fit, true), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FitTest,
    testing::Values(
        // Wider than the area: full width, MulDiv(600, 1920, 800) = 1440 is taller than 1080.
        FitCase{"Landscape4to3OnWide", {1920, 1080}, {800, 600}, {240, 0, 1440, 1080}},
        FitCase{"WidePanorama", {1024, 768}, {2000, 500}, {0, 256, 1024, 256}},
        FitCase{"Portrait", {1024, 768}, {300, 900}, {384, 0, 256, 768}},
        // Taller than the area's shape: MulDiv(3, 500, 2) = 750 exactly.
        FitCase{"HalfRoundsUp", {500, 1000}, {2, 3}, {0, 125, 500, 750}},
        FitCase{"OddMarginRoundsDown", {101, 100}, {10, 10}, {0, 0, 100, 100}},
        FitCase{"HalfPixelAwayFromZero", {10, 10}, {4, 1}, {0, 3, 10, 3}},
        FitCase{"SmallScaledUp", {800, 600}, {4, 3}, {0, 0, 800, 600}},
        // H / h = 100 / 7 is not above W / w = 100 / 3: width MulDiv(3, 100, 7) = 42.86 -> 43.
        FitCase{"TallNarrow", {100, 100}, {3, 7}, {28, 0, 43, 100}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Placement, StretchFillsAndNaturalCentresOrNot) {
  EXPECT_EQ(PictureRect({640, 480}, {100, 50}, PictureFit::Stretch, true), (Rect{0, 0, 640, 480}));
  EXPECT_EQ(PictureRect({640, 480}, {100, 51}, PictureFit::Natural, true),
            (Rect{270, 214, 100, 51}));
  EXPECT_EQ(PictureRect({640, 480}, {100, 50}, PictureFit::Natural, false), (Rect{0, 0, 100, 50}));
  // Larger than the area: cut equally, division toward zero.
  EXPECT_EQ(PictureRect({100, 100}, {103, 100}, PictureFit::Natural, true),
            (Rect{-1, 0, 103, 100}));
}

TEST(Placement, FitForFollowsTheFlags) {
  EXPECT_EQ(FitFor(false, false), PictureFit::Natural);
  EXPECT_EQ(FitFor(false, true), PictureFit::Natural);
  EXPECT_EQ(FitFor(true, false), PictureFit::Stretch);
  EXPECT_EQ(FitFor(true, true), PictureFit::Fit);
}

TEST(ComposeFrame, ColourShowsAroundTheFittedPicture) {
  const Pixel kColor = MakePixel(0, 128, 0);
  Bitmap picture(2, 1);
  picture.At(0, 0) = MakePixel(255, 0, 0);
  picture.At(1, 0) = MakePixel(0, 0, 255);
  const Bitmap frame = ComposeFrame({8, 8}, picture, PictureFit::Fit, true, kColor);
  // Drawn 8 x 4 at top 2: rows 0, 1, 6, 7 are margin; the left half red, the right half blue.
  EXPECT_EQ(frame.At(3, 1), kColor);
  EXPECT_EQ(frame.At(3, 6), kColor);
  EXPECT_EQ(frame.At(0, 2), MakePixel(255, 0, 0));
  EXPECT_EQ(frame.At(3, 5), MakePixel(255, 0, 0));
  EXPECT_EQ(frame.At(4, 2), MakePixel(0, 0, 255));
  EXPECT_EQ(frame.At(7, 5), MakePixel(0, 0, 255));
}

TEST(ComposeFrame, StretchCoversTheWholeArea) {
  Bitmap picture(1, 2);
  picture.At(0, 0) = MakePixel(1, 2, 3);
  picture.At(0, 1) = MakePixel(4, 5, 6);
  const Bitmap frame = ComposeFrame({5, 4}, picture, PictureFit::Stretch, true, 0);
  EXPECT_EQ(frame.At(4, 1), MakePixel(1, 2, 3));
  EXPECT_EQ(frame.At(0, 2), MakePixel(4, 5, 6));
}

TEST(ComposeFrame, EmptyPictureGivesTheColour) {
  const Bitmap frame = ComposeFrame({3, 2}, Bitmap(), PictureFit::Fit, true, 0xFF123456);
  EXPECT_EQ(frame.Pixels, std::vector<Pixel>(6, 0xFF123456));
}

}  // namespace
}  // namespace lumavant
