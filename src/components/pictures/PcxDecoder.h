#pragma once
// PCX pictures (ZSoft Paintbrush): 1, 2 and 4 bits with the header's 16-colour palette (one bit
// in up to four planes, or packed pixels in one plane), 8 bits with the 256-colour palette at the
// end of the file, and 24 or 32 bits as three or four colour planes; run-length coded or plain.

#include "components/pictures/PictureLimits.h"

namespace lumavant {

// A cheap look at the header: true when the bytes look like a PCX picture this decoder reads.
bool ProbePcx(ByteView bytes);

// Throws PictureError for anything it cannot decode fully.
Bitmap DecodePcx(ByteView bytes);

}  // namespace lumavant
