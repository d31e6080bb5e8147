// Effects of a growing or shrinking area: "Expand", "Slide in", "Reveal", "Appear and Contract",
// "Quarters ..." and the squeezing "Expand in from ...".

#include "components/transitions/EffectHelpers.h"

namespace lumavant::effects {
namespace {

// Pixels [Begin, Begin + Length) on one axis; with Length 0 it contains nothing.
struct Interval {
  int Begin = 0;
  int Length = 0;
  bool Contains(int v) const { return v >= Begin && v < Begin + Length; }
};

// The area the old picture keeps while the new one grows around it: what is left of the axis,
// anchored at the sweep's side.
Interval ShrinkingInterval(Sweep anchor, int length, int progress) {
  // With a length of 100 and an extent of 30, 70 are kept: [0, 70) from the start, [30, 100) from
  // the end, and [15, 85) for Out and In. A Full axis does not shrink at all.
  const int kept = length - Extent(length, progress);
  switch (anchor) {
    case Sweep::Full:
      return {0, length};
    case Sweep::FromStart:
      return {0, kept};
    case Sweep::FromEnd:
      return {length - kept, kept};
    case Sweep::Out:
    case Sweep::In:
      break;
  }
  return {(length - kept) / 2, kept};
}

// Draws every pairing of a horizontal and a vertical piece, so two pieces on each axis make four
// rectangles, each taking its own part of the picture.
void DrawPieces(const Pieces& xs, const Pieces& ys, ConstFrameView picture, FrameView out,
                RowRange rows) {
  for (int j = 0; j < ys.Count; ++j) {
    const Piece& py = ys.Items[j];
    for (int i = 0; i < xs.Count; ++i) {
      const Piece& px = xs.Items[i];
      DrawScaled(out, px.Dst, py.Dst, px.DstLength, py.DstLength,
                 picture.Part(px.Src, py.Src, px.SrcLength, py.SrcLength), rows);
    }
  }
}

// One axis grows the new picture from its sweep side while the old picture is squeezed into what
// remains; the other axis stays whole.
void Squeeze(const EffectParams& params, const EffectPictures& pictures, FrameView out, int to,
             RowRange rows) {
  // X decides when it sweeps; the sweep of Y is used only when X is Full.
  const bool across = params.X != Sweep::Full;
  const int length = across ? out.Width : out.Height;
  const Sweep sweep = across ? params.X : params.Y;
  const Pieces grown = GrowingPieces(sweep, Draw::Squeeze, length, to);
  const int e = Extent(length, to);
  Pieces rest;
  // The old picture, whole on this axis, goes into the pixels the new one leaves. With length 200
  // and e 50 it gets 150 of them, starting at 50, at 0 or, in the default case, at 25.
  switch (sweep) {
    case Sweep::FromStart:
      rest.Add({e, length - e, 0, length});
      break;
    case Sweep::FromEnd:
      rest.Add({0, length - e, 0, length});
      break;
    default:
      rest.Add({e / 2, length - e, 0, length});
      break;
  }
  const Pieces whole =
      GrowingPieces(Sweep::Full, Draw::Scale, across ? out.Height : out.Width, 100);
  if (across) {
    DrawPieces(grown, whole, pictures.New, out, rows);
    DrawPieces(rest, whole, pictures.Old, out, rows);
  } else {
    DrawPieces(whole, grown, pictures.New, out, rows);
    DrawPieces(whole, rest, pictures.Old, out, rows);
  }
}

// Builds on what out already holds: new pixels replace the old picture's rectangle of step.From,
// then the old picture is drawn into that of step.To. Nothing else is written, so out must still
// hold the step before. The copy has to come first, or it would cover the old picture just drawn.
void Contract(const EffectParams& params, const EffectPictures& pictures, FrameView out,
              ProgressStep step, RowRange rows) {
  const Interval bx = ShrinkingInterval(params.X, out.Width, step.From);
  const Interval by = ShrinkingInterval(params.Y, out.Height, step.From);
  const RowRange before = Clip(rows, by.Begin, by.Begin + by.Length);
  for (int y = before.Begin; y < before.End; ++y) {
    CopyPixels(pictures.New.Row(y), out.Row(y), bx.Begin, bx.Begin + bx.Length);
  }
  const Interval nx = ShrinkingInterval(params.X, out.Width, step.To);
  const Interval ny = ShrinkingInterval(params.Y, out.Height, step.To);
  DrawScaled(out, nx.Begin, ny.Begin, nx.Length, ny.Length, pictures.Old, rows);
}

}  // namespace

// Scale, Slide and Squeeze draw from step.To alone; Contract, Reveal and Uncover also use
// step.From.
void AreaEffect(const EffectParams& params, const EffectPictures& pictures, FrameView out,
                ProgressStep step, RowRange rows) {
  const int w = out.Width;
  const int h = out.Height;
  switch (params.How) {
    case Draw::Scale:
    case Draw::Slide:
      DrawPieces(GrowingPieces(params.X, params.How, w, step.To),
                 GrowingPieces(params.Y, params.How, h, step.To), pictures.New, out, rows);
      return;
    case Draw::Squeeze:
      Squeeze(params, pictures, out, step.To, rows);
      return;
    case Draw::Contract:
      Contract(params, pictures, out, step, rows);
      return;
    case Draw::Reveal: {
      // The pieces are worked out once for both ends of the step; the callback below, which is
      // given a single row, only picks a set by its progress.
      const Pieces xs[2] = {GrowingPieces(params.X, Draw::Reveal, w, step.From),
                            GrowingPieces(params.X, Draw::Reveal, w, step.To)};
      const Pieces ys[2] = {GrowingPieces(params.Y, Draw::Reveal, h, step.From),
                            GrowingPieces(params.Y, Draw::Reveal, h, step.To)};
      RevealBySpans(pictures, out, step, rows, [&](int y, int progress, SpanList& list) {
        const int k = progress == step.To ? 1 : 0;
        AddPieceSpans(xs[k], ys[k], y, w, list);
      });
      return;
    }
    case Draw::Uncover:
      RevealBySpans(pictures, out, step, rows, [&](int y, int progress, SpanList& list) {
        const Interval kx = ShrinkingInterval(params.X, w, progress);
        const Interval ky = ShrinkingInterval(params.Y, h, progress);
        // Rows outside the kept rectangle are listed whole, the others just left and right of it:
        // with w 100 and [15, 85) kept, that is [0, 15) and [85, 100).
        if (!ky.Contains(y)) {
          list.Add(0, w, w);
          return;
        }
        list.Add(0, kx.Begin, w);
        list.Add(kx.Begin + kx.Length, w, w);
      });
      return;
  }
}

}  // namespace lumavant::effects
