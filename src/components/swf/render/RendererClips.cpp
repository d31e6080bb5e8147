// The parts of drawing a clip that scripts control: its scroll rectangle (scrollRect), and the
// other clip whose shape limits it (setMask).

#include <cmath>

#include "components/swf/display/DynamicShape.h"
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

}  // namespace lumavant::swf::core
