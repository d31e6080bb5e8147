/*
 * Combines a premultiplied layer with the pixels beneath it, in place and one pixel at a time.
 * CompositeLayer folds opacity and mask coverage into one weight, scales the layer's pixel by it
 * and hands the result to Blend, which picks the formula for the mode. Separable modes work on
 * straight colours, so channels are divided by their alpha first and weighted again afterwards.
 * The rect is not clipped here, so it must lie within both bitmaps.
 */
#include "components/swf/render/Compositor.h"

#include <algorithm>
#include <cstdlib>

namespace lumavant::swf::core {
namespace {

struct Channels {
  int R, G, B, A;  // premultiplied, 0..255
};

Channels Split(Pixel p) {
  return {PixelRed(p), PixelGreen(p), PixelBlue(p), int(p >> 24)};
}

// Holds the premultiplied rule for every mode: sums above 255 and differences below 0 are clamped,
// then no colour may exceed its alpha.
Pixel Join(int r, int g, int b, int a) {
  const auto c = [](int v) { return std::clamp(v, 0, 255); };
  const int alpha = c(a);
  return MakePixel(std::min(c(r), alpha), std::min(c(g), alpha), std::min(c(b), alpha), alpha);
}

// Rounded v / 255 without a division, for v from 0 to 255 * 255: 128 * 255 gives 128.
int Div255(int v) {
  return (v + 128 + ((v + 128) >> 8)) >> 8;
}

// The separable modes on straight colours 0..255: source s over backdrop b.
int Mix(BlendMode mode, int s, int b) {
  switch (mode) {
    case BlendMode::Multiply:
      return Div255(s * b);
    case BlendMode::Screen:
      return 255 - Div255((255 - s) * (255 - b));
    case BlendMode::Lighten:
      return std::max(s, b);
    case BlendMode::Darken:
      return std::min(s, b);
    case BlendMode::Difference:
      return std::abs(s - b);
    case BlendMode::Overlay:
      // The dark half doubles the product, at most 2 * 255 * 127 = 64770, so it stays within
      // Div255's range. Overlay chooses the half by the backdrop, HardLight by the source.
      return b < 128 ? Div255(2 * s * b) : 255 - Div255(2 * (255 - s) * (255 - b));
    case BlendMode::HardLight:
      return s < 128 ? Div255(2 * s * b) : 255 - Div255(2 * (255 - s) * (255 - b));
    default:
      return s;
  }
}

// Undoes premultiplication with rounding: c 64 at alpha 128 gives 128. Zero alpha has no colour
// and must not reach the division.
int Straight(int c, int a) {
  return a ? std::min(255, (c * 255 + a / 2) / a) : 0;
}

// A separable mode with alpha: where both are there the mode's colour, where only one is, that
// one, each weighted by the share of the pixel it has.
int Separable(BlendMode mode, int cs, int as, int cb, int ab) {
  const int mixed = Mix(mode, Straight(cs, as), Straight(cb, ab));
  return Div255(cs * (255 - ab)) + Div255(cb * (255 - as)) + Div255(Div255(as * ab) * mixed);
}

Pixel Blend(BlendMode mode, Channels s, Pixel backdrop) {
  const Channels b = Split(backdrop);
  const int unionAlpha = s.A + b.A - Div255(s.A * b.A);
  switch (mode) {
    case BlendMode::Add:
      return Join(s.R + b.R, s.G + b.G, s.B + b.B, unionAlpha);
    case BlendMode::Subtract:
      return Join(b.R - s.R, b.G - s.G, b.B - s.B, b.A);
    case BlendMode::Invert: {
      // b.A - cb is the inverse of a premultiplied colour. Only the source's alpha counts, as the
      // amount of inversion.
      const auto inv = [&](int cb) { return Div255(cb * (255 - s.A)) + Div255(s.A * (b.A - cb)); };
      return Join(inv(b.R), inv(b.G), inv(b.B), b.A);
    }
    case BlendMode::Alpha:
      return Join(Div255(b.R * s.A), Div255(b.G * s.A), Div255(b.B * s.A), Div255(b.A * s.A));
    case BlendMode::Erase: {
      const int keep = 255 - s.A;
      return Join(Div255(b.R * keep), Div255(b.G * keep), Div255(b.B * keep), Div255(b.A * keep));
    }
    case BlendMode::Multiply:
    case BlendMode::Screen:
    case BlendMode::Lighten:
    case BlendMode::Darken:
    case BlendMode::Difference:
    case BlendMode::Overlay:
    case BlendMode::HardLight:
      return Join(Separable(mode, s.R, s.A, b.R, b.A), Separable(mode, s.G, s.A, b.G, b.A),
                  Separable(mode, s.B, s.A, b.B, b.A), unionAlpha);
    default: {
      const int keep = 255 - s.A;
      return Join(s.R + Div255(b.R * keep), s.G + Div255(b.G * keep), s.B + Div255(b.B * keep),
                  s.A + Div255(b.A * keep));
    }
  }
}

}  // namespace

void CompositeLayer(const Bitmap& layer, const PixelRect& rect, Bitmap& target, BlendMode mode,
                    const std::uint8_t* mask, double opacity) {
  // Out of 256, not 255, so that full opacity is exact under the shift by 8; 0.5 gives 128.
  const int scale = std::clamp(int(opacity * 256 + 0.5), 0, 256);
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    const Pixel* src = layer.Row(y);
    Pixel* dst = target.Row(y);
    const std::uint8_t* cover = mask ? mask + std::size_t(y) * std::size_t(layer.Width) : nullptr;
    for (int x = rect.Left; x < rect.Right; ++x) {
      int weight = scale;
      if (cover) {
        // Full coverage keeps the weight (256 stays 256); coverage 128 at full opacity gives 129.
        weight = (weight * cover[x] + 127) / 255;
      }
      // An empty layer pixel leaves the backdrop as it is, except in the alpha mode, where it
      // takes the backdrop away.
      if ((src[x] == 0 || weight == 0) && mode != BlendMode::Alpha) {
        continue;
      }
      Channels s = Split(src[x]);
      if (weight != 256) {
        s = {s.R * weight >> 8, s.G * weight >> 8, s.B * weight >> 8, s.A * weight >> 8};
      }
      dst[x] = Blend(mode, s, dst[x]);
    }
  }
}

void ClearLayer(Bitmap& layer, const PixelRect& rect) {
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    std::fill(layer.Row(y) + rect.Left, layer.Row(y) + rect.Right, Pixel(0));
  }
}

}  // namespace lumavant::swf::core
