// Keyboard focus: the Tab key moves it through the buttons and clips that scripts gave a
// tabIndex, in the order of their indices, and the focused object's box is what the player
// outlines.

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>
#include <limits>
#include <utility>

#include "components/swf/display/ClipGeometry.h"
#include "components/swf/script/ScriptHost.h"

namespace lumavant::swf::core {

using avm1::ClipId;

namespace {

constexpr int kTabKey = 18;  // in the key codes of buttons' key actions

}  // namespace

// The tabIndex a script gave the object, or NaN.
double ScriptHost::TabIndex(ClipId clip) {
  const avm1::Value value = machine_->Get(machine_->ClipValue(clip), "tabIndex");
  return value.IsNumber() ? value.AsNumber() : std::numeric_limits<double>::quiet_NaN();
}

// The objects Tab visits, in the order it visits them. Once any object has a tabIndex, only
// such objects take part, by their indices as 32-bit integers (equal ones in display order).
// Otherwise the player's own order holds: buttons, input or selectable fields and clips that
// are tab-enabled or have a button handler's name, top to bottom, then left to right. tabEnabled
// false leaves an object out, tabChildren false what a clip holds.
std::vector<ClipId> ScriptHost::TabOrder() {
  struct Entry {
    ClipId Clip;
    double Index;
    double Top, Left;
  };
  std::vector<Entry> entries;
  bool custom = false;
  const int version = machine_->Version();
  const auto flag = [&](ClipId clip, const char* name) {
    const avm1::Value value = machine_->Get(machine_->ClipValue(clip), name);
    return value.IsUndefined() ? std::optional<bool>() : avm1::ToBoolean(value, version);
  };
  std::vector<const Timeline*> todo = {&root_};
  while (!todo.empty()) {
    const Timeline* timeline = todo.back();
    todo.pop_back();
    for (const auto& [key, object] : timeline->Objects()) {
      if (object.Id == 0 || !object.Definition || !object.Visible) {
        continue;
      }
      if (object.Child && flag(object.Id, "tabChildren").value_or(true)) {
        todo.push_back(object.Child.get());
      }
      const std::optional<bool> enabled = flag(object.Id, "tabEnabled");
      if (enabled == false) {
        continue;
      }
      const double index = TabIndex(object.Id);
      bool automatic = enabled.value_or(false);
      if (object.Is(CharacterKind::Button)) {
        automatic = true;
      } else if (object.Is(CharacterKind::EditText)) {
        const FieldState* field = FieldOf(object.Id);
        automatic = field && (field->Input || field->Selectable);
      } else if (!automatic && !enabled) {
        automatic = HasButtonHandler(object.Id);
      }
      if (!std::isnan(index)) {
        custom = true;
      } else if (!automatic) {
        continue;
      }
      Entry entry{object.Id, index, 0, 0};
      TwipRect bounds;
      if (BoundsIn(object.Id, StageMatrix(object.Id), bounds)) {
        entry.Top = bounds.YMin;
        entry.Left = bounds.XMin;
      }
      entries.push_back(entry);
    }
  }
  if (custom) {
    std::erase_if(entries, [](const Entry& e) { return std::isnan(e.Index); });
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return avm1::ToInt32(a.Index) < avm1::ToInt32(b.Index);
    });
  } else {
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
    });
  }
  std::vector<ClipId> order;
  for (const Entry& entry : entries) {
    order.push_back(entry.Clip);
  }
  return order;
}

// Tab moves the focus to the next object of the tab order (Shift+Tab to the one before), from
// the last round to the first; from an object outside the order, to the first.
bool ScriptHost::MoveFocus(int code) {
  if (code != kTabKey || !machine_) {
    return false;
  }
  const std::vector<ClipId> order = TabOrder();
  if (order.empty()) {
    return false;
  }
  const ClipId now = Focus();
  const auto at = std::find(order.begin(), order.end(), now);
  ClipId to;
  if (at == order.end()) {
    to = shiftHeld_ ? order.back() : order.front();
  } else if (shiftHeld_) {
    to = at == order.begin() ? order.back() : *(at - 1);
  } else {
    to = at + 1 == order.end() ? order.front() : *(at + 1);
  }
  // The new focus shows as under the pointer before the objects hear of the focus moving.
  SetOver(IsFieldObject(to) ? 0 : to, true);
  RunPending();
  rolledFocus_ = to;
  machine_->SetFocus(to);
  rolledFocus_ = 0;
  return true;
}

bool ScriptHost::IsFieldObject(ClipId clip) {
  const DisplayObject* object = ObjectOf(clip);
  return object && object->Is(CharacterKind::EditText);
}

// The keyboard's focus set by a script or Tab: the object hears the keys, and a button or clip
// shows as under the pointer (its roll events run after the script that moved the focus); a text
// field, or no focus, ends what the focus showed so.
void ScriptHost::FocusMoving(ClipId to) {
  keysToFocus_ = true;
  if (to == focused_ || to == std::exchange(rolledFocus_, 0)) {
    return;
  }
  if (to && !IsFieldObject(to)) {
    SetOver(to, true);
  } else if (overByFocus_) {
    SetOver(0, true);
  }
}

void ScriptHost::FocusByPointer() {
  ClipId to = FieldUnderPointer();
  const FieldState* field = FieldOf(to);
  if (!field || !(field->Input || field->Selectable)) {
    to = 0;
  }
  if (to != Focus()) {
    machine_->SetFocus(to);
    keysToFocus_ = false;
  }
  RunPending();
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
