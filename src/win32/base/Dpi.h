#pragma once
// Display scale of a window: its DPI (per monitor where Windows tells it, else the system's)
// and the outer size of a window whose client area must have a given size at that DPI.

#include <windows.h>

namespace lumavant {

inline constexpr int kDefaultDpi = 96;

int WindowDpi(HWND window);

// A length at 96 DPI scaled to dpi, rounded to the nearest pixel.
inline int ScaleToDpi(int length, int dpi) {
  return MulDiv(length, dpi, kDefaultDpi);
}

// The window rectangle around a client rectangle, for the given styles and DPI.
RECT WindowRectForClient(RECT client, DWORD style, DWORD exStyle, int dpi);

}  // namespace lumavant
