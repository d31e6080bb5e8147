#include "components/swf/render/Filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace lumavant::swf::core {
namespace {

using Plane = std::vector<std::uint8_t>;

int Div255(int v) {
  return (v + 128 + ((v + 128) >> 8)) >> 8;
}

// A region of the layer copied out, filtered and put back.
struct Region {
  int Width = 0, Height = 0;
  std::vector<Pixel> Pixels;
};

// The width of the box in target pixels, kept fractional; at most 1 is no blur. The stage's
// scale stretches what the blur adds beyond its own pixel: a blur of 1 stays no blur on a screen
// twice the stage, and one of 10 spans 19 pixels there, as the plugin drew them.
double BoxWidth(double size, double scale) {
  return std::clamp((size - 1) * scale + 1, 0.0, 1024.0);
}

// One pass of a box blur of a fractional width along a line of length values, stride apart:
// each value becomes the mean of the line over [x - width/2, x + width/2], centred on the
// pixel whatever the width, the pixels cut by an end counting in part (an even width takes
// half of each end pixel). Values beyond the line count as 0.
void BoxLine(std::uint8_t* data, int length, int stride, double width,
             std::vector<std::int32_t>& sums) {
  sums.assign(std::size_t(length) + 1, 0);
  for (int i = 0; i < length; ++i) {
    sums[std::size_t(i) + 1] = sums[std::size_t(i)] + data[std::size_t(i) * std::size_t(stride)];
  }
  // The line's integral up to x + offset, pixel i covering [i - 0.5, i + 0.5): whole pixels up
  // to a cell a fixed distance from x, and the part of that cell the offset cuts.
  const double half = width / 2;
  const int hiCell = int(std::floor(half + 0.5)), loCell = int(std::floor(0.5 - half));
  const double hiPart = half + 0.5 - hiCell, loPart = 0.5 - half - loCell;
  const auto integral = [&](int cell, double part) {
    if (cell < 0) {
      return 0.0;
    }
    if (cell >= length) {
      return double(sums[std::size_t(length)]);
    }
    const auto k = std::size_t(cell);
    return sums[k] + part * (sums[k + 1] - sums[k]);
  };
  for (int x = 0; x < length; ++x) {
    const double mean = (integral(x + hiCell, hiPart) - integral(x + loCell, loPart)) / width;
    data[std::size_t(x) * std::size_t(stride)] = std::uint8_t(std::clamp(mean + 0.5, 0.0, 255.0));
  }
}

// The box blur repeated passes times on each axis.
void BlurPlane(Plane& plane, int w, int h, double boxX, double boxY, int passes) {
  std::vector<std::int32_t> sums;
  for (int pass = 0; pass < passes; ++pass) {
    if (boxX > 1) {
      for (int y = 0; y < h; ++y) {
        BoxLine(plane.data() + std::size_t(y) * std::size_t(w), w, 1, boxX, sums);
      }
    }
    if (boxY > 1) {
      for (int x = 0; x < w; ++x) {
        BoxLine(plane.data() + x, h, w, boxY, sums);
      }
    }
  }
}

Plane Channel(const Region& r, int shift) {
  Plane plane(r.Pixels.size());
  for (std::size_t i = 0; i < plane.size(); ++i) {
    plane[i] = std::uint8_t(r.Pixels[i] >> shift);
  }
  return plane;
}

void Blur(Region& r, const Filter& f, FilterScale scale) {
  const double boxX = BoxWidth(f.BlurX, scale.X), boxY = BoxWidth(f.BlurY, scale.Y);
  std::array<Plane, 4> planes;
  for (int c = 0; c < 4; ++c) {
    planes[std::size_t(c)] = Channel(r, c * 8);
    BlurPlane(planes[std::size_t(c)], r.Width, r.Height, boxX, boxY, f.Passes);
  }
  for (std::size_t i = 0; i < r.Pixels.size(); ++i) {
    const int a = planes[3][i];
    r.Pixels[i] = MakePixel(std::min<int>(planes[2][i], a), std::min<int>(planes[1][i], a),
                            std::min<int>(planes[0][i], a), a);
  }
}

// The layer's alpha (or its inverse, for inner effects), blurred and moved by the offset.
Plane ShiftedAlpha(const Region& r, const Filter& f, FilterScale scale, double dx, double dy,
                   bool inverse) {
  Plane plane = Channel(r, 24);
  if (inverse) {
    for (auto& v : plane) {
      v = std::uint8_t(255 - v);
    }
  }
  BlurPlane(plane, r.Width, r.Height, BoxWidth(f.BlurX, scale.X), BoxWidth(f.BlurY, scale.Y),
            f.Passes);
  const int ox = int(std::lround(dx)), oy = int(std::lround(dy));
  if (ox == 0 && oy == 0) {
    return plane;
  }
  Plane moved(plane.size(), inverse ? 255 : 0);
  for (int y = std::max(0, oy); y < std::min(r.Height, r.Height + oy); ++y) {
    for (int x = std::max(0, ox); x < std::min(r.Width, r.Width + ox); ++x) {
      moved[std::size_t(y) * std::size_t(r.Width) + std::size_t(x)] =
          plane[std::size_t(y - oy) * std::size_t(r.Width) + std::size_t(x - ox)];
    }
  }
  return moved;
}

Pixel Tint(Color c, int amount) {
  const int a = Div255(c.A * amount);
  return MakePixel(Div255(c.R * a), Div255(c.G * a), Div255(c.B * a), a);
}

Pixel Scale(Pixel p, int weight) {
  return MakePixel(Div255(PixelRed(p) * weight), Div255(PixelGreen(p) * weight),
                   Div255(PixelBlue(p) * weight), Div255(int(p >> 24) * weight));
}

Pixel Over(Pixel top, Pixel bottom) {
  const int keep = 255 - int(top >> 24);
  return MakePixel(PixelRed(top) + Div255(PixelRed(bottom) * keep),
                   PixelGreen(top) + Div255(PixelGreen(bottom) * keep),
                   PixelBlue(top) + Div255(PixelBlue(bottom) * keep),
                   int(top >> 24) + Div255(int(bottom >> 24) * keep));
}

// Puts an effect made for every pixel with the object: inside it (inner), around it (outer),
// or both; a knockout drops the object itself.
void Combine(Region& r, const std::vector<Pixel>& effect, bool inner, bool outer, bool knockout,
             bool onTop) {
  for (std::size_t i = 0; i < r.Pixels.size(); ++i) {
    const Pixel object = r.Pixels[i];
    const int a = int(object >> 24);
    Pixel e = effect[i];
    if (!inner) {
      e = Scale(e, 255 - a);
    } else if (!outer) {
      e = Scale(e, a);
    }
    if (knockout) {
      r.Pixels[i] = e;
    } else {
      r.Pixels[i] = inner || onTop ? Over(e, object) : Over(object, e);
    }
  }
}

struct Ramp {
  std::array<Pixel, 256> Colors{};
};

Ramp MakeRamp(const std::vector<FilterStop>& stops) {
  Ramp ramp;
  for (int i = 0; i < 256; ++i) {
    std::size_t k = 0;
    while (k < stops.size() && stops[k].Ratio < i) {
      ++k;
    }
    const FilterStop& b = stops[std::min(k, stops.size() - 1)];
    const FilterStop& a = k > 0 ? stops[k - 1] : b;
    const double t = k == 0 || k == stops.size() || b.Ratio == a.Ratio
                         ? (k == stops.size() ? 0 : 1)
                         : double(i - a.Ratio) / (b.Ratio - a.Ratio);
    const auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    const Color c{std::uint8_t(mix(a.Paint.R, b.Paint.R)), std::uint8_t(mix(a.Paint.G, b.Paint.G)),
                  std::uint8_t(mix(a.Paint.B, b.Paint.B)), std::uint8_t(mix(a.Paint.A, b.Paint.A))};
    ramp.Colors[std::size_t(i)] = Tint(c, 255);
  }
  return ramp;
}

int Strengthen(int v, double strength) {
  return std::clamp(int(v * strength + 0.5), 0, 255);
}

// Drop shadow, glow and gradient glow: the blurred alpha, moved and strengthened, in a colour.
void Shadow(Region& r, const Filter& f, FilterScale scale, double distance) {
  const double dx = std::cos(f.Angle) * distance * scale.X;
  const double dy = std::sin(f.Angle) * distance * scale.Y;
  const Plane alpha = ShiftedAlpha(r, f, scale, dx, dy, f.Inner);
  std::vector<Pixel> effect(alpha.size());
  if (f.Kind == FilterKind::GradientGlow && !f.Gradient.empty()) {
    const Ramp ramp = MakeRamp(f.Gradient);
    for (std::size_t i = 0; i < alpha.size(); ++i) {
      effect[i] = ramp.Colors[std::size_t(Strengthen(alpha[i], f.Strength))];
    }
  } else {
    for (std::size_t i = 0; i < alpha.size(); ++i) {
      effect[i] = Tint(f.Paint, Strengthen(alpha[i], f.Strength));
    }
  }
  Combine(r, effect, f.Inner, !f.Inner, f.Knockout, false);
}

// Bevel: the blurred alpha seen from the light's side against the same from the other side;
// where the light side is fuller the edge is lit, where it is emptier it is in shadow.
void Bevel(Region& r, const Filter& f, FilterScale scale) {
  const double dx = std::cos(f.Angle) * f.Distance * scale.X;
  const double dy = std::sin(f.Angle) * f.Distance * scale.Y;
  const Plane toward = ShiftedAlpha(r, f, scale, -dx, -dy, false);
  const Plane away = ShiftedAlpha(r, f, scale, dx, dy, false);
  std::vector<Pixel> effect(toward.size());
  const bool gradient = f.Kind == FilterKind::GradientBevel && !f.Gradient.empty();
  const Ramp ramp = gradient ? MakeRamp(f.Gradient) : Ramp{};
  for (std::size_t i = 0; i < effect.size(); ++i) {
    const int lit = int(toward[i]) - int(away[i]);
    if (gradient) {
      effect[i] = ramp.Colors[std::size_t(std::clamp(
          128 + Strengthen(std::abs(lit), f.Strength) * (lit < 0 ? -1 : 1) / 2, 0, 255))];
    } else {
      effect[i] = lit >= 0 ? Tint(f.Highlight, Strengthen(lit, f.Strength))
                           : Tint(f.Paint, Strengthen(-lit, f.Strength));
    }
  }
  // Inner, outer or full: full when drawn on top, else the inner flag decides.
  Combine(r, effect, f.Inner || f.OnTop, !f.Inner || f.OnTop, f.Knockout, f.OnTop);
}

void ColorMatrix(Region& r, const Filter& f) {
  const auto& m = f.ColorMatrix;
  for (Pixel& p : r.Pixels) {
    const double a = p >> 24;
    const double in[4] = {a ? PixelRed(p) * 255.0 / a : 0, a ? PixelGreen(p) * 255.0 / a : 0,
                          a ? PixelBlue(p) * 255.0 / a : 0, a};
    double out[4];
    for (int row = 0; row < 4; ++row) {
      const float* k = &m[std::size_t(row) * 5];
      out[row] =
          std::clamp(k[0] * in[0] + k[1] * in[1] + k[2] * in[2] + k[3] * in[3] + k[4], 0.0, 255.0);
    }
    const auto pre = [&](double c) { return int(std::lround(c * out[3] / 255)); };
    p = MakePixel(pre(out[0]), pre(out[1]), pre(out[2]), int(std::lround(out[3])));
  }
}

// How far beyond the layer's drawing a filter may reach, in target pixels, on each axis.
void Reach(const Filter& f, FilterScale scale, int& x, int& y) {
  const int passes = std::max(f.Passes, 1);
  x = passes * (int(BoxWidth(f.BlurX, scale.X) / 2) + 2);
  y = passes * (int(BoxWidth(f.BlurY, scale.Y) / 2) + 2);
  if (f.Kind != FilterKind::Blur && f.Kind != FilterKind::ColorMatrix) {
    x += int(std::ceil(std::fabs(f.Distance * scale.X)));
    y += int(std::ceil(std::fabs(f.Distance * scale.Y)));
  }
}

void ApplyOne(Region& r, const Filter& f, FilterScale scale) {
  switch (f.Kind) {
    case FilterKind::Blur:
      Blur(r, f, scale);
      break;
    case FilterKind::DropShadow:
      Shadow(r, f, scale, f.Distance);
      break;
    case FilterKind::Glow:
    case FilterKind::GradientGlow:
      Shadow(r, f, scale, f.Kind == FilterKind::Glow ? 0 : f.Distance);
      break;
    case FilterKind::Bevel:
    case FilterKind::GradientBevel:
      Bevel(r, f, scale);
      break;
    case FilterKind::ColorMatrix:
      ColorMatrix(r, f);
      break;
    case FilterKind::Convolution:
      break;
  }
}

}  // namespace

void ApplyFilters(Bitmap& layer, PixelRect& rect, const std::vector<Filter>& filters,
                  FilterScale scale, const PixelRect& bounds) {
  for (const Filter& f : filters) {
    if (rect.Empty() || f.Kind == FilterKind::Convolution) {
      continue;
    }
    int reachX = 0, reachY = 0;
    if (f.Kind != FilterKind::ColorMatrix) {
      Reach(f, scale, reachX, reachY);
    }
    rect = {std::max(rect.Left - reachX, bounds.Left), std::max(rect.Top - reachY, bounds.Top),
            std::min(rect.Right + reachX, bounds.Right),
            std::min(rect.Bottom + reachY, bounds.Bottom)};
    if (rect.Empty()) {
      return;
    }
    Region r{rect.Right - rect.Left, rect.Bottom - rect.Top, {}};
    r.Pixels.resize(std::size_t(r.Width) * std::size_t(r.Height));
    for (int y = 0; y < r.Height; ++y) {
      std::copy_n(layer.Row(rect.Top + y) + rect.Left, r.Width,
                  r.Pixels.data() + std::size_t(y) * std::size_t(r.Width));
    }
    ApplyOne(r, f, scale);
    for (int y = 0; y < r.Height; ++y) {
      std::copy_n(r.Pixels.data() + std::size_t(y) * std::size_t(r.Width), r.Width,
                  layer.Row(rect.Top + y) + rect.Left);
    }
  }
}

}  // namespace lumavant::swf::core
