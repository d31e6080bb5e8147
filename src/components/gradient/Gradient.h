#pragma once
// The gradient painter of the show's background: 23 styles from a start colour to an end
// colour, drawn at full resolution with an ordered dither so that slow ramps show no bands.

#include <string_view>

#include "components/Bitmap.h"

namespace lumavant {

// Style numbers as the settings give them (a background's gradient direction plus one).
// Radial styles start at their centre (C, an edge's middle, or a corner) and end at the farthest
// corner. Linear styles run left to right (H) or top to bottom (V); reflected ones start at both
// edges and end in the middle. Diagonal styles run corner to corner: LF from top left, LB from
// bottom left, RF from top right, RB from bottom right. Arrow styles start at the tip of a
// chevron at the middle of the named edge (L, R, U, D) and end at the far corners. The diamond
// starts in the middle and ends at the corners; the butterfly has wings of the end colour at the
// left and right edges and the start colour at the top and bottom edges' middles.
enum class GradientStyle {
  Custom,
  RadialC,
  RadialT,
  RadialB,
  RadialL,
  RadialR,
  RadialTL,
  RadialTR,
  RadialBL,
  RadialBR,
  LinearH,
  LinearV,
  ReflectedH,
  ReflectedV,
  DiagonalLF,
  DiagonalLB,
  DiagonalRF,
  DiagonalRB,
  ArrowL,
  ArrowR,
  ArrowU,
  ArrowD,
  Diamond,
  Butterfly,
};

inline constexpr int kGradientStyleCount = 24;  // Custom and the 23 named styles

// The style's name as settings and tools spell it ("gsRadialC" ... "gsButterfly", "gsCustom").
std::string_view GradientStyleName(GradientStyle style);

// The style with this number. Number 0, the custom style, is drawn as gsLinearH. Numbers outside
// 0 to 23 give gsRadialC, the style of an unset gradient direction.
GradientStyle GradientStyleFromNumber(long long number);

// The style for a background's gradient direction, which counts from -1.
inline GradientStyle GradientStyleFromDirection(int direction) {
  return GradientStyleFromNumber(static_cast<long long>(direction) + 1);
}

// Paints the whole of target; the colours' alpha is ignored and the result is opaque.
void PaintGradient(Bitmap& target, GradientStyle style, Pixel from, Pixel to);

}  // namespace lumavant
