/*
 * Draws a picture into an area in two steps: the tiling gives a place and, for the stretched
 * kinds, a resampled copy, then DrawAt clips and blends it. All four tilings share that one blend,
 * so translucent pixels act alike in each. DrawBackgroundPicture turns away empty bitmaps first,
 * and the tiling loop relies on that.
 */
#include "components/fill/BackgroundFill.h"

#include <algorithm>
#include <cstdint>

#include "components/pictures/Resample.h"

namespace lumavant {
namespace {

// Mixes each channel by over's alpha; adding 127 before dividing by 255 rounds to the nearest
// level. White at alpha 128 over black gives (255 * 128 + 127) / 255 = 128. The result is opaque
// whatever alpha under had.
Pixel BlendOver(Pixel over, Pixel under) {
  const unsigned alpha = over >> 24;
  if (alpha == 255) {
    return over;
  }
  Pixel out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned a = (over >> shift) & 0xFF;
    const unsigned b = (under >> shift) & 0xFF;
    out |= Pixel((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

// Draws picture with its top-left corner at (left, top), cut at the area's edges.
void DrawAt(Bitmap& area, const Bitmap& picture, int left, int top) {
  const int x0 = std::max(0, left);
  const int y0 = std::max(0, top);
  // The sums are 64-bit so that a far offset plus the picture's size cannot overflow before the
  // clip.
  const int x1 = int(std::min<std::int64_t>(area.Width, std::int64_t(left) + picture.Width));
  const int y1 = int(std::min<std::int64_t>(area.Height, std::int64_t(top) + picture.Height));
  for (int y = y0; y < y1; ++y) {
    // A negative left skips the hidden columns: left = -5 gives x0 = 0 and starts reading at
    // column 5.
    const Pixel* in = picture.Row(y - top) + (x0 - left);
    Pixel* out = area.Row(y);
    for (int x = x0; x < x1; ++x) {
      out[x] = BlendOver(*in++, out[x]);
    }
  }
}

// Needs a picture with positive width and height, since these are the loop steps and a zero would
// never end.
void DrawTiled(Bitmap& area, const Bitmap& picture) {
  for (int top = 0; top < area.Height; top += picture.Height) {
    for (int left = 0; left < area.Width; left += picture.Width) {
      DrawAt(area, picture, left, top);
    }
  }
}

// The exact product divided and rounded to the nearest integer, halves away from zero.
int MulDiv(int number, int numerator, int denominator) {
  const std::int64_t product = std::int64_t(number) * numerator;
  const std::int64_t half = denominator / 2;
  return int(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

FillTiling FillTilingFromStyle(int style, FillTiling previous) {
  switch (style) {
    case 0:
      return FillTiling::Centered;
    case 1:
      return FillTiling::Tiled;
    case 2:
      return FillTiling::Stretched;
    // No number selects StretchedKeepRatio; it comes back only when previous already was that.
    default:
      return previous;
  }
}

Rect CenteredRect(Size picture, Size area) {
  // Dividing by 2.0 keeps the half of an odd difference, so RoundHalfEven decides where it goes.
  return {int(RoundHalfEven((area.Width - picture.Width) / 2.0)),
          int(RoundHalfEven((area.Height - picture.Height) / 2.0)), picture.Width, picture.Height};
}

Rect KeepRatioRect(Size picture, Size area) {
  if (picture.Width <= 0 || picture.Height <= 0) {
    return {0, 0, 0, 0};
  }
  // Compares H / h with W / w without division.
  const bool widthBound =
      std::int64_t(area.Height) * picture.Width > std::int64_t(area.Width) * picture.Height;
  // The side that limits the size takes the area's length exactly and the other is scaled. A 1600
  // x 900 picture in 1920 x 1200 is width-bound: the height is 900 * 1920 / 1600 = 1080 and the
  // top margin 60.
  const int width = widthBound ? area.Width : MulDiv(picture.Width, area.Height, picture.Height);
  const int height = widthBound ? MulDiv(picture.Height, area.Width, picture.Width) : area.Height;
  return {(area.Width - width) / 2, (area.Height - height) / 2, width, height};
}

void DrawBackgroundPicture(Bitmap& area, const Bitmap& picture, FillTiling tiling) {
  if (area.Empty() || picture.Empty()) {
    return;
  }
  const Size areaSize{area.Width, area.Height};
  const Size pictureSize{picture.Width, picture.Height};
  switch (tiling) {
    case FillTiling::Centered: {
      const Rect r = CenteredRect(pictureSize, areaSize);
      DrawAt(area, picture, r.Left, r.Top);
      break;
    }
    case FillTiling::Tiled:
      DrawTiled(area, picture);
      break;
    case FillTiling::Stretched:
      DrawAt(area, ResampleBilinear(picture, area.Width, area.Height), 0, 0);
      break;
    case FillTiling::StretchedKeepRatio: {
      const Rect r = KeepRatioRect(pictureSize, areaSize);
      DrawAt(area, ResampleBilinear(picture, r.Width, r.Height), r.Left, r.Top);
      break;
    }
  }
}

}  // namespace lumavant
