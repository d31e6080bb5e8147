#pragma once
// What a sound output pulls: 44.1 kHz 16-bit stereo samples, asked for on the output's own
// thread. The player's mixer is one; the host's output never needs to know more of a movie.

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace lumavant::swf::sound {

class SampleSource {
 public:
  virtual ~SampleSource() = default;
  // Writes frames stereo frames (left, right), silence where nothing plays.
  virtual void Mix(std::int16_t* out, std::size_t frames) = 0;
};

// Lets one output that stays open play the source of whichever movie is current: movies come
// and go, the device (slow to open on some systems) stays.
class SourceSwitch final : public SampleSource {
 public:
  // Takes effect between two pulls: once Set returns, the old source is no longer called.
  // Null plays silence.
  void Set(SampleSource* source);
  void Mix(std::int16_t* out, std::size_t frames) override;

 private:
  std::mutex mutex_;
  SampleSource* source_ = nullptr;
};

}  // namespace lumavant::swf::sound
