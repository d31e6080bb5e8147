#pragma once
// Plays a source of samples (a movie's mixer) through the system's wave output: 44.1 kHz 16-bit
// stereo, a few short buffers refilled by a thread of its own. A system without a sound device
// plays nothing and says nothing: a show must never stop for want of sound.

// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "components/swf/sound/SampleSource.h"
#include "components/swf/sound/SoundData.h"

namespace lumavant {

class WaveOutput {
 public:
  explicit WaveOutput(swf::sound::SampleSource& source);
  ~WaveOutput();
  WaveOutput(const WaveOutput&) = delete;
  WaveOutput& operator=(const WaveOutput&) = delete;

  bool Opened() const { return device_ != nullptr; }
  // Frames the mixer has handed to the device so far.
  std::uint64_t FramesWritten() const { return written_; }

  static constexpr std::size_t kBufferFrames = 2048;  // about 46 ms
  static constexpr std::size_t kBuffers = 4;

 private:
  void Run();
  void Refill(WAVEHDR& header, std::vector<std::int16_t>& samples);

  swf::sound::SampleSource& source_;
  HWAVEOUT device_ = nullptr;
  HANDLE bufferDone_ = nullptr;
  std::array<WAVEHDR, kBuffers> headers_{};
  std::array<std::vector<std::int16_t>, kBuffers> samples_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint64_t> written_{0};
  std::thread thread_;
};

}  // namespace lumavant
