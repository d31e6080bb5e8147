#pragma once
// GIF pictures (87a and 89a) as still pictures: the first image of the file, with its local or
// the global colour table, LZW-decoded (interlaced or not) and placed on the logical screen. The
// transparent index of the Graphic Control Extension before that image, and the screen outside
// the image, come out with alpha 0; every other pixel is opaque. Later images and the animation
// are ignored.

#include "components/pictures/PictureLimits.h"

namespace lumavant {

// True when the bytes start with the signature "GIF87a" or "GIF89a".
bool ProbeGif(ByteView bytes);

// The first image on its logical screen (straight alpha). Throws PictureError for anything it
// cannot decode fully: a truncated file, an invalid LZW code, an image that is not complete, a
// size beyond the limits.
Bitmap DecodeGif(ByteView bytes);

}  // namespace lumavant
