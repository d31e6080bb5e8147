/*
 * Works out pixel positions for the caption box and the picture area from plain sizes, without
 * touching a window itself. Callers get a corner or a layout back and apply it; an empty optional
 * tells them to leave the place as it is. Centring goes through one helper, so captions and
 * pictures round alike.
 */
#include "show/ShowGeometry.h"

#include <algorithm>

#include "components/pictures/Resample.h"

namespace lumavant {

namespace {

int CentredStart(int outer, int inner) {
  // A gap of 1 gives 0.5 and so 0, a gap of 3 gives 1.5 and so 2. An inner length above the outer
  // one gives a negative start.
  return int(RoundHalfEven((outer - inner) / 2.0));
}

}  // namespace

int DpiScaled(int length, int dpi) {
  if (dpi <= 0)
    return length;
  // Doubling both sides keeps the rounding in whole numbers: 15 at 120 DPI is (3600 + 96) / 192 =
  // 19, for an exact 18.75. The 64-bit type keeps the product from overflowing.
  const long long scaled = 2LL * length * dpi;
  const long long half = scaled >= 0 ? kShowDesignDpi : -kShowDesignDpi;  // halves away from 0
  return int((scaled + half) / (2LL * kShowDesignDpi));
}

std::optional<Point> CaptionPosition(int place, Size window, Size box, int margin) {
  const int left = margin;
  const int centre = CentredStart(window.Width, box.Width);
  const int right = window.Width - box.Width;
  const int top = margin;
  const int bottom = window.Height - box.Height;
  switch (place) {
    case 0:
      return Point{left, top};
    case 1:
      return Point{centre, top};
    case 2:
      return Point{right, top};
    case 3:
      return Point{left, bottom};
    case 4:
      return Point{centre, bottom};
    case 5:
      return Point{right, bottom};
    default:
      return std::nullopt;
  }
}

PicturePlacement PlacePicture(const std::string& placement, Size window, Size picture,
                              RandomSource& random) {
  PicturePlacement result;
  if (placement == "Center") {
    result.Bounds =
        Rect{CentredStart(window.Width, picture.Width), CentredStart(window.Height, picture.Height),
             picture.Width, picture.Height};
  } else if (placement == "Random") {
    // The free room plus one, so a picture as large as the window gets Random(1) = 0 and every
    // place keeps the whole picture on the screen.
    const int top = random.Random(std::max(1, window.Height - picture.Height + 1));
    // A 1900-pixel picture in a 1920-pixel window draws from Random(21), so left is 0 to 20; a
    // wider picture starts at 0.
    const int left = random.Random(std::max(1, window.Width - picture.Width + 1));
    result.Bounds = Rect{left, top, picture.Width, picture.Height};
  } else if (placement == "Fit") {
    result.AlignToClient = result.Stretch = result.StretchFine = true;
  } else if (placement == "Stretch") {
    result.AlignToClient = result.Stretch = true;
  }
  return result;
}

}  // namespace lumavant
