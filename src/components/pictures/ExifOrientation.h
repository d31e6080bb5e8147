#pragma once
// Cameras store a photo as the sensor saw it and note in EXIF how to turn it upright. These
// read that note from a JPEG file's bytes and apply it to the decoded picture.

#include "components/Bitmap.h"
#include "components/Geometry.h"
#include "components/pictures/PictureLimits.h"

namespace lumavant {

// The orientation 1 to 8 from the first EXIF block of a JPEG file, or 0 when the file is no
// JPEG, has no EXIF orientation, holds a value outside 1 to 8, or is cut short.
int ReadExifOrientation(ByteView jpeg);

// Turns a picture stored with the given EXIF orientation upright:
// 1 as stored, 2 mirrored left-right, 3 turned half round, 4 mirrored top-bottom,
// 5 mirrored along the main diagonal, 6 turned a quarter clockwise,
// 7 mirrored along the other diagonal, 8 turned a quarter anticlockwise.
// Orientations 5 to 8 swap width and height. Any other value leaves the picture as it is.
Bitmap ApplyOrientation(Bitmap picture, int orientation);

}  // namespace lumavant
