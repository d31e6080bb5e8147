#pragma once
// The pacing of one transition: progress 3, 6, ..., 99, then 100, with at least the step delay
// between the starts of two steps. The host owns time: it asks what is due now and when to ask
// again, and reports each step as drawn; nothing here sleeps.

#include <chrono>
#include <optional>

namespace lumavant {

class TransitionStepper {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;

  static constexpr int kStep = 3;
  static constexpr std::chrono::milliseconds kDelay{35};

  // Busy from here on; the first step is due at once.
  void Start(TimePoint now);
  // The progress of the step to draw now, if one is due. The next step is due kDelay after now.
  std::optional<int> Due(TimePoint now);
  // The step that Due gave has been drawn; the one that reaches 100 ends the transition.
  void Drawn();
  void Stop();

  bool Busy() const { return busy_; }
  int Progress() const { return drawn_; }  // of the last step drawn
  TimePoint NextDue() const { return next_; }

 private:
  bool busy_ = false;
  int drawn_ = 0;
  std::optional<int> pending_;
  TimePoint next_{};
};

}  // namespace lumavant
