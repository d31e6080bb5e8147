// The parts of a frame a step changed, as the transition window sends them to the screen.

#include "components/transitions/ChangedAreas.h"

#include <gtest/gtest.h>

#include "components/transitions/Effects.h"
#include "components/transitions/PictureArea.h"

namespace lumavant {
namespace {

Bitmap Filled(int width, int height, Pixel colour) {
  return Bitmap(width, height, colour);
}

TEST(ChangedAreas, NothingChangedGivesNothing) {
  Bitmap frame = Filled(100, 80, 1);
  ChangedAreas areas;
  areas.Reset(frame);
  EXPECT_TRUE(areas.Update(frame).empty());
}

TEST(ChangedAreas, ChangesInOneBandGiveTheirBoundingRectangle) {
  Bitmap frame = Filled(100, 80, 1);
  ChangedAreas areas;
  areas.Reset(frame);
  frame.At(10, 3) = 2;
  frame.At(40, 7) = 2;
  EXPECT_EQ(areas.Update(frame), (std::vector<Rect>{{10, 3, 31, 5}}));
  EXPECT_TRUE(areas.Update(frame).empty()) << "what was sent is what the screen shows now";
}

TEST(ChangedAreas, EachBandHasItsOwnColumns) {
  // A growing rectangle in the middle, as the expanding effects draw it.
  Bitmap frame = Filled(200, 3 * ChangedAreas::kBandRows, 1);
  ChangedAreas areas;
  areas.Reset(frame);
  frame.At(5, 0) = 2;
  frame.At(150, ChangedAreas::kBandRows + 1) = 2;
  frame.At(199, 3 * ChangedAreas::kBandRows - 1) = 2;
  const int band = ChangedAreas::kBandRows;
  EXPECT_EQ(areas.Update(frame),
            (std::vector<Rect>{{5, 0, 1, 1}, {150, band + 1, 1, 1}, {199, 3 * band - 1, 1, 1}}));
}

TEST(ChangedAreas, SendingTheRectanglesReproducesTheFrame) {
  // Pixels changed at random over several steps: a copy updated only by the rectangles must
  // end equal to the frame.
  Bitmap frame = Filled(64, 100, 0);
  Bitmap screen = frame;
  ChangedAreas areas;
  areas.Reset(frame);
  std::uint32_t state = 12345;
  for (int step = 0; step < 20; ++step) {
    for (int i = 0; i < 30; ++i) {
      state = state * 1664525u + 1013904223u;
      frame.Pixels[state % frame.Pixels.size()] = state;
    }
    for (const Rect& r : areas.Update(frame)) {
      for (int y = r.Top; y < r.Bottom(); ++y)
        for (int x = r.Left; x < r.Right(); ++x)
          screen.At(x, y) = frame.At(x, y);
    }
    ASSERT_EQ(screen.Pixels, frame.Pixels) << "step " << step;
  }
}

TEST(ChangedAreas, AFrameOfAnotherSizeIsAllChanged) {
  Bitmap small = Filled(10, 10, 1);
  Bitmap large = Filled(20, 15, 1);
  ChangedAreas areas;
  areas.Reset(small);
  EXPECT_EQ(areas.Update(large), (std::vector<Rect>{{0, 0, 20, 15}}));
  EXPECT_TRUE(areas.Update(large).empty());
}

// Copies the rectangles of frame onto screen, as the window's paints do.
void Send(const std::vector<Rect>& areas, const Bitmap& frame, Bitmap& screen) {
  for (const Rect& r : areas) {
    for (int y = r.Top; y < r.Bottom(); ++y)
      for (int x = r.Left; x < r.Right(); ++x)
        screen.At(x, y) = frame.At(x, y);
  }
}

Bitmap Pattern(int width, int height, std::uint32_t salt) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.At(x, y) = MakePixel(std::uint8_t(x * 7 + salt), std::uint8_t(y * 5 + salt * 3),
                                   std::uint8_t((x ^ y) + salt));
  return picture;
}

// Every effect, stepped as the window steps it with only the changed parts sent: the screen
// equals the frame after every step and ends exactly on the new picture. The frame spans three
// bands and an odd width so that the band edges and the column ends are crossed.
TEST(ChangedAreas, EveryEffectEndsExactlyOnTheNewFrameWhenOnlyChangesAreSent) {
  const Bitmap oldFrame = Pattern(37, 2 * ChangedAreas::kBandRows + 6, 1);
  const Bitmap newFrame = Pattern(37, 2 * ChangedAreas::kBandRows + 6, 2);
  for (int effect = 0; effect < kEffectCount; ++effect) {
    const auto start = TransitionStepper::TimePoint{} + std::chrono::hours(1);
    Transition transition(effect, oldFrame, newFrame, 77, start);
    Bitmap frame = oldFrame;
    Bitmap screen = oldFrame;
    ChangedAreas areas;
    areas.Reset(screen);
    int stepsThatSent = 0;
    while (transition.Busy()) {
      if (transition.Step(transition.NextDue(), frame)) {
        const std::vector<Rect> changed = areas.Update(frame);
        stepsThatSent += changed.empty() ? 0 : 1;
        Send(changed, frame, screen);
        ASSERT_EQ(screen.Pixels, frame.Pixels) << EffectName(effect);
        transition.Drawn();
      }
    }
    EXPECT_EQ(screen.Pixels, newFrame.Pixels) << EffectName(effect);
    if (effect == 0) {
      EXPECT_EQ(stepsThatSent, 1) << "an instant effect's later steps change nothing, send nothing";
    }
  }
}

}  // namespace
}  // namespace lumavant
