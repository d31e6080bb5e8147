// A text field's box as the plugin samples it: the border a hairline one pixel thick across its
// slimmer direction, straight sides on whole pixels, slanted ones where they lie; the inside the
// samples within the box.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "components/swf/render/HairlineBox.h"

namespace lumavant::swf::core {
namespace {

constexpr PixelRect kWide{0, 0, 200, 200};

std::map<std::pair<int, int>, int> CountsOf(const std::vector<PixelSamples>& pixels) {
  std::map<std::pair<int, int>, int> counts;
  for (const PixelSamples& p : pixels) {
    EXPECT_TRUE(counts.emplace(std::make_pair(p.X, p.Y), SampleCount(p.Bits)).second)
        << "pixel " << p.X << "," << p.Y << " given twice";
  }
  return counts;
}

TEST(SwfFieldBox, StraightSidesFillTheWholePixelsTheirEdgesFallIn) {
  // Corners off the pixel grid: each side lies on the pixels its edge falls in, whole.
  const PointD corners[4] = {{5.3, 4.6}, {15.3, 4.6}, {15.3, 12.6}, {5.3, 12.6}};
  for (const int grid : {4, 1}) {
    const auto counts = CountsOf(HairlineBoxSamples(corners, grid, kWide));
    std::map<std::pair<int, int>, int> want;
    for (int x = 5; x <= 15; ++x) {
      want[{x, 4}] = want[{x, 12}] = grid * grid;
    }
    for (int y = 4; y <= 12; ++y) {
      want[{5, y}] = want[{15, y}] = grid * grid;
    }
    EXPECT_EQ(counts, want) << "grid " << grid;
  }
}

TEST(SwfFieldBox, ASlantedSideIsOnePixelThickAcrossItsSlimmerDirection) {
  const struct {
    const char* Name;
    PointD Corners[4];
    PointD From, To;  // the side measured, away from its corners
  } cases[] = {
      {"turned 45 degrees", {{50, 30}, {70, 50}, {50, 70}, {30, 50}}, {36, 44}, {44, 36}},
      {"sheared by a half", {{10, 60}, {50, 80}, {50, 100}, {10, 80}}, {16, 63}, {44, 77}},
  };
  for (const auto& c : cases) {
    const auto counts = CountsOf(HairlineBoxSamples(c.Corners, 4, kWide));
    const double dx = c.To.X - c.From.X, dy = c.To.Y - c.From.Y;
    const bool down = std::abs(dy) > std::abs(dx);
    // Every row (a side running more down than across) or column crossing the side holds one
    // pixel's samples, about the side's exact line.
    const int first = int(std::floor(down ? std::min(c.From.Y, c.To.Y) : c.From.X));
    const int last = int(std::floor(down ? std::max(c.From.Y, c.To.Y) : c.To.X));
    for (int along = first; along < last; ++along) {
      const double middle = along + 0.5;
      const double line = down ? c.From.X + dx * (middle - c.From.Y) / dy
                               : c.From.Y + dy * (middle - c.From.X) / dx;
      int total = 0;
      double moment = 0;
      for (int cross = int(line) - 3; cross <= int(line) + 3; ++cross) {
        const auto found =
            counts.find(down ? std::make_pair(cross, along) : std::make_pair(along, cross));
        if (found != counts.end()) {
          total += found->second;
          moment += found->second * (cross + 0.5);
        }
      }
      EXPECT_EQ(total, 16) << c.Name << " at " << along;
      EXPECT_NEAR(moment / std::max(total, 1), line, 0.25) << c.Name << " at " << along;
    }
  }
}

TEST(SwfFieldBox, TheInsideHoldsTheSamplesWithinTheBox) {
  // On whole pixels: every pixel of the box whole, none outside.
  const PointD square[4] = {{10, 20}, {30, 20}, {30, 25}, {10, 25}};
  const auto counts = CountsOf(BoxInsideSamples(square, 4, kWide));
  EXPECT_EQ(counts.size(), 100u);
  for (const auto& [at, count] : counts) {
    EXPECT_TRUE(at.first >= 10 && at.first < 30 && at.second >= 20 && at.second < 25);
    EXPECT_EQ(count, 16);
  }
  // Turned: the samples inside are the box's area in samples, give or take its edge.
  const PointD diamond[4] = {{50, 30}, {70, 50}, {50, 70}, {30, 50}};
  long samples = 0;
  for (const auto& [at, count] : CountsOf(BoxInsideSamples(diamond, 4, kWide))) {
    samples += count;
  }
  EXPECT_NEAR(double(samples), 800.0 * 16, 4 * 56.6);
  // Cut by the clip.
  const auto clipped = CountsOf(BoxInsideSamples(square, 4, {0, 0, 15, 200}));
  EXPECT_EQ(clipped.size(), 25u);
}

TEST(SwfFieldBox, CornersOffTheTargetGiveNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  const PointD broken[4] = {{0, 0}, {inf, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(HairlineBoxSamples(broken, 4, kWide).empty());
  EXPECT_TRUE(BoxInsideSamples(broken, 4, kWide).empty());
  const PointD far[4] = {{-5e7, 0}, {5e7, 0}, {5e7, 10}, {-5e7, 10}};
  EXPECT_TRUE(HairlineBoxSamples(far, 4, kWide).empty());
}

}  // namespace
}  // namespace lumavant::swf::core
