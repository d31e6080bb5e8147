#pragma once
// The scanline rasteriser behind every shape: edges with a fill style on each side go in, and
// come out as anti-aliased (or, at low quality, aliased) spans on a colour target or on the
// coverage buffer of a mask, optionally through the coverage of an enclosing mask. The plugin's
// lower qualities are drawn by rounding each pixel's covered area to as many steps as they take
// samples, which keeps the cost of every quality the same.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "components/Bitmap.h"
#include "components/swf/render/Paint.h"

namespace lumavant::swf::core {

// A rectangle of target pixels, right and bottom excluded.
struct PixelRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  void Add(const PixelRect& r) {
    if (r.Empty()) {
      return;
    }
    if (Empty()) {
      *this = r;
      return;
    }
    Left = std::min(Left, r.Left);
    Top = std::min(Top, r.Top);
    Right = std::max(Right, r.Right);
    Bottom = std::max(Bottom, r.Bottom);
  }
};

struct Surface {
  Bitmap* Target = nullptr;          // the colour target, or
  std::uint8_t* Coverage = nullptr;  // a mask being drawn (Width * Height bytes)
  int Width = 0, Height = 0;
  const std::uint8_t* Mask = nullptr;  // everything drawn is limited to this coverage
  bool Aliased = false;                // a pixel is in when its centre is
  int CoverageSteps = 0;  // coverage rounded to this many steps (1 to 16 samples); 0: exact
  int ClipLeft = 0, ClipTop = 0, ClipRight = 0, ClipBottom = 0;  // nothing is drawn outside
  PixelRect* Drawn = nullptr;  // when set, grows to hold every pixel drawn
  // When set, only the pixels within these rectangles change: the edges are clipped as without
  // them, so that a frame drawn again in parts gives there the pixels of the whole drawing.
  const std::vector<PixelRect>* Parts = nullptr;

  // Calls f with each rectangle whose pixels may change: the clip, or the clip within each part.
  template <class F>
  void ForEachWindow(F&& f) const {
    const PixelRect clip{ClipLeft, ClipTop, ClipRight, ClipBottom};
    if (!Parts) {
      if (!clip.Empty()) {
        f(clip);
      }
      return;
    }
    for (const PixelRect& part : *Parts) {
      const PixelRect w{std::max(clip.Left, part.Left), std::max(clip.Top, part.Top),
                        std::min(clip.Right, part.Right), std::min(clip.Bottom, part.Bottom)};
      if (!w.Empty()) {
        f(w);
      }
    }
  }
};

class ShapeRaster {
 public:
  ShapeRaster();
  ~ShapeRaster();
  ShapeRaster(const ShapeRaster&) = delete;
  ShapeRaster& operator=(const ShapeRaster&) = delete;

  // onlyStyle: the one style every edge added has on one of its sides (the other side has
  // none), which lets a plainer, quicker rasteriser take them; -1 when edges have any styles.
  void Begin(const Surface& surface, bool nonZero, int onlyStyle = -1);
  // The 0-based styles on the left and right of the edges that follow; -1 for none.
  void Styles(int left, int right);
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  // Draws what was added with paints[style]; on a coverage surface every style is full.
  void Render(const std::vector<Paint>& paints);

 private:
  void RenderSampled(const std::vector<Paint>& paints);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The surface with its clip narrowed to the box that a rectangle covers on the target.
Surface ClippedToBox(const Surface& surface, const TwipRect& r, const Matrix& m);

}  // namespace lumavant::swf::core
