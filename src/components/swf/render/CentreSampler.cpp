#include "components/swf/render/CentreSampler.h"

#include <algorithm>
#include <cmath>

namespace lumavant::swf::core {
namespace {

// The first row whose centre is at or below y.
int RowAtOrBelow(double y) {
  return int(std::clamp(std::ceil(y - 0.5), -1e6, 1e6));
}

}  // namespace

void CentreSampler::Reset(bool nonZero) {
  edges_.clear();
  nonZero_ = nonZero;
  minX_ = 1e300;
  maxX_ = -1e300;
}

void CentreSampler::AddEdge(double x0, double y0, double x1, double y1, int left, int right) {
  if (y0 == y1 || left == right || !std::isfinite(x0 + y0 + x1 + y1)) {
    return;  // a level edge crosses no centre line
  }
  Edge e{x0, y0, x1, y1, 1, left, right, 0, 0};
  if (y0 > y1) {
    e = {x1, y1, x0, y0, -1, left, right, 0, 0};
  }
  e.FirstRow = RowAtOrBelow(e.Y0);
  e.EndRow = RowAtOrBelow(e.Y1);
  minX_ = std::min({minX_, x0, x1});
  maxX_ = std::max({maxX_, x0, x1});
  edges_.push_back(e);
}

void CentreSampler::Bounds(int& left, int& top, int& right, int& bottom) const {
  int firstRow = bottom, endRow = top;
  for (const Edge& e : edges_) {
    firstRow = std::min(firstRow, e.FirstRow);
    endRow = std::max(endRow, e.EndRow);
  }
  top = std::max(top, firstRow);
  bottom = std::min(bottom, endRow);
  if (!edges_.empty()) {
    left = std::max(left, RowAtOrBelow(minX_));
    right = std::min(right, RowAtOrBelow(maxX_) + 1);
  }
}

// The spans of one row: the edges' crossings with the centre line, left to right, change the
// winding of the styles on their two sides; between two crossings every style whose winding
// says "in" takes the pixels whose centres lie there.
void CentreSampler::Row(int y, int left, int right, std::vector<SampledSpan>& spans) {
  const double cy = y + 0.5;
  crossings_.clear();
  for (const Edge* e : active_) {
    const double t = (cy - e->Y0) / (e->Y1 - e->Y0);
    crossings_.push_back({e->X0 + (e->X1 - e->X0) * t, e});
  }
  std::sort(crossings_.begin(), crossings_.end(),
            [](const Crossing& a, const Crossing& b) { return a.X < b.X; });
  inside_.clear();
  const auto in = [this](int winding) { return nonZero_ ? winding != 0 : (winding & 1) != 0; };
  const auto turn = [&](int style, int by) {
    if (style < 0) {
      return;
    }
    if (std::size_t(style) >= winding_.size()) {
      winding_.resize(std::size_t(style) + 1, 0);
    }
    const bool was = in(winding_[std::size_t(style)]);
    winding_[std::size_t(style)] += by;
    const bool now = in(winding_[std::size_t(style)]);
    if (was != now) {
      const auto at = std::lower_bound(inside_.begin(), inside_.end(), style);
      now ? void(inside_.insert(at, style)) : void(inside_.erase(at));
    }
  };
  for (std::size_t i = 0; i < crossings_.size(); ++i) {
    const Crossing& c = crossings_[i];
    turn(c.E->Left, c.E->Direction);
    turn(c.E->Right, -c.E->Direction);
    if (inside_.empty() || i + 1 == crossings_.size()) {
      continue;
    }
    // Pixels whose centres lie in [c.X, next.X).
    const int x0 = std::max(left, RowAtOrBelow(c.X));
    const int x1 = std::min(right, RowAtOrBelow(crossings_[i + 1].X));
    if (x0 >= x1) {
      continue;
    }
    for (int style : inside_) {
      if (!spans.empty() && spans.back().Style == style && spans.back().X1 == x0 &&
          inside_.size() == 1) {
        spans.back().X1 = x1;  // the same single style goes on
      } else {
        spans.push_back({x0, x1, style});
      }
    }
  }
  for (const Crossing& c : crossings_) {
    if (c.E->Left >= 0) {
      winding_[std::size_t(c.E->Left)] = 0;
    }
    if (c.E->Right >= 0) {
      winding_[std::size_t(c.E->Right)] = 0;
    }
  }
}

}  // namespace lumavant::swf::core
