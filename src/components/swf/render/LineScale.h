#pragma once
// How much a line's width grows under the matrix that draws it (the stage's scale included).

#include <algorithm>
#include <cmath>

#include "components/swf/file/SwfTypes.h"

namespace lumavant::swf::core {

// A line drawn at one width along its whole outline: the matrix's scale across (|a + c|) and down
// (|b + d|) combined by their quadratic mean, so a clip stretched one way thickens its lines by
// far more than the square root of its area would say. A line that does not scale across
// (noHScale) keeps the factor down alone, one that does not scale down the factor across alone,
// and one that scales neither way keeps the stage's scale.
inline double LineWidthScale(const Matrix& m, bool noHScale, bool noVScale, double stageScale) {
  const double across = std::fabs(m.A + m.C), down = std::fabs(m.B + m.D);
  if (noHScale && noVScale) {
    return stageScale;
  }
  if (noHScale) {
    return down;
  }
  if (noVScale) {
    return across;
  }
  return std::sqrt((across * across + down * down) / 2);
}

// The least and the most `m` stretches a length in any direction (its singular values).
struct Stretch {
  double Least = 0, Most = 0;
};
inline Stretch StretchOf(const Matrix& m) {
  const double p = (m.A * m.A + m.B * m.B + m.C * m.C + m.D * m.D) / 2;
  const double det = std::fabs(m.A * m.D - m.B * m.C);
  const double spread = std::sqrt(std::max(p * p - det * det, 0.0));
  return {std::sqrt(std::max(p - spread, 0.0)), std::sqrt(p + spread)};
}

// Whether a line of `width` (in the shape's units) is drawn as the shape's own outline carried
// through `m`, so that a clip stretched one way thickens its lines across that way alone: a line
// that scales both ways and is at least a pixel wide in every direction, under a matrix that
// stretches some directions more than others. A line under a matrix that keeps shapes (a scale
// the same both ways, turned or mirrored) gives that same outline by one width, and thinner or
// no-scale lines keep one width along their whole outline (LineWidthScale).
inline bool StrokedThroughMatrix(const Matrix& m, double width, bool noHScale, bool noVScale) {
  if (noHScale || noVScale) {
    return false;
  }
  const Stretch s = StretchOf(m);
  return std::isfinite(s.Most) && width * s.Least >= 1 && s.Most - s.Least > 1e-9 * s.Most;
}

// The largest scale a line's width takes under `m` for any of the no-scale flags.
inline double WidestLineScale(const Matrix& m, double stageScale) {
  const double across = std::fabs(m.A + m.C), down = std::fabs(m.B + m.D);
  return std::max({across, down, StretchOf(m).Most, stageScale});
}

}  // namespace lumavant::swf::core
