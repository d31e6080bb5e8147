#pragma once
// Resizing by area: each target pixel is the average of the source area it covers, weighted by
// how much of each source pixel lies inside. Shrinking a photo by a large factor this way keeps
// it smooth, where sampling single pixels (nearest or bilinear) leaves jagged edges and noise.

#include "components/Bitmap.h"

namespace lumavant {

// The four channels are averaged alike. A target size with a side of zero or less, or an empty
// source, gives an empty bitmap.
Bitmap ResampleAreaAverage(const Bitmap& source, int width, int height);

}  // namespace lumavant
