#pragma once
// The picture formats decoded by our own code rather than the platform's: PNG, PCX, TGA and
// the portable bitmap family. Shared by every platform's picture loader.

#include <optional>
#include <string_view>

#include "components/Geometry.h"
#include "components/pictures/PictureLimits.h"

namespace lumavant {

// True for ".png", ".pcx", ".tga", ".pbm", ".pgm", ".ppm" and ".pnm" (lower-case, dot included).
bool IsPortablePictureExtension(std::string_view extension);

// Decodes by signature first, so that a PNG, PCX or portable bitmap file under another of these
// extensions still loads; TGA, which has no signature, only by its extension. Given a screen, a
// PNG larger than it is decoded straight to the size ShrinkToScreen gives it; the other formats
// come at their own size. Throws PictureError when the bytes cannot be decoded.
Bitmap DecodePortablePicture(std::string_view extension, ByteView bytes,
                             std::optional<Size> screen = std::nullopt);

}  // namespace lumavant
