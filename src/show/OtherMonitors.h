#pragma once
// On a system with several monitors the show window covers the primary one; every other monitor
// gets a plain black window, so that no desktop stays in view. This picks their rectangles.

#include <vector>

#include "components/Geometry.h"

namespace lumavant {

// The monitors (in screen coordinates, as the system lists them) that the show window at `shown`
// leaves to be covered: those it does not already cover whole. Empty and repeated monitors (a
// mirrored display is listed twice) give no rectangle; the order of the list is kept.
std::vector<Rect> OtherMonitors(const std::vector<Rect>& monitors, const Rect& shown);

}  // namespace lumavant
