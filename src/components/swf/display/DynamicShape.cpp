/*
 * Turns a script's drawing calls into shape groups. The pen, the start of the current outline and
 * the indices of the open fill and stroke groups carry over from call to call, and AddEdge writes
 * an edge to whichever of the two groups is open. Groups are appended in call order, so later ones
 * lie on top. Each applied command ends with a new revision stamp.
 */
#include "components/swf/display/DynamicShape.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace lumavant::swf::core {
namespace {

Color ColorOf(std::uint32_t rgb, double alphaPercent) {
  // An alpha that is not finite counts as opaque; otherwise 0 to 100 percent maps to 0 to 255, so
  // 40 gives 102.
  const double alpha = std::isfinite(alphaPercent) ? std::clamp(alphaPercent, 0.0, 100.0) : 100;
  return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb),
          std::uint8_t(std::lround(alpha * 2.55))};
}

// Coordinates from a script, in twips, kept within what the rasteriser handles.
double Twips(double pixels) {
  return std::isfinite(pixels) ? std::clamp(pixels, -1e6, 1e6) * 20 : 0;
}

// One counter serves all drawings and is raised before it is returned, so stamps start at 1 and 0
// stays with a drawing that has had no command.
std::uint64_t NextRevision() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

void DynamicShape::Apply(const avm1::DrawCommand& command) {
  ApplyCommand(command);
  // Stamped after the command, because Clear replaces the whole object and would reset the stamp
  // to 0.
  revision_ = NextRevision();
}

void DynamicShape::ApplyCommand(const avm1::DrawCommand& command) {
  using Kind = avm1::DrawCommand::Kind;
  switch (command.kind) {
    case Kind::Clear:
      *this = DynamicShape();
      break;
    case Kind::LineStyle:
      if (std::isnan(command.thickness)) {
        strokeGroup_ = -1;
        break;
      }
      line_ = LineStyle();
      line_.Width = std::clamp(command.thickness, 0.0, 255.0) * 20;
      line_.Paint = ColorOf(command.rgb, command.alpha);
      StartStroke();
      break;
    case Kind::BeginFill: {
      // The old outline must be closed into its own group before fillGroup_ moves to the new one.
      CloseFill();
      ShapeGroup group;
      FillStyle fill;
      fill.Solid = ColorOf(command.rgb, command.alpha);
      group.Fills.push_back(fill);
      Groups.push_back(std::move(group));
      fillGroup_ = int(Groups.size()) - 1;
      startX_ = penX_;
      startY_ = penY_;
      if (strokeGroup_ >= 0) {
        StartStroke();  // the lines drawn from here lie above the fill
      }
      break;
    }
    case Kind::EndFill:
      CloseFill();
      break;
    case Kind::MoveTo:
      // Closing comes first, while the pen still stands at the old outline's end.
      CloseOutline();
      penX_ = startX_ = Twips(command.x);
      penY_ = startY_ = Twips(command.y);
      break;
    case Kind::LineTo:
      AddEdge(0, 0, Twips(command.x), Twips(command.y), false);
      break;
    case Kind::CurveTo:
      AddEdge(Twips(command.controlX), Twips(command.controlY), Twips(command.x), Twips(command.y),
              true);
      break;
  }
}

void DynamicShape::StartStroke() {
  ShapeGroup group;
  group.Lines.push_back(line_);
  Groups.push_back(std::move(group));
  strokeGroup_ = int(Groups.size()) - 1;
}

// A fill's outline is always closed; the closing edge is the fill's, not a drawn line.
void DynamicShape::CloseOutline() {
  if (fillGroup_ >= 0 && (penX_ != startX_ || penY_ != startY_)) {
    const int stroke = strokeGroup_;
    // With the stroke group switched off, AddEdge puts the closing edge in the fill group alone.
    strokeGroup_ = -1;
    AddEdge(0, 0, startX_, startY_, false);
    strokeGroup_ = stroke;
  }
}

void DynamicShape::CloseFill() {
  CloseOutline();
  fillGroup_ = -1;
}

void DynamicShape::AddEdge(double cx, double cy, double x, double y, bool curve) {
  if (edges_ >= kMaxEdges) {
    return;
  }
  ShapeEdge edge;
  edge.X0 = penX_;
  edge.Y0 = penY_;
  edge.Cx = cx;
  edge.Cy = cy;
  edge.X1 = x;
  edge.Y1 = y;
  edge.Curve = curve;
  // While both are open, the edge is stored twice: with Fill1 set in the fill group, then with
  // Line set and no fill in the stroke group.
  if (fillGroup_ >= 0) {
    edge.Fill1 = 1;
    Groups[std::size_t(fillGroup_)].Edges.push_back(edge);
    ++edges_;
  }
  if (strokeGroup_ >= 0) {
    edge.Fill1 = 0;
    edge.Line = 1;
    Groups[std::size_t(strokeGroup_)].Edges.push_back(edge);
    ++edges_;
  }
  penX_ = x;
  penY_ = y;
}

bool DynamicShape::Bounds(TwipRect& bounds) const {
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const ShapeGroup& group : Groups) {
    // A line reaches half its width to either side: 40 twips wide from (0,0) to (200,0), it gives
    // x from -20 to 220 and y from -20 to 20.
    const double pad = group.Lines.empty() ? 0 : group.Lines[0].Width / 2;
    for (const ShapeEdge& e : group.Edges) {
      for (int i = 0; i < (e.Curve ? 3 : 2); ++i) {
        const double x = i == 0 ? e.X0 : i == 1 ? e.X1 : e.Cx;
        const double y = i == 0 ? e.Y0 : i == 1 ? e.Y1 : e.Cy;
        x0 = std::min(x0, x - pad);
        y0 = std::min(y0, y - pad);
        x1 = std::max(x1, x + pad);
        y1 = std::max(y1, y + pad);
      }
    }
  }
  if (x0 > x1) {
    return false;
  }
  bounds = {std::int32_t(std::floor(x0)), std::int32_t(std::ceil(x1)), std::int32_t(std::floor(y0)),
            std::int32_t(std::ceil(y1))};
  return true;
}

}  // namespace lumavant::swf::core
