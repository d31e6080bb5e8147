#pragma once
// The decorative picture beside the controls of each settings page: an evening-sky gradient
// with soft rings of light, drawn at any size so it stays crisp at every display scale.

#include "components/Bitmap.h"

namespace lumavant {

// The picture at width x height pixels; its shapes scale with the size, so the picture drawn
// at 1.5 times the size looks the same, only finer.
Bitmap DrawPagePicture(int width, int height);

}  // namespace lumavant
