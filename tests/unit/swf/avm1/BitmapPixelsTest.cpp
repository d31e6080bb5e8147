// The pixels of BitmapData: what a colour reads back as once kept premultiplied, the sizes and
// the budget a bitmap is refused by, and the pixel operations scripts call.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "components/swf/avm1/BitmapPixels.h"

namespace lumavant::avm1 {
namespace {

std::shared_ptr<BitmapPixels> Make(int width, int height, bool transparent, std::uint32_t argb,
                                   std::shared_ptr<BitmapBudget> budget = nullptr) {
  return BitmapPixels::Create(width, height, transparent, argb, std::move(budget));
}

TEST(BitmapPixels, TranslucentColoursReadBackAsTheFlashPlayerKeepsThem) {
  // Written with setPixel32 / a fill, read with getPixel32, as the Flash Player answered.
  const struct {
    std::uint32_t written, read;
  } cases[] = {
      {0xAABBCCDD, 0xAABBCCDC},  // a half rounds down on the way back
      {0x98765432, 0x98755432},
      {0x12345678, 0x12395571},  // a faint alpha keeps little of the colour
      {0x7FFFFFFF, 0x7FFFFFFF},
      {0xFF123456, 0xFF123456},
      {0x00FFFFFF, 0x00000000},  // no alpha, no colour
  };
  for (const auto& c : cases) {
    auto bitmap = Make(2, 2, true, c.written);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Get32(1, 1), c.read) << std::hex << c.written;
    bitmap->Set32(0, 0, c.written);
    EXPECT_EQ(bitmap->Get32(0, 0), c.read) << std::hex << c.written;
  }
}

TEST(BitmapPixels, OpaqueBitmapsDropAlphaAndSetPixelKeepsIt) {
  auto opaque = Make(3, 3, false, 0x12345678);
  EXPECT_EQ(opaque->Get32(2, 2), 0xFF345678u);
  opaque->Set32(1, 1, 0x00000000);
  EXPECT_EQ(opaque->Get32(1, 1), 0xFF000000u);

  auto transparent = Make(3, 3, true, 0x80FFFFFF);
  transparent->SetRgb(1, 1, 0x00FF00);
  EXPECT_EQ(transparent->Get32(1, 1) >> 24, 0x80u);
  EXPECT_EQ(transparent->Get32(1, 1) & 0xFFFFFF, 0x00FF00u);
  // Outside reads 0 and writes nothing.
  EXPECT_EQ(transparent->Get32(3, 0), 0u);
  EXPECT_EQ(transparent->Get32(-1, 0), 0u);
  transparent->Set32(-1, 5, 0xFFFFFFFF);
}

TEST(BitmapPixels, SizesOutsideTheLimitsAndOverTheBudgetAreRefused) {
  EXPECT_FALSE(Make(0, 10, true, 0));
  EXPECT_FALSE(Make(10, -1, true, 0));
  EXPECT_FALSE(Make(BitmapPixels::kMaxSide + 1, 1, true, 0));
  EXPECT_TRUE(Make(BitmapPixels::kMaxSide, 1, true, 0));

  auto budget = std::make_shared<BitmapBudget>();
  budget->limit = 1000;
  auto first = Make(20, 30, true, 0, budget);  // 600
  ASSERT_TRUE(first);
  EXPECT_EQ(budget->used, 600u);
  EXPECT_FALSE(Make(20, 30, true, 0, budget));  // 1200 would pass the limit
  first->Dispose();
  EXPECT_EQ(budget->used, 0u);
  EXPECT_TRUE(first->Disposed());
  EXPECT_EQ(first->Get32(0, 0), 0u);
  auto second = Make(20, 30, true, 0, budget);
  ASSERT_TRUE(second);
  second.reset();  // freed without dispose: the budget is released too
  EXPECT_EQ(budget->used, 0u);
}

TEST(BitmapPixels, FillsAreClippedAndFloodFillKeepsToTheConnectedArea) {
  auto bitmap = Make(5, 5, false, 0xFFFFFFFF);
  bitmap->FillRect(bitmap->Clip({-2, -2, 4, 4}), 0xFF000000);  // the top left 2 x 2
  EXPECT_EQ(bitmap->Get32(1, 1), 0xFF000000u);
  EXPECT_EQ(bitmap->Get32(2, 2), 0xFFFFFFFFu);
  EXPECT_TRUE(bitmap->Clip({6, 0, 3, 3}).Empty());

  // A wall down column 2 keeps the fill on the right.
  bitmap->FillRect({2, 0, 1, 5}, 0xFF0000FF);
  EXPECT_TRUE(bitmap->FloodFill(4, 4, 0xFF00FF00));
  EXPECT_EQ(bitmap->Get32(3, 0), 0xFF00FF00u);
  EXPECT_EQ(bitmap->Get32(0, 4), 0xFFFFFFFFu);
  EXPECT_EQ(bitmap->Get32(2, 3), 0xFF0000FFu);
  // The same colour again changes nothing; a point outside neither.
  EXPECT_FALSE(bitmap->FloodFill(4, 4, 0xFF00FF00));
  EXPECT_FALSE(bitmap->FloodFill(9, 9, 0xFF123456));
}

TEST(BitmapPixels, ColorBoundsFindsTheBoxOfMatchingOrOtherPixels) {
  auto bitmap = Make(6, 4, true, 0x00000000);
  bitmap->Set32(1, 2, 0xFFFF0000);
  bitmap->Set32(4, 1, 0xFFFF0000);
  const PixelBox red = bitmap->ColorBounds(0xFFFFFFFF, 0xFFFF0000, true);
  EXPECT_EQ(red.x, 1);
  EXPECT_EQ(red.y, 1);
  EXPECT_EQ(red.width, 4);
  EXPECT_EQ(red.height, 2);
  const PixelBox other = bitmap->ColorBounds(0xFFFFFFFF, 0x00000000, false);
  EXPECT_EQ(other.x, 1);
  EXPECT_EQ(other.width, 4);
  EXPECT_TRUE(bitmap->ColorBounds(0xFFFFFFFF, 0xFF00FF00, true).Empty());
}

TEST(BitmapPixels, DrawingABitmapScalesItThroughTheMatrixOverWhatIsThere) {
  auto source = Make(2, 2, true, 0x00000000);
  source->Set32(0, 0, 0xFFFF0000);
  source->Set32(1, 1, 0x800000FF);
  auto dest = Make(4, 4, false, 0xFFFFFFFF);
  DrawBitmapInto(*dest, *source, ClipMatrix{2, 0, 0, 2, 0, 0}, ClipColor{}, {0, 0, 4, 4}, false);
  EXPECT_EQ(dest->Get32(0, 0), 0xFFFF0000u);
  EXPECT_EQ(dest->Get32(1, 1), 0xFFFF0000u);
  EXPECT_EQ(dest->Get32(2, 0), 0xFFFFFFFFu);        // transparent source pixels leave it
  const std::uint32_t blended = dest->Get32(3, 3);  // half blue over white
  EXPECT_NEAR(double(blended >> 16 & 0xFF), 127, 1);
  EXPECT_EQ(blended & 0xFF, 0xFFu);

  // The clip rectangle and the colour transform hold.
  auto clipped = Make(4, 4, true, 0x00000000);
  ClipColor halfRed;
  halfRed.ra = 50;
  DrawBitmapInto(*clipped, *source, ClipMatrix{2, 0, 0, 2, 0, 0}, halfRed, {1, 1, 1, 1}, false);
  EXPECT_EQ(clipped->Get32(0, 0), 0u);
  EXPECT_EQ(clipped->Get32(1, 1), 0xFF7F0000u);
}

}  // namespace
}  // namespace lumavant::avm1
