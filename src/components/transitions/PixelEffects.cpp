// Effects that decide pixel by pixel or cell by cell: "Swap", "Fade", "Pivot", "Speckle" and
// "Random squares".

#include <cmath>
#include <cstdint>
#include <numbers>

#include "components/transitions/EffectHelpers.h"

namespace lumavant::effects {
namespace {

void CopyNewRows(const EffectPictures& pictures, FrameView out, RowRange rows, int x0, int x1) {
  for (int y = rows.Begin; y < rows.End; ++y) {
    CopyPixels(pictures.New.Row(y), out.Row(y), x0, x1);
  }
}

// Cells that appear one by one: cell (cx, cy) of a grid of `size` pixels shows the new picture
// once the progress (in hundredths of a percent) has passed its threshold.
template <class Threshold>
void RevealCells(const EffectPictures& pictures, FrameView out, ProgressStep step, RowRange rows,
                 int size, Threshold threshold) {
  const int columns = (out.Width + size - 1) / size;
  const int from = step.From * 100;
  const int to = step.To * 100;
  for (int cy = rows.Begin / size; cy * size < rows.End; ++cy) {
    const RowRange part = Clip(rows, cy * size, cy * size + size);
    for (int cx = 0; cx < columns; ++cx) {
      const int t = threshold(cx, cy);
      if (t >= from && t < to) {
        CopyNewRows(pictures, out, part, cx * size, std::min(cx * size + size, out.Width));
      }
    }
  }
}

}  // namespace

void Swap(const EffectParams&, const EffectPictures& pictures, FrameView out, ProgressStep step,
          RowRange rows) {
  if (step.From == 0 && step.To > 0) {
    CopyNewRows(pictures, out, rows, 0, out.Width);
  }
}

void Fade(const EffectParams&, const EffectPictures& pictures, FrameView out, ProgressStep step,
          RowRange rows) {
  const std::uint32_t a = std::uint32_t(step.To) * 256 / 100;
  const std::uint32_t b = 256 - a;
  for (int y = rows.Begin; y < rows.End; ++y) {
    const Pixel* o = pictures.Old.Row(y);
    const Pixel* n = pictures.New.Row(y);
    Pixel* d = out.Row(y);
    for (int x = 0; x < out.Width; ++x) {
      // Red and blue, then alpha and green, each pair in one multiply.
      const std::uint32_t rb = ((o[x] & 0x00FF00FFu) * b + (n[x] & 0x00FF00FFu) * a) >> 8;
      const std::uint32_t ag = ((o[x] >> 8) & 0x00FF00FFu) * b + ((n[x] >> 8) & 0x00FF00FFu) * a;
      d[x] = (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
    }
  }
}

// The new picture swings in about a corner, from a quarter turn away to its place.
void Pivot(const EffectParams& params, const EffectPictures& pictures, FrameView out,
           ProgressStep step, RowRange rows) {
  const int w = out.Width;
  const int h = out.Height;
  const bool right = params.From == Corner::TopRight || params.From == Corner::BottomRight;
  const bool bottom = params.From == Corner::BottomLeft || params.From == Corner::BottomRight;
  const double angle = std::numbers::pi / 2 * (100 - step.To) / 100.0;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // In coordinates measured from the corner, screen point (X, Y) shows picture point
  // (X c - Y s, X s + Y c); both grow with X, which bounds the covered part of a row.
  const std::int64_t du = std::llround(c * 65536.0);
  const std::int64_t dv = std::llround(s * 65536.0);
  for (int y = rows.Begin; y < rows.End; ++y) {
    const double fy = (bottom ? h - 1 - y : y) + 0.5;
    double lo = c > 1e-12 ? fy * s / c : 1e18;
    double hi = c > 1e-12 ? (w + fy * s) / c : -1e18;
    if (s > 1e-12) {
      hi = std::min(hi, (h - fy * c) / s);
    }
    const int i0 = int(std::clamp(std::ceil(lo - 0.5), 0.0, double(w)));
    const int i1 = std::max(i0, int(std::clamp(std::ceil(hi - 0.5), 0.0, double(w))));
    const int x0 = right ? w - i1 : i0;
    const int x1 = right ? w - i0 : i1;
    Pixel* d = out.Row(y);
    CopyPixels(pictures.Old.Row(y), d, 0, x0);
    CopyPixels(pictures.Old.Row(y), d, x1, w);
    std::int64_t u = std::llround(((i0 + 0.5) * c - fy * s) * 65536.0);
    std::int64_t v = std::llround(((i0 + 0.5) * s + fy * c) * 65536.0);
    for (int i = i0; i < i1; ++i, u += du, v += dv) {
      const int pu = std::clamp(int(u >> 16), 0, w - 1);
      const int pv = std::clamp(int(v >> 16), 0, h - 1);
      d[right ? w - 1 - i : i] =
          pictures.New.Row(bottom ? h - 1 - pv : pv)[right ? w - 1 - pu : pu];
    }
  }
}

// Small cells appear at random, earlier the nearer they are to the side they come from.
void Speckle(const EffectParams& params, const EffectPictures& pictures, FrameView out,
             ProgressStep step, RowRange rows) {
  const int size = std::max(4, (std::max(out.Width, out.Height) + 239) / 240);
  const int columns = (out.Width + size - 1) / size;
  const int lines = (out.Height + size - 1) / size;
  const bool across = params.X != Sweep::Full;
  const bool fromEnd = (across ? params.X : params.Y) == Sweep::FromEnd;
  RevealCells(pictures, out, step, rows, size, [&](int cx, int cy) {
    const int count = across ? columns : lines;
    int at = across ? cx : cy;
    if (fromEnd) {
      at = count - 1 - at;
    }
    const std::int64_t place = std::int64_t(6000) * at / count;  // 0..5999
    const std::int64_t chance =
        std::int64_t(4000) * pictures.Random.Value(std::size_t(cy) * columns + cx) / 65536;
    return int(place + chance);
  });
}

// Squares about a twentieth of the frame appear in random order.
void RandomSquares(const EffectParams&, const EffectPictures& pictures, FrameView out,
                   ProgressStep step, RowRange rows) {
  const int size = std::max(8, std::max(out.Width, out.Height) / 20);
  const int columns = (out.Width + size - 1) / size;
  RevealCells(pictures, out, step, rows, size, [&](int cx, int cy) {
    return int(std::int64_t(10000) * pictures.Random.Value(40000 + std::size_t(cy) * columns + cx) /
               65536);
  });
}

}  // namespace lumavant::effects
