/*
 * Lists the system's monitors and puts a black topmost popup over each rectangle that
 * OtherMonitors returns for the area shown. The covers have no paint code of their own; the black
 * stock brush given to Create serves as their background. Each one asks the cursorHidden callback
 * whenever the pointer moves over it, so it follows the show's pointer state without being told of
 * changes.
 */
#include "win32/show/MonitorCovers.h"

#include "show/OtherMonitors.h"

namespace lumavant {

class MonitorCovers::Cover final : public Window {
 public:
  Cover(HWND show, const Rect& area, const std::function<bool()>& cursorHidden)
      : cursorHidden_(cursorHidden) {
    Create("LumavantMonitorCover", WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WS_POPUP,
           "", area.Left, area.Top, area.Width, area.Height, show,
           static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Shows the cover without activating it, so the show window stays the active one.
    ShowWindow(Handle(), SW_SHOWNA);
  }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;  // a click must not take the activation from the show
      case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && cursorHidden_()) {
          SetCursor(nullptr);
          return TRUE;
        }
        break;
      default:
        break;
    }
    return Default(message, wParam, lParam);
  }

 private:
  std::function<bool()> cursorHidden_;
};

namespace {

// No exception may unwind through EnumDisplayMonitors, so all are caught here. Edges become sizes:
// left 1920 and right 3840 give Left 1920, Width 1920.
BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT area, LPARAM list) noexcept {
  try {
    reinterpret_cast<std::vector<Rect>*>(list)->push_back({int(area->left), int(area->top),
                                                           int(area->right - area->left),
                                                           int(area->bottom - area->top)});
  } catch (...) {
    return FALSE;  // out of memory: the monitors listed so far are covered
  }
  return TRUE;
}

}  // namespace

std::vector<Rect> SystemMonitors() {
  std::vector<Rect> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

MonitorCovers::MonitorCovers(HWND show, const Rect& shown, std::function<bool()> cursorHidden) {
  for (const Rect& area : OtherMonitors(SystemMonitors(), shown))
    covers_.push_back(std::make_unique<Cover>(show, area, cursorHidden));
}

// Defined here because destroying the unique_ptrs needs the complete Cover type, which the header
// only declares.
MonitorCovers::~MonitorCovers() = default;

}  // namespace lumavant
