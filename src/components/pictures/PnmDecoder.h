#pragma once
// The portable bitmap family: PBM (P1 text, P4 binary), PGM (P2, P5) and PPM (P3, P6), with
// sample maxima up to 65535 (two bytes a sample, most significant first, above 255).

#include "components/pictures/PictureLimits.h"

namespace lumavant {

bool ProbePnm(ByteView bytes);

// Throws PictureError for anything it cannot decode fully. Reads the first picture of a file.
Bitmap DecodePnm(ByteView bytes);

}  // namespace lumavant
