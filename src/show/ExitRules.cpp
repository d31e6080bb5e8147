/*
 * Decides from one message and its ExitContext whether the show ends, keeping no state between
 * calls.
 */
#include "show/ExitRules.h"

#include <cstdlib>

namespace lumavant {

namespace {

bool MovedTooFar(const InputMessage& input, const ExitContext& context) {
  if (!MouseMovesMayEndShow(context))
    return false;
  // Each axis is tested by itself and the threshold is exclusive: 10 pixels away stays, 11 on
  // either axis ends the show.
  return std::abs(input.ScreenPos.X - context.StartCursorPos.X) > kMouseMoveThreshold ||
         std::abs(input.ScreenPos.Y - context.StartCursorPos.Y) > kMouseMoveThreshold;
}

}  // namespace

bool MouseMovesMayEndShow(const ExitContext& context) {
  // The Flash permission counts only while the panel is shown; MouseMoveAllowed holds regardless
  // of it.
  return !context.MouseMoveAllowed && !(context.FlashMouseMoveAllowed && context.FlashPanelShown);
}

bool IsExitInput(const InputMessage& input, const ExitContext& context) {
  if (!context.WindowActive)
    return false;
  switch (input.Message) {
    case message::kKeyDown:
    case message::kKeyUp:
    case message::kSysKeyDown:
    case message::kSysKeyUp:
      return true;
    case message::kMouseMove:
      return MovedTooFar(input, context);
    case message::kLeftButtonDown:
    case message::kRightButtonDown:
    case message::kMiddleButtonDown:
      return !(context.FlashMouseClickAllowed && context.FlashPanelShown);
    // Button releases and the wheel land here.
    default:
      return false;
  }
}

}  // namespace lumavant
