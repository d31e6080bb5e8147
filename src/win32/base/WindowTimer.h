#pragma once
// A timer of a window: WM_TIMER with its id arrives at the window, which calls the handler.
// Changing the interval restarts a running timer; setting the same interval does not.

#include <windows.h>

#include "show/ShowPlatform.h"

namespace lumavant {

class WindowTimer : public Timer {
 public:
  WindowTimer(HWND window, UINT_PTR id) : window_(window), id_(id) {}
  ~WindowTimer() override;
  WindowTimer(const WindowTimer&) = delete;
  WindowTimer& operator=(const WindowTimer&) = delete;

  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return enabled_; }
  void SetInterval(std::uint32_t milliseconds) override;
  std::uint32_t Interval() const override { return interval_; }
  void Restart() override;
  UINT_PTR Id() const { return id_; }

 private:
  HWND window_;
  UINT_PTR id_;
  bool enabled_ = false;
  std::uint32_t interval_ = 1000;
};

}  // namespace lumavant
