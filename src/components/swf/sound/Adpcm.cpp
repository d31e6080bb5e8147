// The ADPCM of the SWF format: IMA-style steps, with codes of 2 to 5 bits and a fresh start
// (sample and step index for each channel) every 4096 frames.

#include <algorithm>
#include <array>

#include "components/swf/file/SwfReader.h"
#include "components/swf/sound/SoundDecoding.h"

namespace lumavant::swf::sound {

const std::array<int, 89> kAdpcmStepSizes = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

namespace {

// How the step index moves after a code, by the code's magnitude bits, for 2 to 5 bit codes.
const std::array<std::array<int, 16>, 4> kIndexShifts = {{
    {-1, 2},
    {-1, -1, 2, 4},
    {-1, -1, -1, -1, 2, 4, 6, 8},
    {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16},
}};

constexpr int kPacketFrames = 4096;

struct ChannelState {
  int Sample = 0;
  int Index = 0;
};

// One code: the magnitude bits add halving steps, plus half the smallest step for rounding;
// the top bit gives the sign.
void ApplyCode(ChannelState& state, std::uint32_t code, int bits) {
  const std::uint32_t signBit = 1u << (bits - 1);
  int step = kAdpcmStepSizes[std::size_t(state.Index)];
  int difference = 0;
  for (std::uint32_t bit = signBit >> 1; bit != 0; bit >>= 1) {
    if (code & bit)
      difference += step;
    step >>= 1;
  }
  difference += step;
  state.Sample += (code & signBit) ? -difference : difference;
  state.Sample = std::clamp(state.Sample, -32768, 32767);
  state.Index += kIndexShifts[std::size_t(bits - 2)][code & (signBit - 1)];
  state.Index = std::clamp(state.Index, 0, int(kAdpcmStepSizes.size()) - 1);
}

}  // namespace

PcmSound DecodeAdpcm(const std::uint8_t* data, std::size_t size, int channels, int rate,
                     std::uint32_t maxFrames) {
  PcmSound sound;
  sound.Rate = rate;
  sound.Channels = channels == 2 ? 2 : 1;
  const std::size_t frameLimit = std::min<std::size_t>(maxFrames, kMaxSoundFrames);
  // Every frame needs at least two bits per channel, so the data bounds the samples too.
  sound.Samples.reserve(std::min(frameLimit, size * 4) * std::size_t(sound.Channels));
  core::SwfReader reader(data, size);
  std::array<ChannelState, 2> states;
  std::array<std::int16_t, 2> frame{};
  try {
    const int bits = int(reader.UBits(2)) + 2;
    while (sound.Frames() < frameLimit) {
      for (int c = 0; c < sound.Channels; ++c) {
        states[std::size_t(c)].Sample = reader.SBits(16);
        states[std::size_t(c)].Index = int(reader.UBits(6));
        frame[std::size_t(c)] = std::int16_t(states[std::size_t(c)].Sample);
      }
      sound.Samples.insert(sound.Samples.end(), frame.begin(), frame.begin() + sound.Channels);
      for (int i = 1; i < kPacketFrames && sound.Frames() < frameLimit; ++i) {
        for (int c = 0; c < sound.Channels; ++c) {
          ApplyCode(states[std::size_t(c)], reader.UBits(bits), bits);
          frame[std::size_t(c)] = std::int16_t(states[std::size_t(c)].Sample);
        }
        sound.Samples.insert(sound.Samples.end(), frame.begin(), frame.begin() + sound.Channels);
      }
    }
  } catch (const SwfError&) {
    // The last packet is as long as the data: a frame cut short is dropped.
  }
  return sound;
}

}  // namespace lumavant::swf::sound
