#pragma once
// The window background drawn from a picture: centred, tiled, stretched to the whole area, or
// stretched as far as it goes while keeping its proportions.

#include "components/Bitmap.h"
#include "components/Geometry.h"

namespace lumavant {

enum class FillTiling {
  Centered,
  Tiled,
  Stretched,
  StretchedKeepRatio,  // centred, as large as fits; the area's own colour shows in the margins
};

// The tiling for a background picture's style number: 0 centred, 1 tiled, 2 stretched. Any
// other number keeps the tiling the fill had.
FillTiling FillTilingFromStyle(int style, FillTiling previous);

// Where a picture of this size lies in the area when centred at its own size (it may stick out
// on every side) and when stretched keeping its proportions.
Rect CenteredRect(Size picture, Size area);
Rect KeepRatioRect(Size picture, Size area);

// Draws picture over area by the tiling. Translucent pixels of the picture are blended over what
// the area holds; where the picture does not reach, the area stays as it was.
void DrawBackgroundPicture(Bitmap& area, const Bitmap& picture, FillTiling tiling);

}  // namespace lumavant
