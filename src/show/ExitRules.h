#pragma once
// Which input ends the show: keys always, button presses unless the Flash movie may take
// clicks, mouse movement only past 10 pixels from where the pointer stood at the start, and
// nothing while another window (a message box, the password dialog) is active.

#include <cstdint>

#include "components/Geometry.h"

namespace lumavant {

// Window message numbers the rules look at.
namespace message {
inline constexpr std::uint32_t kKeyDown = 0x0100;
inline constexpr std::uint32_t kKeyUp = 0x0101;
inline constexpr std::uint32_t kSysKeyDown = 0x0104;
inline constexpr std::uint32_t kSysKeyUp = 0x0105;
inline constexpr std::uint32_t kMouseMove = 0x0200;
inline constexpr std::uint32_t kLeftButtonDown = 0x0201;
inline constexpr std::uint32_t kLeftButtonUp = 0x0202;
inline constexpr std::uint32_t kRightButtonDown = 0x0204;
inline constexpr std::uint32_t kMiddleButtonDown = 0x0207;
inline constexpr std::uint32_t kMouseWheel = 0x020A;
}  // namespace message

constexpr int kMouseMoveThreshold = 10;

// A message taken from the queue. For mouse messages the pointer position is in screen
// coordinates, whichever window the message was for.
struct InputMessage {
  std::uint32_t Message = 0;
  Point ScreenPos;
};

struct ExitContext {
  bool WindowActive = false;
  bool FlashPanelShown = false;
  bool MouseMoveAllowed = false;
  bool FlashMouseMoveAllowed = false;
  bool FlashMouseClickAllowed = false;
  Point StartCursorPos;
};

bool IsExitInput(const InputMessage& input, const ExitContext& context);

// Whether moving the mouse (past the threshold) ends the show in this context. When it does not,
// a movie on screen is given the moves: its roll-over buttons and mouse handlers react.
bool MouseMovesMayEndShow(const ExitContext& context);

}  // namespace lumavant
