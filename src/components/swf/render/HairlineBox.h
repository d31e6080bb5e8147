#pragma once
// The border of a text field: a four-sided hairline, one pixel thick across its slimmer direction,
// sampled on a grid within each pixel as the plugin samples its text fields. A side that runs
// straight down or across lies on the middles of the pixels its edge falls in, so that it fills
// whole pixel columns or rows, and reaches half a pixel past its corners so that they are whole;
// a side that slants keeps its exact place.

#include <cstdint>
#include <vector>

#include "components/swf/render/Raster.h"
#include "components/swf/render/Stroker.h"

namespace lumavant::swf::core {

// The samples of one pixel inside an area: bit sy * grid + sx for the sample in row sy and
// column sx of the pixel's grid.
struct PixelSamples {
  int X = 0, Y = 0;
  std::uint16_t Bits = 0;
};

// The pixels within `clip` that the border through `corners` (in order around the box, on the
// target) covers, each once in rows from the top, with the samples of its grid x grid inside
// (grid 1: the pixel's centre alone; at most 4). Empty when a corner is not finite.
std::vector<PixelSamples> HairlineBoxSamples(const PointD (&corners)[4], int grid, PixelRect clip);

// The same for the inside of the box (a convex four-sided one), which the plugin samples on the
// same grid as its border.
std::vector<PixelSamples> BoxInsideSamples(const PointD (&corners)[4], int grid, PixelRect clip);

// How many samples `bits` holds.
int SampleCount(std::uint16_t bits);

struct PixelCoverage {
  int X = 0, Y = 0;
  std::uint8_t Cover = 0;  // 0..255
};

}  // namespace lumavant::swf::core
