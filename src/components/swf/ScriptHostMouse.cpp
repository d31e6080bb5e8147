// The pointer and keys over a scripted movie: buttons change their state by the pointer's moves
// and presses over their hit areas and run the actions of those changes; clips hear the mouse's
// moves, presses and releases by their clip events and handlers.

#include <functional>

#include "components/swf/ClipGeometry.h"
#include "components/swf/ScriptHost.h"

namespace lumavant::swf::core {
namespace {

using avm1::ClipId;
namespace cond = button_conditions;

// The handlers a clip takes the mouse by, as a button does, and the change that calls each.
struct ClipHandler {
  // A bit of the condition mask that SetButtonState is given.
  std::uint32_t Change;
  const char* Name;
};
constexpr ClipHandler kClipHandlers[] = {
    {cond::IdleToOverUp, "onRollOver"},        {cond::OverUpToIdle, "onRollOut"},
    {cond::OverUpToOverDown, "onPress"},       {cond::OverDownToOverUp, "onRelease"},
    {cond::OutDownToIdle, "onReleaseOutside"}, {cond::OverDownToOutDown, "onDragOut"},
    {cond::OutDownToOverDown, "onDragOver"}};

}  // namespace

// A clip with any of the button handlers takes the mouse as a button does.
bool ScriptHost::ActsAsButton(ClipId clip) {
  for (const ClipHandler& handler : kClipHandlers) {
    const avm1::Value value = machine_->GetVariable(clip, std::string("this.") + handler.Name);
    // A variable of that name holding anything but a function does not count; the first handler
    // found settles it.
    if (value.AsObject() && value.AsObject()->Function()) {
      return true;
    }
  }
  return false;
}

// The topmost visible button whose hit area holds the pointer.
ClipId ScriptHost::ButtonUnderPointer() {
  std::function<ClipId(const Timeline&, const Matrix&)> search = [&](const Timeline& timeline,
                                                                     const Matrix& m) -> ClipId {
    const auto& objects = timeline.Objects();
    // Goes backwards from the last object, so the first hit is the topmost one.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      const DisplayObject& object = it->second;
      if (!object.Definition || !object.Visible || object.ClipDepth > 0) {
        continue;
      }
      const Matrix om = m * object.Transform;
      // An id of 0 stands for no clip, here and in the result. The machine is tested first because
      // ActsAsButton uses it unchecked.
      const bool button = object.Is(CharacterKind::Button) ||
                          (object.Child && object.Id != 0 && machine_ && ActsAsButton(object.Id));
      if (button && object.Id != 0 &&
          ObjectContains(object, movie_.Characters, om, pointerX_, pointerY_)) {
        return object.Id;
      }
      // Children are searched only after the object itself has failed, so a clip with handlers
      // hides the buttons inside it wherever its own area holds the pointer.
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

// Sets the state and queues what the change calls; the callers run the queue at their end. An id
// whose clip has gone from the list is ignored, so a remembered button may leave the stage between
// two events.
void ScriptHost::SetButtonState(ClipId button, ButtonState state, std::uint32_t condition) {
  auto found = clips_.find(button);
  if (found == clips_.end()) {
    return;
  }
  DisplayObject& object = *found->second.Object;
  object.Button = state;
  if (object.Is(CharacterKind::Sprite)) {
    for (const ClipHandler& handler : kClipHandlers) {
      if (handler.Change & condition) {
        pending_.push_back({button, nullptr, handler.Name});
      }
    }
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
      // The code is queued for the timeline that holds the button, not for the button itself.
      Queue(IdOf(*found->second.Owner), action.Code);
    }
  }
}

void ScriptHost::PointerMoved(double x, double y) {
  // The position is kept even without a machine, and must be set before ButtonUnderPointer reads
  // it.
  pointerX_ = x;
  pointerY_ = y;
  if (!machine_) {
    return;
  }
  QueueClipEvent(clip_events::MouseMove, "onMouseMove");
  const ClipId under = ButtonUnderPointer();
  // While a button is held, no other button is rolled over or out; overButton_ waits for the
  // release to be brought up to date.
  if (pressedButton_) {
    // A pressed button follows the pointer out of its area and back in.
    const DisplayObject* pressed = ObjectOf(pressedButton_);
    const bool inside = under == pressedButton_;
    // The state tells whether the last move was inside (Down) or outside (Up), so each crossing of
    // the edge is reported once, however many moves follow on the same side.
    if (pressed && inside && pressed->Button != ButtonState::Down) {
      SetButtonState(pressedButton_, ButtonState::Down, cond::OutDownToOverDown);
    } else if (pressed && !inside && pressed->Button == ButtonState::Down) {
      SetButtonState(pressedButton_, ButtonState::Up, cond::OverDownToOutDown);
    }
  } else if (under != overButton_) {
    if (overButton_) {
      SetButtonState(overButton_, ButtonState::Up, cond::OverUpToIdle);
    }
    if (under) {
      SetButtonState(under, ButtonState::Over, cond::IdleToOverUp);
    }
    overButton_ = under;
  }
  RunPending();
}

void ScriptHost::PointerButton(bool down) {
  // A repeated press or release without the opposite between them changes nothing.
  if (!machine_ || down == pointerDown_) {
    return;
  }
  pointerDown_ = down;
  const ClipId under = ButtonUnderPointer();
  if (down) {
    QueueClipEvent(clip_events::MouseDown, "onMouseDown");
    if (under) {
      // The button may have come under a resting pointer, with no move to report it. It then gets
      // its roll-over first, so a press is always preceded by one.
      if (under != overButton_) {
        SetButtonState(under, ButtonState::Over, cond::IdleToOverUp);
      }
      SetButtonState(under, ButtonState::Down, cond::OverUpToOverDown);
      pressedButton_ = under;
    }
  } else {
    QueueClipEvent(clip_events::MouseUp, "onMouseUp");
    if (pressedButton_) {
      if (under == pressedButton_) {
        SetButtonState(pressedButton_, ButtonState::Over, cond::OverDownToOverUp);
      } else {
        // Released outside: the held button goes idle, and the button now under the pointer gets
        // the roll-over that was held back during the press.
        SetButtonState(pressedButton_, ButtonState::Up, cond::OutDownToIdle);
        if (under) {
          SetButtonState(under, ButtonState::Over, cond::IdleToOverUp);
        }
      }
      pressedButton_ = 0;
    }
  }
  // Moves during a press leave this untouched; without the update the next move would report a
  // roll-over or roll-out a second time.
  overButton_ = under;
  RunPending();
}

void ScriptHost::KeyPressed(int code) {
  if (!machine_ || code <= 0) {
    return;
  }
  // Each button in the list hears the key, wherever the pointer is and whether or not the button
  // is visible.
  for (ClipId clip : ClipsInOrder()) {
    auto found = clips_.find(clip);
    if (found == clips_.end() || !found->second.Object->Is(CharacterKind::Button)) {
      continue;
    }
    const auto& button = static_cast<const Button&>(*found->second.Object->Definition);
    for (const ButtonAction& action : button.Actions) {
      if (action.KeyCode == code) {
        Queue(IdOf(*found->second.Owner), action.Code);
      }
    }
  }
  RunPending();
}

}  // namespace lumavant::swf::core
