#pragma once
// Inside the effect renderer: the parameters an effect's table entry gives its family, and the
// families themselves. Every family has the one signature of EffectFunction; the direction and
// the shape of an effect are data in its entry, not code of its own.

#include <cstdint>

#include "components/transitions/Effects.h"

namespace lumavant::effects {

// How a quantity grows along one axis of the frame as progress goes from 0 to 100.
enum class Sweep : std::uint8_t {
  Full,       // not animated along this axis
  FromStart,  // from the left or top edge
  FromEnd,    // from the right or bottom edge
  Out,        // from the middle outwards
  In,         // from both edges in to the middle
};

// When each strip of a comb starts and ends within the transition.
enum class Lag : std::uint8_t {
  Together,    // all strips at once
  Random,      // each strip starts at a random time; Spread is the share of the time that takes
  Stagger,     // odd strips trail the even ones
  Halves,      // even strips in the first half, odd strips in the second
  Sequential,  // one strip after the other
  Triangle,    // start times follow a zigzag over the strips, with a little randomness
};

// A comb: strips across one axis, each growing along the other axis.
struct Comb {
  Sweep Even = Sweep::Full;  // Full: no comb on this axis
  Sweep Odd = Sweep::Full;
  Lag Timing = Lag::Together;
  std::uint8_t Count = 0;   // strips across the frame (their thickness follows from it)
  std::uint8_t Spread = 0;  // percent, for Random and Triangle
  bool FromLast = false;    // Sequential: the last strip (right or bottom) comes first
};

enum class Draw : std::uint8_t {
  Scale,     // the new picture scaled into the growing area
  Slide,     // the new picture moved into the growing area
  Reveal,    // the new picture uncovered in place
  Squeeze,   // the new picture scaled into the growing area, the old one into the rest
  Contract,  // the old picture scaled into a shrinking area, the new one around it
  Uncover,   // the old picture kept in place in a shrinking area, the new one around it
};

enum class Corner : std::uint8_t { TopLeft, TopRight, BottomLeft, BottomRight, Centre };

struct EffectParams {
  Sweep X = Sweep::Full;  // areas: growth across and down the frame
  Sweep Y = Sweep::Full;
  Draw How = Draw::Reveal;
  Comb Rows;     // strips that are rows of the frame, growing across it
  Comb Columns;  // strips that are columns, growing down or up
  Corner From = Corner::TopLeft;
  bool Clockwise = false;
};

using EffectFunction = void (*)(const EffectParams& params, const EffectPictures& pictures,
                                FrameView out, ProgressStep step, RowRange rows);

struct EffectEntry {
  int Number;
  const char* Name;
  EffectFunction Function;
  EffectParams Params;
  EffectKind Kind;
};

// The families, one file each.
void Swap(const EffectParams&, const EffectPictures&, FrameView, ProgressStep, RowRange);
void Fade(const EffectParams&, const EffectPictures&, FrameView, ProgressStep, RowRange);
void AreaEffect(const EffectParams&, const EffectPictures&, FrameView, ProgressStep, RowRange);
void CombEffect(const EffectParams&, const EffectPictures&, FrameView, ProgressStep, RowRange);
void Unroll(const EffectParams&, const EffectPictures&, FrameView, ProgressStep, RowRange);
void CurvedReveal(const EffectParams&, const EffectPictures&, FrameView, ProgressStep, RowRange);
void CornerCurve(const EffectParams&, const EffectPictures&, FrameView, ProgressStep, RowRange);
void Circle(const EffectParams&, const EffectPictures&, FrameView, ProgressStep, RowRange);
void Diagonal(const EffectParams&, const EffectPictures&, FrameView, ProgressStep, RowRange);
void DiagonalSweep(const EffectParams&, const EffectPictures&, FrameView, ProgressStep, RowRange);
void Starburst(const EffectParams&, const EffectPictures&, FrameView, ProgressStep, RowRange);
void Pivot(const EffectParams&, const EffectPictures&, FrameView, ProgressStep, RowRange);
void Speckle(const EffectParams&, const EffectPictures&, FrameView, ProgressStep, RowRange);
void RandomSquares(const EffectParams&, const EffectPictures&, FrameView, ProgressStep, RowRange);

}  // namespace lumavant::effects
