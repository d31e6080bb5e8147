// The clip properties scripts read and set (position, scale, rotation, alpha, size, frames,
// the mouse), bounds and hit tests, and the drawing API, over the display list.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "components/swf/display/ClipGeometry.h"
#include "components/swf/display/DynamicShape.h"
#include "components/swf/script/ScriptHost.h"

namespace lumavant::swf::core {
namespace {

using avm1::ClipId;
using avm1::ClipProperty;

// Degrees in one radian: angles from atan2 are multiplied by it, and script degrees are divided by
// it.
constexpr double kDegrees = 180.0 / std::numbers::pi;

// The scales and rotation a script last set while the matrix is still theirs, else the ones
// the matrix gives.
ScriptedScale ScaleOf(const DisplayObject* object) {
  const Matrix m = object ? object->Transform : Matrix{};
  if (object && object->Scale) {
    const Matrix& made = object->Scale->Made;
    // The comparison is exact on purpose. Once other code writes A to D, the remembered scales no
    // longer describe the matrix and are dropped. Tx and Ty are left out, so moving a clip keeps
    // its scales.
    if (made.A == m.A && made.B == m.B && made.C == m.C && made.D == m.D) {
      return *object->Scale;
    }
  }
  ScriptedScale s;
  // hypot gives no negative result, so a mirror shows up in the angles instead: A = -1, B = 0
  // reads as scale 100 and rotation 180. The remembered scales avoid this, and a script that set
  // -100 reads -100 back.
  s.XScale = std::hypot(m.A, m.B) * 100;
  s.YScale = std::hypot(m.C, m.D) * 100;
  s.Rotation = std::atan2(m.B, m.A) * kDegrees;
  // Skew is in radians, unlike Rotation. It is the y axis's turn beyond the x axis's, zero for a
  // plain rotation, and carrying it into Compose keeps a sheared clip sheared when a script
  // changes one scale.
  s.Skew = std::atan2(-m.C, m.D) - std::atan2(m.B, m.A);
  return s;
}

// The matrix of the scales (percent), rotation (degrees) and skew, with m's translation.
Matrix Compose(const Matrix& m, const ScriptedScale& s) {
  // For scales 200 and 100, rotation 90 and no skew, this gives about A = 0, B = 2, C = -1, D = 0.
  const double rx = s.Rotation / kDegrees, ry = rx + s.Skew;
  Matrix r = m;
  r.A = s.XScale / 100 * std::cos(rx);
  r.B = s.XScale / 100 * std::sin(rx);
  r.C = -s.YScale / 100 * std::sin(ry);
  r.D = s.YScale / 100 * std::cos(ry);
  return r;
}

// A rotation in (-180, 180], as _rotation reads back.
double NormalRotation(double degrees) {
  // fmod keeps the sign and stays within one turn of zero, so a single correction is enough: 270
  // becomes -90, 540 becomes 180 and -180 becomes 180.
  double r = std::fmod(degrees, 360.0);
  if (r > 180) {
    r -= 360;
  } else if (r <= -180) {
    r += 360;
  }
  return r;
}

void SetScale(DisplayObject& object, ScriptedScale s) {
  s.XScale = std::clamp(s.XScale, -1e6, 1e6);
  s.YScale = std::clamp(s.YScale, -1e6, 1e6);
  object.Transform = Compose(object.Transform, s);
  // Made has to be copied after Compose has run, from the very matrix stored in the object, or
  // ScaleOf's exact comparison would fail and the remembered scales would be lost.
  s.Made = object.Transform;
  object.Scale = s;
}

// A twip value from a script, kept within what the renderer's fixed-point coordinates hold.
double ClampTwips(double twips) {
  return std::clamp(twips, -1e8, 1e8);
}

}  // namespace

double ScriptHost::GetProperty(ClipId clip, ClipProperty property) {
  DisplayObject* object = ObjectOf(clip);
  const Timeline* timeline = TimelineOf(clip);
  // The root may have no display object and still answers below, with defaults where an object is
  // needed. Any other clip without one reads 0.
  if (!object && clip != kRoot) {
    return 0;
  }
  const Matrix m = object ? object->Transform : Matrix{};
  switch (property) {
    case ClipProperty::X:
      return m.Tx / kTwipsPerPixel;
    case ClipProperty::Y:
      return m.Ty / kTwipsPerPixel;
    case ClipProperty::XScale:
      return ScaleOf(object).XScale;
    case ClipProperty::YScale:
      return ScaleOf(object).YScale;
    case ClipProperty::Rotation:
      return ScaleOf(object).Rotation;
    case ClipProperty::Alpha:
      return object ? object->ColorXform.MultA * 100 : 100;
    case ClipProperty::Visible:
      return object ? object->Visible : 1;
    case ClipProperty::CurrentFrame:
      // The timeline counts frames from 0 and scripts count from 1. A clip with no timeline reads
      // as a single frame.
      return timeline ? timeline->CurrentFrame() + 1 : 1;
    case ClipProperty::TotalFrames:
    case ClipProperty::FramesLoaded:
      return timeline ? timeline->FrameCount() : 1;
    case ClipProperty::Width:
    case ClipProperty::Height: {
      TwipRect box;
      // Measured under the clip's own matrix, so the size is along the parent's axes: a rotated
      // clip reports the box that encloses it.
      if (!BoundsIn(clip, m, box)) {
        return 0;
      }
      // Widened to double before subtracting, because BoundsIn can return edges near -2e9 and 2e9,
      // whose difference does not fit in 32 bits.
      const double size = property == ClipProperty::Width ? double(box.XMax) - box.XMin
                                                          : double(box.YMax) - box.YMin;
      return size / kTwipsPerPixel;
    }
    case ClipProperty::XMouse:
    case ClipProperty::YMouse: {
      // The pointer sits on a whole twip of the stage, and the clip sees it to a twip.
      const double px = std::round(pointerX_), py = std::round(pointerY_);
      const Matrix inverse = StageMatrix(clip).Inverse();
      const double x = inverse.X(px, py), y = inverse.Y(px, py);
      return std::round(property == ClipProperty::XMouse ? x : y) / kTwipsPerPixel;
    }
    default:
      return 0;
  }
}

void ScriptHost::SetProperty(ClipId clip, ClipProperty property, double value) {
  DisplayObject* object = ObjectOf(clip);
  // NaN and infinities stop here, since one of them in the matrix would spread to everything
  // computed from it.
  if (!object || !std::isfinite(value)) {
    return;
  }
  Matrix& m = object->Transform;
  switch (property) {
    case ClipProperty::X:
      // Cut toward zero to a whole twip, so 1.99 pixels is 39.8 twips, is stored as 39 and reads
      // back as 1.95.
      m.Tx = std::trunc(ClampTwips(value * kTwipsPerPixel));
      break;
    case ClipProperty::Y:
      m.Ty = std::trunc(ClampTwips(value * kTwipsPerPixel));
      break;
    case ClipProperty::XScale:
    case ClipProperty::YScale:
    case ClipProperty::Rotation: {
      // Starting from ScaleOf keeps the two values that are not being set exactly as the script
      // left them.
      ScriptedScale scale = ScaleOf(object);
      (property == ClipProperty::XScale   ? scale.XScale
       : property == ClipProperty::YScale ? scale.YScale
                                          : scale.Rotation) = value;
      scale.Rotation = NormalRotation(scale.Rotation);
      SetScale(*object, scale);
      break;
    }
    case ClipProperty::Alpha:
      // Values outside 0 to 100 are kept and read back as set, up to the wide clamp.
      object->ColorXform.MultA = std::clamp(value, -1e6, 1e6) / 100;
      break;
    case ClipProperty::Visible:
      object->Visible = value != 0;
      break;
    case ClipProperty::Width:
    case ClipProperty::Height: {
      if (ResizeField(*object, property, value)) {
        break;
      }
      const double now = GetProperty(clip, property);
      // An empty clip has no size to divide by, and negative sizes are ignored.
      if (now <= 0 || value < 0) {
        break;
      }
      // A clip 50 pixels wide at scale 100, set to a width of 75, gets factor 1.5 and scale 150.
      const double factor = std::min(value / now, 1e6);
      ScriptedScale scale = ScaleOf(object);
      (property == ClipProperty::Width ? scale.XScale : scale.YScale) *= factor;
      SetScale(*object, scale);
      break;
    }
    default:
      break;
  }
}

void ScriptHost::MapPoint(ClipId clip, double& x, double& y, bool toStage) {
  const Matrix m = toStage ? StageMatrix(clip) : StageMatrix(clip).Inverse();
  // Both inputs are copied first because x is overwritten before y is computed.
  const double tx = x * kTwipsPerPixel, ty = y * kTwipsPerPixel;
  x = m.X(tx, ty) / kTwipsPerPixel;
  y = m.Y(tx, ty) / kTwipsPerPixel;
}

avm1::ClipColor ScriptHost::GetColor(ClipId clip) {
  const DisplayObject* object = ObjectOf(clip);
  if (!object) {
    return {};
  }
  const ColorTransform& c = object->ColorXform;
  return {c.MultR * 100, c.AddR, c.MultG * 100, c.AddG,
          c.MultB * 100, c.AddB, c.MultA * 100, c.AddA};
}

void ScriptHost::SetColor(ClipId clip, const avm1::ClipColor& color) {
  if (DisplayObject* object = ObjectOf(clip)) {
    // Multipliers are percentages on the script side and factors here, while offsets pass
    // unchanged. The transform takes its four multipliers first, then the four offsets, whereas
    // ClipColor pairs them by channel.
    object->ColorXform = {color.ra / 100, color.ga / 100, color.ba / 100, color.aa / 100,
                          color.rb,       color.gb,       color.bb,       color.ab};
  }
}

// The clip's content under m (from the clip's own space); false when it has none.
bool ScriptHost::BoundsIn(ClipId clip, const Matrix& m, TwipRect& bounds) {
  Box box;
  if (const DisplayObject* object = ObjectOf(clip)) {
    // m takes the place of the object's own Transform, so a caller who wants that applied must put
    // it into m, as GetProperty does.
    AddObjectBounds(*object, movie_.Characters, m, box);
  } else if (clip == kRoot) {
    for (const auto& [key, child] : root_.Objects()) {
      AddObjectBounds(child, movie_.Characters, m * child.Transform, box);
    }
  }
  if (box.Empty()) {
    return false;
  }
  // Clamped before the cast, since converting a double outside the int32 range is undefined.
  const auto twips = [](double v) { return std::int32_t(std::clamp(v, -2e9, 2e9)); };
  bounds = {twips(box.XMin), twips(box.XMax), twips(box.YMin), twips(box.YMax)};
  return true;
}

avm1::ClipBounds ScriptHost::Bounds(ClipId clip, ClipId space) {
  // Read right to left: from the clip to the stage, then from the stage into the target space.
  const Matrix toSpace = StageMatrix(space).Inverse() * StageMatrix(clip);
  TwipRect box;
  if (!BoundsIn(clip, toSpace, box)) {
    return {};
  }
  return {box.XMin / kTwipsPerPixel, box.YMin / kTwipsPerPixel, box.XMax / kTwipsPerPixel,
          box.YMax / kTwipsPerPixel};
}

bool ScriptHost::HitTestPoint(ClipId clip, double x, double y, bool shape) {
  x *= kTwipsPerPixel;
  y *= kTwipsPerPixel;
  if (!shape) {
    const avm1::ClipBounds box = Bounds(clip, kRoot);
    // Bounds answers in pixels, hence the conversion back to twips. Points on the edge count as
    // inside.
    return x >= box.xMin * kTwipsPerPixel && x <= box.xMax * kTwipsPerPixel &&
           y >= box.yMin * kTwipsPerPixel && y <= box.yMax * kTwipsPerPixel;
  }
  if (const DisplayObject* object = ObjectOf(clip)) {
    return ObjectContains(*object, movie_.Characters, StageMatrix(clip), x, y);
  }
  if (clip == kRoot) {
    for (const auto& [key, child] : root_.Objects()) {
      // The root's children sit directly on the stage, so their own transforms suffice. Hidden
      // children are passed over, but Visible is not checked here for a clip tested by itself.
      if (child.Visible && ObjectContains(child, movie_.Characters, child.Transform, x, y)) {
        return true;
      }
    }
  }
  return false;
}

void ScriptHost::Draw(ClipId clip, const avm1::DrawCommand& command) {
  DisplayObject* object = ObjectOf(clip);
  if (!object || !object->Child) {
    return;  // only sprites hold a drawing
  }
  if (!object->Drawing) {
    // Made on the first command and then kept, so later commands add to the same shape.
    object->Drawing = std::make_shared<DynamicShape>();
  }
  object->Drawing->Apply(command);
}

}  // namespace lumavant::swf::core
