// The Flash and video size rules and the place both windows take.

#include "show/MediaSizeRules.h"

#include <gtest/gtest.h>

#include "ShowFakes.h"

namespace lumavant::testing {
namespace {

struct SizeCase {
  const char* Name;
  // The table is part of the case because one value means different things in the two: 3 is a
  // quarter of the screen for Flash and a sixteenth for video.
  const MediaSizeRules* Rules;
  int Value;
  Size Original;
  Size Expected;
};

class MediaSizeRuleTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MediaSizeRuleTest, GivesTheSize) {
  const SizeCase& c = GetParam();
  const MediaSizeRule* rule = FindSizeRule(*c.Rules, c.Value);
  // Has to be ASSERT: the next line dereferences the rule, and EXPECT would carry on with a null
  // pointer.
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(ApplySizeRule(*rule, c.Original, {1024, 768}), c.Expected) << rule->Name;
}

// The screen fractions apply to each side, not to the area: a quarter of 1024 by 768 is 256 by
// 192. They ignore the original size, which the 1 by 1 movie makes plain. Halving is whole-number
// division, so 551 gives 275.
INSTANTIATE_TEST_SUITE_P(
    Rules, MediaSizeRuleTest,
    ::testing::Values(
        SizeCase{"FlashOriginal", &kFlashSizeRules, 0, {550, 400}, {550, 400}},
        SizeCase{"FlashDouble", &kFlashSizeRules, 1, {550, 400}, {1100, 800}},
        SizeCase{"FlashHalf", &kFlashSizeRules, 2, {550, 400}, {275, 200}},
        SizeCase{"FlashHalfDropsFraction", &kFlashSizeRules, 2, {551, 401}, {275, 200}},
        SizeCase{"FlashQuarterScreen", &kFlashSizeRules, 3, {550, 400}, {256, 192}},
        SizeCase{"FlashHalfScreen", &kFlashSizeRules, 4, {550, 400}, {512, 384}},
        SizeCase{"FlashThreeQuarterScreen", &kFlashSizeRules, 5, {1, 1}, {768, 576}},
        SizeCase{"FlashFull", &kFlashSizeRules, 6, {550, 400}, {1024, 768}},
        SizeCase{"VideoOriginal", &kVideoSizeRules, 0, {320, 240}, {320, 240}},
        SizeCase{"VideoDouble", &kVideoSizeRules, 1, {320, 240}, {640, 480}},
        SizeCase{"VideoHalfDropsFraction", &kVideoSizeRules, 2, {321, 241}, {160, 120}},
        SizeCase{"VideoSixteenthScreen", &kVideoSizeRules, 3, {320, 240}, {64, 48}},
        SizeCase{"VideoQuarterScreen", &kVideoSizeRules, 4, {320, 240}, {256, 192}},
        SizeCase{"VideoHalfScreen", &kVideoSizeRules, 5, {320, 240}, {512, 384}},
        SizeCase{"VideoFull", &kVideoSizeRules, 6, {320, 240}, {1024, 768}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(MediaSizeRules, ValuesOutsideTheTableLeaveTheSize) {
  // 7 is the first value past the last rule, and 65536 would turn into the valid 0 if it were cut
  // to 16 bits on the way.
  for (int value : {-1, 7, 65536}) {
    EXPECT_EQ(FindSizeRule(kFlashSizeRules, value), nullptr) << value;
    EXPECT_EQ(FindSizeRule(kVideoSizeRules, value), nullptr) << value;
  }
}

TEST(MediaSizeRules, NamesAsTheDialogListsThem) {
  EXPECT_STREQ(kFlashSizeRules[3].Name, "1/4 of Screen Size");
  EXPECT_STREQ(kVideoSizeRules[3].Name, "1/16 of Screen Size");
  EXPECT_STREQ(kFlashSizeRules[5].Name, "3/4 of Screen Size");
  EXPECT_STREQ(kVideoSizeRules[5].Name, "1/2 of Screen Size");
}

TEST(MediaPlace, CentredWithHalvesToEven) {
  FakeRandom random;
  EXPECT_EQ(PlaceMediaWindow({1024, 768}, {550, 400}, false, random), (Point{237, 184}));
  EXPECT_EQ(PlaceMediaWindow({1024, 768}, {320, 240}, false, random), (Point{352, 264}));
  // (1024 - 321) / 2 = 351.5 -> 352, (768 - 241) / 2 = 263.5 -> 264
  EXPECT_EQ(PlaceMediaWindow({1024, 768}, {321, 241}, false, random), (Point{352, 264}));
  // (1024 - 323) / 2 = 350.5 -> 350
  EXPECT_EQ(PlaceMediaWindow({1024, 768}, {323, 240}, false, random), (Point{350, 264}));
  // Centring must not draw, since a needless draw would shift the values that later users of the
  // same source receive.
  EXPECT_TRUE(random.asked_.empty());
}

TEST(MediaPlace, RandomDrawsTopThenLeftOverTheFreeRoom) {
  FakeRandom random;
  random.values_ = {100, 200};
  // The first draw, 100, is the top and the second, 200, the left, so the point reads 200, 100.
  // The ranges are the free room: 768 - 400 = 368 and 1024 - 550 = 474.
  EXPECT_EQ(PlaceMediaWindow({1024, 768}, {550, 400}, true, random), (Point{200, 100}));
  EXPECT_EQ(random.asked_, (std::vector<int>{368, 474}));
}

TEST(MediaPlace, RandomWithNoRoomIsTheOrigin) {
  FakeRandom random;
  EXPECT_EQ(PlaceMediaWindow({1024, 768}, {1024, 768}, true, random), (Point{0, 0}));
  // The free room would be -76 and -32 here. It counts as none, so the window starts at the origin
  // and not at the negative place that centring would give.
  EXPECT_EQ(PlaceMediaWindow({1024, 768}, {1100, 800}, true, random), (Point{0, 0}));
}

}  // namespace
}  // namespace lumavant::testing
