#pragma once
// Helpers the effect families share: spans of a row, scaled copies, extents of an axis.

#include <algorithm>
#include <array>
#include <cstring>

#include "components/transitions/EffectFamilies.h"

namespace lumavant::effects {

struct Span {
  int Begin = 0;
  int End = 0;
};

// The covered parts of one row, at most kCapacity of them; kept sorted and disjoint by Normalize.
class SpanList {
 public:
  static constexpr int kCapacity = 40;

  void Clear() { count_ = 0; }
  // Clipped to [0, limit); empty spans and spans past the capacity are dropped.
  void Add(int begin, int end, int limit) {
    begin = std::max(begin, 0);
    end = std::min(end, limit);
    if (begin < end && count_ < kCapacity) {
      spans_[count_++] = {begin, end};
    }
  }
  void Normalize();
  int Count() const { return count_; }
  const Span& operator[](int i) const { return spans_[i]; }

 private:
  std::array<Span, kCapacity> spans_{};
  int count_ = 0;
};

inline void CopyPixels(const Pixel* from, Pixel* to, int begin, int end) {
  if (begin < end) {
    std::memcpy(to + begin, from + begin, sizeof(Pixel) * std::size_t(end - begin));
  }
}

// The parts of `now` outside `before` (both normalised), into `added`.
void SubtractSpans(const SpanList& now, const SpanList& before, SpanList& added);

// Paints the new picture on the parts of row y covered by `now` and not by `before`
// (`before` must lie inside `now`; both normalised).
void PaintAddedSpans(const EffectPictures& pictures, FrameView out, int y, const SpanList& now,
                     const SpanList& before);

// The common frame of a reveal that can say which parts of a row are uncovered at a progress:
// spansAt(y, progress, list) fills list for row y. Only what the step adds is painted.
template <class SpansAt>
void RevealBySpans(const EffectPictures& pictures, FrameView out, ProgressStep step, RowRange rows,
                   SpansAt spansAt) {
  SpanList now;
  SpanList before;
  for (int y = rows.Begin; y < rows.End; ++y) {
    now.Clear();
    before.Clear();
    spansAt(y, step.To, now);
    now.Normalize();
    if (step.From > 0) {
      spansAt(y, step.From, before);
      before.Normalize();
    }
    PaintAddedSpans(pictures, out, y, now, before);
  }
}

// How much of a length a progress covers.
constexpr int Extent(int length, int progress) {
  return length * progress / 100;
}

// A part of an axis that shows a part of a picture: destination [Dst, Dst + DstLength) takes
// source [Src, Src + SrcLength).
struct Piece {
  int Dst = 0;
  int DstLength = 0;
  int Src = 0;
  int SrcLength = 0;
};

struct Pieces {
  std::array<Piece, 2> Items{};
  int Count = 0;
  void Add(const Piece& piece) {
    if (piece.DstLength > 0 && piece.SrcLength > 0) {
      Items[Count++] = piece;
    }
  }
};

// The parts of an axis of the given length that the growing area takes at a progress, and the
// parts of the picture they show, for Scale, Slide and Reveal.
Pieces GrowingPieces(Sweep sweep, Draw how, int length, int progress);

// Copies src scaled (nearest pixel) into dst, drawing only the rows of dst in `rows`.
void DrawScaled(FrameView out, int dstLeft, int dstTop, int dstWidth, int dstHeight,
                ConstFrameView src, RowRange rows);

// Uncovers the new picture in place where the piece pairs cover the frame at a progress.
void AddPieceSpans(const Pieces& xs, const Pieces& ys, int y, int width, SpanList& list);

inline RowRange Clip(RowRange rows, int top, int bottom) {
  return {std::max(rows.Begin, top), std::min(rows.End, bottom)};
}

}  // namespace lumavant::effects
