// The pacing of a transition under a fake clock, and the picture area's rules: its size follows
// the picture unless aligned, clearing waits for the transition, frames are composed from the
// shown and the new picture.

#include <gtest/gtest.h>

#include <vector>

#include "components/transitions/PictureArea.h"

namespace lumavant {
namespace {

using std::chrono::milliseconds;
using TimePoint = TransitionStepper::TimePoint;

// An hour past the clock's epoch, so that it differs from a default TimePoint.
const TimePoint kStart = TimePoint{} + std::chrono::hours(1);

// The delay of 35 ms is seven ticks. The 34 steps need 33 delays, 1155 ms, which fits well within
// the three seconds simulated.
TEST(TransitionStepper, StepsByThreeToHundredWithTheDelayBetweenStarts) {
  TransitionStepper stepper;
  EXPECT_FALSE(stepper.Busy());
  stepper.Start(kStart);
  std::vector<int> drawn;
  std::vector<TimePoint> starts;
  // The clock moves in 5 ms ticks; drawing takes no time.
  for (TimePoint now = kStart; now < kStart + std::chrono::seconds(3); now += milliseconds(5)) {
    if (const auto progress = stepper.Due(now)) {
      EXPECT_TRUE(stepper.Busy());
      drawn.push_back(*progress);
      starts.push_back(now);
      // Without this call the stepper would hold back the next step for good.
      stepper.Drawn();
    }
  }
  std::vector<int> expected;
  for (int p = 3; p <= 99; p += 3) {
    expected.push_back(p);
  }
  // 99 + 3 would overshoot, so the last step is capped at 100 and is only 1 % long.
  expected.push_back(100);
  EXPECT_EQ(drawn, expected);
  EXPECT_FALSE(stepper.Busy());
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_GE(starts[i] - starts[i - 1], milliseconds(35)) << "before step " << drawn[i];
  }
  EXPECT_EQ(starts.front(), kStart);
}

TEST(TransitionStepper, BusyUntilTheLastStepIsDrawnAndSlowStepsFollowAtOnce) {
  TransitionStepper stepper;
  stepper.Start(kStart);
  TimePoint now = kStart;
  // 33 steps take the progress to 99, leaving only the final one.
  for (int i = 0; i < 33; ++i) {
    ASSERT_TRUE(stepper.Due(now));
    stepper.Drawn();
    now += milliseconds(50);  // each step took longer than the delay
  }
  const auto last = stepper.Due(now);
  ASSERT_EQ(last, 100);
  // Even 100 ms, far beyond the delay, does not release a step while the previous one is undrawn.
  EXPECT_FALSE(stepper.Due(now + milliseconds(100))) << "nothing is due before Drawn";
  EXPECT_TRUE(stepper.Busy()) << "busy until the last step is drawn";
  stepper.Drawn();
  EXPECT_FALSE(stepper.Busy());
  EXPECT_FALSE(stepper.Due(now + milliseconds(100)));
}

// The delay counts from the moment the step was actually taken, not from when it was due: taken 2
// ms late, the next is due at 2 + 35 = 37 ms.
TEST(TransitionStepper, NextDueTellsTheHostWhenToComeBack) {
  TransitionStepper stepper;
  stepper.Start(kStart);
  ASSERT_TRUE(stepper.Due(kStart + milliseconds(2)));
  stepper.Drawn();
  EXPECT_EQ(stepper.NextDue(), kStart + milliseconds(37));
  // Asking too early gives nothing and does not postpone the step, which still comes 1 ms later.
  EXPECT_FALSE(stepper.Due(kStart + milliseconds(36)));
  EXPECT_EQ(stepper.Due(kStart + milliseconds(37)), 6);
}

Bitmap Solid(int w, int h, Pixel p) {
  return Bitmap(w, h, p);
}

// Setting a picture replaces the 10 x 10 size but keeps the position 16, 16. Once aligned to the
// client, neither a new picture nor SetBounds changes the bounds.
TEST(PictureArea, TakesThePicturesSizeUnlessAligned) {
  PictureArea area;
  EXPECT_EQ(area.Style(), 51);
  area.SetBounds({16, 16, 10, 10});
  area.SetPicture(Solid(300, 200, 0));
  EXPECT_EQ(area.Bounds(), (Rect{16, 16, 300, 200}));
  area.AlignToClient({1024, 768});
  area.SetPicture(Solid(30, 20, 0));
  area.SetBounds({5, 5, 5, 5});
  EXPECT_EQ(area.Bounds(), (Rect{0, 0, 1024, 768}));
}

TEST(PictureArea, TransitionRunsFromTheShownFrameToTheNewOne) {
  const Pixel kColor = MakePixel(0, 0, 255);
  const Pixel kRed = MakePixel(255, 0, 0);
  const Pixel kGreen = MakePixel(0, 255, 0);
  PictureArea area;
  area.SetColor(kColor);
  area.AlignToClient({8, 4});
  area.SetStretch(true, true);
  area.SetPicture(Solid(4, 4, kRed));
  auto first = area.Begin(kStart, 1);
  // Nothing has been shown yet, so all 8 x 4 = 32 pixels of the old frame are the area's colour.
  EXPECT_EQ(first->OldFrame().Pixels, std::vector<Pixel>(32, kColor));
  // Fitted 4 x 4 at left 2; the colour at the sides.
  EXPECT_EQ(first->NewFrame().At(1, 0), kColor);
  EXPECT_EQ(first->NewFrame().At(2, 0), kRed);
  EXPECT_EQ(first->NewFrame().At(5, 3), kRed);
  EXPECT_EQ(first->NewFrame().At(6, 3), kColor);

  area.SetPicture(Solid(2, 2, kGreen));
  area.SetStyle(5);
  auto second = area.Begin(kStart, 1);
  // The first transition was never stepped, yet its new frame is the second one's old frame: Begin
  // alone decides what counts as shown.
  EXPECT_EQ(second->OldFrame().Pixels, first->NewFrame().Pixels);
  Bitmap out = second->OldFrame();
  TimePoint now = kStart;
  std::vector<int> progress;
  while (second->Busy()) {
    if (auto p = second->Step(now, out)) {
      progress.push_back(*p);
      second->Drawn();
    }
    // The fake clock jumps straight to the next due time, so no turn of the loop is spent waiting.
    now = second->NextDue();
  }
  // 33 steps from 3 to 99, and the one to 100.
  EXPECT_EQ(progress.size(), 34u);
  EXPECT_EQ(out.Pixels, second->NewFrame().Pixels);
}

// The area is told by the caller whether a transition runs. A refused Clear returns false and
// leaves the shown frame untouched.
TEST(PictureArea, ClearDoesNothingWhileBusy) {
  PictureArea area;
  area.SetColor(MakePixel(0, 0, 0));
  area.SetPicture(Solid(3, 3, MakePixel(9, 9, 9)));
  auto transition = area.Begin(kStart, 1);
  EXPECT_FALSE(area.Clear(transition->Busy()));
  EXPECT_EQ(area.ShownFrame().At(1, 1), MakePixel(9, 9, 9));
  EXPECT_TRUE(area.Clear(false));
  EXPECT_EQ(area.ShownFrame().At(1, 1), MakePixel(0, 0, 0));
  // The next transition starts from the empty area.
  area.SetPicture(Solid(3, 3, MakePixel(7, 7, 7)));
  EXPECT_EQ(area.Begin(kStart, 1)->OldFrame().At(1, 1), MakePixel(0, 0, 0));
}

// Finish draws the new frame and ends the transition by itself, with no Step or Drawn before or
// after it.
TEST(PictureArea, FinishJumpsToTheNewFrame) {
  PictureArea area;
  area.SetPicture(Solid(5, 5, MakePixel(1, 2, 3)));
  auto transition = area.Begin(kStart, 1);
  Bitmap out = transition->OldFrame();
  transition->Finish(out);
  EXPECT_FALSE(transition->Busy());
  EXPECT_EQ(out.Pixels, transition->NewFrame().Pixels);
}

}  // namespace
}  // namespace lumavant
