#pragma once

// What the Sound object of scripts needs of the movie's sound: sounds found by their export
// name, instances started and stopped on a channel (the clip a Sound object was made for, or
// kNoClip for the whole movie), the volume and sides' transform (pan) of each channel, and how far
// an instance has played. The player implements it over its mixer; tests use a fake.

#include <cstdint>
#include <string_view>
#include <vector>

#include "components/swf/avm1/DisplayHost.h"

namespace lumavant::avm1 {

using SoundVoice = std::uint64_t;  // 0: none

// Sound.setTransform's percentages, -100 to 100 as heard: how much of the left (l) and right (r)
// sides of a sound each output side takes. ll is left from left, lr left from right, and so on; a
// pan lowers one of ll and rr.
struct SoundTransform {
  int ll = 100, lr = 0, rr = 100, rl = 0;
};

class SoundHost {
 public:
  virtual ~SoundHost() = default;

  // The sound exported under name, 0 when there is none.
  virtual int FindSound(std::string_view exportName) = 0;
  virtual double DurationMs(int sound) = 0;
  // Starts the sound offsetSeconds in, for loops passes, on the channel; 0 when it cannot.
  virtual SoundVoice Start(ClipId channel, int sound, double offsetSeconds, int loops) = 0;
  // Stops the instances of sound (0: every sound) of the channel; on kNoClip, of the movie.
  virtual void Stop(ClipId channel, int sound) = 0;
  // Milliseconds into its sound where the instance is; negative once it has ended.
  virtual double PositionMs(SoundVoice voice) = 0;
  // The instances that have played to their end since the last call.
  virtual std::vector<SoundVoice> TakeCompleted() = 0;

  // Volume 0 to 100 and the sides' transform of a channel; kNoClip is the whole movie's. What is
  // set is read back as it was given; values out of range are bounded where the sound is mixed.
  virtual int Volume(ClipId channel) = 0;
  virtual void SetVolume(ClipId channel, int volume) = 0;
  virtual SoundTransform Transform(ClipId channel) = 0;
  virtual void SetTransform(ClipId channel, const SoundTransform& transform) = 0;
};

class Machine;

// Calls onSoundComplete of the Sound objects whose instance has played to its end, and brings
// their position up to date; the host calls it once a frame, between scripts.
void RunSoundEvents(Machine& machine);

}  // namespace lumavant::avm1
