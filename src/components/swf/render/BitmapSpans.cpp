#include "components/swf/render/BitmapSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lumavant::swf::core {
namespace {

// Bitmap places step along a span in 32.32 fixed point: exact wrapping, no floor per pixel.
constexpr int kFixBits = 32;
constexpr double kFixOne = double(std::int64_t(1) << kFixBits);
// Places farther out than this from the bitmap are drawn one by one, clamped to it.
constexpr double kFixLimit = double(1 << 30);

bool InFixedRange(double a, double b) {
  return std::fabs(a) < kFixLimit && std::fabs(b) < kFixLimit;  // false for NaN too
}

// How a place beyond the bitmap's edge finds its texel.
enum class Edge { Inside, Clamp, Repeat };

// The walk of one bitmap axis along a span: the place in fixed point and the texels it falls on.
template <Edge E>
class Walk {
 public:
  Walk(std::int64_t place, std::int64_t step, int size) : place_(place), step_(step), size_(size) {
    if constexpr (E == Edge::Repeat) {
      // Kept within one period, the step too, so that one subtraction wraps it.
      period_ = std::int64_t(size) << kFixBits;
      place_ %= period_;
      place_ += place_ < 0 ? period_ : 0;
      step_ %= period_;
      step_ += step_ < 0 ? period_ : 0;
    }
  }
  int Texel() const { return Bound(place_ >> kFixBits); }
  // The texel after the one the place falls on (for smoothing between the two).
  int NextTexel() const {
    if constexpr (E == Edge::Repeat) {
      const int next = int(place_ >> kFixBits) + 1;
      return next == size_ ? 0 : next;
    } else {
      return Bound((place_ >> kFixBits) + 1);
    }
  }
  // How far the place is from its texel to the next one, 0..255.
  int Weight() const { return int(place_ >> (kFixBits - 8)) & 0xFF; }
  void Advance() {
    place_ += step_;
    if constexpr (E == Edge::Repeat) {
      place_ -= place_ >= period_ ? period_ : 0;
    }
  }

 private:
  int Bound(std::int64_t texel) const {
    if constexpr (E == Edge::Clamp) {
      return int(std::clamp<std::int64_t>(texel, 0, size_ - 1));
    } else {
      return int(texel);
    }
  }
  std::int64_t place_, step_, period_ = 0;
  int size_;
};

Rgba8 FromPixel(Pixel p) {
  return {std::uint8_t(PixelRed(p)), std::uint8_t(PixelGreen(p)), std::uint8_t(PixelBlue(p)),
          std::uint8_t(p >> 24)};
}

// A pixel's channels two to a 64-bit word, 32 bits apart, so that one multiplication weighs
// two channels without either spilling into the other.
std::uint64_t BlueRed(Pixel p) {
  return (p & 0xFF) | (std::uint64_t(p & 0xFF0000) << 16);
}
std::uint64_t GreenAlpha(Pixel p) {
  return ((p >> 8) & 0xFF) | (std::uint64_t(p >> 24) << 32);
}

// Bilinear mix of two channels (as BlueRed or GreenAlpha give them) with weights 0..255.
std::uint64_t Mix(std::uint64_t p00, std::uint64_t p10, std::uint64_t p01, std::uint64_t p11,
                  std::uint64_t wx, std::uint64_t wy) {
  constexpr std::uint64_t kHalf = 0x0000800000008000ull;
  const std::uint64_t top = p00 * (256 - wx) + p10 * wx;
  const std::uint64_t bottom = p01 * (256 - wx) + p11 * wx;
  return ((top * (256 - wy) + bottom * wy + kHalf) >> 16) & 0x000000FF000000FFull;
}

template <Edge E>
void NearestSpan(const Bitmap& b, Walk<E> u, Walk<E> v, Rgba8* span, unsigned n) {
  for (unsigned i = 0; i < n; ++i, u.Advance(), v.Advance()) {
    span[i] = FromPixel(b.At(u.Texel(), v.Texel()));
  }
}

template <Edge E>
void BilinearSpan(const Bitmap& b, Walk<E> u, Walk<E> v, Rgba8* span, unsigned n) {
  for (unsigned i = 0; i < n; ++i, u.Advance(), v.Advance()) {
    const int x0 = u.Texel(), x1 = u.NextTexel();
    const Pixel* row0 = b.Row(v.Texel());
    const Pixel* row1 = b.Row(v.NextTexel());
    const std::uint64_t wx = std::uint64_t(u.Weight()), wy = std::uint64_t(v.Weight());
    const std::uint64_t br =
        Mix(BlueRed(row0[x0]), BlueRed(row0[x1]), BlueRed(row1[x0]), BlueRed(row1[x1]), wx, wy);
    const std::uint64_t ga = Mix(GreenAlpha(row0[x0]), GreenAlpha(row0[x1]), GreenAlpha(row1[x0]),
                                 GreenAlpha(row1[x1]), wx, wy);
    span[i] = {std::uint8_t(br >> 32), std::uint8_t(ga), std::uint8_t(br), std::uint8_t(ga >> 32)};
  }
}

template <Edge E>
void SampleSpan(const Bitmap& b, bool smooth, std::int64_t u, std::int64_t v, std::int64_t du,
                std::int64_t dv, Rgba8* span, unsigned n) {
  const Walk<E> wu(u, du, b.Width), wv(v, dv, b.Height);
  smooth ? BilinearSpan(b, wu, wv, span, n) : NearestSpan(b, wu, wv, span, n);
}

// A texel's four channels 16 bits apart: B, G, R, A from the lowest bits up.
std::uint64_t Spread16(Pixel p) {
  std::uint64_t v = p;
  v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
  return (v | (v << 8)) & 0x00FF00FF00FF00FFull;
}

// Two columns (as Spread16 spreads them, already mixed between two rows) mixed with weight
// wx 0..255, rounded as the four-texel mix rounds.
Rgba8 MixColumns(std::uint64_t c0, std::uint64_t c1, std::uint64_t wx) {
  constexpr std::uint64_t kLanes = 0x0000FFFF0000FFFFull;
  constexpr std::uint64_t kHalf = 0x0000800000008000ull;
  const std::uint64_t blueRed =
      (((c0 & kLanes) * (256 - wx) + (c1 & kLanes) * wx + kHalf) >> 16) & 0x000000FF000000FFull;
  const std::uint64_t greenAlpha =
      ((((c0 >> 16) & kLanes) * (256 - wx) + ((c1 >> 16) & kLanes) * wx + kHalf) >> 16) &
      0x000000FF000000FFull;
  return {std::uint8_t(blueRed >> 32), std::uint8_t(greenAlpha), std::uint8_t(blueRed),
          std::uint8_t(greenAlpha >> 32)};
}

// A smoothed span along one row of places (a bitmap neither rotated nor skewed, the common
// case) whose step is at most kLevelMaxStep: each texel column the span passes is mixed between
// the two rows once, then each pixel mixes two columns. The sums are those of mixing the four
// texels for every pixel; the columns need no wrapping or clamping per pixel.
constexpr std::int64_t kLevelMaxStep = std::int64_t(2) << kFixBits;

void LevelBilinearSpan(const Bitmap& b, bool repeat, std::int64_t u, std::int64_t v,
                       std::int64_t du, Rgba8* span, unsigned n) {
  const auto texel = [repeat](std::int64_t t, int size) {
    if (repeat) {
      t %= size;
      return int(t < 0 ? t + size : t);
    }
    return int(std::clamp<std::int64_t>(t, 0, size - 1));
  };
  const Pixel* row0 = b.Row(texel(v >> kFixBits, b.Height));
  const Pixel* row1 = b.Row(texel((v >> kFixBits) + 1, b.Height));
  const std::uint64_t wy = std::uint64_t(v >> (kFixBits - 8)) & 0xFF;
  constexpr unsigned kPiece = 256;
  std::uint64_t columns[2 * kPiece + 4];
  for (unsigned first = 0; first < n; first += kPiece) {
    const unsigned count = std::min(kPiece, n - first);
    const std::int64_t start = u + du * first, end = start + du * (count - 1);
    const std::int64_t low = std::min(start, end) >> kFixBits;
    const std::int64_t high = (std::max(start, end) >> kFixBits) + 1;
    int x = texel(low, b.Width);
    for (std::int64_t k = 0; k <= high - low; ++k) {
      columns[k] = Spread16(row0[x]) * (256 - wy) + Spread16(row1[x]) * wy;
      x = repeat ? (x + 1 == b.Width ? 0 : x + 1) : texel(low + k + 1, b.Width);
    }
    std::int64_t place = start - (low << kFixBits);  // from column `low`
    for (unsigned i = 0; i < count; ++i, place += du) {
      const auto k = std::size_t(place >> kFixBits);
      span[first + i] =
          MixColumns(columns[k], columns[k + 1], std::uint64_t(place >> (kFixBits - 8)) & 0xFF);
    }
  }
}

std::int64_t Fixed(double p) {
  return std::int64_t(std::llround(p * kFixOne));
}

// n pixels from fixed-point place (fu, fv) on, a step of (su, sv) from one to the next; the
// places are within the fixed-point range.
void SampleFixed(const Bitmap& b, bool repeat, bool smooth, std::int64_t fu, std::int64_t fv,
                 std::int64_t su, std::int64_t sv, Rgba8* span, unsigned n) {
  if (smooth && sv == 0 && n > 1 && std::abs(su) <= kLevelMaxStep) {
    LevelBilinearSpan(b, repeat, fu, fv, su, span, n);
    return;
  }
  // The texels the span touches, first and last: wholly inside the bitmap needs no wrapping.
  const std::int64_t uLast = fu + su * std::int64_t(n - 1), vLast = fv + sv * std::int64_t(n - 1);
  const std::int64_t reach = smooth ? 1 : 0;
  const bool inside = std::min(fu, uLast) >= 0 && std::min(fv, vLast) >= 0 &&
                      (std::max(fu, uLast) >> kFixBits) + reach < b.Width &&
                      (std::max(fv, vLast) >> kFixBits) + reach < b.Height;
  if (inside) {
    SampleSpan<Edge::Inside>(b, smooth, fu, fv, su, sv, span, n);
  } else if (repeat) {
    SampleSpan<Edge::Repeat>(b, smooth, fu, fv, su, sv, span, n);
  } else {
    SampleSpan<Edge::Clamp>(b, smooth, fu, fv, su, sv, span, n);
  }
}

}  // namespace

void SampleBitmapSpan(const Bitmap& b, bool repeat, bool smooth, double u, double v, double du,
                      double dv, int first, Rgba8* span, unsigned length) {
  // Smoothing mixes the four texels whose middles surround the place, so it works from places
  // half a texel back.
  const double back = smooth ? 0.5 : 0;
  u -= back;
  v -= back;
  const double start = first, last = double(first) + double(length) - 1;
  // A pixel's fixed-point place is the row's start plus whole steps: the same for the pixel
  // whichever span it is drawn in, so that drawing a part of a row gives the pixels of the
  // whole row. The bounds keep every product within 63 bits.
  if (InFixedRange(u, v) && InFixedRange(du, dv) && InFixedRange(du * start, du * last) &&
      InFixedRange(dv * start, dv * last) && InFixedRange(u + du * start, u + du * last) &&
      InFixedRange(v + dv * start, v + dv * last)) {
    const std::int64_t su = Fixed(du), sv = Fixed(dv);
    SampleFixed(b, repeat, smooth, Fixed(u) + su * first, Fixed(v) + sv * first, su, sv, span,
                length);
    return;
  }
  // A bitmap so shrunk, or a span so far out, that places leave the fixed-point range: clamped
  // there one by one (a texel is then far smaller than a pixel anyway).
  for (unsigned i = 0; i < length; ++i) {
    const auto bound = [](double p) {
      return std::isnan(p) ? 0 : std::clamp(p, -kFixLimit, kFixLimit);
    };
    const double x = double(first) + double(i);
    SampleFixed(b, repeat, smooth, Fixed(bound(u + du * x)), Fixed(bound(v + dv * x)), 0, 0,
                span + i, 1);
  }
}

}  // namespace lumavant::swf::core
