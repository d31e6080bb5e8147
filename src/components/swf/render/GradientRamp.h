#pragma once
// A gradient's colours read at kSteps equal places along it, so that a pixel's colour is one
// look-up. Built from the stops with the object's colour transform already applied to them.

#include <array>
#include <cstdint>
#include <vector>

#include "components/swf/characters/Characters.h"

namespace lumavant::swf::core {

struct Rgba8 {
  std::uint8_t R = 0, G = 0, B = 0, A = 0;  // premultiplied
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

Rgba8 Premultiply(Color c);

struct GradientRamp {
  static constexpr int kStepBits = 12;
  static constexpr int kSteps = 1 << kStepBits;
  std::array<Rgba8, kSteps> Colors{};
};

// stops: the fill's stops in their order, colours already transformed; linearRgb: interpolate
// in linear light rather than in the stored (sRGB) values.
GradientRamp BuildGradientRamp(const std::vector<GradientStop>& stops, bool linearRgb);

}  // namespace lumavant::swf::core
