#pragma once
// The transition effects: 128 ways of going from an old picture to a new one, numbered 0 to 127.
//
// An effect draws into a frame that already holds the picture of an earlier progress (From) and
// brings it to a later one (To). Most effects only touch what changes between the two, which is
// what keeps a step at 4K far below the time of the step delay. A frame at progress 0 is the old
// picture, so RenderFrame (from scratch) is "copy the old picture, then step from 0".

#include <cstdint>
#include <string_view>
#include <vector>

#include "components/transitions/Frame.h"

namespace lumavant {

constexpr int kEffectCount = 128;

// What a test may expect of an effect as progress grows.
enum class EffectKind {
  Instant,  // shows the new picture from the first step on
  Reveal,   // uncovers the new picture in place; a pixel once new never turns old again
  Motion,   // moves, scales or rotates pictures
  Blend,    // mixes the two pictures
};

// Random numbers of one transition, drawn once from a generator seeded at its start, so the
// same seed gives the same frames and a revealed cell stays revealed.
class EffectRandom {
 public:
  explicit EffectRandom(std::uint32_t seed);
  // A value 0..65535 for the index-th strip, cell or square; stable for the whole transition.
  int Value(std::size_t index) const { return values_[index % values_.size()]; }

 private:
  std::vector<std::uint16_t> values_;
};

struct EffectPictures {
  ConstFrameView Old;  // both the size of the output
  ConstFrameView New;
  const EffectRandom& Random;
};

struct ProgressStep {
  int From = 0;  // the progress the output holds now, 0..100
  int To = 0;    // the progress to draw, From..100
};

struct RowRange {
  int Begin = 0;
  int End = 0;
};

std::string_view EffectName(int number);  // "" outside 0..127
EffectKind KindOfEffect(int number);

// Brings out's rows [rows.Begin, rows.End) from step.From to step.To. Effects whose numbers lie
// outside 0..127 draw as "Swap". Pictures and output must have one size.
void RenderEffect(int number, const EffectPictures& pictures, FrameView out, ProgressStep step,
                  RowRange rows);
void RenderEffect(int number, const EffectPictures& pictures, FrameView out, ProgressStep step);

// The whole frame at one progress, drawn from the old picture.
void RenderFrame(int number, const EffectPictures& pictures, FrameView out, int progress);

}  // namespace lumavant
