#pragma once
// Black windows over the monitors the show window does not cover. They are owned by the show
// window (they close with it) and never take the focus, so the show window stays active and its
// exit rules see the input on them as on itself: the message hook sees every queued message of
// the thread, whichever window it is for.

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "components/Geometry.h"
#include "win32/base/Window.h"

namespace lumavant {

class MonitorCovers {
 public:
  // Covers every monitor the system lists that `shown` (screen coordinates) leaves uncovered.
  // cursorHidden tells, at any time, whether the pointer is hidden over the show.
  MonitorCovers(HWND show, const Rect& shown, std::function<bool()> cursorHidden);
  ~MonitorCovers();
  MonitorCovers(const MonitorCovers&) = delete;
  MonitorCovers& operator=(const MonitorCovers&) = delete;

  std::size_t Count() const { return covers_.size(); }

 private:
  class Cover;
  std::vector<std::unique_ptr<Cover>> covers_;
};

// The monitors' rectangles in screen coordinates, as the system lists them.
std::vector<Rect> SystemMonitors();

}  // namespace lumavant
