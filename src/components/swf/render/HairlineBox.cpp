#include "components/swf/render/HairlineBox.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumavant::swf::core {

namespace {

constexpr double kStraight = 1e-3;  // a side this close to upright or level runs straight
constexpr double kFar = 1e7;        // coordinates are held within this many pixels

// The middle of the pixel a target coordinate falls in.
double OnPixel(double v) {
  return std::floor(std::clamp(v, -kFar, kFar) + 1e-6) + 0.5;
}

// One side as a band: along its longer axis from `from` to `to` (ends included where the
// sample lies at or past `from` and before `to`), one pixel thick across that axis about the
// line through a and b.
struct Band {
  bool Down = false;  // runs more down than across: thick across x
  double From = 0, To = 0;
  double Start = 0, Slope = 0;  // the cross coordinate at `along`: Start + Slope * along

  bool Holds(double x, double y) const {
    const double along = Down ? y : x, cross = Down ? x : y;
    if (along < From || along >= To) {
      return false;
    }
    const double offset = cross - (Start + Slope * along);
    return offset > -0.5 && offset <= 0.5;
  }
};

Band BandOf(PointD a, PointD b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  Band band;
  band.Down = std::abs(dy) > std::abs(dx);
  const bool straight = band.Down ? std::abs(dx) <= kStraight * std::abs(dy)
                                  : std::abs(dy) <= kStraight * std::abs(dx);
  if (straight) {
    a = {OnPixel(a.X), OnPixel(a.Y)};
    b = {band.Down ? a.X : OnPixel(b.X), band.Down ? OnPixel(b.Y) : a.Y};
  }
  const double a0 = band.Down ? a.Y : a.X, a1 = band.Down ? b.Y : b.X;
  const double c0 = band.Down ? a.X : a.Y, c1 = band.Down ? b.X : b.Y;
  const double reach = straight ? 0.5 : 0;
  band.From = std::min(a0, a1) - reach;
  band.To = std::max(a0, a1) + reach;
  band.Slope = a1 != a0 ? (c1 - c0) / (a1 - a0) : 0;
  band.Start = c0 - band.Slope * a0;
  return band;
}

}  // namespace

std::vector<PixelSamples> HairlineBoxSamples(const PointD (&corners)[4], int grid, PixelRect clip) {
  std::vector<PixelSamples> out;
  clip.Left = std::max(clip.Left, 0);
  clip.Top = std::max(clip.Top, 0);
  for (const PointD& p : corners) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || std::abs(p.X) > kFar ||
        std::abs(p.Y) > kFar) {
      return out;
    }
  }
  grid = std::clamp(grid, 1, 4);
  // The corners on the grid of quarter pixels the samples are taken on.
  PointD onGrid[4];
  for (int i = 0; i < 4; ++i) {
    onGrid[i] = {std::round(corners[i].X * 4) / 4, std::round(corners[i].Y * 4) / 4};
  }
  // Each pixel a side may touch with the samples of it inside, as bits; a pixel touched by two
  // sides counts the samples in either once.
  std::vector<std::pair<long long, std::uint16_t>> touched;
  for (int i = 0; i < 4; ++i) {
    const Band band = BandOf(onGrid[i], onGrid[(i + 1) % 4]);
    const int first = std::max(int(std::floor(band.From)), band.Down ? clip.Top : clip.Left);
    const int last = std::min(int(std::ceil(band.To)), band.Down ? clip.Bottom : clip.Right);
    for (int along = first; along < last; ++along) {
      // The pixels across that the band can reach on this row or column.
      const double c0 = band.Start + band.Slope * along, c1 = c0 + band.Slope;
      const int low =
          std::max(int(std::floor(std::min(c0, c1) - 0.5)) - 1, band.Down ? clip.Left : clip.Top);
      const int high = std::min(int(std::floor(std::max(c0, c1) + 0.5)) + 2,
                                band.Down ? clip.Right : clip.Bottom);
      for (int cross = low; cross < high; ++cross) {
        const int x = band.Down ? cross : along, y = band.Down ? along : cross;
        std::uint16_t bits = 0;
        for (int sy = 0; sy < grid; ++sy) {
          for (int sx = 0; sx < grid; ++sx) {
            if (band.Holds(x + (sx + 0.5) / grid, y + (sy + 0.5) / grid)) {
              bits |= std::uint16_t(1u << (sy * grid + sx));
            }
          }
        }
        if (bits) {
          touched.emplace_back((long long)y << 32 | (long long)x, bits);
        }
      }
    }
  }
  std::sort(touched.begin(), touched.end());
  for (std::size_t i = 0; i < touched.size();) {
    std::uint16_t bits = 0;
    const long long at = touched[i].first;
    for (; i < touched.size() && touched[i].first == at; ++i) {
      bits |= touched[i].second;
    }
    out.push_back({int(at & 0xFFFFFFFF), int(at >> 32), bits});
  }
  return out;
}

std::vector<PixelSamples> BoxInsideSamples(const PointD (&corners)[4], int grid, PixelRect clip) {
  std::vector<PixelSamples> out;
  clip.Left = std::max(clip.Left, 0);
  clip.Top = std::max(clip.Top, 0);
  PointD onGrid[4];
  double top = kFar, bottom = -kFar;
  for (int i = 0; i < 4; ++i) {
    const PointD& p = corners[i];
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || std::abs(p.X) > kFar ||
        std::abs(p.Y) > kFar) {
      return out;
    }
    onGrid[i] = {std::round(p.X * 4) / 4, std::round(p.Y * 4) / 4};
    top = std::min(top, onGrid[i].Y);
    bottom = std::max(bottom, onGrid[i].Y);
  }
  grid = std::clamp(grid, 1, 4);
  const int firstRow = std::max(int(std::floor(top)), clip.Top);
  const int lastRow = std::min(int(std::ceil(bottom)), clip.Bottom);
  std::vector<std::uint16_t> row;
  for (int y = firstRow; y < lastRow; ++y) {
    // Each sample row's span inside the box: it crosses two sides of a convex box.
    double left[4], right[4];
    double rowLeft = kFar, rowRight = -kFar;
    for (int sy = 0; sy < grid; ++sy) {
      const double sampleY = y + (sy + 0.5) / grid;
      left[sy] = kFar;
      right[sy] = -kFar;
      for (int i = 0; i < 4; ++i) {
        const PointD& a = onGrid[i];
        const PointD& b = onGrid[(i + 1) % 4];
        if ((a.Y <= sampleY) == (b.Y <= sampleY)) {
          continue;
        }
        const double x = a.X + (b.X - a.X) * (sampleY - a.Y) / (b.Y - a.Y);
        left[sy] = std::min(left[sy], x);
        right[sy] = std::max(right[sy], x);
      }
      rowLeft = std::min(rowLeft, left[sy]);
      rowRight = std::max(rowRight, right[sy]);
    }
    const int first = std::max(int(std::floor(rowLeft)), clip.Left);
    const int last = std::min(int(std::ceil(rowRight)), clip.Right);
    for (int x = first; x < last; ++x) {
      std::uint16_t bits = 0;
      for (int sy = 0; sy < grid; ++sy) {
        for (int sx = 0; sx < grid; ++sx) {
          const double sampleX = x + (sx + 0.5) / grid;
          if (sampleX > left[sy] && sampleX <= right[sy]) {
            bits |= std::uint16_t(1u << (sy * grid + sx));
          }
        }
      }
      if (bits) {
        out.push_back({x, y, bits});
      }
    }
  }
  return out;
}

int SampleCount(std::uint16_t bits) {
  int count = 0;
  for (; bits; bits &= std::uint16_t(bits - 1)) {
    ++count;
  }
  return count;
}

}  // namespace lumavant::swf::core
