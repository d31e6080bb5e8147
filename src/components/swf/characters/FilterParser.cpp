#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "components/swf/characters/Effects.h"
#include "components/swf/file/SwfReader.h"

namespace lumavant::swf::core {
namespace {

double Fixed(SwfReader& r) {
  return std::int32_t(r.U32()) / 65536.0;
}

float Float(SwfReader& r) {
  const float f = std::bit_cast<float>(r.U32());
  return std::isfinite(f) ? f : 0.0f;
}

// Blur sizes beyond this (in stage pixels) draw like this; the plugin capped them at 255.
double BlurSize(double v) {
  return std::clamp(v, 0.0, 255.0);
}

// The flag byte that ends the shadow, glow and bevel records.
void ReadTail(SwfReader& r, Filter& f, bool hasOnTop) {
  const int bits = r.U8();
  f.Inner = bits & 0x80;
  f.Knockout = bits & 0x40;
  f.OnTop = hasOnTop && (bits & 0x10);
  f.Passes = hasOnTop ? bits & 0x0F : bits & 0x1F;
}

void ReadBlurAndShape(SwfReader& r, Filter& f, bool hasOffset) {
  f.BlurX = BlurSize(Fixed(r));
  f.BlurY = BlurSize(Fixed(r));
  if (hasOffset) {
    f.Angle = Fixed(r);
    f.Distance = std::clamp(Fixed(r), -4096.0, 4096.0);
  }
  f.Strength = std::clamp(r.Fixed8(), 0.0, 255.0);
}

Filter ReadFilter(SwfReader& r) {
  Filter f;
  const int id = r.U8();
  switch (id) {
    case 0:  // drop shadow
      f.Kind = FilterKind::DropShadow;
      f.Paint = r.Rgba();
      ReadBlurAndShape(r, f, true);
      ReadTail(r, f, false);
      break;
    case 1:  // blur
      f.Kind = FilterKind::Blur;
      f.BlurX = BlurSize(Fixed(r));
      f.BlurY = BlurSize(Fixed(r));
      f.Passes = r.U8() >> 3;
      break;
    case 2:  // glow
      f.Kind = FilterKind::Glow;
      f.Paint = r.Rgba();
      ReadBlurAndShape(r, f, false);
      ReadTail(r, f, false);
      break;
    case 3:  // bevel
      f.Kind = FilterKind::Bevel;
      // The highlight comes first in the files the authoring tools write, then the shadow.
      f.Highlight = r.Rgba();
      f.Paint = r.Rgba();
      ReadBlurAndShape(r, f, true);
      ReadTail(r, f, true);
      break;
    case 4:    // gradient glow
    case 7: {  // gradient bevel
      f.Kind = id == 4 ? FilterKind::GradientGlow : FilterKind::GradientBevel;
      const int count = r.U8();
      f.Gradient.resize(std::size_t(count));
      for (FilterStop& stop : f.Gradient) {
        stop.Paint = r.Rgba();
      }
      for (FilterStop& stop : f.Gradient) {
        stop.Ratio = r.U8();
      }
      ReadBlurAndShape(r, f, true);
      ReadTail(r, f, true);
      break;
    }
    case 5: {  // convolution: read past, drawn as no filter
      f.Kind = FilterKind::Convolution;
      const int columns = r.U8(), rows = r.U8();
      r.Skip(8 + std::size_t(columns) * std::size_t(rows) * 4 + 4 + 1);
      break;
    }
    case 6:  // colour matrix
      f.Kind = FilterKind::ColorMatrix;
      for (float& v : f.ColorMatrix) {
        v = Float(r);
      }
      break;
    default:
      throw SwfError("unknown filter " + std::to_string(id));
  }
  return f;
}

}  // namespace

std::vector<Filter> ReadFilterList(SwfReader& r) {
  const int count = r.U8();
  std::vector<Filter> filters;
  for (int i = 0; i < count; ++i) {
    Filter f = ReadFilter(r);
    if (filters.size() < kMaxFilters) {
      filters.push_back(std::move(f));
    }
  }
  return filters;
}

BlendMode BlendModeFromCode(int code) {
  return code >= 2 && code <= 14 ? BlendMode(code) : BlendMode::Normal;
}

}  // namespace lumavant::swf::core
