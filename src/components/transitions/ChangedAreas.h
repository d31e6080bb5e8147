#pragma once
// What a transition step changed on the screen: the frame is compared with a copy of what was
// last put on the screen, band by band, so the window sends only the changed parts instead of
// the whole frame each step (a full-screen frame is 8 MB at 1920 x 1080, and a slow display
// path drops steps that cannot be sent in time).

#include <vector>

#include "components/Bitmap.h"
#include "components/Geometry.h"
#include "components/transitions/Frame.h"

namespace lumavant {

class ChangedAreas {
 public:
  // Rows compared as one band: each band gives at most one rectangle.
  static constexpr int kBandRows = 32;

  // Takes frame as what the screen now shows.
  void Reset(const FrameView& frame);

  // The rectangles (at most one per band, from the first to the last changed column of its
  // changed rows) where frame differs from what the screen shows; the copy is brought up to
  // date with them. A frame of another size is all changed.
  std::vector<Rect> Update(const FrameView& frame);

 private:
  Bitmap shown_;
};

}  // namespace lumavant
