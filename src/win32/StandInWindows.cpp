/*
 * Shows a window of 480 by 360 pixels that closes on Escape or from its system menu; its
 * destruction posts the quit message that ends the thread's message loop.
 */
#include "StandInWindows.h"

namespace lumavant {

OptionsStandIn::OptionsStandIn(const std::string& title) {
  Create("TFormOption", WS_EX_DLGMODALFRAME, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, title,
         CW_USEDEFAULT, CW_USEDEFAULT, 480, 360, nullptr, GetSysColorBrush(COLOR_BTNFACE));
  ShowWindow(Handle(), SW_SHOW);
}

LRESULT OptionsStandIn::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY)
    PostQuitMessage(0);
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE)
    DestroyWindow(Handle());
  return Default(message, wParam, lParam);
}

}  // namespace lumavant
