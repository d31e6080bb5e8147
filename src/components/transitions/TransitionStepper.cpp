/*
 * Hands out one step at a time: Due puts a progress into pending_ and gives nothing more until
 * Drawn accepts it, so slow painting delays the next step and does not skip it.
 */
#include "components/transitions/TransitionStepper.h"

#include <algorithm>

namespace lumavant {

void TransitionStepper::Start(TimePoint now) {
  busy_ = true;
  drawn_ = 0;
  pending_.reset();
  next_ = now;
}

std::optional<int> TransitionStepper::Due(TimePoint now) {
  if (!busy_ || pending_ || now < next_) {
    return std::nullopt;
  }
  pending_ = std::min(drawn_ + kStep, 100);
  next_ = now + kDelay;
  return pending_;
}

void TransitionStepper::Drawn() {
  if (!pending_) {
    return;
  }
  drawn_ = *pending_;
  pending_.reset();
  if (drawn_ >= 100) {
    busy_ = false;
  }
}

void TransitionStepper::Stop() {
  busy_ = false;
  pending_.reset();
}

}  // namespace lumavant
