#pragma once
// The shape a script draws into a clip with the drawing API: fills and lines in the order the
// calls came, kept as shape groups the renderer draws like any other shape.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "components/swf/avm1/DisplayHost.h"
#include "components/swf/characters/Characters.h"

namespace lumavant::swf::core {

struct DynamicShape {
  // A script that draws without end stops adding edges here.
  static constexpr std::size_t kMaxEdges = 1 << 18;

  std::vector<ShapeGroup> Groups;

  void Apply(const avm1::DrawCommand& command);
  // Stamps the drawing's content: every change takes a stamp never given before, and a copy
  // keeps its original's, so equal stamps mean equal drawings.
  std::uint64_t Revision() const { return revision_; }
  // The edges' box in twips, line widths included; false when nothing is drawn.
  bool Bounds(TwipRect& bounds) const;

 private:
  void ApplyCommand(const avm1::DrawCommand& command);
  void CloseOutline();
  void CloseFill();
  void AddEdge(double cx, double cy, double x, double y, bool curve);
  void StartStroke();

  double penX_ = 0, penY_ = 0, startX_ = 0, startY_ = 0;  // twips
  int fillGroup_ = -1;                                    // -1: not filling
  int strokeGroup_ = -1;                                  // -1: no line
  LineStyle line_;
  std::size_t edges_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace lumavant::swf::core
