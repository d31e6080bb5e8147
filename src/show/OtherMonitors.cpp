/*
 * Walks the monitor list once, in its own order, and keeps each rectangle that has an area,
 * reaches outside the shown window and is not in the result yet.
 */
#include "show/OtherMonitors.h"

#include <algorithm>

namespace lumavant {
namespace {

// Shared edges count as covered, so a monitor equal to the shown rectangle gets no window.
bool Covers(const Rect& outer, const Rect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right() <= outer.Right() &&
         inner.Bottom() <= outer.Bottom();
}

}  // namespace

std::vector<Rect> OtherMonitors(const std::vector<Rect>& monitors, const Rect& shown) {
  std::vector<Rect> others;
  for (const Rect& monitor : monitors) {
    if (monitor.Width <= 0 || monitor.Height <= 0 || Covers(shown, monitor))
      continue;
    if (std::find(others.begin(), others.end(), monitor) == others.end())
      others.push_back(monitor);
  }
  return others;
}

}  // namespace lumavant
