// What scripts change of a clip's geometry beyond its properties: its whole matrix
// (transform.matrix), the part of it shown (scrollRect), the clip that masks it (setMask), and
// text fields made and sized by scripts.

#include <algorithm>
#include <cmath>

#include "components/swf/script/ScriptHost.h"

namespace lumavant::swf::core {

using avm1::ClipId;

namespace {

// Rounds to the nearest whole twip and clamps to ±2e9, just inside the 32-bit range, so a huge or
// infinite script value can still be cast. At 20 twips to the pixel, 1.26 pixels gives 25.
std::int32_t Twips(double pixels) {
  return std::int32_t(std::clamp(std::round(pixels * kTwipsPerPixel), -2e9, 2e9));
}

}  // namespace

ClipId ScriptHost::CreateTextField(ClipId parent, std::string_view name, int depth,
                                   const avm1::ClipRect& box) {
  const ClipId field = Place(parent, depth, 0, &emptyField_, name);
  if (DisplayObject* object = ObjectOf(field)) {
    // The position goes into the transform alone, so the box set below starts at 0, 0 in the
    // field's own space.
    object->Transform.Tx = Twips(box.x);
    object->Transform.Ty = Twips(box.y);
    auto look = std::make_shared<FieldBoxLook>();
    look->Bounds = TwipRect{0, Twips(box.width), 0, Twips(box.height)};
    object->FieldBox = look;
    Loaded(*object);
  }
  return field;
}

// False means only that the object is no text field; a size that is ignored still returns true.
// Any property but Width sets the height.
bool ScriptHost::ResizeField(DisplayObject& object, avm1::ClipProperty property, double pixels) {
  if (!object.Is(CharacterKind::EditText)) {
    return false;
  }
  const auto& field = static_cast<const EditText&>(*object.Definition);
  TwipRect bounds = FieldBounds(field, &object);
  const bool width = property == avm1::ClipProperty::Width;
  // The box keeps its left and top; its size on the parent's axes becomes the value.
  const Matrix& m = object.Transform;
  // The length of the transformed axis, so rotation does not count as scale: A = 0.6 and B = 0.8
  // give 1. With a scale of 2, a width of 100 pixels becomes 50 in the field's own space, or 1000
  // twips.
  const double axisScale = width ? std::hypot(m.A, m.B) : std::hypot(m.C, m.D);
  // A collapsed axis has to stop here, as the size is divided by its scale.
  if (pixels < 0 || axisScale <= 0) {
    return true;
  }
  const std::int32_t size =
      std::int32_t(std::clamp(std::trunc(pixels / axisScale * kTwipsPerPixel), -2e9, 2e9));
  if (width) {
    // The sum is made in double because two 32-bit values could overflow before the clamp.
    bounds.XMax = std::int32_t(std::clamp(double(bounds.XMin) + size, -2e9, 2e9));
  } else {
    bounds.YMax = std::int32_t(std::clamp(double(bounds.YMin) + size, -2e9, 2e9));
  }
  // The change goes into a fresh copy, so whoever else holds the old look keeps it unaltered. A
  // field without a look first takes its border, background and font choice from its definition.
  auto look = std::make_shared<FieldBoxLook>(object.FieldBox ? *object.FieldBox : FieldBoxLook{});
  if (!object.FieldBox) {
    look->Border = look->Background = field.Border;
    look->EmbedFonts = field.UseOutlines;
  }
  look->Bounds = bounds;
  object.FieldBox = look;
  return true;
}

bool ScriptHost::GetMatrix(ClipId clip, avm1::ClipMatrix& matrix) {
  const DisplayObject* object = ObjectOf(clip);
  if (!object) {
    return false;
  }
  const Matrix& m = object->Transform;
  matrix = {m.A, m.B, m.C, m.D, m.Tx / kTwipsPerPixel, m.Ty / kTwipsPerPixel};
  return true;
}

// The translation snaps to whole twips, so 1.26 pixels reads back from GetMatrix as 1.25; the
// other four values are kept exactly.
void ScriptHost::SetMatrix(ClipId clip, const avm1::ClipMatrix& matrix) {
  if (DisplayObject* object = ObjectOf(clip)) {
    object->Transform = Matrix{
        matrix.a, matrix.b, matrix.c, matrix.d, double(Twips(matrix.tx)), double(Twips(matrix.ty))};
  }
}

bool ScriptHost::GetScrollRect(ClipId clip, avm1::ClipRect& rect) {
  const DisplayObject* object = ObjectOf(clip);
  if (!object || !object->ScrollRect) {
    return false;
  }
  const TwipRect& r = *object->ScrollRect;
  // Edges are stored but a size is returned; the subtraction is in double since edges at ±2e9 lie
  // 4e9 apart.
  rect = {r.XMin / kTwipsPerPixel, r.YMin / kTwipsPerPixel,
          (double(r.XMax) - r.XMin) / kTwipsPerPixel, (double(r.YMax) - r.YMin) / kTwipsPerPixel};
  return true;
}

void ScriptHost::SetScrollRect(ClipId clip, const avm1::ClipRect* rect) {
  DisplayObject* object = ObjectOf(clip);
  if (!object) {
    return;
  }
  // A null rectangle removes the scrollRect, after which GetScrollRect returns false.
  if (!rect) {
    object->ScrollRect.reset();
    return;
  }
  const std::int32_t x = Twips(rect->x), y = Twips(rect->y);
  object->ScrollRect =
      TwipRect{x, std::int32_t(std::clamp(double(x) + Twips(rect->width), -2e9, 2e9)), y,
               std::int32_t(std::clamp(double(y) + Twips(rect->height), -2e9, 2e9))};
}

void ScriptHost::SetMask(ClipId clip, ClipId mask) {
  DisplayObject* object = ObjectOf(clip);
  if (!object) {
    return;
  }
  // The old mask is released before the new one is marked, so setting the same mask again leaves
  // it marked.
  if (DisplayObject* old = ObjectOf(object->MaskId)) {
    old->IsScriptMask = false;
  }
  // A clip given itself, or an id with no object, ends up with no mask.
  DisplayObject* shape = mask == clip ? nullptr : ObjectOf(mask);
  object->MaskId = shape ? shape->Id : 0;
  if (shape) {
    shape->IsScriptMask = true;
  }
}

}  // namespace lumavant::swf::core
