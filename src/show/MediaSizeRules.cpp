/*
 * Turns a size setting into the width, height and position of a movie or video window. A caller
 * looks up the rule by number, applies it to the original or window size, and places the resulting
 * box.
 */
#include "show/MediaSizeRules.h"

#include "components/pictures/Resample.h"

namespace lumavant {

// The setting's number is the position in the table, so the order must stay: 3 means a factor of
// 0.25 here but 0.0625 for videos.
const MediaSizeRules kFlashSizeRules = {{
    {"Original Size", MediaSizeBasis::Original, 1.0},
    {"Double Original Size", MediaSizeBasis::Original, 2.0},
    {"Half Original Size", MediaSizeBasis::Original, 0.5},
    {"1/4 of Screen Size", MediaSizeBasis::Screen, 0.25},
    {"1/2 of Screen Size", MediaSizeBasis::Screen, 0.5},
    {"3/4 of Screen Size", MediaSizeBasis::Screen, 0.75},
    {"Full Screen Size", MediaSizeBasis::FullScreen, 1.0},
}};

const MediaSizeRules kVideoSizeRules = {{
    {"Original Size", MediaSizeBasis::Original, 1.0},
    {"Double Original Size", MediaSizeBasis::Original, 2.0},
    {"Half Original Size", MediaSizeBasis::Original, 0.5},
    {"1/16 of Screen Size", MediaSizeBasis::Screen, 0.0625},
    {"1/4 of Screen Size", MediaSizeBasis::Screen, 0.25},
    {"1/2 of Screen Size", MediaSizeBasis::Screen, 0.5},
    {"Full Screen Size", MediaSizeBasis::FullScreen, 1.0},
}};

const MediaSizeRule* FindSizeRule(const MediaSizeRules& rules, int value) {
  if (value < 0 || value >= int(rules.size()))
    return nullptr;
  return &rules[size_t(value)];
}

// The factor scales each side and the fraction is dropped: half of 321 by 241 is 160 by 120.
Size ApplySizeRule(const MediaSizeRule& rule, Size original, Size window) {
  switch (rule.Basis) {
    case MediaSizeBasis::Original:
      return {int(original.Width * rule.Factor), int(original.Height * rule.Factor)};
    case MediaSizeBasis::Screen:
      return {int(window.Width * rule.Factor), int(window.Height * rule.Factor)};
    case MediaSizeBasis::FullScreen:
      break;
  }
  return window;
}

Point PlaceMediaWindow(Size window, Size box, bool randomPlace, RandomSource& random) {
  if (randomPlace) {
    const int top = random.Random(window.Height - box.Height);
    const int left = random.Random(window.Width - box.Width);
    return {left, top};
  }
  // Centred, with halves going to the even number: a window 801 wide and a box of 640 give 80.5,
  // hence 80. A box larger than the window gets a negative offset.
  return {int(RoundHalfEven((window.Width - box.Width) / 2.0)),
          int(RoundHalfEven((window.Height - box.Height) / 2.0))};
}

}  // namespace lumavant
