#pragma once
// The show's random numbers: a generator seeded once from the clock.

#include <random>

#include "show/ShowPlatform.h"

namespace lumavant {

class ClockRandom : public RandomSource {
 public:
  void Randomize() override;
  int Random(int n) override;

 private:
  std::mt19937 generator_{0x4C756D61u};
};

}  // namespace lumavant
