#pragma once
// Where a placed character lies: its box under a matrix, and whether a point falls on its
// filled areas. Used by scripts (getBounds, hitTest, _width) and by the mouse (buttons).

#include "components/swf/display/Timeline.h"

namespace lumavant::swf::core {

// A box in twips that grows by the points added to it.
struct Box {
  double XMin = 1e300, YMin = 1e300, XMax = -1e300, YMax = -1e300;
  bool Empty() const { return XMin > XMax; }
  void Add(double x, double y);
  void Add(const TwipRect& rect, const Matrix& m);  // the rectangle's corners under m
};

// Grows box by the edges' end and control points under m (a curve lies within its points).
void AddEdges(const std::vector<ShapeEdge>& edges, const Matrix& m, Box& box);

// Grows box by the object's character (and for sprites what they hold) under m, which maps the
// object's own space to the box's.
void AddObjectBounds(const DisplayObject& object, const Dictionary& dictionary, const Matrix& m,
                     Box& box);

// Whether the point (in the space m maps to) lies on the object: on a shape's fills, within a
// text's box, on a button's hit area, on anything a sprite holds or draws.
bool ObjectContains(const DisplayObject& object, const Dictionary& dictionary, const Matrix& m,
                    double x, double y);

// The button's records that a state shows (hit: the area that takes the mouse).
bool CharacterContains(const Character& character, const DisplayObject* object,
                       const Dictionary& dictionary, const Matrix& m, double x, double y,
                       int nesting);

}  // namespace lumavant::swf::core
