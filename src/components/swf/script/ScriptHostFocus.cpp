// Keyboard focus: the Tab key moves it through the buttons and clips that scripts gave a
// tabIndex, in the order of their indices, and the focused object's box is what the player
// outlines.

#include <cmath>
#include <limits>

#include "components/swf/display/ClipGeometry.h"
#include "components/swf/script/ScriptHost.h"

namespace lumavant::swf::core {

using avm1::ClipId;

namespace {

constexpr int kTabKey = 18;  // in the key codes of buttons' key actions

}  // namespace

// The tabIndex a script gave the clip, or NaN.
double ScriptHost::TabIndex(ClipId clip) {
  const avm1::Value value = machine_->Get(machine_->ClipValue(clip), "tabIndex");
  return value.IsNumber() ? value.AsNumber() : std::numeric_limits<double>::quiet_NaN();
}

// The next object by tabIndex after the focused one, the first again after the last.
bool ScriptHost::MoveFocus(int code) {
  if (code != kTabKey || !machine_) {
    return false;
  }
  const double now = focused_ != avm1::kNoClip && ObjectOf(focused_) ? TabIndex(focused_) : NAN;
  ClipId next = avm1::kNoClip, first = avm1::kNoClip;
  double nextIndex = 0, firstIndex = 0;
  for (ClipId clip : ClipsInOrder()) {
    const double index = TabIndex(clip);
    if (std::isnan(index)) {
      continue;
    }
    if (first == avm1::kNoClip || index < firstIndex) {
      first = clip;
      firstIndex = index;
    }
    if (!std::isnan(now) && index > now && (next == avm1::kNoClip || index < nextIndex)) {
      next = clip;
      nextIndex = index;
    }
  }
  const ClipId to = next != avm1::kNoClip ? next : first;
  if (to == avm1::kNoClip) {
    return false;
  }
  machine_->SetFocus(to);
  return true;
}

// A button's box is its hit area's; a clip's, what it shows. A focused text field shows its
// caret and selection, never the frame.
std::optional<TwipRect> ScriptHost::FocusBox() {
  const DisplayObject* object = ObjectOf(focused_);
  if (!object || !object->Definition || object->Is(CharacterKind::EditText)) {
    return std::nullopt;
  }
  const Matrix m = StageMatrix(focused_);
  Box box;
  if (object->Is(CharacterKind::Button)) {
    for (const PlaceCommand& part : static_cast<const Button&>(*object->Definition).HitState) {
      auto found = movie_.Characters.find(part.CharacterId);
      if (found != movie_.Characters.end()) {
        DisplayObject shown;
        shown.Definition = found->second.get();
        AddObjectBounds(shown, movie_.Characters, m * part.Transform, box);
      }
    }
  } else {
    AddObjectBounds(*object, movie_.Characters, m, box);
  }
  if (box.Empty()) {
    return std::nullopt;
  }
  const auto twips = [](double v) { return std::int32_t(std::clamp(v, -2e9, 2e9)); };
  return TwipRect{twips(box.XMin), twips(box.XMax), twips(box.YMin), twips(box.YMax)};
}

}  // namespace lumavant::swf::core
