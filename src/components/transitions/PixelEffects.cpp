// Effects that decide pixel by pixel or cell by cell: "Swap", "Fade", "Pivot", "Speckle" and
// "Random squares".

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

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
  // Channel by channel in 16 bits: 255 * 256 still fits, and the compiler can do eight or
  // sixteen channels at a time.
  const std::uint16_t a = std::uint16_t(step.To * 256 / 100);
  const std::uint16_t b = std::uint16_t(256 - a);
  const std::size_t bytes = std::size_t(out.Width) * sizeof(Pixel);
  for (int y = rows.Begin; y < rows.End; ++y) {
    const auto* __restrict o = reinterpret_cast<const std::uint8_t*>(pictures.Old.Row(y));
    const auto* __restrict n = reinterpret_cast<const std::uint8_t*>(pictures.New.Row(y));
    auto* __restrict d = reinterpret_cast<std::uint8_t*>(out.Row(y));
    for (std::size_t i = 0; i < bytes; ++i) {
      d[i] = std::uint8_t(std::uint16_t(o[i] * b + n[i] * a) >> 8);
    }
  }
}

namespace {

struct PivotFrame {
  int Width;
  int Height;
  bool Right;   // the corner is on the right: columns count from the right edge
  bool Bottom;  // rows count from the bottom edge
  double Cos;
  double Sin;
};

// The part [i0, i1) of row y (counted from the corner's sides) that the turned picture covers.
// In coordinates from the corner, screen point (X, Y) shows picture point (X c - Y s, X s + Y c);
// both grow with X, which bounds the part.
std::pair<int, int> PivotSpan(const PivotFrame& f, double fy) {
  const double c = f.Cos;
  const double s = f.Sin;
  const double lo = c > 1e-12 ? fy * s / c : 1e18;
  double hi = c > 1e-12 ? (f.Width + fy * s) / c : -1e18;
  if (s > 1e-12) {
    hi = std::min(hi, (f.Height - fy * c) / s);
  }
  const int i0 = int(std::clamp(std::ceil(lo - 0.5), 0.0, double(f.Width)));
  const int i1 = std::max(i0, int(std::clamp(std::ceil(hi - 0.5), 0.0, double(f.Width))));
  return {i0, i1};
}

// The mirroring is a template argument so that the inner loop has no branch of its own.
template <bool kRight, bool kBottom>
void PivotRunIn(const PivotFrame& f, ConstFrameView picture, Pixel* row, double fy, int i0,
                int i1) {
  const std::int64_t du = std::llround(f.Cos * 65536.0);
  const std::int64_t dv = std::llround(f.Sin * 65536.0);
  std::int64_t u = std::llround(((i0 + 0.5) * f.Cos - fy * f.Sin) * 65536.0);
  std::int64_t v = std::llround(((i0 + 0.5) * f.Sin + fy * f.Cos) * 65536.0);
  const int w = f.Width;
  const int h = f.Height;
  const Pixel* base = picture.Pixels;
  const std::ptrdiff_t stride = picture.Stride;
  for (int i = i0; i < i1; ++i, u += du, v += dv) {
    const int pu = std::clamp(int(u >> 16), 0, w - 1);
    const int pv = std::clamp(int(v >> 16), 0, h - 1);
    const Pixel p = base[(kBottom ? h - 1 - pv : pv) * stride + (kRight ? w - 1 - pu : pu)];
    row[kRight ? w - 1 - i : i] = p;
  }
}

void PivotRun(const PivotFrame& f, ConstFrameView picture, Pixel* row, double fy, int i0, int i1) {
  if (f.Right) {
    (f.Bottom ? PivotRunIn<true, true> : PivotRunIn<true, false>)(f, picture, row, fy, i0, i1);
  } else {
    (f.Bottom ? PivotRunIn<false, true> : PivotRunIn<false, false>)(f, picture, row, fy, i0, i1);
  }
}

}  // namespace

// The new picture swings in about a corner, from a quarter turn away to its place. The turned
// picture is read along slanted lines, so the frame is drawn in column strips narrow enough that
// the lines one strip reads stay in the cache from one row to the next.
void Pivot(const EffectParams& params, const EffectPictures& pictures, FrameView out,
           ProgressStep step, RowRange rows) {
  const double angle = std::numbers::pi / 2 * (100 - step.To) / 100.0;
  const PivotFrame f{out.Width,
                     out.Height,
                     params.From == Corner::TopRight || params.From == Corner::BottomRight,
                     params.From == Corner::BottomLeft || params.From == Corner::BottomRight,
                     std::cos(angle),
                     std::sin(angle)};
  const int w = f.Width;
  std::vector<std::pair<int, int>> spans(std::size_t(std::max(rows.End - rows.Begin, 0)));
  for (int y = rows.Begin; y < rows.End; ++y) {
    const double fy = (f.Bottom ? f.Height - 1 - y : y) + 0.5;
    auto [i0, i1] = PivotSpan(f, fy);
    spans[std::size_t(y - rows.Begin)] = {i0, i1};
    const int x0 = f.Right ? w - i1 : i0;
    const int x1 = f.Right ? w - i0 : i1;
    CopyPixels(pictures.Old.Row(y), out.Row(y), 0, x0);
    CopyPixels(pictures.Old.Row(y), out.Row(y), x1, w);
  }
  constexpr int kStrip = 128;
  for (int strip = 0; strip < w; strip += kStrip) {
    for (int y = rows.Begin; y < rows.End; ++y) {
      const auto [i0, i1] = spans[std::size_t(y - rows.Begin)];
      const int a = std::max(i0, strip);
      const int b = std::min(i1, strip + kStrip);
      if (a < b) {
        PivotRun(f, pictures.New, out.Row(y), (f.Bottom ? f.Height - 1 - y : y) + 0.5, a, b);
      }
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
