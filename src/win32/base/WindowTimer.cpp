#include "win32/base/WindowTimer.h"

namespace lumavant {

WindowTimer::~WindowTimer() {
  if (enabled_ && IsWindow(window_))
    KillTimer(window_, id_);
}

void WindowTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  Restart();
}

void WindowTimer::SetInterval(std::uint32_t milliseconds) {
  if (milliseconds == interval_)
    return;
  interval_ = milliseconds;
  Restart();
}

void WindowTimer::Restart() {
  KillTimer(window_, id_);
  // An interval of 0 stops a timer, as it always has for window timers of this kind.
  if (enabled_ && interval_ > 0)
    SetTimer(window_, id_, interval_, nullptr);
}

}  // namespace lumavant
