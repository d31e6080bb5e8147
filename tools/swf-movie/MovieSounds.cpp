/*
 * Computes two sounds from sine waves: a chime, returned as plain samples for the caller to
 * encode, and a hum, cut into one ADPCM block a frame and stored in the movie as a sprite.
 */
#include "MovieSounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumavant::swf {

namespace {

// Has to agree with kChimeRateCode, which tells the movie how fast to play these samples.
constexpr int kRate = 22050;

// A bell: quick to rise (5 ms) and slow to fade, with a brighter partial that fades sooner.
double Bell(double frequency, double t) {
  // Silence before the strike lets Chime delay its second note by passing t - 0.18.
  if (t < 0)
    return 0;
  const double rise = std::min(1.0, t / 0.005);
  const double body = std::sin(2 * std::numbers::pi * frequency * t) * std::exp(-t / 0.35);
  const double shine =
      0.3 * std::sin(2 * std::numbers::pi * 2.76 * frequency * t) * std::exp(-t / 0.1);
  // 1.3 is the sum of both partials' peaks (1 + 0.3), so the result stays within -1 to 1.
  return rise * (body + shine) / 1.3;
}

}  // namespace

std::vector<std::int16_t> Chime() {
  constexpr double kSeconds = 1.4, kLevel = 6500;
  std::vector<std::int16_t> samples;
  for (int i = 0; i < int(kSeconds * kRate); ++i) {
    const double t = double(i) / kRate;
    const double fade = std::min(1.0, (kSeconds - t) / 0.1);  // no click at the end
    // Divided by 1 + 0.8 for the same reason: no sample exceeds kLevel, well inside 16 bits.
    const double v = (Bell(659.25, t) + 0.8 * Bell(987.77, t - 0.18)) / 1.8;
    samples.push_back(std::int16_t(std::lround(kLevel * fade * v)));
  }
  return samples;
}

std::uint16_t HummingSprite(MovieWriter& movie, double frameRate) {
  const int frames = std::max(1, int(std::lround(frameRate)));  // one second
  TagList sprite;
  const std::uint16_t perBlock = std::uint16_t(std::lround(kRate / frameRate));
  sprite.SoundStreamHead(SoundClip::Adpcm({}, kChimeRateCode), perBlock);
  std::size_t at = 0;
  for (int frame = 0; frame < frames; ++frame) {
    // Rounding the running end, not each block's length, keeps the sound from drifting. At 12
    // frames/s a block is 1837.5 samples: the ends 1838, 3675, 5513 give blocks of 1838, 1837 and
    // 1838, and the twelfth ends at exactly 22050.
    const std::size_t end = std::size_t(std::lround((frame + 1) * kRate / frameRate));
    std::vector<std::int16_t> block;
    for (; at < end; ++at) {
      const double t = double(at) / kRate;
      // Zero at the first sample and again after the last frame, so the loop has no audible seam.
      const double swell = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t * frameRate / frames);
      block.push_back(
          std::int16_t(std::lround(2500 * swell * std::sin(2 * std::numbers::pi * 220 * t))));
    }
    sprite.SoundStreamBlock(SoundClip::Adpcm(block, kChimeRateCode).Data).ShowFrame();
  }
  return movie.DefineSprite(sprite);
}

}  // namespace lumavant::swf
