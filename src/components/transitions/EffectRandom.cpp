#include <random>

#include "components/transitions/Effects.h"

namespace lumavant {

// Enough values that every strip and cell of a frame up to 4K has one of its own.
EffectRandom::EffectRandom(std::uint32_t seed) : values_(65536) {
  std::mt19937 generator(seed);
  for (auto& v : values_) {
    v = std::uint16_t(generator() >> 16);
  }
}

}  // namespace lumavant
