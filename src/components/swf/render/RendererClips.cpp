// The parts of drawing a clip that scripts control: its scroll rectangle (scrollRect), the
// other clip whose shape limits it (setMask), the keyboard focus's rectangle, and a clip drawn
// into a script's bitmap (BitmapData.draw).

#include <algorithm>
#include <cmath>
#include <utility>

#include "components/swf/display/DynamicShape.h"
#include "components/swf/render/Compositor.h"
#include "components/swf/render/Renderer.h"

namespace lumavant::swf::core {
namespace {

// The object with the given id in the display list under `list`, and its matrix to pixels.
const DisplayObject* FindObject(const Timeline& list, std::uint32_t id, const Matrix& m,
                                Matrix& found, int nesting) {
  for (const auto& [key, object] : list.Objects()) {
    const Matrix om = m * object.Transform;
    if (object.Id == id) {
      found = om;
      return &object;
    }
    if (object.Child && nesting < kMaxNesting) {
      Matrix inner = object.ScrollRect ? om * Matrix{1,
                                                     0,
                                                     0,
                                                     1,
                                                     -double(object.ScrollRect->XMin),
                                                     -double(object.ScrollRect->YMin)}
                                       : om;
      if (const DisplayObject* hit = FindObject(*object.Child, id, inner, found, nesting + 1)) {
        return hit;
      }
    }
  }
  return nullptr;
}

}  // namespace

void Renderer::DrawObject(const DisplayObject& object, const Matrix& parent,
                          const ColorTransform& cx, const Surface& surface, int nesting) {
  if (DrawnOnLayer(object) && surface.Target) {
    DrawLayered(object, parent, cx, surface, nesting);
    return;
  }
  DrawCharacter(*object.Definition, &object, parent * object.Transform, cx * object.ColorXform,
                surface, nesting);
}

// A scroll rectangle shows the part (x, y, width, height) of the clip's space at its origin:
// its content moves by (-x, -y) and nothing shows outside (0, 0, width, height). In a mask's
// shape the content moves but is not cut, as the plugin draws masks.
void Renderer::DrawSprite(const DisplayObject& object, const Matrix& m, const ColorTransform& cx,
                          const Surface& surface, int nesting) {
  Matrix inner = m;
  Surface within = surface;
  if (object.ScrollRect) {
    const TwipRect& r = *object.ScrollRect;
    if (!surface.Coverage) {
      const TwipRect shown{0, std::int32_t(double(r.XMax) - r.XMin), 0,
                           std::int32_t(double(r.YMax) - r.YMin)};
      within = ClippedToBox(surface, shown, m);
      if (within.ClipLeft == within.ClipRight || within.ClipTop == within.ClipBottom) {
        return;
      }
    }
    inner = m * Matrix{1, 0, 0, 1, -double(r.XMin), -double(r.YMin)};
  }
  if (object.Drawing) {
    for (const ShapeGroup& group : object.Drawing->Groups) {
      DrawGroup(group, inner, cx, within, false);
    }
  }
  if (object.Pixels) {
    DrawScriptBitmap(object, inner, cx, within);
  }
  if (object.Child && nesting < kMaxNesting) {
    DrawList(*object.Child, inner, cx, within, nesting + 1);
  }
}

// The mask is drawn where it stands on the stage, with no colour, into a coverage buffer that
// then limits the object; its own limits (the masks it stands under) do not apply to it.
bool Renderer::DrawMaskedByScript(const DisplayObject& object, const Matrix& parent,
                                  const ColorTransform& cx, const Surface& surface, int nesting) {
  Matrix maskMatrix;
  const DisplayObject* mask =
      root_ ? FindObject(*root_, object.MaskId, rootMatrix_, maskMatrix, 0) : nullptr;
  if (!mask || !mask->Definition || mask == &object) {
    return false;
  }
  std::uint8_t* coverage = AcquireMask();
  if (!coverage) {
    return false;
  }
  PixelRect drawn;
  Surface maskSurface = surface;
  maskSurface.Target = nullptr;
  maskSurface.Coverage = coverage;
  maskSurface.Drawn = &drawn;
  DrawCharacter(*mask->Definition, mask, maskMatrix, ColorTransform{}, maskSurface, nesting + 1);
  Surface limited = surface;
  limited.ClipLeft = std::max(surface.ClipLeft, drawn.Left);
  limited.ClipTop = std::max(surface.ClipTop, drawn.Top);
  limited.ClipRight = std::min(surface.ClipRight, drawn.Right);
  limited.ClipBottom = std::min(surface.ClipBottom, drawn.Bottom);
  limited.Mask = coverage;
  if (limited.ClipLeft < limited.ClipRight && limited.ClipTop < limited.ClipBottom) {
    DrawObject(object, parent, cx, limited, nesting);
  }
  ReleaseMask(drawn);
  return true;
}

// A yellow frame three stage pixels wide just inside the focused object's box, over
// everything else.
void Renderer::DrawFocusRectangle(const Matrix& stageToPixels, const Surface& surface) {
  if (!focus_) {
    return;
  }
  const double x0 = focus_->XMin, x1 = focus_->XMax, y0 = focus_->YMin, y1 = focus_->YMax;
  const double w = std::min({3.0 * kTwipsPerPixel, (x1 - x0) / 2, (y1 - y0) / 2});
  const double strips[4][4] = {{x0, y0, x1, y0 + w},
                               {x0, y1 - w, x1, y1},
                               {x0, y0 + w, x0 + w, y1 - w},
                               {x1 - w, y0 + w, x1, y1 - w}};
  std::vector<ShapeEdge> edges;
  for (const auto& r : strips) {
    const double corners[4][2] = {{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}};
    const std::vector<ShapeEdge> strip = QuadEdges(corners);
    edges.insert(edges.end(), strip.begin(), strip.end());
  }
  FillEdges(edges, {Paint(Color{255, 255, 0, 255}, ColorTransform{})}, stageToPixels, surface,
            false);
}

void Renderer::DrawScriptBitmap(const DisplayObject& object, const Matrix& m,
                                const ColorTransform& cx, const Surface& surface) {
  const avm1::BitmapPixels& pixels = *object.Pixels;
  if (pixels.Disposed()) {
    return;
  }
  // Pictures of bitmaps that are gone are dropped as others are made.
  for (auto it = scriptPictures_.begin(); it != scriptPictures_.end();) {
    it = it->second.Source.expired() ? scriptPictures_.erase(it) : std::next(it);
  }
  ScriptPicture& kept = scriptPictures_[&pixels];
  if (kept.Source.lock() != object.Pixels || kept.Version != pixels.Version() ||
      kept.Picture.Empty()) {
    kept.Source = object.Pixels;
    kept.Version = pixels.Version();
    kept.Picture = Bitmap(pixels.Width(), pixels.Height());
    // Both keep premultiplied ARGB.
    kept.Picture.Pixels.assign(pixels.Raw().begin(), pixels.Raw().end());
  }
  const double w = double(pixels.Width()) * 20, h = double(pixels.Height()) * 20;
  FillStyle fill;
  fill.Kind = FillKind::Bitmap;
  fill.Transform = Matrix{20, 0, 0, 20, 0, 0};
  fill.Repeat = false;
  fill.Smooth = object.SmoothPixels && smoothBitmaps_;
  const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  const std::vector<ShapeEdge> edges = QuadEdges(corners);
  // No paint cache: the picture changes under the same address.
  std::vector<Paint> paints;
  paints.emplace_back(fill, m, cx, &kept.Picture, nullptr);
  FillEdges(edges, paints, m, surface, false);
}

// Scripts draw between frames: the frame's sizes, masks and layers are put aside and back, and
// shapes are drawn without the shape cache, whose pictures belong to the frame's target.
void Renderer::DrawInto(const DisplayObject* object, const Timeline* list, const Matrix& m,
                        const ColorTransform& cx, BlendMode mode, const PixelRect& clip,
                        bool smooth, Bitmap& target) {
  if (target.Empty() || (!list && (!object || !object->Definition))) {
    return;
  }
  Surface surface;
  surface.Target = &target;
  surface.Width = target.Width;
  surface.Height = target.Height;
  surface.CoverageSteps = 4;
  surface.ClipLeft = std::clamp(clip.Left, 0, target.Width);
  surface.ClipTop = std::clamp(clip.Top, 0, target.Height);
  surface.ClipRight = std::clamp(clip.Right, surface.ClipLeft, target.Width);
  surface.ClipBottom = std::clamp(clip.Bottom, surface.ClipTop, target.Height);
  if (surface.ClipLeft == surface.ClipRight || surface.ClipTop == surface.ClipBottom) {
    return;
  }
  struct Frame {
    Renderer& r;
    int width, height;
    double stageScale;
    bool smooth;
    const Timeline* root;
    Matrix rootMatrix;
    std::size_t masksInUse, layersInUse;
    bool done = false;
    ~Frame() {
      // A drawing that stopped half-way may leave its scratch uncleared.
      r.spareClear_ = done;
      std::swap(r.masks_, r.spareMasks_);
      std::swap(r.layers_, r.spareLayers_);
      r.width_ = width;
      r.height_ = height;
      r.stageScale_ = stageScale;
      r.smoothBitmaps_ = smooth;
      r.root_ = root;
      r.rootMatrix_ = rootMatrix;
      r.masksInUse_ = masksInUse;
      r.layersInUse_ = layersInUse;
      r.drawingInto_ = false;
    }
  } frame{*this, width_,      height_,     stageScale_, smoothBitmaps_,
          root_, rootMatrix_, masksInUse_, layersInUse_};
  std::swap(masks_, spareMasks_);
  std::swap(layers_, spareLayers_);
  if (!spareClear_) {
    masks_.clear();
    layers_.clear();
  }
  spareClear_ = false;
  width_ = target.Width;
  height_ = target.Height;
  stageScale_ = 1.0 / kTwipsPerPixel;  // filters and lines in the bitmap's pixels
  smoothBitmaps_ = smooth;
  root_ = nullptr;  // masks set by scripts stand on the stage, not in the bitmap
  masksInUse_ = 0;
  layersInUse_ = 0;
  drawingInto_ = true;
  const auto draw = [&](const Surface& on) {
    if (list) {
      DrawList(*list, m, cx, on, 0);
    } else {
      DrawCharacter(*object->Definition, object, m, cx, on, 0);
    }
  };
  Bitmap* layer = mode == BlendMode::Normal || mode == BlendMode::Layer ? nullptr : AcquireLayer();
  if (!layer) {
    draw(surface);
  } else {
    PixelRect drawn;
    Surface inner = surface;
    inner.Target = layer;
    inner.Drawn = &drawn;
    draw(inner);
    CompositeLayer(*layer, drawn, target, mode, nullptr, 1);
    ClearLayer(*layer, drawn);
    --layersInUse_;
  }
  frame.done = true;
}

}  // namespace lumavant::swf::core
