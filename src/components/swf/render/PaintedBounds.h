#pragma once
// The box of target pixels that an object may paint, found from its geometry without drawing
// it: every point of its edges (curve control points too, which hold the curve), widened by its
// lines' reach and the anti-aliasing. It never misses a painted pixel, so that a frame redrawn
// only where objects changed shows what a frame drawn whole shows. Shape extents are worked out
// once per definition.

#include <map>

#include "components/swf/display/ClipGeometry.h"
#include "components/swf/display/Timeline.h"
#include "components/swf/render/Raster.h"

namespace lumavant::swf::core {

// An object drawn on a layer of its own before it joins what is beneath: one with a blend mode
// or a filter that draws something. The bitmap cache draws as the vector form does.
bool DrawnOnLayer(const DisplayObject& object);

class PaintedBounds {
 public:
  explicit PaintedBounds(const Dictionary& dictionary) : dictionary_(dictionary) {}

  // A new target: stageScale is its pixels per twip of the stage (lines that do not scale keep
  // the width the stage gives them).
  void SetStageScale(double stageScale) { stageScale_ = stageScale; }

  // Adds what the object itself paints under m (object space to target pixels): its shape,
  // text, button state or drawing, not the objects a sprite holds. False when the object is
  // drawn on a layer of its own (a blend mode or a filter), whose reach is not worked out here.
  bool AddOwn(const DisplayObject& object, const Matrix& m, PixelRect& box);

 private:
  // A definition's extent in its own twips, and the reach of its widest line.
  struct Extent {
    Box Points;
    double WidestLine = 0;  // twips; 0 without lines
    double MiterReach = 1;  // how far a join or cap may reach past half the width, in half widths
  };
  const Extent& ExtentOf(const Character& character);
  static void AddGroup(const ShapeGroup& group, Extent& extent);
  void AddExtent(const Extent& extent, const Matrix& m, PixelRect& box) const;
  void AddCharacter(const Character& character, const DisplayObject* object, const Matrix& m,
                    PixelRect& box, int nesting);

  const Dictionary& dictionary_;
  double stageScale_ = 1;
  std::map<const Character*, Extent> extents_;
};

}  // namespace lumavant::swf::core
