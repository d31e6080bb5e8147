#pragma once
// Pictures of large shapes that stay where they are while other things move: a shape of many
// edges drawn with the same matrix, colour transform and clip in two frames running is kept as
// the pixels it drew, and later frames lay those pixels over the target instead of
// rasterising it again, as the plugin's bitmap caching did. Laid over the target they give the
// pixels the shape draws there: exactly for a shape drawn in one pass, within a level where its
// lines blend over its fills. A picture the shape was not drawn
// with in the last frame is dropped, so the memory kept follows what is on the screen.

#include <cstdint>
#include <vector>

#include "components/Bitmap.h"
#include "components/swf/characters/Characters.h"
#include "components/swf/render/Raster.h"

namespace lumavant::swf::core {

// Everything a shape's pixels depend on besides the shape itself.
struct ShapeDrawing {
  const Shape* Definition = nullptr;
  Matrix Transform;
  ColorTransform Colors;
  PixelRect Clip;
  int CoverageSteps = 0;
  bool Aliased = false;
  bool SmoothBitmaps = true;
  int TargetWidth = 0, TargetHeight = 0;

  bool operator==(const ShapeDrawing& other) const;
};

class ShapeCache {
 public:
  // Shapes of fewer edges are drawn each time: rasterising them costs less than keeping them.
  static constexpr std::size_t kMinEdges = 2000;
  static constexpr std::size_t kMaxShapes = 8;

  static bool Worth(const Shape& shape);

  // A new frame: pictures not used in the last one are dropped; the pictures kept may hold up
  // to pixelBudget pixels.
  void BeginFrame(std::size_t pixelBudget);
  // The kept picture of this drawing, or null. keep is set when the drawing was also made in
  // the frame before and has no picture yet: it should be kept now (Keep).
  const Bitmap* Find(const ShapeDrawing& drawing, PixelRect& box, bool& keep);
  // Keeps the pixels of layer within box as the drawing's picture, if the budget allows.
  void Keep(const ShapeDrawing& drawing, const Bitmap& layer, const PixelRect& box);
  // Lays picture's pixels from (fromX, fromY) over target's box, as drawing the shape there
  // would.
  static void Lay(const Bitmap& picture, int fromX, int fromY, const PixelRect& box,
                  Bitmap& target);

 private:
  struct Entry {
    ShapeDrawing Drawing;
    PixelRect Box;
    Bitmap Picture;  // empty until kept
    std::uint64_t LastFrame = 0;
  };
  std::vector<Entry> entries_;
  std::uint64_t frame_ = 0;
  std::size_t budget_ = 0;
};

}  // namespace lumavant::swf::core
