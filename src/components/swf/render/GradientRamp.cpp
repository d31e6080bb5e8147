#include "components/swf/render/GradientRamp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumavant::swf::core {
namespace {

double ToLinear(int v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int FromLinear(double c) {
  const double v = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
  return std::clamp(int(std::lround(v * 255)), 0, 255);
}

// The 256 colours of the plugin's ramp, and where a step between two neighbours is a hard one
// (two stops at one ratio, stops out of order) that is not smoothed.
struct CoarseRamp {
  std::array<Rgba8, 256> Colors{};
  std::array<bool, 256> Jump{};
};

// The colour at ramp entry i on the way from stop a to stop b.
Color ColorBetween(int i, const GradientStop& a, const GradientStop& b, bool linearRgb) {
  const double t =
      b.Ratio > a.Ratio ? std::clamp(double(i - a.Ratio) / (b.Ratio - a.Ratio), 0.0, 1.0) : 1;
  if (linearRgb) {
    const auto mix = [t](int x, int y) {
      return std::uint8_t(FromLinear(ToLinear(x) + (ToLinear(y) - ToLinear(x)) * t));
    };
    return Color{mix(a.Paint.R, b.Paint.R), mix(a.Paint.G, b.Paint.G), mix(a.Paint.B, b.Paint.B),
                 std::uint8_t(std::lround(a.Paint.A + (b.Paint.A - a.Paint.A) * t))};
  }
  // Truncated, as the plugin's integer ramp (the references' levels show it).
  const auto mix = [t](int x, int y) { return std::uint8_t(std::floor(x + (y - x) * t)); };
  return Color{mix(a.Paint.R, b.Paint.R), mix(a.Paint.G, b.Paint.G), mix(a.Paint.B, b.Paint.B),
               mix(a.Paint.A, b.Paint.A)};
}

CoarseRamp BuildCoarse(const std::vector<GradientStop>& stops, bool linearRgb) {
  // Stops out of order, as the plugin drew them: a stop whose ratio is not above the one
  // before it takes the place just after it (stops pushed past the end are never reached), and
  // within a span the colour still moves by the stops' own ratios.
  std::vector<int> place(stops.size());
  for (std::size_t k = 0; k < stops.size(); ++k) {
    place[k] = k > 0 ? std::max(stops[k].Ratio, place[k - 1] + 1) : stops[k].Ratio;
  }
  const auto near = [](Rgba8 x, Rgba8 y) {
    return std::abs(x.R - y.R) <= 1 && std::abs(x.G - y.G) <= 1 && std::abs(x.B - y.B) <= 1 &&
           std::abs(x.A - y.A) <= 1;
  };
  CoarseRamp ramp;
  for (int i = 0; i < 256; ++i) {
    std::size_t k = 0;
    while (k < stops.size() && place[k] < i) {
      ++k;
    }
    const GradientStop& b = stops[std::min(k, stops.size() - 1)];
    const GradientStop& a = k > 0 && k < stops.size() ? stops[k - 1] : b;
    ramp.Colors[std::size_t(i)] = Premultiply(ColorBetween(i, a, b, linearRgb));
    // A step is a jump when the colour before it is not on the same way between the same stops.
    if (i > 0) {
      ramp.Jump[std::size_t(i - 1)] =
          !near(Premultiply(ColorBetween(i - 1, a, b, linearRgb)), ramp.Colors[std::size_t(i - 1)]);
    }
  }
  return ramp;
}

// The ramp's 256 colours stand at the middles of 256 equal steps of the gradient; between two
// middles the colour goes linearly from one to the next, except across a hard step, which the
// colour before it holds up to the next middle.
Rgba8 CoarseAt(const CoarseRamp& ramp, double t) {
  const double u = t * 256 - 0.5;
  if (!(u > 0)) {
    return ramp.Colors[0];
  }
  if (u >= 255) {
    return ramp.Colors[255];
  }
  const int index = int(u);
  if (ramp.Jump[std::size_t(index)]) {
    return ramp.Colors[std::size_t(index)];
  }
  const int w = int((u - index) * 256);
  const Rgba8 a = ramp.Colors[std::size_t(index)], b = ramp.Colors[std::size_t(index) + 1];
  const auto mix = [w](int x, int y) { return std::uint8_t((x * (256 - w) + y * w + 128) >> 8); };
  return {mix(a.R, b.R), mix(a.G, b.G), mix(a.B, b.B), mix(a.A, b.A)};
}

}  // namespace

Rgba8 Premultiply(Color c) {
  const auto mul = [a = c.A](int v) { return std::uint8_t((v * a + 127) / 255); };
  return {mul(c.R), mul(c.G), mul(c.B), c.A};
}

GradientRamp BuildGradientRamp(const std::vector<GradientStop>& stops, bool linearRgb) {
  GradientRamp ramp;
  if (stops.empty()) {
    return ramp;
  }
  const CoarseRamp coarse = BuildCoarse(stops, linearRgb);
  for (int j = 0; j < GradientRamp::kSteps; ++j) {
    ramp.Colors[std::size_t(j)] = CoarseAt(coarse, (j + 0.5) / GradientRamp::kSteps);
  }
  return ramp;
}

}  // namespace lumavant::swf::core
