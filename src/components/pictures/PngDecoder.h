#pragma once
// PNG pictures decoded by our own code, a row at a time: every colour type and bit depth, the
// tRNS transparency, Adam7 interlacing. 16-bit samples keep their high byte; gamma and colour
// space chunks are ignored, so the pixels are the file's own values. A picture larger than the
// screen is decoded straight to its shrunk size, with a row or two of the file in memory, so a
// huge PNG, interlaced or not, never exists at full size.

#include <optional>

#include "components/Geometry.h"
#include "components/pictures/PictureLimits.h"

namespace lumavant {

// True when the bytes start with the PNG signature.
bool ProbePng(ByteView bytes);

// The picture at its own size, or, when a screen is given, at the size ShrinkToScreen gives it
// there, with the same pixels as ShrinkPictureToScreen. Throws PictureError.
Bitmap DecodePng(ByteView bytes, std::optional<Size> screen = std::nullopt);

}  // namespace lumavant
