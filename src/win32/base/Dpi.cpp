/*
 * Finds a window's DPI and the outer rectangle for a client area, using the per-window calls of
 * user32.dll where they exist and system-wide ones otherwise.
 */
#include "win32/base/Dpi.h"

namespace lumavant {

namespace {

// Both calls exist from Windows 10 version 1607 on; earlier systems scale by the system DPI.
using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// Looked up at run time, because a direct import would keep the program from starting on a Windows
// without the function; null means it is absent.
template <typename Call>
Call User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleA("user32.dll");
  if (!user32)
    return nullptr;
  return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

}  // namespace

int WindowDpi(HWND window) {
  const auto getDpiForWindow = User32Function<GetDpiForWindowCall>("GetDpiForWindow");
  if (getDpiForWindow && window) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi > 0)
      return int(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDefaultDpi;
  if (screen)
    ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDefaultDpi;
}

// For a client rectangle at 0, 0 a frame makes left and top negative, so the outer width is right
// - left.
RECT WindowRectForClient(RECT client, DWORD style, DWORD exStyle, int dpi) {
  const auto adjustForDpi =
      User32Function<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi");
  if (!adjustForDpi || !adjustForDpi(&client, style, FALSE, exStyle, UINT(dpi)))
    AdjustWindowRectEx(&client, style, FALSE, exStyle);
  return client;
}

}  // namespace lumavant
