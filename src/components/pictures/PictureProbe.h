#pragma once
// The size a picture file claims, read from its header alone. Some system decoders turn the
// whole picture into pixels as soon as the file is opened, before anyone can ask its size; the
// probe lets the loader refuse a picture beyond the limits before that happens.

#include <optional>

#include "components/Geometry.h"
#include "components/pictures/PictureLimits.h"

namespace lumavant {

// Width and height claimed by a PNG, JPEG, GIF, BMP, TIFF or icon file (for an icon, the
// largest of its pictures), told by the file's signature, not its name. Nothing when the bytes
// are none of these or the header is cut short; the decoder then has the last word.
std::optional<Size> ProbePictureSize(ByteView bytes);

// Throws PictureError when the file claims a size beyond the upper limits of CheckPictureSize.
void RefuseOversizedPicture(ByteView bytes);

}  // namespace lumavant
