#pragma once
// The small windows of the options dialog that are ours rather than common controls: containers
// that hold controls (the panel, tab pages, the picture frames), picture boxes (the banner and the
// page pictures) and the colour panel. Each hands its children's commands, notifications and
// colour requests, and its own clicks, to the top-level window.

#include <windows.h>

#include <cstdint>

#include "components/Bitmap.h"

namespace lumavant {

struct WidgetState {
  Bitmap Picture;
  bool Stretch = false;    // the picture is stretched to the window, else drawn from its corner
  bool Clickable = false;  // a click sends WM_COMMAND BN_CLICKED to the top-level window
  bool HandCursor = false;
  std::uint32_t Color = 0;  // the colour panel's window-system colour
  bool Lowered = false;     // the colour panel's raised outer and lowered inner bevel
};

// The colour GDI draws for a window-system colour: a system colour by its index, else the low
// three bytes (the marks clNone and clDefault included).
COLORREF DrawnColor(std::uint32_t color);

// A plain area that holds controls; exStyle adds a frame (WS_EX_CLIENTEDGE).
HWND CreateContainer(HWND parent, int id, DWORD exStyle);
// A picture box or colour panel drawn from state, which must outlive the window.
HWND CreatePictureBox(HWND parent, int id, WidgetState& state);
HWND CreateColorPanel(HWND parent, int id, WidgetState& state);

}  // namespace lumavant
