#pragma once
// Sounds of a movie as the mixer takes them: decoded 16-bit samples with their rate and
// channels, and the playing instructions a movie attaches when it starts a sound.

#include <cstdint>
#include <optional>
#include <vector>

namespace lumavant::swf::sound {

// The output of the mixer and the rate every position of a sound's instructions is counted in.
inline constexpr int kOutputRate = 44100;

// Decoded samples, interleaved left, right for stereo.
struct PcmSound {
  int Rate = kOutputRate;  // 5512 (5512.5), 11025, 22050 or 44100
  int Channels = 1;        // 1 or 2
  std::vector<std::int16_t> Samples;

  std::size_t Frames() const { return Channels > 0 ? Samples.size() / std::size_t(Channels) : 0; }
};

// A level change of a playing sound: at Position (44.1 kHz samples from the sound's start) the
// left and right levels are as given (0 silent, 32768 full); between two points they move
// linearly.
struct EnvelopePoint {
  std::uint32_t Position = 0;
  std::uint16_t Left = 32768;
  std::uint16_t Right = 32768;
};

// How a movie asks for a sound to be played.
struct SoundInfo {
  bool SyncStop = false;                 // stop every instance of the sound instead of starting one
  bool NoMultiple = false;               // do not start it when it already plays
  std::optional<std::uint32_t> InPoint;  // 44.1 kHz samples to skip at the start
  std::optional<std::uint32_t> OutPoint;  // 44.1 kHz position where each pass ends
  std::uint16_t Loops = 1;                // passes in all; 0 counts as 1
  std::vector<EnvelopePoint> Envelope;
};

}  // namespace lumavant::swf::sound
