// The fill styles' span generators against the plain definitions they stand for: a bitmap
// sampled at each pixel's own place (floor, wrap or clamp), gradients through their spread and
// focal geometry, and the cache that keeps ramps and transformed bitmaps between frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "components/swf/render/Paint.h"
#include "components/swf/render/PaintCache.h"

namespace lumavant::swf::core {
namespace {

std::string Describe(Rgba8 c) {
  char text[24];
  std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", c.R, c.G, c.B, c.A);
  return text;
}

// A bitmap whose every texel differs from its neighbours, 7 x 5 so that no wrap is a bit mask.
Bitmap Checker() {
  Bitmap b(7, 5);
  for (int y = 0; y < b.Height; ++y) {
    for (int x = 0; x < b.Width; ++x) {
      const int a = 128 + 127 * ((x + y) % 2);
      b.At(x, y) = MakePixel(x * 30 * a / 255, y * 50 * a / 255, (x * y * 7) * a / 255, a);
    }
  }
  return b;
}

Rgba8 FromPixel(Pixel p) {
  return {std::uint8_t(PixelRed(p)), std::uint8_t(PixelGreen(p)), std::uint8_t(PixelBlue(p)),
          std::uint8_t(p >> 24)};
}

int Wrapped(long long texel, int size, bool repeat) {
  if (repeat) {
    return int(((texel % size) + size) % size);
  }
  return int(std::clamp<long long>(texel, 0, size - 1));
}

// The colour of target pixel (x, y) by the definition, its place worked out on its own.
Rgba8 Expected(const Bitmap& b, const Matrix& bitmapToPixels, bool repeat, bool smooth, int x,
               int y) {
  const Matrix inverse = bitmapToPixels.Inverse();
  const double u = inverse.X(x + 0.5, y + 0.5), v = inverse.Y(x + 0.5, y + 0.5);
  // On a texel's edge (or a weight's), rounding decides; the cases keep clear of them.
  const auto clear = [](double p) { return std::fabs(p - std::round(p)) > 1e-6; };
  EXPECT_TRUE(clear(u * 256) && clear(v * 256) && clear((u - 0.5) * 256) && clear((v - 0.5) * 256))
      << "the case puts pixel " << x << ", " << y << " on an edge: " << u << ", " << v;
  if (!smooth) {
    return FromPixel(b.At(Wrapped(std::llround(std::floor(u)), b.Width, repeat),
                          Wrapped(std::llround(std::floor(v)), b.Height, repeat)));
  }
  const double su = u - 0.5, sv = v - 0.5;
  const auto fu = std::llround(std::floor(su)), fv = std::llround(std::floor(sv));
  const int wx = int((su - fu) * 256), wy = int((sv - fv) * 256);
  const int x0 = Wrapped(fu, b.Width, repeat), x1 = Wrapped(fu + 1, b.Width, repeat);
  const int y0 = Wrapped(fv, b.Height, repeat), y1 = Wrapped(fv + 1, b.Height, repeat);
  const auto channel = [&](int shift) {
    const auto c = [&](int tx, int ty) { return int((b.At(tx, ty) >> shift) & 0xFF); };
    const int top = c(x0, y0) * (256 - wx) + c(x1, y0) * wx;
    const int bottom = c(x0, y1) * (256 - wx) + c(x1, y1) * wx;
    return std::uint8_t((top * (256 - wy) + bottom * wy + 32768) >> 16);
  };
  return {channel(16), channel(8), channel(0), channel(24)};
}

FillStyle BitmapFill(const Matrix& bitmapToPixels, bool repeat, bool smooth) {
  FillStyle style;
  style.Kind = FillKind::Bitmap;
  style.Transform = bitmapToPixels;
  style.Repeat = repeat;
  style.Smooth = smooth;
  return style;
}

struct BitmapCase {
  const char* Name;
  Matrix BitmapToPixels;  // the places are chosen so that no pixel falls on a texel's edge
  int X, Y, Length;
};

TEST(SwfPaintBitmap, SpansMatchEachPixelSampledOnItsOwn) {
  const BitmapCase cases[] = {
      {"wholly inside, enlarged", {3.3071, 0, 0, 3.3071, 0.3713, 0.2117}, 2, 2, 19},
      // Inside for nearest; smoothing's last pixel mixes the last column with the one beyond it.
      {"up to the last texel", {3.3071, 0, 0, 3.3071, 0.3713, 0.2117}, 2, 2, 21},
      {"repeat at negative places", {3.3071, 0, 0, 3.3071, 0.3713, 0.2117}, -200, -37, 150},
      {"crossing both edges", {2.1013, 0, 0, 2.1013, 40.1317, 3.0711}, 0, 5, 120},
      {"shrunk, many periods", {0.3107, 0, 0, 0.2903, -3.1379, 1.7131}, -300, 2, 700},
      {"rotated, v changes along the span",
       {2.2037, 1.3011, -1.3011, 2.2037, 10.4119, -7.3307},
       -40,
       9,
       160},
      {"a long row in pieces", {1.7311, 0, 0, 1.7311, -5.1173, 2.3119}, -400, 3, 900},
      {"mirrored", {-2.6093, 0, 0, 1.9031, 30.2917, 0.4339}, -20, 4, 90},
  };
  const Bitmap b = Checker();
  for (const BitmapCase& c : cases) {
    for (const bool repeat : {true, false}) {
      for (const bool smooth : {false, true}) {
        const Paint paint(BitmapFill(c.BitmapToPixels, repeat, smooth), Matrix{}, ColorTransform{},
                          &b);
        std::vector<Rgba8> span(std::size_t(c.Length));
        paint.Generate(span.data(), c.X, c.Y, unsigned(c.Length));
        for (int i = 0; i < c.Length; ++i) {
          const Rgba8 want = Expected(b, c.BitmapToPixels, repeat, smooth, c.X + i, c.Y);
          ASSERT_EQ(Describe(span[std::size_t(i)]), Describe(want))
              << c.Name << (repeat ? ", repeat" : ", clipped")
              << (smooth ? ", smooth" : ", nearest") << ", pixel " << c.X + i;
        }
      }
    }
  }
}

TEST(SwfPaintBitmap, PlacesFarBeyondTheBitmapClampToItsEdge) {
  // A bitmap shrunk to almost nothing: its places run far outside any fixed-point range.
  const Bitmap b = Checker();
  const Matrix tiny{1e-9, 0, 0, 1e-9, 0, 0};
  for (const bool smooth : {false, true}) {
    const Paint paint(BitmapFill(tiny, false, smooth), Matrix{}, ColorTransform{}, &b);
    Rgba8 span[4];
    paint.Generate(span, -2, 1, 4);
    EXPECT_EQ(Describe(span[0]), Describe(FromPixel(b.At(0, b.Height - 1))));
    EXPECT_EQ(Describe(span[3]), Describe(FromPixel(b.At(b.Width - 1, b.Height - 1))));
  }
  // Repeated, every pixel still reads a texel of the bitmap.
  const Paint repeated(BitmapFill(tiny, true, false), Matrix{}, ColorTransform{}, &b);
  Rgba8 span[64];
  repeated.Generate(span, -32, -7, 64);
  for (const Rgba8 c : span) {
    EXPECT_NE(
        std::find_if(b.Pixels.begin(), b.Pixels.end(), [c](Pixel p) { return FromPixel(p) == c; }),
        b.Pixels.end())
        << Describe(c) << " is no texel of the bitmap";
  }
}

// A gradient whose square (-16384..16384 twips) is `period` pixels wide, starting at x = 0.
FillStyle LinearGradient(double period, Spread spread) {
  FillStyle style;
  style.Kind = FillKind::Linear;
  style.SpreadMode = spread;
  style.Transform = {period / 32768, 0, 0, period / 32768, period / 2, 0};
  style.Stops = {{0, {255, 0, 0, 255}}, {128, {0, 255, 0, 255}}, {255, {0, 0, 255, 128}}};
  return style;
}

TEST(SwfPaintGradient, RepeatAndReflectAcrossManyPeriodsMatchTheFirstPeriod) {
  constexpr int kPeriod = 16;
  const Paint pad(LinearGradient(kPeriod, Spread::Pad), Matrix{}, ColorTransform{}, nullptr);
  Rgba8 first[kPeriod];
  pad.Generate(first, 0, 0, kPeriod);
  constexpr int kFrom = -1000, kLength = 2000;
  std::vector<Rgba8> span(kLength);
  for (const Spread spread : {Spread::Repeat, Spread::Reflect}) {
    const Paint paint(LinearGradient(kPeriod, spread), Matrix{}, ColorTransform{}, nullptr);
    paint.Generate(span.data(), kFrom, 3, kLength);
    for (int i = 0; i < kLength; ++i) {
      const int x = kFrom + i;
      int k = ((x % (2 * kPeriod)) + 2 * kPeriod) % (2 * kPeriod);
      if (spread == Spread::Repeat) {
        k %= kPeriod;
      } else if (k >= kPeriod) {
        k = 2 * kPeriod - 1 - k;  // every second period runs backwards
      }
      ASSERT_EQ(Describe(span[std::size_t(i)]), Describe(first[k]))
          << (spread == Spread::Repeat ? "repeat" : "reflect") << " at pixel " << x;
    }
  }
}

TEST(SwfPaintGradient, PadHoldsTheEndColoursAtAnyDistance) {
  const FillStyle style = LinearGradient(16, Spread::Pad);
  const Paint pad(style, Matrix{}, ColorTransform{}, nullptr);
  const GradientRamp ramp = BuildGradientRamp(style.Stops, false);
  for (const int x : {-2000000000, -1000000, -1, 16, 1000000, 2000000000 - 1}) {
    Rgba8 c;
    pad.Generate(&c, x, 0, 1);
    EXPECT_EQ(Describe(c), Describe(x < 0 ? ramp.Colors.front() : ramp.Colors.back()))
        << "pixel " << x;
  }
}

TEST(SwfPaintGradient, FocalTIsTheShareOfTheWayFromTheFocalPointToTheCircle) {
  // Black to white, so that a pixel's level is t. The circle has radius 100 pixels around the
  // middle of pixel (100, 100); the focal point is halfway to its right edge.
  FillStyle style;
  style.Kind = FillKind::Focal;
  style.FocalPoint = 0.5;
  style.Transform = {100.0 / 16384, 0, 0, 100.0 / 16384, 100.5, 100.5};
  style.Stops = {{0, {0, 0, 0, 255}}, {255, {255, 255, 255, 255}}};
  const Paint paint(style, Matrix{}, ColorTransform{}, nullptr);
  struct Case {
    int X, Y;  // pixels from the circle's middle
    double T;
  };
  const Case cases[] = {
      {50, 0, 0},                        // the focal point itself
      {75, 0, 0.5},                      // halfway to the right edge (100)
      {0, 0, 50.0 / 150},                // the middle, on the way to the left edge (-100)
      {-75, 0, 125.0 / 150},             // most of the way to the left edge
      {50, 60, 60 / std::sqrt(7500.0)},  // straight up: the edge is at (50, 86.6)
      {50, -120, 1},                     // beyond the circle: the last colour
      // 50 pixels along (0.6, 0.8), which meets the circle after s: s^2 + 60 s - 7500 = 0
      {80, 40, 50 / ((std::sqrt(3600.0 + 30000) - 60) / 2)},
  };
  for (const Case& c : cases) {
    Rgba8 pixel;
    paint.Generate(&pixel, 100 + c.X, 100 + c.Y, 1);
    EXPECT_NEAR(pixel.R, c.T * 255, 1.5) << "at " << c.X << ", " << c.Y;
  }
}

TEST(SwfPaintCache, RampsAreTheirStopsRampWhateverCameBefore) {
  PaintCache cache;
  const FillStyle style = LinearGradient(64, Spread::Pad);
  ColorTransform noRed;
  noRed.MultR = 0;
  ColorTransform half;
  half.MultA = 0.5;
  // Two fills that differ only in their colour transform, drawn in turns through one cache,
  // each as it is drawn without one.
  for (int round = 0; round < 2; ++round) {
    for (const ColorTransform& cx : {ColorTransform{}, noRed, half}) {
      const Paint cached(style, Matrix{}, cx, nullptr, &cache);
      const Paint fresh(style, Matrix{}, cx, nullptr);
      Rgba8 a[64], b[64];
      cached.Generate(a, 0, 0, 64);
      fresh.Generate(b, 0, 0, 64);
      for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(Describe(a[i]), Describe(b[i])) << "round " << round << ", pixel " << i;
      }
    }
  }
  const std::vector<GradientStop> stops = style.Stops;
  EXPECT_EQ(cache.Ramp(stops, false), cache.Ramp(stops, false));
  EXPECT_NE(cache.Ramp(stops, false), cache.Ramp(stops, true)) << "linear RGB is another ramp";
  // Pushed out by more ramps than it keeps, and built again right.
  for (int i = 0; i < int(PaintCache::kMaxRamps) + 1; ++i) {
    cache.Ramp({{0, {std::uint8_t(i), 0, 0, 255}}, {255, {0, 0, 0, 255}}}, false);
  }
  EXPECT_EQ(cache.Ramp(stops, false)->Colors, BuildGradientRamp(stops, false).Colors);
}

TEST(SwfPaintBitmap, ColourTransformStraightensEachPixelTransformsAndPremultipliesAgain) {
  Bitmap b = Checker();  // alphas 128 and 255
  b.At(3, 1) = MakePixel(0, 0, 0, 0);
  b.At(4, 1) = MakePixel(1, 2, 3, 3);
  ColorTransform tint;
  tint.MultR = 0.5;
  tint.AddG = 100;
  tint.MultB = 1.5;
  tint.AddB = -20;
  tint.MultA = 0.75;
  for (const ColorTransform& cx : {tint, ColorTransform{}}) {
    const Bitmap out = TransformBitmap(b, cx);
    for (int y = 0; y < b.Height; ++y) {
      for (int x = 0; x < b.Width; ++x) {
        const Pixel p = b.At(x, y);
        const int a = int(p >> 24);
        Rgba8 want;  // transparent pixels stay as they are, out of the transform
        if (a > 0) {
          const auto straight = [a](int v) { return std::uint8_t(std::min(255, v * 255 / a)); };
          want = Premultiply(cx.Apply({straight(PixelRed(p)), straight(PixelGreen(p)),
                                       straight(PixelBlue(p)), std::uint8_t(a)}));
        }
        EXPECT_EQ(Describe(FromPixel(out.At(x, y))), Describe(want)) << "texel " << x << ", " << y;
      }
    }
  }
}

// A fade (a transform of the alpha multiplier alone) scales the colours drawn instead of
// transforming the bitmap: opaque texels come out as the transformed bitmap gives them, byte for
// byte, translucent ones within a level (straightening first rounds differently).
TEST(SwfPaintBitmap, FadeDrawsTheTransformedBitmapsColours) {
  const Bitmap b = Checker();  // alphas 128 and 255
  const Matrix enlarged{3.3071, 0, 0, 3.3071, 0.3713, 0.2117};
  for (const double alpha : {0.0, 0.004, 0.25, 0.5, 0.75, 0.999, -0.5}) {
    ColorTransform fade;
    fade.MultA = alpha;
    const Bitmap transformed = TransformBitmap(b, fade);
    const Paint faded(BitmapFill(enlarged, false, false), Matrix{}, fade, &b);
    const Paint reference(BitmapFill(enlarged, false, false), Matrix{}, ColorTransform{},
                          &transformed);
    constexpr unsigned kLength = 22;
    for (int y = 0; y < 16; ++y) {
      std::vector<Rgba8> got(kLength), want(kLength);
      faded.Generate(got.data(), 0, y, kLength);
      reference.Generate(want.data(), 0, y, kLength);
      for (unsigned i = 0; i < kLength; ++i) {
        const Rgba8 source = Expected(b, enlarged, false, false, int(i), y);
        const int tolerance = source.A == 255 ? 0 : 1;
        const Rgba8 g = got[i], w = want[i];
        EXPECT_TRUE(std::abs(g.R - w.R) <= tolerance && std::abs(g.G - w.G) <= tolerance &&
                    std::abs(g.B - w.B) <= tolerance && std::abs(g.A - w.A) <= tolerance)
            << "alpha " << alpha << ", pixel " << i << ", " << y << ": " << Describe(g)
            << " where the transformed bitmap gives " << Describe(w);
      }
    }
  }
}

TEST(SwfPaintCache, TransformedBitmapsAreKeptPerTransform) {
  PaintCache cache;
  const Bitmap b = Checker();
  ColorTransform redder;
  redder.AddR = 80;
  ColorTransform faded;
  faded.MultA = 0.25;
  for (int round = 0; round < 2; ++round) {
    for (const ColorTransform& cx : {redder, faded}) {
      EXPECT_EQ(cache.Transformed(b, cx)->Pixels, TransformBitmap(b, cx).Pixels)
          << "round " << round;
    }
  }
  EXPECT_EQ(cache.Transformed(b, faded), cache.Transformed(b, faded));
  EXPECT_NE(TransformBitmap(b, redder).Pixels, TransformBitmap(b, faded).Pixels);
}

}  // namespace
}  // namespace lumavant::swf::core
