/*
 * Draws numbers from 0 to n - 1 out of a generator that Randomize reseeds from the clock.
 */
#include "show/ClockRandom.h"

#include <chrono>

namespace lumavant {

void ClockRandom::Randomize() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  generator_.seed(std::uint32_t(now) ^ std::uint32_t(std::uint64_t(now) >> 32));
}

int ClockRandom::Random(int n) {
  // The distribution below needs a range that is not empty.
  if (n <= 0)
    return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(generator_);
}

}  // namespace lumavant
