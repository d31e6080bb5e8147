#pragma once
// A bitmap fill's colours along one span of target pixels: each pixel's place in the bitmap
// (its middle mapped back), sampled at the nearest texel or mixed from the four around it, with
// places beyond the edge repeating the bitmap or taking its edge texels.

#include "components/Bitmap.h"
#include "components/swf/render/GradientRamp.h"

namespace lumavant::swf::core {

// Pixels first to first + n - 1 of a row whose pixel 0 has its middle on bitmap place (u, v), a
// step of (du, dv) from one pixel to the next. A pixel's colour depends on where it is in the
// row, not on where its span starts. Places outside any range a bitmap could use are clamped
// to it.
void SampleBitmapSpan(const Bitmap& bitmap, bool repeat, bool smooth, double u, double v, double du,
                      double dv, int first, Rgba8* span, unsigned n);

}  // namespace lumavant::swf::core
