// Effects that decide pixel by pixel or cell by cell: "Swap", "Fade", "Pivot", "Speckle" and
// "Random squares".

#include <cmath>
#include <cstring>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr std::int64_t kOne = 65536;  // source coordinates are 16.16 fixed point

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Where row y of the turned picture reads: column i (counted from the corner's side) shows
// picture point (U + i Du, V + i Dv), with rows and columns of the picture also counted from the
// corner. [I0, I1) are the columns whose point lies inside the picture; both coordinates grow
// with i, so they are one run, and the loop that draws it needs no bounds checks.
struct PivotRow {
  std::int64_t U = 0;
  std::int64_t V = 0;
  int I0 = 0;
  int I1 = 0;
};

struct PivotFrame {
  int Width;
  int Height;
  bool Right;   // the corner is on the right: columns count from the right edge
  bool Bottom;  // rows count from the bottom edge
  double Cos;
  double Sin;
  std::int64_t Du;
  std::int64_t Dv;

  // Columns i >= 0 with 0 <= start + i step < limit, as [first, last); step >= 0.
  std::pair<std::int64_t, std::int64_t> Inside(std::int64_t start, std::int64_t step,
                                               std::int64_t limit) const {
    if (step == 0) {
      return start >= 0 && start < limit ? std::pair<std::int64_t, std::int64_t>{0, Width}
                                         : std::pair<std::int64_t, std::int64_t>{0, 0};
    }
    return {-FloorDiv(start, step), FloorDiv(limit - 1 - start, step) + 1};
  }

  PivotRow Row(int y) const {
    const double fy = (Bottom ? Height - 1 - y : y) + 0.5;
    PivotRow r;
    r.U = std::llround((0.5 * Cos - fy * Sin) * double(kOne));
    r.V = std::llround((0.5 * Sin + fy * Cos) * double(kOne));
    const auto [u0, u1] = Inside(r.U, Du, Width * kOne);
    const auto [v0, v1] = Inside(r.V, Dv, Height * kOne);
    r.I0 = int(std::clamp<std::int64_t>(std::max(u0, v0), 0, Width));
    r.I1 = int(std::clamp<std::int64_t>(std::min(u1, v1), r.I0, Width));
    return r;
  }
};

// index[k] = picture row * rowStep +- picture column for the k-th pixel from (u, v). Both parts
// are below 2^15 here, so with SSE2 one multiply-add of 16-bit halves gives the index of four
// pixels at once.
template <bool kRight>
void PivotIndices(std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv,
                  std::int32_t rowStep, std::int32_t* __restrict index, int m) {
  int k = 0;
#if defined(__SSE2__)
  __m128i vu = _mm_setr_epi32(u, u + du, u + 2 * du, u + 3 * du);
  __m128i vv = _mm_setr_epi32(v, v + dv, v + 2 * dv, v + 3 * dv);
  const __m128i stepU = _mm_set1_epi32(4 * du);
  const __m128i stepV = _mm_set1_epi32(4 * dv);
  const __m128i high = _mm_set1_epi32(std::int32_t(0xFFFF0000u));
  // Low half: the column, times 1 or -1; high half: the row, times rowStep.
  const __m128i factors =
      _mm_set1_epi32(std::int32_t((std::uint32_t(rowStep) << 16) | (kRight ? 0xFFFFu : 1u)));
  for (; k + 4 <= m; k += 4) {
    const __m128i pair = _mm_or_si128(_mm_srli_epi32(vu, 16), _mm_and_si128(vv, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(index + k), _mm_madd_epi16(pair, factors));
    vu = _mm_add_epi32(vu, stepU);
    vv = _mm_add_epi32(vv, stepV);
  }
#endif
  for (; k < m; ++k) {
    const std::int32_t column = (u + k * du) >> 16;
    index[k] = ((v + k * dv) >> 16) * rowStep + (kRight ? -column : column);
  }
}

// Draws columns [a, b) of a row. The source positions of a batch of pixels are worked out first,
// in a loop the compiler turns into vector code, and then fetched in a loop of a load and a store
// per pixel. The mirroring is a template argument so that neither loop has a branch of its own.
template <bool kRight, bool kBottom>
void PivotRunIn(const PivotFrame& f, ConstFrameView picture, Pixel* row, const PivotRow& r, int a,
                int b) {
  const std::int32_t rowStep = std::int32_t(kBottom ? -picture.Stride : picture.Stride);
  const Pixel* __restrict origin =
      picture.Pixels + (kBottom ? (f.Height - 1) * picture.Stride : 0) + (kRight ? f.Width - 1 : 0);
  const std::int32_t du = std::int32_t(f.Du);
  const std::int32_t dv = std::int32_t(f.Dv);
  constexpr int kBatch = 256;
  alignas(16) std::int32_t index[kBatch];
  alignas(16) Pixel batch[kBatch];
  for (int done = a; done < b; done += kBatch) {
    const int m = std::min(kBatch, b - done);
    const std::int32_t u = std::int32_t(r.U + done * f.Du);
    const std::int32_t v = std::int32_t(r.V + done * f.Dv);
    PivotIndices<kRight>(u, v, du, dv, rowStep, index, m);
    for (int k = 0; k < m; ++k) {
      batch[kRight ? m - 1 - k : k] = origin[index[k]];
    }
    std::memcpy(row + (kRight ? f.Width - done - m : done), batch, sizeof(Pixel) * std::size_t(m));
  }
}

// The batches work in 32 bits; larger frames than any screen take this plainer loop.
void PivotRunWide(const PivotFrame& f, ConstFrameView picture, Pixel* row, const PivotRow& r, int a,
                  int b) {
  for (int i = a; i < b; ++i) {
    const int pu = int((r.U + i * f.Du) >> 16);
    const int pv = int((r.V + i * f.Dv) >> 16);
    row[f.Right ? f.Width - 1 - i : i] =
        picture.Row(f.Bottom ? f.Height - 1 - pv : pv)[f.Right ? f.Width - 1 - pu : pu];
  }
}

void PivotRun(const PivotFrame& f, ConstFrameView picture, Pixel* row, const PivotRow& r, int a,
              int b) {
  constexpr int kNarrow = 32767;
  if (f.Width > kNarrow || f.Height > kNarrow || std::abs(picture.Stride) > kNarrow ||
      std::int64_t(f.Height) * std::abs(picture.Stride) > std::int64_t(1) << 30) {
    PivotRunWide(f, picture, row, r, a, b);
    return;
  }
  if (f.Right) {
    (f.Bottom ? PivotRunIn<true, true> : PivotRunIn<true, false>)(f, picture, row, r, a, b);
  } else {
    (f.Bottom ? PivotRunIn<false, true> : PivotRunIn<false, false>)(f, picture, row, r, a, b);
  }
}

PivotFrame PivotAt(const EffectParams& params, FrameView out, int progress) {
  const double angle = std::numbers::pi / 2 * (100 - progress) / 100.0;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {out.Width,
          out.Height,
          params.From == Corner::TopRight || params.From == Corner::BottomRight,
          params.From == Corner::BottomLeft || params.From == Corner::BottomRight,
          c,
          s,
          std::llround(c * double(kOne)),
          std::llround(s * double(kOne))};
}

// The columns of the frame that the turned picture covers in a row.
Span Covered(const PivotFrame& f, const PivotRow& r) {
  return f.Right ? Span{f.Width - r.I1, f.Width - r.I0} : Span{r.I0, r.I1};
}

}  // namespace

// The new picture swings in about a corner, from a quarter turn away to its place. Rows are drawn
// whole: the slanted lines of neighbouring rows read neighbouring picture pixels, so the reads
// mostly hit the cache, and the batched writes go out as wide copies. The old picture comes back
// only where the turned picture has just left.
void Pivot(const EffectParams& params, const EffectPictures& pictures, FrameView out,
           ProgressStep step, RowRange rows) {
  const PivotFrame before = PivotAt(params, out, step.From);
  const PivotFrame f = PivotAt(params, out, step.To);
  for (int y = rows.Begin; y < rows.End; ++y) {
    const PivotRow r = f.Row(y);
    if (step.From > 0) {
      const Span was = Covered(before, before.Row(y));
      const Span is = Covered(f, r);
      const Pixel* old = pictures.Old.Row(y);
      CopyPixels(old, out.Row(y), was.Begin, std::min(was.End, is.Begin));
      CopyPixels(old, out.Row(y), std::max(was.Begin, is.End), was.End);
    }
    if (r.I0 < r.I1) {
      PivotRun(f, pictures.New, out.Row(y), r, r.I0, r.I1);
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
