#pragma once
// Turns a polyline into the polygons that cover its stroke. A run of gentle turns (a flattened
// curve) becomes one outline, its two sides offset by half the width; other runs become a
// quadrilateral per segment and joins as small polygons of their own. Caps are polygons of their
// own. All polygons wind the same way, so a non-zero fill of their union draws the stroke once
// however they overlap.

#include <functional>
#include <vector>

#include "components/swf/characters/Characters.h"

namespace lumavant::swf::core {

struct PointD {
  double X = 0, Y = 0;
};

struct StrokeShape {
  double HalfWidth = 0.5;
  Cap StartCap = Cap::Round;
  Cap EndCap = Cap::Round;
  Join JoinStyle = Join::Round;
  double MiterLimit = 3;
};

using PolygonSink = std::function<void(const std::vector<PointD>&)>;

// points in pixels; closed joins the last point to the first without caps.
void StrokePolyline(const std::vector<PointD>& points, bool closed, const StrokeShape& shape,
                    const PolygonSink& sink);

}  // namespace lumavant::swf::core
