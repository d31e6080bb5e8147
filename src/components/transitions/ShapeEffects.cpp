// Reveals clipped to a shape that grows: "Curved", "Circular", "Reveal diagonal", "Diagonal
// sweep" and "Starburst". Each says which parts of a row are uncovered at a progress; the common
// RevealBySpans paints only what a step adds.

#include <cmath>
#include <numbers>

#include "components/transitions/EffectHelpers.h"

namespace lumavant::effects {
namespace {

constexpr double kPi = std::numbers::pi;

// A double position turned into a pixel bound, kept within the row even for huge values.
int Bound(double x, int width) {
  if (!(x > -1.0)) {
    return -1;
  }
  if (x > width + 1.0) {
    return width + 1;
  }
  return int(std::ceil(x));
}

bool IsRight(Corner c) {
  return c == Corner::TopRight || c == Corner::BottomRight;
}
bool IsBottom(Corner c) {
  return c == Corner::BottomLeft || c == Corner::BottomRight;
}

// Adds [0, end) measured from the left edge, or from the right edge when `right`.
void AddFromSide(bool right, int end, int width, SpanList& list) {
  if (right) {
    list.Add(width - end, width, width);
  } else {
    list.Add(0, end, width);
  }
}

}  // namespace

// The front bulges: it is behind at the middle of the edge and ahead at its ends.
void CurvedReveal(const EffectParams& params, const EffectPictures& pictures, FrameView out,
                  ProgressStep step, RowRange rows) {
  const int w = out.Width;
  const int h = out.Height;
  const bool across = params.X != Sweep::Full;
  const bool fromEnd = (across ? params.X : params.Y) == Sweep::FromEnd;
  RevealBySpans(pictures, out, step, rows, [&](int y, int progress, SpanList& list) {
    const double p = progress / 100.0;
    if (across) {
      const double bulge = w / 4.0;
      const double front = p * (w + bulge) - bulge * std::sin(kPi * (y + 0.5) / h);
      AddFromSide(fromEnd, Bound(front - 0.5, w), w, list);
      return;
    }
    const double bulge = h / 4.0;
    const double depth = (fromEnd ? h - y : y + 1) - 0.5;
    const double k = (p * (h + bulge) - depth) / bulge;  // sin(...) below k is uncovered
    if (k >= 1.0) {
      list.Add(0, w, w);
    } else if (k > 0.0) {
      const double u = std::asin(k) / kPi * w;
      list.Add(0, Bound(u - 0.5, w), w);
      list.Add(Bound(w - u - 0.5, w), w, w);
    }
  });
}

// A quarter circle grows from a corner until it covers the far corner.
void CornerCurve(const EffectParams& params, const EffectPictures& pictures, FrameView out,
                 ProgressStep step, RowRange rows) {
  const int w = out.Width;
  const int h = out.Height;
  const double reach = std::hypot(w, h) + 1.0;
  RevealBySpans(pictures, out, step, rows, [&](int y, int progress, SpanList& list) {
    const double r = reach * progress / 100.0;
    const double dy = IsBottom(params.From) ? h - y - 0.5 : y + 0.5;
    if (dy < r) {
      AddFromSide(IsRight(params.From), Bound(std::sqrt(r * r - dy * dy) - 0.5, w), w, list);
    }
  });
}

// A circle grows from the centre (Reveal), or the old picture stays inside one that shrinks to
// the centre (Uncover).
void Circle(const EffectParams& params, const EffectPictures& pictures, FrameView out,
            ProgressStep step, RowRange rows) {
  const int w = out.Width;
  const int h = out.Height;
  const double reach = std::hypot(w, h) / 2.0 + 1.0;
  const bool inwards = params.How == Draw::Uncover;
  RevealBySpans(pictures, out, step, rows, [&](int y, int progress, SpanList& list) {
    const double r = reach * (inwards ? 100 - progress : progress) / 100.0;
    const double dy = y + 0.5 - h / 2.0;
    int begin = 0;
    int end = 0;
    if (std::abs(dy) < r) {
      const double dx = std::sqrt(r * r - dy * dy);
      begin = Bound(w / 2.0 - dx - 0.5, w);
      end = Bound(w / 2.0 + dx - 0.5, w);
    }
    if (!inwards) {
      list.Add(begin, end, w);
    } else if (begin < end) {
      list.Add(0, begin, w);
      list.Add(end, w, w);
    } else {
      list.Add(0, w, w);
    }
  });
}

// A straight edge at 45 degrees of the frame's shape moves from a corner to the opposite one.
void Diagonal(const EffectParams& params, const EffectPictures& pictures, FrameView out,
              ProgressStep step, RowRange rows) {
  const int w = out.Width;
  const int h = out.Height;
  RevealBySpans(pictures, out, step, rows, [&](int y, int progress, SpanList& list) {
    const double v = (IsBottom(params.From) ? h - y - 0.5 : y + 0.5) / h;
    const double reach = w * (2.0 * progress / 100.0 - v);
    AddFromSide(IsRight(params.From), Bound(reach - 0.5, w), w, list);
  });
}

// Two hands, one at the top left corner and one at the bottom right, turn in the same sense until
// both lie on the diagonal between them; each sweeps the triangle on its side of it. Angles are
// taken in the frame's own proportions, so the hands meet on the diagonal at the end.
void DiagonalSweep(const EffectParams& params, const EffectPictures& pictures, FrameView out,
                   ProgressStep step, RowRange rows) {
  const int w = out.Width;
  const int h = out.Height;
  RevealBySpans(pictures, out, step, rows, [&](int y, int progress, SpanList& list) {
    if (progress >= 100) {
      list.Add(0, w, w);
      return;
    }
    const double t = std::tan(kPi / 4 * progress / 100.0);
    const double v = (y + 0.5) / h;
    if (params.Clockwise) {
      // Starting along the top edge and along the bottom edge.
      if (t > 0.0) {
        list.Add(Bound(w * v / t - 0.5, w), w, w);
        list.Add(0, Bound(w * (1.0 - (1.0 - v) / t) - 0.5, w), w);
      }
      return;
    }
    // Starting along the left edge and along the right edge.
    list.Add(0, Bound(w * v * t - 0.5, w), w);
    list.Add(Bound(w * (1.0 - (1.0 - v) * t) - 0.5, w), w, w);
  });
}

// Eight wedges open clockwise about the centre.
void Starburst(const EffectParams&, const EffectPictures& pictures, FrameView out,
               ProgressStep step, RowRange rows) {
  constexpr int kWedges = 8;
  const int w = out.Width;
  const int h = out.Height;
  const double cx = w / 2.0;
  const double cy = h / 2.0;
  RevealBySpans(pictures, out, step, rows, [&](int y, int progress, SpanList& list) {
    const double dy = y + 0.5 - cy;
    if (progress >= 100 || dy == 0.0) {
      list.Add(0, w, w);
      return;
    }
    // Along a row below the centre the angle falls from pi to 0 as x grows, above it it rises
    // from pi to 2 pi; x at an angle a is cx + dy cot(a).
    const double low = dy > 0 ? 0.0 : kPi;
    const double high = low + kPi;
    auto xAt = [&](double a) {
      const double s = std::sin(a);
      if (std::abs(s) < 1e-12) {
        return std::cos(a) > 0 ? 1e9 : -1e9;  // the row's far end on the side cos points to
      }
      return cx + dy * std::cos(a) / s - 0.5;
    };
    const double wedge = 2 * kPi / kWedges;
    for (int k = 0; k < kWedges; ++k) {
      const double a = std::max(k * wedge, low);
      const double b = std::min(k * wedge + wedge * progress / 100.0, high);
      if (a >= b) {
        continue;
      }
      const double xa = xAt(a);
      const double xb = xAt(b);
      list.Add(Bound(std::min(xa, xb), w), Bound(std::max(xa, xb), w), w);
    }
  });
}

}  // namespace lumavant::effects
