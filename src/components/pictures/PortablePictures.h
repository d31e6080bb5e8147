#pragma once
// The picture formats decoded by our own code rather than the platform's: PCX, TGA and the
// portable bitmap family. Shared by every platform's picture loader.

#include <string_view>

#include "components/pictures/PictureLimits.h"

namespace lumavant {

// True for ".pcx", ".tga", ".pbm", ".pgm", ".ppm" and ".pnm" (lower-case, dot included).
bool IsPortablePictureExtension(std::string_view extension);

// Decodes by signature first, so that a PCX or portable bitmap file under another of these
// extensions still loads; TGA, which has no signature, only by its extension. Throws
// PictureError when the bytes cannot be decoded.
Bitmap DecodePortablePicture(std::string_view extension, ByteView bytes);

}  // namespace lumavant
