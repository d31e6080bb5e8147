#include "components/swf/render/Stroker.h"

#include <algorithm>
#include <cmath>

namespace lumavant::swf::core {
namespace {

constexpr double kPi = 3.14159265358979323846;

class PolygonOut {
 public:
  explicit PolygonOut(const PolygonSink& sink) : sink_(sink) {}

  // Emits the polygon wound counter-clockwise (in y-down pixels, positive signed area).
  void Emit(std::vector<PointD>& polygon) {
    double area = 0;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
      const PointD& a = polygon[i];
      const PointD& b = polygon[(i + 1) % n];
      area += a.X * b.Y - b.X * a.Y;
    }
    if (area < 0) {
      std::reverse(polygon.begin(), polygon.end());
    }
    if (area != 0) {
      sink_(polygon);
    }
  }

  void Circle(PointD c, double r) {
    const int steps = std::clamp(int(std::ceil(r * 1.5)) + 8, 8, 64);
    std::vector<PointD> polygon(std::size_t(steps), PointD{});
    for (int i = 0; i < steps; ++i) {
      const double a = 2 * kPi * i / steps;
      polygon[std::size_t(i)] = {c.X + r * std::cos(a), c.Y + r * std::sin(a)};
    }
    Emit(polygon);
  }

 private:
  const PolygonSink& sink_;
};

PointD Normal(PointD a, PointD b, double halfWidth) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double length = std::hypot(dx, dy);
  return {-dy / length * halfWidth, dx / length * halfWidth};
}

void Segment(PolygonOut& out, PointD a, PointD b, const StrokeShape& shape, bool squareStart,
             bool squareEnd) {
  const PointD n = Normal(a, b, shape.HalfWidth);
  const PointD along{n.Y, -n.X};  // half a width along the segment, from a towards b
  if (squareStart) {
    a = {a.X - along.X, a.Y - along.Y};
  }
  if (squareEnd) {
    b = {b.X + along.X, b.Y + along.Y};
  }
  std::vector<PointD> quad = {{a.X + n.X, a.Y + n.Y},
                              {b.X + n.X, b.Y + n.Y},
                              {b.X - n.X, b.Y - n.Y},
                              {a.X - n.X, a.Y - n.Y}};
  out.Emit(quad);
}

// The join at b between segments a-b and b-c.
void JoinAt(PolygonOut& out, PointD a, PointD b, PointD c, const StrokeShape& shape) {
  const PointD n1 = Normal(a, b, shape.HalfWidth);
  const PointD n2 = Normal(b, c, shape.HalfWidth);
  const double cross = (b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X);
  const double dot = n1.X * n2.X + n1.Y * n2.Y;
  const double cosTurn = dot / (shape.HalfWidth * shape.HalfWidth);
  if (cosTurn > 0.9999) {
    return;  // straight on: the segments meet without a gap
  }
  // The outer side is the one the path turns away from.
  const double side = cross > 0 ? -1 : 1;
  const PointD p1{b.X + side * n1.X, b.Y + side * n1.Y};
  const PointD p2{b.X + side * n2.X, b.Y + side * n2.Y};
  if (shape.JoinStyle == Join::Round && cosTurn < 0.98) {
    out.Circle(b, shape.HalfWidth);
    return;
  }
  if (shape.JoinStyle == Join::Miter) {
    const double halfAngleCos = std::sqrt(std::max(0.0, (1 + cosTurn) / 2));
    if (halfAngleCos > 1e-6 && 1 / halfAngleCos <= shape.MiterLimit) {
      const PointD mid{(n1.X + n2.X) / 2, (n1.Y + n2.Y) / 2};
      const double midLength = std::hypot(mid.X, mid.Y);
      const double reach = shape.HalfWidth / halfAngleCos;
      const PointD tip{b.X + side * mid.X / midLength * reach,
                       b.Y + side * mid.Y / midLength * reach};
      std::vector<PointD> miter = {b, p1, tip, p2};
      out.Emit(miter);
      return;
    }
  }
  std::vector<PointD> bevel = {b, p1, p2};
  out.Emit(bevel);
}

// Turns sharper than this go through the segment-and-join polygons.
constexpr double kGentleTurnCos = 0.7071;  // 45 degrees

// A run of gentle turns (a flattened curve) as one outline: its two sides offset by half the
// width at every point. Segment quadrilaterals overlap on the inside of a bend, and a non-zero
// fill of them counts an edge pixel's share once for each, painting it full; the outline covers
// every pixel once, so the edges keep their shades. False where a turn is too sharp for it (or
// so tight that the inner side would fold over itself).
bool StrokeOutline(std::vector<PointD> points, bool closed, const StrokeShape& shape,
                   const PolygonSink& sink) {
  const std::size_t n = points.size();
  const double hw = shape.HalfWidth;
  const std::size_t segments = closed ? n : n - 1;
  if (n < 2 || (closed && n < 3)) {
    return false;
  }
  std::vector<PointD> normal(segments);
  std::vector<double> length(segments);
  for (std::size_t i = 0; i < segments; ++i) {
    const PointD a = points[i], b = points[(i + 1) % n];
    length[i] = std::hypot(b.X - a.X, b.Y - a.Y);
    normal[i] = {-(b.Y - a.Y) / length[i], (b.X - a.X) / length[i]};
  }
  if (!closed) {
    // Square caps reach half the width beyond the ends.
    const double start = shape.StartCap == Cap::Square ? hw : 0;
    const double end = shape.EndCap == Cap::Square ? hw : 0;
    points.front() = {points.front().X - normal.front().Y * start,
                      points.front().Y + normal.front().X * start};
    points.back() = {points.back().X + normal.back().Y * end,
                     points.back().Y - normal.back().X * end};
  }
  std::vector<PointD> left(n), right(n);
  for (std::size_t i = 0; i < n; ++i) {
    PointD offset;
    if (!closed && (i == 0 || i == n - 1)) {
      const PointD m = normal[i == 0 ? 0 : segments - 1];
      offset = {m.X * hw, m.Y * hw};
    } else {
      const std::size_t before = (i + segments - 1) % segments, after = i % segments;
      const PointD a = normal[before], b = normal[after];
      const double c = a.X * b.X + a.Y * b.Y;
      if (c < kGentleTurnCos ||
          hw * std::sqrt((1 - c) / (1 + c)) > 0.5 * std::min(length[before], length[after])) {
        return false;
      }
      const PointD m{a.X + b.X, a.Y + b.Y};
      const double scale = hw / (m.X * a.X + m.Y * a.Y) * std::hypot(m.X, m.Y);
      const double ml = std::hypot(m.X, m.Y);
      offset = {m.X / ml * scale, m.Y / ml * scale};
    }
    left[i] = {points[i].X + offset.X, points[i].Y + offset.Y};
    right[i] = {points[i].X - offset.X, points[i].Y - offset.Y};
  }
  // One side forward and the other back; a closed run returns to each side's start, and the
  // two crossings between the sides at the start cancel.
  std::vector<PointD> polygon(left);
  if (closed) {
    polygon.push_back(left[0]);
    polygon.push_back(right[0]);
  }
  polygon.insert(polygon.end(), right.rbegin(), right.rend());
  sink(polygon);
  return true;
}

}  // namespace

void StrokePolyline(const std::vector<PointD>& input, bool closed, const StrokeShape& shape,
                    const PolygonSink& sink) {
  std::vector<PointD> points;
  points.reserve(input.size());
  for (const PointD& p : input) {
    if (points.empty() || std::hypot(p.X - points.back().X, p.Y - points.back().Y) > 1e-9) {
      points.push_back(p);
    }
  }
  if (closed && points.size() > 2 &&
      std::hypot(points.front().X - points.back().X, points.front().Y - points.back().Y) <= 1e-9) {
    points.pop_back();
  }
  PolygonOut out(sink);
  if (points.size() == 1) {
    // A dot: a round cap draws it as a circle, a square cap as a square.
    if (!closed && shape.StartCap == Cap::Round) {
      out.Circle(points[0], shape.HalfWidth);
    } else if (!closed && shape.StartCap == Cap::Square) {
      const double h = shape.HalfWidth;
      const PointD p = points[0];
      std::vector<PointD> square = {
          {p.X - h, p.Y - h}, {p.X + h, p.Y - h}, {p.X + h, p.Y + h}, {p.X - h, p.Y + h}};
      out.Emit(square);
    }
    return;
  }
  if (points.empty()) {
    return;
  }
  const std::size_t n = points.size();
  const std::size_t segments = closed ? n : n - 1;
  if (StrokeOutline(points, closed, shape, sink)) {
    if (!closed && shape.StartCap == Cap::Round) {
      out.Circle(points.front(), shape.HalfWidth);
    }
    if (!closed && shape.EndCap == Cap::Round) {
      out.Circle(points.back(), shape.HalfWidth);
    }
    return;
  }
  for (std::size_t i = 0; i < segments; ++i) {
    const bool first = !closed && i == 0;
    const bool last = !closed && i == segments - 1;
    Segment(out, points[i], points[(i + 1) % n], shape, first && shape.StartCap == Cap::Square,
            last && shape.EndCap == Cap::Square);
  }
  for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    JoinAt(out, points[(i + n - 1) % n], points[i], points[(i + 1) % n], shape);
  }
  if (!closed) {
    if (shape.StartCap == Cap::Round) {
      out.Circle(points.front(), shape.HalfWidth);
    }
    if (shape.EndCap == Cap::Round) {
      out.Circle(points.back(), shape.HalfWidth);
    }
  }
}

}  // namespace lumavant::swf::core
