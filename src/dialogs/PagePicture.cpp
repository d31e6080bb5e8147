#include "dialogs/PagePicture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "components/gradient/Gradient.h"

namespace lumavant {

namespace {

// A soft disc or ring of light, in fractions of the picture's width (x, radius) and height (y).
struct Glow {
  double X, Y, Radius;
  double RingWidth;  // 0 for a filled disc
  double Strength;   // 0 to 1
  Pixel Color;
};

constexpr std::array<Glow, 6> kGlows = {{
    {0.78, 0.16, 0.34, 0.0, 0.55, MakePixel(255, 236, 190)},  // the low sun
    {0.78, 0.16, 0.55, 0.05, 0.18, MakePixel(255, 220, 170)},
    {0.22, 0.46, 0.30, 0.035, 0.30, MakePixel(190, 230, 255)},
    {0.62, 0.62, 0.22, 0.03, 0.28, MakePixel(200, 255, 240)},
    {0.30, 0.80, 0.40, 0.04, 0.22, MakePixel(170, 210, 255)},
    {0.85, 0.88, 0.16, 0.0, 0.25, MakePixel(210, 240, 255)},
}};

Pixel Blend(Pixel under, Pixel over, double amount) {
  amount = std::clamp(amount, 0.0, 1.0);
  auto mix = [amount](int a, int b) { return int(std::lround(a + (b - a) * amount)); };
  return MakePixel(mix(PixelRed(under), PixelRed(over)), mix(PixelGreen(under), PixelGreen(over)),
                   mix(PixelBlue(under), PixelBlue(over)));
}

// How much of the glow covers a point at distance d from its centre, with edges one pixel soft.
double Coverage(double d, double radius, double ringWidth) {
  if (ringWidth <= 0) {
    const double falloff = 1.0 - d / radius;  // brightest in the middle
    return falloff > 0 ? falloff * falloff : 0.0;
  }
  const double fromRing = std::abs(d - radius) - ringWidth / 2;
  return std::clamp(0.5 - fromRing, 0.0, 1.0);
}

void DrawGlow(Bitmap& picture, const Glow& glow) {
  const double cx = glow.X * picture.Width;
  const double cy = glow.Y * picture.Height;
  const double radius = glow.Radius * picture.Width;
  const double ringWidth = std::max(1.0, glow.RingWidth * picture.Width);
  const double reach = radius + ringWidth;
  const int top = std::max(0, int(cy - reach));
  const int bottom = std::min(picture.Height, int(cy + reach) + 1);
  const int left = std::max(0, int(cx - reach));
  const int right = std::min(picture.Width, int(cx + reach) + 1);
  for (int y = top; y < bottom; ++y) {
    Pixel* row = picture.Row(y);
    for (int x = left; x < right; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      const double cover = Coverage(d, radius, glow.RingWidth > 0 ? ringWidth : 0);
      if (cover > 0)
        row[x] = Blend(row[x], glow.Color, cover * glow.Strength);
    }
  }
}

// A gentle hill across the lower part, darker than the sky, with a lit crest.
void DrawHill(Bitmap& picture) {
  const double w = picture.Width;
  const double h = picture.Height;
  for (int x = 0; x < picture.Width; ++x) {
    const double t = (x + 0.5) / w;
    const double crest = h * (0.86 - 0.07 * std::sin(t * 3.14159 * 1.3 + 0.4));
    for (int y = std::max(0, int(crest) - 1); y < picture.Height; ++y) {
      const double inside = std::clamp(y + 1.0 - crest, 0.0, 1.0);
      const double depth = (y - crest) / (h - crest + 1);
      const Pixel ground = Blend(MakePixel(22, 48, 92), MakePixel(10, 22, 52), depth);
      Pixel& p = picture.At(x, y);
      p = Blend(p, ground, inside);
      if (y - crest >= 0 && y - crest < std::max(1.0, w / 120))
        p = Blend(p, MakePixel(140, 200, 255), 0.5);
    }
  }
}

}  // namespace

Bitmap DrawPagePicture(int width, int height) {
  Bitmap picture(std::max(1, width), std::max(1, height));
  PaintGradient(picture, GradientStyle::LinearV, MakePixel(24, 40, 110), MakePixel(96, 170, 210));
  for (const Glow& glow : kGlows)
    DrawGlow(picture, glow);
  DrawHill(picture);
  return picture;
}

}  // namespace lumavant
