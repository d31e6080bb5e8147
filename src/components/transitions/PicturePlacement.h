#pragma once
// Where the picture area draws its picture, and the frame it shows: the area's colour with the
// picture at its place.

#include "components/Bitmap.h"
#include "components/Geometry.h"

namespace lumavant {

enum class PictureFit {
  Natural,  // at its own size
  Stretch,  // stretched to the whole area
  Fit,      // as large as the area allows with its ratio kept, centred
};

PictureFit FitFor(bool stretch, bool stretchFine);

// a * b / c rounded to the nearest integer, halves away from zero; 0 when c is 0.
int MulDiv(int a, int b, int c);

// The rectangle of the area (left, top relative to the area) that the picture covers. A
// natural-size picture stands at the top left, or centred with `center`.
Rect PictureRect(Size area, Size picture, PictureFit fit, bool center);

// The area's frame: `color` where the picture does not cover it. `picture` may be empty.
Bitmap ComposeFrame(Size area, const Bitmap& picture, PictureFit fit, bool center, Pixel color);

}  // namespace lumavant
