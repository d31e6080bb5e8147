// The pointer and keys over a scripted movie: buttons change their state by the pointer's moves
// and presses over their hit areas and run the actions of those changes; clips hear the mouse's
// moves, presses and releases by their clip events and handlers.

#include <functional>
#include <string_view>

#include "components/swf/display/ClipGeometry.h"
#include "components/swf/script/ScriptHost.h"

namespace lumavant::swf::core {
namespace {

using avm1::ClipId;
namespace cond = button_conditions;

// The handlers a clip takes the mouse by, as a button does, and the change that calls each.
struct ClipHandler {
  std::uint32_t Change;
  const char* Name;
};
constexpr ClipHandler kClipHandlers[] = {
    {cond::IdleToOverUp, "onRollOver"},        {cond::OverUpToIdle, "onRollOut"},
    {cond::OverUpToOverDown, "onPress"},       {cond::OverDownToOverUp, "onRelease"},
    {cond::OutDownToIdle, "onReleaseOutside"}, {cond::OverDownToOutDown, "onDragOut"},
    {cond::OutDownToOverDown, "onDragOver"}};

// A key given by a button's key code (see Player::KeyPressed): its virtual key code and its
// character.
struct KeyInfo {
  int Key = 0, Ascii = 0;
};
KeyInfo KeyFor(int code) {
  if (code >= kKeyWithoutAction) {
    return {code - kKeyWithoutAction < 256 ? code - kKeyWithoutAction : 0, 0};
  }
  struct Special {
    int Code, Key, Ascii;
  };
  constexpr Special kSpecial[] = {{1, 37, 0},   {2, 39, 0},  {3, 36, 0},   {4, 35, 0},  {5, 45, 0},
                                  {6, 46, 127}, {8, 8, 8},   {13, 13, 13}, {14, 38, 0}, {15, 40, 0},
                                  {16, 33, 0},  {17, 34, 0}, {18, 9, 9},   {19, 27, 27}};
  for (const Special& special : kSpecial) {
    if (special.Code == code) {
      return {special.Key, special.Ascii};
    }
  }
  int key = 0;
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || code == ' ') {
    key = code;
  } else if (code >= 'a' && code <= 'z') {
    key = code - 'a' + 'A';
  } else {
    // The punctuation keys of a US keyboard, unshifted.
    constexpr std::string_view kPunctuation = ";=,-./`[\\]'";
    constexpr int kKeys[] = {186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222};
    if (const auto at = kPunctuation.find(char(code)); code < 128 && at != kPunctuation.npos) {
      key = kKeys[at];
    }
  }
  return {key, code < 128 ? code : 0};
}

// A key goes down (pressed again while down, it repeats without counting as a new press) or up.
void ChangeKey(avm1::KeyboardState& keyboard, int key, bool down) {
  if (key <= 0 || key >= 256) {
    return;
  }
  if (down && !keyboard.down[std::size_t(key)]) {
    keyboard.toggled.flip(std::size_t(key));
  }
  keyboard.down[std::size_t(key)] = down;
}

constexpr int kLeftMouseButton = 1;  // its virtual key code
constexpr int kEnterKey = 13;        // in the key codes of buttons' key actions

}  // namespace

// A clip that has any of the button handlers' names, even set to undefined, is in the tab order
// by default.
bool ScriptHost::HasButtonHandler(ClipId clip) {
  avm1::Object* object = machine_->ClipValue(clip).AsObject();
  if (!object) {
    return false;
  }
  for (const ClipHandler& handler : kClipHandlers) {
    if (machine_->HasProperty(object, handler.Name)) {
      return true;
    }
  }
  return false;
}

// A clip with any of the button handlers takes the mouse as a button does, unless a script set
// its `enabled` to false.
bool ScriptHost::ActsAsButton(ClipId clip) {
  const avm1::Value enabled = machine_->GetVariable(clip, "this.enabled");
  if (!enabled.IsUndefined() && !avm1::ToBoolean(enabled, machine_->Version())) {
    return false;
  }
  for (const ClipHandler& handler : kClipHandlers) {
    const avm1::Value value = machine_->GetVariable(clip, std::string("this.") + handler.Name);
    if (value.AsObject() && value.AsObject()->Function()) {
      return true;
    }
  }
  return false;
}

// The topmost visible object on the display list that `wanted` accepts and whose shape holds
// the pointer; masks are passed over.
ClipId ScriptHost::TopmostUnderPointer(const std::function<bool(const DisplayObject&)>& wanted) {
  std::function<ClipId(const Timeline&, const Matrix&)> search = [&](const Timeline& timeline,
                                                                     const Matrix& m) -> ClipId {
    const auto& objects = timeline.Objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      const DisplayObject& object = it->second;
      if (!object.Definition || !object.Visible || object.ClipDepth > 0) {
        continue;
      }
      const Matrix om = m * object.Transform;
      if (object.Id != 0 && wanted(object) &&
          ObjectContains(object, movie_.Characters, om, pointerX_, pointerY_)) {
        return object.Id;
      }
      if (object.Child) {
        if (const ClipId found = search(*object.Child, om)) {
          return found;
        }
      }
    }
    return 0;
  };
  return search(root_, Matrix{});
}

// The topmost visible button whose hit area holds the pointer.
ClipId ScriptHost::ButtonUnderPointer() {
  return TopmostUnderPointer([this](const DisplayObject& object) {
    return object.Is(CharacterKind::Button) ||
           (object.Child && machine_ && ActsAsButton(object.Id));
  });
}

// The topmost visible text field whose box holds the pointer.
ClipId ScriptHost::FieldUnderPointer() {
  return TopmostUnderPointer(
      [](const DisplayObject& object) { return object.Is(CharacterKind::EditText); });
}

void ScriptHost::MouseWheel(int lines) {
  DisplayObject* field = ObjectOf(FieldUnderPointer());
  if (!field || !field->Is(CharacterKind::EditText) || lines == 0) {
    return;
  }
  FieldBoxLook look = LookOfField(static_cast<const EditText&>(*field->Definition), field);
  const FieldScrollRange range = ScrollRange(*field);
  const long long scroll = (long long)std::clamp(look.Scroll, 1, range.MaxScroll) - lines;
  look.Scroll = int(std::clamp<long long>(scroll, 1, range.MaxScroll));
  field->FieldBox = std::make_shared<FieldBoxLook>(look);
}

// A change of a button's state runs its actions of that change, then its handler of the change
// (onPress ...); a clip acting as a button has the handler only.
void ScriptHost::SetButtonState(ClipId button, ButtonState state, std::uint32_t condition) {
  auto found = clips_.find(button);
  if (found == clips_.end()) {
    return;
  }
  DisplayObject& object = *found->second.Object;
  object.Button = state;
  const auto queueHandlers = [&] {
    for (const ClipHandler& handler : kClipHandlers) {
      if (handler.Change & condition) {
        QueueHandler(button, handler.Name);
      }
    }
  };
  if (object.Is(CharacterKind::Sprite)) {
    queueHandlers();
    // A clip with the frame labels of a button's states shows them as a button would.
    constexpr const char* kStateLabels[] = {"_up", "_over", "_down"};
    GotoLabel(button, kStateLabels[int(state)], false);
    return;
  }
  if (!object.Is(CharacterKind::Button)) {
    return;
  }
  if (ButtonChanged) {
    ButtonChanged(object.CharacterId, condition);
  }
  const auto& definition = static_cast<const Button&>(*object.Definition);
  for (const ButtonAction& action : definition.Actions) {
    if (action.Conditions & condition) {
      Queue(IdOf(*found->second.Owner), action.Code);
    }
  }
  queueHandlers();
}

void ScriptHost::QueueHandler(ClipId clip, const char* name) {
  if (pending_.size() < kMaxPendingPerFrame) {
    pending_.push_back({clip, nullptr, name});
  }
}

// The object under the pointer changes: the one before rolls out, the new one rolls over.
void ScriptHost::SetOver(ClipId under, bool byFocus) {
  if (overButton_ && ObjectOf(overButton_)) {
    SetButtonState(overButton_, ButtonState::Up, cond::OverUpToIdle);
  }
  if (under) {
    SetButtonState(under, ButtonState::Over, cond::IdleToOverUp);
  }
  overButton_ = under;
  overByFocus_ = under && byFocus;
}

void ScriptHost::PointerMoved(double x, double y) {
  const bool moved = x != pointerX_ || y != pointerY_;
  pointerX_ = x;
  pointerY_ = y;
  if (!machine_) {
    return;
  }
  // The pointer takes over from the keyboard: the focused object hears no more keys.
  keysToFocus_ = false;
  QueueClipEvent(clip_events::MouseMove, "onMouseMove");
  QueueBroadcast("Mouse", "onMouseMove");
  const ClipId under = moved ? ButtonUnderPointer() : overButton_;
  if (pressedButton_) {
    // A pressed button follows the pointer out of its area and back in.
    const DisplayObject* pressed = ObjectOf(pressedButton_);
    const bool inside = under == pressedButton_;
    if (pressed && inside && pressed->Button != ButtonState::Down) {
      SetButtonState(pressedButton_, ButtonState::Down, cond::OutDownToOverDown);
    } else if (pressed && !inside && pressed->Button == ButtonState::Down) {
      SetButtonState(pressedButton_, ButtonState::Up, cond::OverDownToOutDown);
    }
  } else if (under != overButton_) {
    SetOver(under, false);
  }
  RunPending();
}

void ScriptHost::PointerButton(bool down) {
  if (!machine_ || down == pointerDown_) {
    return;
  }
  pointerDown_ = down;
  ChangeKey(keyboard_, kLeftMouseButton, down);
  const ClipId under = ButtonUnderPointer();
  if (down) {
    QueueClipEvent(clip_events::MouseDown, "onMouseDown");
    QueueBroadcast("Mouse", "onMouseDown");
    RunPending();
    FocusByPointer();
    if (under) {
      if (under != overButton_) {
        SetButtonState(under, ButtonState::Over, cond::IdleToOverUp);
      }
      SetButtonState(under, ButtonState::Down, cond::OverUpToOverDown);
      pressedButton_ = under;
    }
  } else {
    QueueClipEvent(clip_events::MouseUp, "onMouseUp");
    QueueBroadcast("Mouse", "onMouseUp");
    if (pressedButton_) {
      if (under == pressedButton_) {
        SetButtonState(pressedButton_, ButtonState::Over, cond::OverDownToOverUp);
      } else {
        SetButtonState(pressedButton_, ButtonState::Up, cond::OutDownToIdle);
        if (under) {
          SetButtonState(under, ButtonState::Over, cond::IdleToOverUp);
        }
      }
      pressedButton_ = 0;
    }
  }
  overButton_ = under;
  overByFocus_ = false;
  RunPending();
}

// The button or clip that hears the keys: the focused one, until the pointer moves.
ClipId ScriptHost::KeyTarget() {
  const DisplayObject* object = ObjectOf(focused_);
  return object && keysToFocus_ && !object->Is(CharacterKind::EditText) ? focused_ : 0;
}

void ScriptHost::KeyPressed(int code) {
  KeyDown(code);
  KeyUp(code);
}

// A key goes down: the focused button or clip hears onKeyDown, then clips' keyDown events and
// Key's listeners, then the key actions of buttons and keyPress events of clips of that key.
// Space or Enter that no key action took then press the focused button or clip as a click
// would, unless _focusrect is false; Tab moves the focus once all have heard of the key.
void ScriptHost::KeyDown(int code) {
  if (!machine_ || code <= 0) {
    return;
  }
  const KeyInfo key = KeyFor(code);
  ChangeKey(keyboard_, key.Key, true);
  keyboard_.lastCode = key.Key;
  keyboard_.lastAscii = key.Ascii;
  const ClipId target = KeyTarget();
  if (target) {
    QueueHandler(target, "onKeyDown");
  }
  QueueClipEvent(clip_events::KeyDown, nullptr);
  QueueBroadcast("Key", "onKeyDown");
  // One button's action of the key runs, however many buttons have one.
  bool taken = false;
  for (ClipId clip : ClipsInOrder()) {
    const DisplayObject* object = ObjectOf(clip);
    if (object && object->Events) {
      for (const ClipEventHandler& handler : *object->Events) {
        if ((handler.Events & clip_events::KeyPress) && handler.KeyCode == code) {
          Queue(clip, handler.Code);
        }
      }
    }
    if (taken || !object || !object->Is(CharacterKind::Button)) {
      continue;
    }
    const auto& button = static_cast<const Button&>(*object->Definition);
    for (const ButtonAction& action : button.Actions) {
      if (action.KeyCode == code) {
        Queue(Parent(clip), action.Code);
        taken = true;
      }
    }
  }
  RunPending();
  if (target && target == KeyTarget() && (code == ' ' || code == kEnterKey) && !taken) {
    const avm1::Value rect = machine_->GetVariable(kRoot, "_focusrect");
    if (rect.IsUndefined() || avm1::ToBoolean(rect, machine_->Version())) {
      SetButtonState(target, ButtonState::Down, cond::OverUpToOverDown);
      SetButtonState(target, ButtonState::Over, cond::OverDownToOverUp);
      RunPending();
    }
  }
  MoveFocus(code);
  RunPending();
}

void ScriptHost::KeyUp(int code) {
  if (!machine_ || code <= 0) {
    return;
  }
  const KeyInfo key = KeyFor(code);
  ChangeKey(keyboard_, key.Key, false);
  keyboard_.lastCode = key.Key;
  keyboard_.lastAscii = key.Ascii;
  if (const ClipId target = KeyTarget()) {
    QueueHandler(target, "onKeyUp");
  }
  QueueClipEvent(clip_events::KeyUp, nullptr);
  QueueBroadcast("Key", "onKeyUp");
  RunPending();
}

}  // namespace lumavant::swf::core
