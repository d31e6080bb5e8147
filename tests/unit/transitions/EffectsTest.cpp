// The effect table, run over all 128 effects: exact ends, steps that agree with frames drawn from
// scratch, reveals that never hide again, and seeds that repeat.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/Geometry.h"
#include "components/transitions/Effects.h"

namespace lumavant {
namespace {

// Two pictures that differ at every pixel (blue is low in one, high in the other) and vary in
// both directions, so that a misplaced or mirrored copy shows.
Bitmap Picture(int w, int h, bool second) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Blue lies in 200 to 249 here and in 0 to 99 in the old picture, so no pixel can be equal
      // in both.
      b.At(x, y) = second ? MakePixel((x * 7) & 0xFF, (y * 11) & 0xFF, 200 + (x + y) % 50)
                          : MakePixel((y * 5) & 0xFF, (x * 3) & 0xFF, (x * y) % 100);
    }
  }
  return b;
}

// Holds the inputs and the target of one effect run. Because Old and New differ everywhere,
// comparing a pixel of Out with both tells which one it shows, provided the effect neither moves
// nor blends pixels.
struct Fixture {
  Fixture(int w, int h, std::uint32_t seed = 7)
      : Old(Picture(w, h, false)), New(Picture(w, h, true)), Random(seed), Out(w, h) {}
  EffectPictures Pictures() const { return {Old, New, Random}; }
  Bitmap Old;
  Bitmap New;
  EffectRandom Random;
  Bitmap Out;
};

class EffectTest : public testing::TestWithParam<int> {};

// The single pixel and the very thin sizes are where strip or cell arithmetic is most likely to
// leave a pixel behind. Out is reused, so the frame at 100 % is drawn over the one at 0 %.
TEST_P(EffectTest, ShowsTheOldPictureAtZeroAndTheNewOneAtHundred) {
  const int effect = GetParam();
  for (const auto& size : {Size{67, 43}, Size{1, 1}, Size{2, 90}, Size{90, 3}}) {
    Fixture f(size.Width, size.Height);
    RenderFrame(effect, f.Pictures(), f.Out, 0);
    EXPECT_EQ(f.Out.Pixels, f.Old.Pixels) << "at 0 %, " << size.Width << "x" << size.Height;
    RenderFrame(effect, f.Pictures(), f.Out, 100);
    EXPECT_EQ(f.Out.Pixels, f.New.Pixels) << "at 100 %, " << size.Width << "x" << size.Height;
  }
}

// The effects of one kind, or of every kind but one.
std::vector<int> EffectsWhere(bool (*keep)(EffectKind)) {
  // The filter is a plain function pointer, so the lambdas passed to it cannot capture anything.
  std::vector<int> effects;
  for (int effect = 0; effect < kEffectCount; ++effect)
    if (keep(KindOfEffect(effect)))
      effects.push_back(effect);
  return effects;
}

class GradualEffectTest : public testing::TestWithParam<int> {};

TEST_P(GradualEffectTest, MidwayShowsNeitherPictureWhole) {
  const int effect = GetParam();
  Fixture f(67, 43);
  RenderFrame(effect, f.Pictures(), f.Out, 50);
  EXPECT_NE(f.Out.Pixels, f.Old.Pixels);
  EXPECT_NE(f.Out.Pixels, f.New.Pixels);
}

// The presenter draws each step onto the previous one, in bands of rows; what it gets must be
// the frame drawn from scratch at that progress.
TEST_P(EffectTest, StepsInBandsMatchFramesFromScratch) {
  const int effect = GetParam();
  // Both fixtures use the same default seed; otherwise the random effects would differ for reasons
  // unrelated to stepping.
  Fixture stepped(61, 47);
  Fixture scratch(61, 47);
  // The first step starts from 0 %, so the target must already hold the old picture.
  stepped.Out = stepped.Old;
  int from = 0;
  // Progress runs 3, 6, ... 99 and then 100, since 102 is capped. The condition tests from, so the
  // step to 100 is still drawn before the loop ends.
  for (int to = 3; from < 100; to = std::min(to + 3, 100)) {
    // The bands are uneven, one of them a single row, and together cover all 47 rows. An effect
    // that counted rows from the band's top instead of the frame's would fail here.
    const int bands[] = {0, 10, 11, 30, 47};
    for (int b = 0; b + 1 < 5; ++b) {
      RenderEffect(effect, stepped.Pictures(), stepped.Out, {from, to}, {bands[b], bands[b + 1]});
    }
    RenderFrame(effect, scratch.Pictures(), scratch.Out, to);
    ASSERT_EQ(stepped.Out.Pixels, scratch.Out.Pixels) << "stepping to " << to << " %";
    from = to;
  }
}

class RevealEffectTest : public testing::TestWithParam<int> {};

TEST_P(RevealEffectTest, RevealedPixelsNeverTurnBackToOld) {
  const int effect = GetParam();
  Fixture f(64, 48);
  std::vector<bool> revealed(f.Out.Pixels.size(), false);
  // Steps of 1 % are finer than the 3 % used in stepping, so a pixel that flickers back between
  // two such steps is caught as well.
  for (int progress = 0; progress <= 100; progress += 1) {
    RenderFrame(effect, f.Pictures(), f.Out, progress);
    for (std::size_t i = 0; i < revealed.size(); ++i) {
      if (revealed[i]) {
        ASSERT_NE(f.Out.Pixels[i], f.Old.Pixels[i])
            << "pixel " << i % 64 << "," << i / 64 << " hidden again at " << progress << " %";
      }
      // Equality with the new picture is proof of a reveal only because the two pictures share no
      // pixel value at the same place.
      if (f.Out.Pixels[i] == f.New.Pixels[i]) {
        revealed[i] = true;
      }
    }
  }
}

// Each fixture owns its random source, so equal frames can come only from the equal seed and the
// same sequence of calls.
TEST_P(EffectTest, SameSeedGivesSameFrames) {
  const int effect = GetParam();
  Fixture a(80, 50, 99);
  Fixture b(80, 50, 99);
  for (int progress : {9, 33, 51, 78}) {
    RenderFrame(effect, a.Pictures(), a.Out, progress);
    RenderFrame(effect, b.Pictures(), b.Out, progress);
    ASSERT_EQ(a.Out.Pixels, b.Out.Pixels) << "at " << progress << " %";
  }
}

// Googletest wants unique names of letters, digits and underscores. The number keeps doubled names
// apart: E18_Expand_from_bottom and E33_Expand_from_bottom.
std::string EffectLabel(const testing::TestParamInfo<int>& info) {
  std::string label = "E" + std::to_string(info.param) + "_";
  for (char c : EffectName(info.param)) {
    label += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return label;
}

// The end of Range is exclusive, so this covers 0 to 127.
INSTANTIATE_TEST_SUITE_P(AllEffects, EffectTest, testing::Range(0, kEffectCount), EffectLabel);
// Every effect but the instant change has a midway.
INSTANTIATE_TEST_SUITE_P(AllButInstant, GradualEffectTest,
                         testing::ValuesIn(EffectsWhere([](EffectKind k) {
                           return k != EffectKind::Instant;
                         })),
                         EffectLabel);
INSTANTIATE_TEST_SUITE_P(Reveals, RevealEffectTest,
                         testing::ValuesIn(EffectsWhere([](EffectKind k) {
                           return k == EffectKind::Reveal;
                         })),
                         EffectLabel);

// Also guards the suites above, which select by kind: an effect wrongly marked Instant would
// silently drop out of the midway test.
TEST(EffectKinds, SwapIsTheOnlyInstantChange) {
  EXPECT_EQ(EffectsWhere([](EffectKind k) { return k == EffectKind::Instant; }),
            std::vector<int>{0});
  EXPECT_EQ(KindOfEffect(118), EffectKind::Blend) << "Fade";
  EXPECT_EQ(KindOfEffect(5), EffectKind::Reveal) << "Reveal from left";
}

TEST(EffectRandomness, OtherSeedsGiveOtherFramesForRandomEffects) {
  for (int effect : {60, 65, 76, 117, 123, 127}) {
    Fixture a(80, 50, 1);
    Fixture b(80, 50, 2);
    RenderFrame(effect, a.Pictures(), a.Out, 40);
    RenderFrame(effect, b.Pictures(), b.Out, 40);
    EXPECT_NE(a.Out.Pixels, b.Out.Pixels) << EffectName(effect);
  }
}

// Only the width differs, 19 against 20, so checking the height or merely catching an empty bitmap
// would not be enough.
TEST(EffectRendering, RefusesPicturesOfAnotherSize) {
  Fixture f(20, 10);
  Bitmap small(19, 10);
  EXPECT_THROW(RenderFrame(1, {f.Old, f.New, f.Random}, small, 50), std::invalid_argument);
}

// One number past the end and one below zero. The new picture must be whole already at 3 %.
TEST(EffectRendering, NumbersOutsideTheTableSwap) {
  Fixture f(20, 10);
  RenderFrame(128, f.Pictures(), f.Out, 3);
  EXPECT_EQ(f.Out.Pixels, f.New.Pixels);
  RenderFrame(-1, f.Pictures(), f.Out, 3);
  EXPECT_EQ(f.Out.Pixels, f.New.Pixels);
}

TEST(EffectLooks, RevealFromLeftUncoversTheLeftPart) {
  Fixture f(100, 10);
  // 30 % of 100 columns uncovers columns 0 to 29, so column 30 is the first still old.
  RenderFrame(5, f.Pictures(), f.Out, 30);
  EXPECT_EQ(f.Out.At(29, 5), f.New.At(29, 5));
  EXPECT_EQ(f.Out.At(30, 5), f.Old.At(30, 5));
}

TEST(EffectLooks, SlideInFromRightShowsTheNewPicturesLeftEdgeFirst) {
  Fixture f(100, 10);
  // At 30 % the new picture is shifted right by 70: its column 0 lands on 70 and its column 29 on
  // 99. The old picture stays in place to the left.
  RenderFrame(3, f.Pictures(), f.Out, 30);
  EXPECT_EQ(f.Out.At(70, 4), f.New.At(0, 4));
  EXPECT_EQ(f.Out.At(99, 4), f.New.At(29, 4));
  EXPECT_EQ(f.Out.At(69, 4), f.Old.At(69, 4));
}

// The turned picture, worked out in floating point for every pixel: the drawn frame may differ
// only where a sample point lies within rounding of a pixel edge. The wider frame's rows take
// more than one batch of source positions.
TEST(EffectLooks, PivotTurnsTheNewPictureAboutItsCorner) {
  for (const auto& [w, h] : {std::pair{90, 70}, std::pair{300, 170}})
    for (int effect = 119; effect <= 122; ++effect) {
      // 119 turns about the top left corner, 120 the bottom left, 121 the top right and 122 the
      // bottom right. Mirroring the coordinates lets one formula serve all four.
      const bool right = effect == 121 || effect == 122;
      const bool bottom = effect == 120 || effect == 122;
      for (int progress : {20, 55, 90}) {
        Fixture f(w, h);
        RenderFrame(effect, f.Pictures(), f.Out, progress);
        // The angle shrinks from a quarter turn to zero: 72 degrees at 20 %, 40.5 at 55 % and 9 at
        // 90 %.
        const double angle = 3.14159265358979 / 2 * (100 - progress) / 100.0;
        int differing = 0;
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            // The half addresses the pixel's centre, measured from the pivot corner.
            const double fx = (right ? w - 1 - x : x) + 0.5;
            const double fy = (bottom ? h - 1 - y : y) + 0.5;
            // Works backwards, from a screen pixel to the point of the new picture that lands on
            // it. This leaves no holes, unlike turning the source pixels forwards.
            const double u = fx * std::cos(angle) - fy * std::sin(angle);
            const double v = fx * std::sin(angle) + fy * std::cos(angle);
            Pixel expected = f.Old.At(x, y);
            if (u >= 0 && u < w && v >= 0 && v < h) {
              // Truncation equals rounding down here, because negative u and v were excluded
              // above.
              const int pu = int(u);
              const int pv = int(v);
              expected = f.New.At(right ? w - 1 - pu : pu, bottom ? h - 1 - pv : pv);
            }
            differing += f.Out.At(x, y) != expected;
          }
        }
        // Allows one pixel in a hundred: 63 for 90 x 70 and 510 for 300 x 170.
        EXPECT_LE(differing, w * h / 100)
            << EffectName(effect) << " at " << progress << " %, " << w;
      }
    }
}

TEST(EffectLooks, FadeBlendsHalfway) {
  Bitmap black(4, 4, MakePixel(0, 0, 0));
  Bitmap white(4, 4, MakePixel(255, 255, 255));
  Bitmap out(4, 4);
  EffectRandom random(1);
  RenderFrame(118, {black, white, random}, out, 50);
  // Half of 255 is 127.5, and the blend must round it down.
  EXPECT_EQ(PixelRed(out.At(2, 2)), 127);
  EXPECT_EQ(PixelGreen(out.At(2, 2)), 127);
  EXPECT_EQ(PixelBlue(out.At(2, 2)), 127);
}

}  // namespace
}  // namespace lumavant
