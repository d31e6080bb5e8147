/*
 * Paints a two-colour gradient by giving each pixel a position from 0 to kOne, looking that up in
 * a precomputed colour ramp and adding an ordered-dither threshold before cutting to 8 bits.
 * PaintGradient builds one Shader per call and hands it to one of two painters. PaintRadial
 * measures the distance from a centre; PaintAdditive adds a column term and a row term worked out
 * beforehand. Both must limit the position to 0 through kOne, because Shader::Shade indexes the
 * ramp without a check.
 */
#include "components/gradient/Gradient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lumavant {
namespace {

// Positions along a gradient are 0 (start colour) to kOne (end colour).
constexpr std::int32_t kOne = 65535;
// The ramp has 4096 entries, so a position loses its low 4 bits to become an index: kOne >> 4 =
// 4095, the last entry.
constexpr int kRampBits = 12;
constexpr int kRampSize = 1 << kRampBits;

// Indexed by the enum's value, so the order must follow GradientStyle. The assertion below notices
// a changed count but not two swapped names.
constexpr std::array<std::string_view, kGradientStyleCount> kStyleNames = {
    "gsCustom",     "gsRadialC",    "gsRadialT",    "gsRadialB",    "gsRadialL",    "gsRadialR",
    "gsRadialTL",   "gsRadialTR",   "gsRadialBL",   "gsRadialBR",   "gsLinearH",    "gsLinearV",
    "gsReflectedH", "gsReflectedV", "gsDiagonalLF", "gsDiagonalLB", "gsDiagonalRF", "gsDiagonalRB",
    "gsArrowL",     "gsArrowR",     "gsArrowU",     "gsArrowD",     "gsDiamond",    "gsButterfly"};
static_assert(kStyleNames.size() == std::size_t(GradientStyle::Butterfly) + 1);

// The three colour channels in units of 1/256 level, in lanes 16 bits apart, so that one add
// dithers all three: no lane exceeds 255 * 256 + 255 and so none carries into the next.
using Lanes = std::uint64_t;
// Multiplying a small number by this copies it into all three lanes.
constexpr Lanes kLaneOnes = (Lanes(1) << 32) | (Lanes(1) << 16) | 1;

Lanes MakeLanes(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (Lanes(r) << 32) | (Lanes(g) << 16) | Lanes(b);
}
// Keeps the high byte of each lane, the whole level, and drops the fraction; a dithered lane shows
// the next level only if the threshold carried it over a multiple of 256.
Pixel PixelFromLanes(Lanes v) {
  return 0xFF000000u | Pixel((v >> 24) & 0xFF0000) | Pixel((v >> 16) & 0xFF00) |
         Pixel((v >> 8) & 0xFF);
}

// Colours at evenly spaced positions from start to end; the last entry is exactly the end colour.
std::vector<Lanes> MakeRamp(Pixel from, Pixel to) {
  std::vector<Lanes> ramp(static_cast<std::size_t>(kRampSize));
  const auto channel = [](int a, int b, int i) {
    // The largest product, 255 * 256 * 4095 = 267321600, still fits an int. Half the divisor is
    // added so that rising channels round to the nearest 1/256 level.
    return std::uint32_t(a * 256 + ((b - a) * 256 * i + (kRampSize - 1) / 2) / (kRampSize - 1));
  };
  for (int i = 0; i < kRampSize; ++i) {
    ramp[std::size_t(i)] = MakeLanes(channel(PixelRed(from), PixelRed(to), i),
                                     channel(PixelGreen(from), PixelGreen(to), i),
                                     channel(PixelBlue(from), PixelBlue(to), i));
  }
  return ramp;
}

// Ordered-dither thresholds (an 8 x 8 Bayer matrix) spread over one level, as lanes.
std::array<std::array<Lanes, 8>, 8> MakeDither() {
  static constexpr std::uint8_t kBayer[8][8] = {
      {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
      {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
      {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
      {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  std::array<std::array<Lanes, 8>, 8> dither{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Thresholds run from 2 to 254 in 1/256 level. As none reaches 256, a channel that lies
      // exactly on a level stays there, and a gradient between equal colours comes out flat.
      dither[std::size_t(y)][std::size_t(x)] = (Lanes(kBayer[y][x]) * 4 + 2) * kLaneOnes;
    }
  }
  return dither;
}

class Shader {
 public:
  Shader(Pixel from, Pixel to) : ramp_(MakeRamp(from, to)), dither_(MakeDither()) {}

  void Shade(Pixel* out, int x, int y, std::int32_t position) const {
    // A lane of 32648 is level 127 and 136/256. Of the 64 thresholds the 34 that are 120 or more
    // lift it to 128, so about 53 percent of an 8 x 8 block shows 128 and the rest 127.
    const Lanes v = ramp_[std::size_t(position) >> (16 - kRampBits)] +
                    dither_[std::size_t(y) & 7][std::size_t(x) & 7];
    out[x] = PixelFromLanes(v);
  }

 private:
  std::vector<Lanes> ramp_;
  std::array<std::array<Lanes, 8>, 8> dither_;
};

// i of n from the start (0) to the end (kOne).
std::int32_t Along(int i, int n) {
  // The product is 64-bit because i * kOne leaves the 32-bit range once i passes 32768. A single
  // row or column has no length to divide by and takes the start colour.
  return n > 1 ? std::int32_t(std::int64_t(i) * kOne / (n - 1)) : 0;
}
// i of n by its distance from the middle: 0 in the middle, kOne at both ends.
std::int32_t FromMiddle(int i, int n) {
  // Doubling i keeps the middle exact in whole numbers when it falls between two pixels. For n = 4
  // the values are 65535, 21845, 21845, 65535, so an even n has no pixel at 0; n = 5 has one at i
  // = 2.
  return n > 1 ? std::int32_t(std::int64_t(std::abs(2 * i - (n - 1))) * kOne / (n - 1)) : 0;
}

// Styles whose position is a sum of a term of the column and a term of the row.
struct AdditiveTerms {
  std::vector<std::int32_t> Column;
  std::vector<std::int32_t> Row;
};

// Styles that vary in both directions use halved terms so that the sum stays within the ramp. Two
// full halves give 32767 + 32767 = 65534, one short of kOne but still ramp entry 4095, the end
// colour.
AdditiveTerms MakeTerms(GradientStyle style, int width, int height) {
  AdditiveTerms terms{std::vector<std::int32_t>(static_cast<std::size_t>(width)),
                      std::vector<std::int32_t>(static_cast<std::size_t>(height))};
  using S = GradientStyle;
  const auto fill = [](std::vector<std::int32_t>& v, auto term) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      v[i] = term(int(i), int(v.size()));
    }
  };
  const auto along = [](int i, int n) { return Along(i, n); };
  const auto halfAlong = [](int i, int n) { return Along(i, n) / 2; };
  const auto halfBack = [](int i, int n) { return (kOne - Along(i, n)) / 2; };
  const auto halfMiddle = [](int i, int n) { return FromMiddle(i, n) / 2; };
  const auto toMiddle = [](int i, int n) { return kOne - FromMiddle(i, n); };
  const auto zero = [](int, int) { return 0; };
  switch (style) {
    case S::LinearV:
      fill(terms.Column, zero), fill(terms.Row, along);
      break;
    case S::ReflectedH:
      fill(terms.Column, toMiddle), fill(terms.Row, zero);
      break;
    case S::ReflectedV:
      fill(terms.Column, zero), fill(terms.Row, toMiddle);
      break;
    case S::DiagonalLF:
      fill(terms.Column, halfAlong), fill(terms.Row, halfAlong);
      break;
    case S::DiagonalLB:
      // Zero lies where both terms are zero: column 0 and, as halfBack falls downwards, the last
      // row. That is the bottom left corner; the other diagonals swap the two directions in the
      // same way.
      fill(terms.Column, halfAlong), fill(terms.Row, halfBack);
      break;
    case S::DiagonalRF:
      fill(terms.Column, halfBack), fill(terms.Row, halfAlong);
      break;
    case S::DiagonalRB:
      fill(terms.Column, halfBack), fill(terms.Row, halfBack);
      break;
    case S::ArrowL:
      // The row term is smallest in the middle row, so positions there lag behind those above and
      // below, which bends the lines of equal colour into a chevron.
      fill(terms.Column, halfAlong), fill(terms.Row, halfMiddle);
      break;
    case S::ArrowR:
      fill(terms.Column, halfBack), fill(terms.Row, halfMiddle);
      break;
    case S::ArrowU:
      fill(terms.Column, halfMiddle), fill(terms.Row, halfAlong);
      break;
    case S::ArrowD:
      fill(terms.Column, halfMiddle), fill(terms.Row, halfBack);
      break;
    case S::Diamond:
      fill(terms.Column, halfMiddle), fill(terms.Row, halfMiddle);
      break;
    case S::Butterfly:
      // The column term runs from 32768 in the middle to 65535 at the sides, and the row term
      // takes away up to 32767. Side middles thus reach 65535, top and bottom middles come down to
      // 1, and both the centre and the corners lie at 32768.
      fill(terms.Column, [](int i, int n) { return kOne / 2 + 1 + FromMiddle(i, n) / 2; });
      fill(terms.Row, [](int i, int n) { return -(FromMiddle(i, n) / 2); });
      break;
    default:  // LinearH, and the custom style drawn like it
      fill(terms.Column, along), fill(terms.Row, zero);
      break;
  }
  return terms;
}

void PaintAdditive(Bitmap& target, GradientStyle style, const Shader& shader) {
  const AdditiveTerms terms = MakeTerms(style, target.Width, target.Height);
  for (int y = 0; y < target.Height; ++y) {
    const std::int32_t rowTerm = terms.Row[std::size_t(y)];
    Pixel* out = target.Row(y);
    // The dither repeats every 8 rows, so a row like the one 8 above is that row again.
    if (y >= 8 && rowTerm == terms.Row[std::size_t(y) - 8]) {
      // When the row term is constant, as in LinearH, only the first 8 rows are shaded and the
      // others are copied.
      std::copy_n(target.Row(y - 8), target.Width, out);
      continue;
    }
    for (int x = 0; x < target.Width; ++x) {
      shader.Shade(out, x, y, std::clamp(terms.Column[std::size_t(x)] + rowTerm, 0, kOne));
    }
  }
}

struct RadialCentre {
  int X;  // 0 left, 1 middle, 2 right
  int Y;  // 0 top, 1 middle, 2 bottom
};

// Counts in half-extents, so PaintRadial can multiply by the last pixel's index and divide by 2.
// RadialC falls to the default.
RadialCentre CentreOf(GradientStyle style) {
  using S = GradientStyle;
  switch (style) {
    case S::RadialT:
      return {1, 0};
    case S::RadialB:
      return {1, 2};
    case S::RadialL:
      return {0, 1};
    case S::RadialR:
      return {2, 1};
    case S::RadialTL:
      return {0, 0};
    case S::RadialTR:
      return {2, 0};
    case S::RadialBL:
      return {0, 2};
    case S::RadialBR:
      return {2, 2};
    default:
      return {1, 1};
  }
}

void PaintRadial(Bitmap& target, GradientStyle style, const Shader& shader) {
  const RadialCentre centre = CentreOf(style);
  const float cx = float(target.Width - 1) * float(centre.X) / 2.0f;
  const float cy = float(target.Height - 1) * float(centre.Y) / 2.0f;
  // Taking the farther edge on each axis makes the radius reach the farthest corner. RadialT on 61
  // x 41 has its centre at (30, 0), so farX = 30, farY = 40 and the radius is 50; the bottom
  // middle, 40 away, lies four fifths along the ramp.
  const float farX = std::max(cx, float(target.Width - 1) - cx);
  const float farY = std::max(cy, float(target.Height - 1) - cy);
  const float radius = std::sqrt(farX * farX + farY * farY);
  // A 1 x 1 target has radius 0; the zero scale then gives it the start colour instead of dividing
  // by zero.
  const float scale = radius > 0 ? float(kOne) / radius : 0.0f;
  // Squared distances along a row, shared by every row.
  std::vector<float> dx2(static_cast<std::size_t>(target.Width));
  for (int x = 0; x < target.Width; ++x) {
    dx2[std::size_t(x)] = (float(x) - cx) * (float(x) - cx);
  }
  std::vector<std::int32_t> positions(static_cast<std::size_t>(target.Width));
  for (int y = 0; y < target.Height; ++y) {
    const float dy2 = (float(y) - cy) * (float(y) - cy);
    for (int x = 0; x < target.Width; ++x) {
      positions[std::size_t(x)] = std::int32_t(std::sqrt(dx2[std::size_t(x)] + dy2) * scale);
    }
    Pixel* out = target.Row(y);
    for (int x = 0; x < target.Width; ++x) {
      // Distances cannot be negative, so only the upper end needs a limit against rounding in the
      // float product.
      shader.Shade(out, x, y, std::min(positions[std::size_t(x)], kOne));
    }
  }
}

}  // namespace

std::string_view GradientStyleName(GradientStyle style) {
  const auto index = std::size_t(style);
  return index < kStyleNames.size() ? kStyleNames[index] : std::string_view();
}

GradientStyle GradientStyleFromNumber(long long number) {
  // The range is checked before the cast, so the value returned is always a named enumerator. A
  // direction of -2 arrives here as -1 and gives RadialC, just as direction 0 does.
  if (number < 0 || number >= kGradientStyleCount) {
    return GradientStyle::RadialC;
  }
  return GradientStyle(number);
}

void PaintGradient(Bitmap& target, GradientStyle style, Pixel from, Pixel to) {
  // The painters size their tables from the width and height, and a negative one would turn into a
  // huge unsigned count.
  if (target.Empty()) {
    return;
  }
  const Shader shader(from, to);
  // Relies on the radial styles standing together in the enum. A style added between these two
  // goes to PaintRadial, and CentreOf centres it unless it gets a case there.
  if (style >= GradientStyle::RadialC && style <= GradientStyle::RadialBR) {
    PaintRadial(target, style, shader);
  } else {
    PaintAdditive(target, style, shader);
  }
}

}  // namespace lumavant
