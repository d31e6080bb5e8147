#pragma once
// The bitmap filters of a layer: blur, drop shadow, glow, bevel, their gradient forms and the
// colour matrix, applied to a layer's pixels (premultiplied) at the target's resolution.
// Convolution filters are read but draw as no filter.

#include <vector>

#include "components/Bitmap.h"
#include "components/swf/characters/Effects.h"
#include "components/swf/render/Raster.h"

namespace lumavant::swf::core {

// How the filter's sizes (stage pixels) become target pixels on each axis.
struct FilterScale {
  double X = 1, Y = 1;
};

// Applies the filters in order to the layer's pixels within rect, which grows by what each
// filter reaches beyond it (never past bounds).
void ApplyFilters(Bitmap& layer, PixelRect& rect, const std::vector<Filter>& filters,
                  FilterScale scale, const PixelRect& bounds);

}  // namespace lumavant::swf::core
