#pragma once
// The size rules of the Flash panel and the video window (values 0 to 6), with the names the
// options dialog lists for them, and the place both take in the show window. The two tables
// differ in rows 3 to 5 (Flash: 1/4, 1/2, 3/4 of the screen; video: 1/16, 1/4, 1/2).

#include <array>
#include <optional>

#include "components/Geometry.h"
#include "show/ShowPlatform.h"

namespace lumavant {

enum class MediaSizeBasis {
  Original,    // the movie's or video's own size times the factor
  Screen,      // the show window's size times the factor
  FullScreen,  // aligned to the whole client area
};

struct MediaSizeRule {
  const char* Name;
  MediaSizeBasis Basis;
  double Factor;
};

using MediaSizeRules = std::array<MediaSizeRule, 7>;

extern const MediaSizeRules kFlashSizeRules;
extern const MediaSizeRules kVideoSizeRules;

// The rule for a stored value; nothing for values outside 0 to 6, which leave the size as it is.
const MediaSizeRule* FindSizeRule(const MediaSizeRules& rules, int value);

// trunc(side x factor) on each side, from the original or the window size by the rule's basis.
// A full-screen rule gives the window's size.
Size ApplySizeRule(const MediaSizeRule& rule, Size original, Size window);

// The top-left corner: centred with halves rounded to even, or at random with the top drawn
// first from Random(H - h) and then the left from Random(W - w); a range below 1 gives 0.
Point PlaceMediaWindow(Size window, Size box, bool randomPlace, RandomSource& random);

}  // namespace lumavant
