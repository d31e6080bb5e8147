#pragma once
// Where the show puts its caption box and its pictures on a window of W x H pixels.

#include <optional>
#include <string>

#include "components/Geometry.h"
#include "show/ShowPlatform.h"

namespace lumavant {

// The show's own pixel figures (the caption's font height and margin, the first places of the
// caption and the picture area, where the splash shows) are 96-DPI figures, scaled by the
// monitor's DPI / 96 to the nearest pixel; at 96 DPI they are as written.
inline constexpr int kShowDesignDpi = 96;
int DpiScaled(int length, int dpi);

// The caption box's top-left corner for places 0 to 5 (top left, top centre, top right, bottom
// left, bottom centre, bottom right), `margin` pixels from the left and top edges and none from
// the right and bottom ones; nothing for other places, where the box stays put.
std::optional<Point> CaptionPosition(int place, Size window, Size box, int margin = 1);

// How the picture area is laid out for a placement text.
struct PicturePlacement {
  bool AlignToClient = false;
  bool Stretch = false;
  bool StretchFine = false;
  std::optional<Rect> Bounds;  // nothing: the area keeps its place and takes the picture's size
};

// "Center", "Random", "Fit" and "Stretch" (exact letter case); any other text keeps the area's
// place. "Random" draws the top first, then the left, each over the room the picture leaves.
PicturePlacement PlacePicture(const std::string& placement, Size window, Size picture,
                              RandomSource& random);

}  // namespace lumavant
