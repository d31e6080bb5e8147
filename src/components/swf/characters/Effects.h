#pragma once
// The effects a placement may carry: a blend mode, a list of filters and the bitmap cache. They
// are parsed once with the placement and read by the renderer, which draws an object that has
// any of them into a layer of its own before it joins what lies beneath.

#include <array>
#include <cstdint>
#include <vector>

#include "components/swf/file/SwfTypes.h"

namespace lumavant::swf::core {

class SwfReader;

// In the order of their codes in the file (0 and 1 are both normal).
enum class BlendMode : std::uint8_t {
  Normal = 1,
  Layer,
  Multiply,
  Screen,
  Lighten,
  Darken,
  Difference,
  Add,
  Subtract,
  Invert,
  Alpha,
  Erase,
  Overlay,
  HardLight,
};

enum class FilterKind : std::uint8_t {
  DropShadow,
  Blur,
  Glow,
  Bevel,
  GradientGlow,
  Convolution,
  ColorMatrix,
  GradientBevel,
};

struct FilterStop {
  Color Paint;
  int Ratio = 0;
};

struct Filter {
  FilterKind Kind = FilterKind::Blur;
  double BlurX = 0, BlurY = 0;  // box width in stage pixels
  int Passes = 1;               // how often the box blur runs
  Color Paint;                  // shadow, glow or bevel shadow colour
  Color Highlight;              // bevel highlight colour
  double Angle = 0;             // radians
  double Distance = 0;          // stage pixels
  double Strength = 1;
  bool Inner = false;
  bool Knockout = false;
  bool OnTop = false;                   // bevel: drawn over the object
  std::vector<FilterStop> Gradient;     // gradient glow and bevel
  std::array<float, 20> ColorMatrix{};  // rows R, G, B, A of 4 factors and an offset
};

// The filters a movie may stack on one object; more are read and dropped.
constexpr std::size_t kMaxFilters = 16;

// Reads a filter list (its count byte first).
std::vector<Filter> ReadFilterList(SwfReader& r);
// The mode a blend byte names; unknown codes are normal.
BlendMode BlendModeFromCode(int code);

}  // namespace lumavant::swf::core
