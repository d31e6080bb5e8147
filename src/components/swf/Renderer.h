#pragma once
// Draws a timeline's display list into a bitmap: the stage fitted into the target (show all,
// centred), the bands outside it and the stage itself in the background colour, then every
// object in depth order with its masks.

#include "components/Bitmap.h"
#include "components/swf/Movie.h"
#include "components/swf/SwfPlayer.h"
#include "components/swf/Timeline.h"

namespace lumavant::swf {

// The twips-to-target-pixels matrix that shows the whole stage in a target of the given size.
Matrix ShowAllMatrix(const TwipRect& stage, int targetWidth, int targetHeight);

class Renderer {
 public:
  explicit Renderer(const Movie& movie) : movie_(movie) {}
  void Render(const Timeline& root, Color background, Bitmap& target, Quality quality);

 private:
  const Movie& movie_;
};

}  // namespace lumavant::swf
