#pragma once
// How much a line's width grows under the matrix that draws it (the stage's scale included).

#include <algorithm>
#include <cmath>

#include "components/swf/file/SwfTypes.h"

namespace lumavant::swf::core {

// A line keeps one width along its whole outline: the matrix's scale across (|a + c|) and down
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

// The largest scale LineWidthScale gives under `m` for any of the no-scale flags.
inline double WidestLineScale(const Matrix& m, double stageScale) {
  const double across = std::fabs(m.A + m.C), down = std::fabs(m.B + m.D);
  return std::max({across, down, stageScale});
}

}  // namespace lumavant::swf::core
