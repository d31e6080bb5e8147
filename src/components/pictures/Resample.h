#pragma once
// Resizing of decoded pictures, and the rule that fits a large picture to the screen.

#include <functional>
#include <vector>

#include "components/Bitmap.h"
#include "components/Geometry.h"

namespace lumavant {

// For each of count target cells spread over length source pixels, the source pixel under the
// cell's centre: the choice of source rows and columns of every nearest-pixel resize here.
std::vector<int> NearestSourceIndices(int length, int count);

// Each target pixel takes the source pixel under its centre; no filtering. A target size with a
// side of zero or less gives an empty bitmap.
Bitmap ResampleNearest(const Bitmap& source, int width, int height);

// The same pixels as ResampleNearest from a source of the given size that is read a row at a
// time: readRow(y, row) fills row with the source's row y. Each row needed is read once, top to
// bottom, so a source of any size costs one row of memory besides the result.
Bitmap ResampleNearestByRows(Size source, int width, int height,
                             const std::function<void(int y, Pixel* row)>& readRow);

// Bilinear resampling for pictures drawn larger or smaller as a background, where the blocks of
// nearest-pixel scaling would show.
Bitmap ResampleBilinear(const Bitmap& source, int width, int height);

// The size a picture is shown at on a screen: unchanged when it fits; otherwise pictures at least
// as wide as the screen's own ratio take the screen's width and taller ones its height, keeping
// their ratio, so the whole picture is on the screen. Sides are rounded to the nearest pixel,
// halves to even, and never drop below one pixel.
Size ShrinkToScreen(Size picture, Size screen);

// The picture at the size ShrinkToScreen gives, by ResampleNearest; as it is when it fits.
Bitmap ShrinkPictureToScreen(Bitmap picture, Size screen);

// Rounds to the nearest integer, halves to the even neighbour (110.5 -> 110, 111.5 -> 112).
long long RoundHalfEven(double value);

}  // namespace lumavant
