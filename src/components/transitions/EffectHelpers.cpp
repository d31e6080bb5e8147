#include "components/transitions/EffectHelpers.h"

#include <cstdint>
#include <vector>

namespace lumavant::effects {

void SpanList::Normalize() {
  std::sort(spans_.begin(), spans_.begin() + count_,
            [](const Span& a, const Span& b) { return a.Begin < b.Begin; });
  int merged = 0;
  for (int i = 0; i < count_; ++i) {
    if (merged > 0 && spans_[i].Begin <= spans_[merged - 1].End) {
      spans_[merged - 1].End = std::max(spans_[merged - 1].End, spans_[i].End);
    } else {
      spans_[merged++] = spans_[i];
    }
  }
  count_ = merged;
}

void SubtractSpans(const SpanList& now, const SpanList& before, SpanList& added) {
  added.Clear();
  int b = 0;
  for (int i = 0; i < now.Count(); ++i) {
    int x = now[i].Begin;
    const int end = now[i].End;
    while (b < before.Count() && before[b].End <= x) {
      ++b;
    }
    for (int k = b; k < before.Count() && before[k].Begin < end; ++k) {
      added.Add(x, std::min(before[k].Begin, end), end);
      x = std::max(x, before[k].End);
    }
    added.Add(x, end, end);
  }
}

void PaintAddedSpans(const EffectPictures& pictures, FrameView out, int y, const SpanList& now,
                     const SpanList& before) {
  SpanList added;
  SubtractSpans(now, before, added);
  const Pixel* from = pictures.New.Row(y);
  Pixel* to = out.Row(y);
  for (int i = 0; i < added.Count(); ++i) {
    CopyPixels(from, to, added[i].Begin, added[i].End);
  }
}

Pieces GrowingPieces(Sweep sweep, Draw how, int length, int progress) {
  Pieces pieces;
  const int e = Extent(length, progress);
  const bool slide = how == Draw::Slide;
  switch (sweep) {
    case Sweep::Full:
      pieces.Add({0, length, 0, length});
      break;
    case Sweep::FromStart:
      pieces.Add(slide ? Piece{0, e, length - e, e}
                       : Piece{0, e, 0, how == Draw::Reveal ? e : length});
      break;
    case Sweep::FromEnd:
      pieces.Add(slide ? Piece{length - e, e, 0, e}
                       : Piece{length - e, e, how == Draw::Reveal ? length - e : 0,
                               how == Draw::Reveal ? e : length});
      break;
    case Sweep::Out: {
      const int left = (length - e) / 2;
      pieces.Add(how == Draw::Scale ? Piece{left, e, 0, length} : Piece{left, e, left, e});
      break;
    }
    case Sweep::In: {
      // The halves come in from both edges; the second half takes the odd pixel.
      const int half = length / 2;
      const int first = e / 2;
      const int second = e - first;
      if (how == Draw::Scale || how == Draw::Squeeze) {
        pieces.Add({0, first, 0, half});
        pieces.Add({length - second, second, half, length - half});
      } else if (slide) {
        pieces.Add({0, first, half - first, first});
        pieces.Add({length - second, second, half, second});
      } else {
        pieces.Add({0, first, 0, first});
        pieces.Add({length - second, second, length - second, second});
      }
      break;
    }
  }
  return pieces;
}

namespace {

struct RowJob {
  const Pixel* Source;
  Pixel* Target;
};

// Target[i] = Source[map[i]] for kRows rows at once, so that each entry of the map is read once
// for all of them.
template <int kRows>
void GatherRows(const RowJob* jobs, const int* __restrict map, int n) {
  const Pixel* s[kRows];
  Pixel* d[kRows];
  for (int k = 0; k < kRows; ++k) {
    s[k] = jobs[k].Source;
    d[k] = jobs[k].Target;
  }
  for (int i = 0; i < n; ++i) {
    const int j = map[i];
#pragma GCC unroll 8
    for (int k = 0; k < kRows; ++k) {
      d[k][i] = s[k][j];
    }
  }
}

}  // namespace

void DrawScaled(FrameView out, int dstLeft, int dstTop, int dstWidth, int dstHeight,
                ConstFrameView src, RowRange rows) {
  if (dstWidth <= 0 || dstHeight <= 0 || src.Width <= 0 || src.Height <= 0) {
    return;
  }
  // Clip the destination to the frame; source positions still follow the unclipped rectangle.
  const int x0 = std::max(dstLeft, 0);
  const int x1 = std::min(dstLeft + dstWidth, out.Width);
  const RowRange r = Clip(rows, std::max(dstTop, 0), std::min(dstTop + dstHeight, out.Height));
  if (x0 >= x1 || r.Begin >= r.End) {
    return;
  }
  // The source column of every destination column, and the runs in which consecutive columns
  // read consecutive pixels: near a scale of 1 those runs are long and copied whole.
  const std::uint32_t xStep = (std::uint32_t(src.Width) << 16) / std::uint32_t(dstWidth);
  std::vector<int> columns(std::size_t(x1 - x0));
  std::uint32_t sx = xStep / 2 + xStep * std::uint32_t(x0 - dstLeft);
  for (auto& c : columns) {
    c = int(sx >> 16);
    sx += xStep;
  }
  std::vector<Span> runs;  // destination columns [Begin, End) from source column map[Begin]
  for (int i = 0; i < int(columns.size()); ++i) {
    if (runs.empty() || columns[std::size_t(i)] != columns[std::size_t(i - 1)] + 1) {
      runs.push_back({i, i + 1});
    } else {
      runs.back().End = i + 1;
    }
  }
  const bool copyRuns = runs.size() * 8 <= columns.size();
  const int n = x1 - x0;
  const std::size_t rowBytes = sizeof(Pixel) * std::size_t(n);
  // Rows go in blocks: the rows with a source row of their own are drawn first, several at a
  // time, then the rows that repeat the row above (an enlargement downwards) copy it.
  constexpr int kBlock = 8;
  int drawn = -1;  // the source row of the last row
  for (int top = r.Begin; top < r.End; top += kBlock) {
    const int bottom = std::min(top + kBlock, r.End);
    RowJob jobs[kBlock];
    bool repeats[kBlock];
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      const int sy =
          int((std::int64_t(y - dstTop) * 2 + 1) * src.Height / (2 * std::int64_t(dstHeight)));
      repeats[y - top] = sy == drawn;
      if (sy != drawn) {
        jobs[count++] = {src.Row(sy), out.Row(y) + x0};
      }
      drawn = sy;
    }
    if (copyRuns) {
      for (int k = 0; k < count; ++k) {
        for (const Span& run : runs) {
          std::memcpy(jobs[k].Target + run.Begin, jobs[k].Source + columns[std::size_t(run.Begin)],
                      sizeof(Pixel) * std::size_t(run.End - run.Begin));
        }
      }
    } else if (count == kBlock) {
      GatherRows<kBlock>(jobs, columns.data(), n);
    } else {
      for (int k = 0; k < count; ++k) {
        GatherRows<1>(jobs + k, columns.data(), n);
      }
    }
    for (int y = top; y < bottom; ++y) {
      if (repeats[y - top]) {
        std::memcpy(out.Row(y) + x0, out.Row(y - 1) + x0, rowBytes);
      }
    }
  }
}

void AddPieceSpans(const Pieces& xs, const Pieces& ys, int y, int width, SpanList& list) {
  for (int j = 0; j < ys.Count; ++j) {
    if (y >= ys.Items[j].Dst && y < ys.Items[j].Dst + ys.Items[j].DstLength) {
      for (int i = 0; i < xs.Count; ++i) {
        list.Add(xs.Items[i].Dst, xs.Items[i].Dst + xs.Items[i].DstLength, width);
      }
    }
  }
}

}  // namespace lumavant::effects
