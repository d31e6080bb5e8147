#include "StandInWindows.h"

#include "resource.h"

namespace lumavant {

PreviewStandIn::PreviewStandIn(HWND parent, int clientWidth, int clientHeight) {
  Create("TFormPreview", 0, WS_CHILD | WS_CLIPSIBLINGS, "Lumavant", 0, 0, clientWidth, clientHeight,
         parent, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ShowWindow(Handle(), SW_SHOW);
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT PreviewStandIn::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    RECT client;
    GetClientRect(Handle(), &client);
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN));
    DrawIcon(dc, (client.right - 32) / 2, (client.bottom - 32) / 2, icon);
    EndPaint(Handle(), &paint);
    return 0;
  }
  if (message == WM_DESTROY)
    PostQuitMessage(0);
  return Default(message, wParam, lParam);
}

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
