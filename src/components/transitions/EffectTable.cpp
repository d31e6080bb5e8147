// The table of the 128 effects: number, name, family and the family's parameters together.

#include <stdexcept>

#include "components/transitions/EffectHelpers.h"

namespace lumavant {
namespace {

using namespace effects;
using enum Sweep;
using enum Draw;
using enum Lag;
using enum Corner;

// Draw and EffectKind both have an enumerator Reveal, so a `using enum` for the kinds beside the
// one for Draw would clash. These constants give the table short names without that.
constexpr EffectKind kInstant = EffectKind::Instant;
constexpr EffectKind kReveal = EffectKind::Reveal;
constexpr EffectKind kMotion = EffectKind::Motion;
constexpr EffectKind kBlend = EffectKind::Blend;

// Parameters for an effect that works on areas: x is the growth across the frame and y the growth
// down it. Full on one axis leaves that axis still, so Area(Slide, FromEnd, Full) comes in from
// the right over the full height, and FromEnd on both axes starts in the bottom right corner. Rows
// and Columns keep their defaults, which mean no comb.
constexpr EffectParams Area(Draw how, Sweep x, Sweep y) {
  EffectParams p;
  p.X = x;
  p.Y = y;
  p.How = how;
  return p;
}
// For families whose entries vary only in direction. How is set to Reveal, which is also its
// default, so the two sweeps are all that such an entry passes on.
constexpr EffectParams Along(Sweep x, Sweep y) {
  return Area(Draw::Reveal, x, y);
}
// Rows are strips that grow across the frame and columns are strips that grow down or up it, so
// the first argument gives the left or right part of an effect and the second the top or bottom
// part. Entry 101, from top and right, therefore has FromEnd in its rows and FromStart in its
// columns. The order matters, since both arguments have the same type and a mix-up still compiles.
constexpr EffectParams Combs(Comb rows, Comb columns) {
  EffectParams p;
  p.Rows = rows;
  p.Columns = columns;
  return p;
}
// The empty Comb has Even at Full, which stands for no comb on that axis.
constexpr EffectParams RowsOf(Comb rows) {
  return Combs(rows, {});
}
constexpr EffectParams ColumnsOf(Comb columns) {
  return Combs({}, columns);
}
// For effects that start at a corner or the centre. The sweeps stay Full here, so the direction
// lies in From and, where an entry turns, in Clockwise; entries 114 and 115 differ in that flag
// alone.
constexpr EffectParams At(Corner corner, bool clockwise = false) {
  EffectParams p;
  p.From = corner;
  p.Clockwise = clockwise;
  return p;
}

// Twenty broad strips, about 54 rows each on a frame 1080 high. Different sweeps for even and odd
// strips make neighbours come from opposite edges. The 40 is the Spread for the default Random
// timing; the entries that pass Halves carry it too, although Spread is meant for Random and
// Triangle.
constexpr Comb Bars(Sweep even, Sweep odd, Lag timing = Lag::Random) {
  return {even, odd, timing, 20, 40};
}
// Strips thin enough to look like a ragged edge: 160 of them on 1080 rows are under 7 rows each.
// Count is a std::uint8_t, so 255 is the most it can hold, and a larger constant inside these
// braces does not compile.
constexpr Comb Shred(Sweep sweep) {
  return {sweep, sweep, Lag::Random, 160, 55};
}
// Sixteen strips, used for rows and columns together in the criss-cross entries. Spread is 0
// because none of the timings passed here, Stagger, Halves or Together, is random.
constexpr Comb Cross(Sweep even, Sweep odd, Lag timing = Lag::Stagger) {
  return {even, odd, timing, 16, 0};
}
// Ten strips, one after the other, each growing from the end of its axis; as columns they rise
// from the bottom edge. fromLast reverses the order of the strips and not their growth, so entry
// 16 begins with the rightmost column and entry 17 with the leftmost.
constexpr Comb BuildUp(bool fromLast) {
  return {FromEnd, FromEnd, Sequential, 10, 0, fromLast};
}

// An entry's position is its effect number, so a new one goes at the end, together with a change
// of kEffectCount. Names are matched in full apart from case: once a name is edited, a show that
// holds the old text no longer finds it and ChooseEffect keeps the previous number. Two names
// occur twice, at 18 and 33 and at 25 and 34, and a lookup gives the later one. Contract and
// Uncover shrink an area of the old picture, so entry 54, a reveal in to the centre, is listed
// with Out.
constexpr EffectEntry kEffects[] = {
    {0, "Swap", &Swap, {}, kInstant},
    {1, "Expand from right", &AreaEffect, Area(Scale, FromEnd, Full), kMotion},
    {2, "Expand from left", &AreaEffect, Area(Scale, FromStart, Full), kMotion},
    {3, "Slide in from right", &AreaEffect, Area(Slide, FromEnd, Full), kMotion},
    {4, "Slide in from left", &AreaEffect, Area(Slide, FromStart, Full), kMotion},
    {5, "Reveal from left", &AreaEffect, Area(Draw::Reveal, FromStart, Full), kReveal},
    {6, "Reveal from right", &AreaEffect, Area(Draw::Reveal, FromEnd, Full), kReveal},
    {7, "Expand in from right", &AreaEffect, Area(Squeeze, FromEnd, Full), kMotion},
    {8, "Expand in from left", &AreaEffect, Area(Squeeze, FromStart, Full), kMotion},
    {9, "Expand in to middle", &AreaEffect, Area(Scale, In, Full), kMotion},
    {10, "Expand out from middle", &AreaEffect, Area(Scale, Out, Full), kMotion},
    {11, "Reveal out from middle", &AreaEffect, Area(Draw::Reveal, Out, Full), kReveal},
    {12, "Reveal in from sides", &AreaEffect, Area(Draw::Reveal, In, Full), kReveal},
    {13, "Expand in from sides", &AreaEffect, Area(Squeeze, In, Full), kMotion},
    {14, "Unroll from left", &Unroll, Along(FromStart, Full), kReveal},
    {15, "Unroll from right", &Unroll, Along(FromEnd, Full), kReveal},
    {16, "Build up from right", &CombEffect, ColumnsOf(BuildUp(true)), kReveal},
    {17, "Build up from left", &CombEffect, ColumnsOf(BuildUp(false)), kReveal},
    {18, "Expand from bottom", &AreaEffect, Area(Scale, Full, FromEnd), kMotion},
    {19, "Expand from top", &AreaEffect, Area(Scale, Full, FromStart), kMotion},
    {20, "Slide in from bottom", &AreaEffect, Area(Slide, Full, FromEnd), kMotion},
    {21, "Slide in from top", &AreaEffect, Area(Slide, Full, FromStart), kMotion},
    {22, "Reveal from top", &AreaEffect, Area(Draw::Reveal, Full, FromStart), kReveal},
    {23, "Reveal from bottom", &AreaEffect, Area(Draw::Reveal, Full, FromEnd), kReveal},
    {24, "Expand in from bottom", &AreaEffect, Area(Squeeze, Full, FromEnd), kMotion},
    {25, "Expand in from top", &AreaEffect, Area(Squeeze, Full, FromStart), kMotion},
    {26, "Expand in to middle (horiz)", &AreaEffect, Area(Scale, Full, In), kMotion},
    {27, "Expand out from middle (horiz)", &AreaEffect, Area(Scale, Full, Out), kMotion},
    {28, "Reveal from middle (horiz)", &AreaEffect, Area(Draw::Reveal, Full, Out), kReveal},
    {29, "Slide in from top / bottom", &AreaEffect, Area(Slide, Full, In), kMotion},
    {30, "Expand in from top / bottom", &AreaEffect, Area(Squeeze, Full, In), kMotion},
    {31, "Unroll from top", &Unroll, Along(Full, FromStart), kReveal},
    {32, "Unroll from bottom", &Unroll, Along(Full, FromEnd), kReveal},
    // The second "Expand from bottom" and "Expand in from top" grow from the middle of the edge.
    {33, "Expand from bottom", &AreaEffect, Area(Scale, Out, FromEnd), kMotion},
    {34, "Expand in from top", &AreaEffect, Area(Scale, Out, FromStart), kMotion},
    {35, "Expand from bottom right", &AreaEffect, Area(Scale, FromEnd, FromEnd), kMotion},
    {36, "Expand from top right", &AreaEffect, Area(Scale, FromEnd, FromStart), kMotion},
    {37, "Expand from top left", &AreaEffect, Area(Scale, FromStart, FromStart), kMotion},
    {38, "Expand from bottom left", &AreaEffect, Area(Scale, FromStart, FromEnd), kMotion},
    {39, "Slide in from bottom right", &AreaEffect, Area(Slide, FromEnd, FromEnd), kMotion},
    {40, "Slide in from top right", &AreaEffect, Area(Slide, FromEnd, FromStart), kMotion},
    {41, "Slide in from top left", &AreaEffect, Area(Slide, FromStart, FromStart), kMotion},
    {42, "Slide in from bottom left", &AreaEffect, Area(Slide, FromStart, FromEnd), kMotion},
    {43, "Reveal from top left", &AreaEffect, Area(Draw::Reveal, FromStart, FromStart), kReveal},
    {44, "Reveal from bottom left", &AreaEffect, Area(Draw::Reveal, FromStart, FromEnd), kReveal},
    {45, "Reveal from bottom right", &AreaEffect, Area(Draw::Reveal, FromEnd, FromEnd), kReveal},
    {46, "Reveal from top right", &AreaEffect, Area(Draw::Reveal, FromEnd, FromStart), kReveal},
    {47, "Appear and Contract to top left", &AreaEffect, Area(Contract, FromStart, FromStart),
     kMotion},
    {48, "Appear and Contract to bottom left", &AreaEffect, Area(Contract, FromStart, FromEnd),
     kMotion},
    {49, "Appear and Contract to bottom right", &AreaEffect, Area(Contract, FromEnd, FromEnd),
     kMotion},
    {50, "Appear and Contract to top right", &AreaEffect, Area(Contract, FromEnd, FromStart),
     kMotion},
    {51, "Appear and Contract to middle", &AreaEffect, Area(Contract, Out, Out), kMotion},
    {52, "Expand out from centre", &AreaEffect, Area(Scale, Out, Out), kMotion},
    {53, "Reveal out from centre", &AreaEffect, Area(Draw::Reveal, Out, Out), kReveal},
    {54, "Reveal in to centre", &AreaEffect, Area(Uncover, Out, Out), kReveal},
    {55, "Quarters Reveal in to middle", &AreaEffect, Area(Draw::Reveal, In, In), kReveal},
    {56, "Quarters Expand to middle", &AreaEffect, Area(Scale, In, In), kMotion},
    {57, "Quarters Slide in to middle", &AreaEffect, Area(Slide, In, In), kMotion},
    {58, "Curved Reveal from left", &CurvedReveal, Along(FromStart, Full), kReveal},
    {59, "Curved Reveal from right", &CurvedReveal, Along(FromEnd, Full), kReveal},
    {60, "Bars in from right", &CombEffect, RowsOf(Bars(FromEnd, FromEnd)), kReveal},
    {61, "Bars in from left", &CombEffect, RowsOf(Bars(FromStart, FromStart)), kReveal},
    {62, "Bars left then right", &CombEffect, RowsOf(Bars(FromStart, FromEnd, Halves)), kReveal},
    {63, "Bars right then left", &CombEffect, RowsOf(Bars(FromEnd, FromStart, Halves)), kReveal},
    {64, "Bars from both sides", &CombEffect, RowsOf(Bars(FromStart, FromEnd)), kReveal},
    {65, "Uneven shred from right", &CombEffect, RowsOf(Shred(FromEnd)), kReveal},
    {66, "Uneven shred from left", &CombEffect, RowsOf(Shred(FromStart)), kReveal},
    {67, "Uneven shred out from middle (horiz)", &CombEffect, RowsOf(Shred(Out)), kReveal},
    {68, "Uneven shred in to middle (horiz)", &CombEffect, RowsOf(Shred(In)), kReveal},
    {69, "Curved Reveal from top", &CurvedReveal, Along(Full, FromStart), kReveal},
    {70, "Curved Reveal from bottom", &CurvedReveal, Along(Full, FromEnd), kReveal},
    {71, "Bars from bottom", &CombEffect, ColumnsOf(Bars(FromEnd, FromEnd)), kReveal},
    {72, "Bars from top", &CombEffect, ColumnsOf(Bars(FromStart, FromStart)), kReveal},
    {73, "Bars top then bottom", &CombEffect, ColumnsOf(Bars(FromStart, FromEnd, Halves)), kReveal},
    {74, "Bars bottom then top", &CombEffect, ColumnsOf(Bars(FromEnd, FromStart, Halves)), kReveal},
    {75, "Bars from top and bottom", &CombEffect, ColumnsOf(Bars(FromStart, FromEnd)), kReveal},
    {76, "Unven shred from bottom", &CombEffect, ColumnsOf(Shred(FromEnd)), kReveal},
    {77, "Uneven shred from top", &CombEffect, ColumnsOf(Shred(FromStart)), kReveal},
    {78, "Uneven shred from horizon", &CombEffect, ColumnsOf(Shred(Out)), kReveal},
    {79, "Uneven shred in to horizon", &CombEffect, ColumnsOf(Shred(In)), kReveal},
    {80, "Curved reveal from top left", &CornerCurve, At(TopLeft), kReveal},
    {81, "Curved reveal from top right", &CornerCurve, At(TopRight), kReveal},
    {82, "Curved reveal from bottom left", &CornerCurve, At(BottomLeft), kReveal},
    {83, "Curved reveal from bottom right", &CornerCurve, At(BottomRight), kReveal},
    {84, "Circular reveal from centre", &Circle, Area(Draw::Reveal, Out, Out), kReveal},
    {85, "Circular reveal to centre", &Circle, Area(Uncover, Out, Out), kReveal},
    {86, "Criss Cross reveal from bottom right", &CombEffect,
     Combs(Cross(FromEnd, FromEnd), Cross(FromEnd, FromEnd)), kReveal},
    {87, "Criss Cross reveal from top right", &CombEffect,
     Combs(Cross(FromEnd, FromEnd), Cross(FromStart, FromStart)), kReveal},
    {88, "Criss Cross reveal from bottom left", &CombEffect,
     Combs(Cross(FromStart, FromStart), Cross(FromEnd, FromEnd)), kReveal},
    {89, "Criss Cross reveal from top left", &CombEffect,
     Combs(Cross(FromStart, FromStart), Cross(FromStart, FromStart)), kReveal},
    {90, "Criss Cross reveal bounce from top left", &CombEffect,
     Combs(Cross(FromStart, FromEnd, Halves), Cross(FromStart, FromEnd, Halves)), kReveal},
    {91, "Criss Cross reveal bounce from bottom left", &CombEffect,
     Combs(Cross(FromStart, FromEnd, Halves), Cross(FromEnd, FromStart, Halves)), kReveal},
    {92, "Criss Cross reveal bounce from top right", &CombEffect,
     Combs(Cross(FromEnd, FromStart, Halves), Cross(FromStart, FromEnd, Halves)), kReveal},
    {93, "Criss Cross reveal bounce from bottom right", &CombEffect,
     Combs(Cross(FromEnd, FromStart, Halves), Cross(FromEnd, FromStart, Halves)), kReveal},
    {94, "Criss Cross reveal from right top and bottom", &CombEffect,
     Combs(Cross(FromEnd, FromEnd), Cross(FromStart, FromEnd)), kReveal},
    {95, "Criss Cross reveal from left top and bottom", &CombEffect,
     Combs(Cross(FromStart, FromStart), Cross(FromStart, FromEnd)), kReveal},
    {96, "Criss Cross reveal from left right and bottom", &CombEffect,
     Combs(Cross(FromStart, FromEnd), Cross(FromEnd, FromEnd)), kReveal},
    {97, "Criss Cross reveal from left right and top", &CombEffect,
     Combs(Cross(FromStart, FromEnd), Cross(FromStart, FromStart)), kReveal},
    {98, "Criss Cross reveal from top left right and bottom", &CombEffect,
     Combs(Cross(FromStart, FromEnd), Cross(FromStart, FromEnd)), kReveal},
    {99, "Criss Cross reveal from bottom left top right", &CombEffect,
     Combs(Cross(FromStart, FromEnd, Together), Cross(FromEnd, FromStart, Together)), kReveal},
    {100, "Uneven shred from bottom and right", &CombEffect, Combs(Shred(FromEnd), Shred(FromEnd)),
     kReveal},
    {101, "Uneven shred from top and right", &CombEffect, Combs(Shred(FromEnd), Shred(FromStart)),
     kReveal},
    {102, "Uneven shred from bottom and left", &CombEffect, Combs(Shred(FromStart), Shred(FromEnd)),
     kReveal},
    {103, "Uneven shred from top and left", &CombEffect, Combs(Shred(FromStart), Shred(FromStart)),
     kReveal},
    {104, "Uneven shred from horiz and right", &CombEffect, Combs(Shred(FromEnd), Shred(Out)),
     kReveal},
    {105, "Uneven shred from horiz and left", &CombEffect, Combs(Shred(FromStart), Shred(Out)),
     kReveal},
    {106, "Uneven shred from bottom and vert middle", &CombEffect,
     Combs(Shred(Out), Shred(FromEnd)), kReveal},
    {107, "Uneven shred from top and vert middle", &CombEffect, Combs(Shred(Out), Shred(FromStart)),
     kReveal},
    {108, "Uneven shred from centre", &CombEffect, Combs(Shred(Out), Shred(Out)), kReveal},
    {109, "Uneven shred to centre", &CombEffect, Combs(Shred(In), Shred(In)), kReveal},
    {110, "Reveal diagonal from top left", &Diagonal, At(TopLeft), kReveal},
    {111, "Reveal diagonal from top right", &Diagonal, At(TopRight), kReveal},
    {112, "Reveal diagonal from bottom left", &Diagonal, At(BottomLeft), kReveal},
    {113, "Reveal diagonal from bottom right", &Diagonal, At(BottomRight), kReveal},
    {114, "Diagonal sweep from top left bottom right anticlockwise", &DiagonalSweep,
     At(TopLeft, false), kReveal},
    {115, "Diagonal sweep from top left bottom right clockwise", &DiagonalSweep, At(TopLeft, true),
     kReveal},
    {116, "Starburst clockwise from center", &Starburst, At(Centre, true), kReveal},
    {117, "Triangular shred to right", &CombEffect,
     RowsOf({FromStart, FromStart, Triangle, 120, 60}), kReveal},
    {118, "Fade", &Fade, {}, kBlend},
    {119, "Pivot from top left", &Pivot, At(TopLeft), kMotion},
    {120, "Pivot from bottom left", &Pivot, At(BottomLeft), kMotion},
    {121, "Pivot from top right", &Pivot, At(TopRight), kMotion},
    {122, "Pivot from bottom right", &Pivot, At(BottomRight), kMotion},
    {123, "Speckle appear from right", &Speckle, Along(FromEnd, Full), kReveal},
    {124, "Speckle appear from left", &Speckle, Along(FromStart, Full), kReveal},
    {125, "Speckle appear from bottom", &Speckle, Along(Full, FromEnd), kReveal},
    {126, "Speckle appear from top", &Speckle, Along(Full, FromStart), kReveal},
    {127, "Random squares appear", &RandomSquares, {}, kReveal},
};
static_assert(std::size(kEffects) == kEffectCount, "one entry for every effect number");

// Evaluated while compiling, so an entry that is moved or numbered wrongly stops the build. Entry
// and EffectName index the table by number without a search and depend on this.
constexpr bool NumbersInOrder() {
  for (int i = 0; i < kEffectCount; ++i) {
    if (kEffects[i].Number != i) {
      return false;
    }
  }
  return true;
}
static_assert(NumbersInOrder(), "each entry stands at its own number");

// A number outside the table, such as -1 or 128, gets entry 0, the plain swap, so callers can use
// the reference without a check of their own.
const EffectEntry& Entry(int number) {
  return kEffects[number >= 0 && number < kEffectCount ? number : 0];
}

bool SameSize(const ConstFrameView& a, const FrameView& b) {
  return a.Width == b.Width && a.Height == b.Height;
}

}  // namespace

// Unlike Entry, this does not fall back on effect 0: an unknown number gives an empty name, so
// that it does not pass for "Swap". The view points at a string literal and stays valid for the
// whole run.
std::string_view EffectName(int number) {
  return number >= 0 && number < kEffectCount ? kEffects[number].Name : "";
}

// An unknown number reports the kind of effect 0, in line with what RenderEffect draws for it.
EffectKind KindOfEffect(int number) {
  return Entry(number).Kind;
}

// Draws the change from step.From to step.To on the given rows. out must already hold the picture
// as it stood at step.From: a family built on RevealBySpans paints only what the step adds. For a
// reveal from the left on a frame 1920 wide, 25 to 50 percent paints columns 480 to 959 and leaves
// the others alone, so a skipped step would leave a gap. Both sizes are checked before anything is
// drawn, because the families read the pictures with the frame's coordinates.
void RenderEffect(int number, const EffectPictures& pictures, FrameView out, ProgressStep step,
                  RowRange rows) {
  if (!SameSize(pictures.Old, out) || !SameSize(pictures.New, out)) {
    throw std::invalid_argument("transition pictures and frame differ in size");
  }
  step.To = std::clamp(step.To, 0, 100);
  // To has to be limited first, because std::clamp needs a low bound that is not above the high
  // one. A step that runs backwards, such as 60 to 40, becomes 40 to 40 and draws nothing.
  step.From = std::clamp(step.From, 0, step.To);
  // Rows -5 to 2000 on a frame 1080 high become 0 to 1080; a range wholly outside the frame ends
  // up with Begin at or past End and is dropped by the next test.
  rows = Clip(rows, 0, out.Height);
  if (step.From == step.To || rows.Begin >= rows.End || out.Width <= 0) {
    return;
  }
  const EffectEntry& entry = Entry(number);
  // From here on a family can rely on 0 <= From < To <= 100, on at least one row, on rows that lie
  // inside the frame, and on a width above zero.
  entry.Function(entry.Params, pictures, out, step, rows);
}

// The range covers the whole frame; with a height of 0 it is empty, and the call returns after the
// size check.
void RenderEffect(int number, const EffectPictures& pictures, FrameView out, ProgressStep step) {
  RenderEffect(number, pictures, out, step, {0, out.Height});
}

// Builds the picture at one progress from nothing, whatever out held before, where RenderEffect
// needs the result of the step before. Old is checked here because its rows are copied before
// RenderEffect makes its own check of both pictures.
void RenderFrame(int number, const EffectPictures& pictures, FrameView out, int progress) {
  if (!SameSize(pictures.Old, out)) {
    throw std::invalid_argument("transition pictures and frame differ in size");
  }
  // The old picture goes down first: a step from 0 paints over it, and whatever the effect has not
  // reached yet must show it.
  for (int y = 0; y < out.Height; ++y) {
    CopyPixels(pictures.Old.Row(y), out.Row(y), 0, out.Width);
  }
  // Progress 0 or below gives an empty step, which leaves the old picture as copied; anything
  // above 100 is drawn as 100.
  RenderEffect(number, pictures, out, {0, progress});
}

}  // namespace lumavant
