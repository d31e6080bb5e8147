#pragma once
// TGA pictures (Truevision Targa): colour-mapped, true colour of 15, 16, 24 and 32 bits, and
// grey, each plain or run-length coded, in any of the four origins that the header allows.

#include "components/pictures/PictureLimits.h"

namespace lumavant {

// TGA has no signature; this checks that the header's fields form a picture we read.
bool ProbeTga(ByteView bytes);

// Throws PictureError for anything it cannot decode fully.
Bitmap DecodeTga(ByteView bytes);

}  // namespace lumavant
