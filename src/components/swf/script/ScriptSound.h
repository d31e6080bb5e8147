#pragma once
// The movie's sound as scripts see it: the Sound object's host over the movie's exported sounds
// and the player's mixer. Each clip a Sound object targets is a channel of the mixer with its
// own volume and pan; the whole movie's volume and pan are the mixer's.

#include <map>
#include <string_view>

#include "components/swf/avm1/SoundHost.h"
#include "components/swf/characters/Movie.h"
#include "components/swf/sound/Mixer.h"

namespace lumavant::swf::core {

class ScriptSound final : public avm1::SoundHost {
 public:
  ScriptSound(const Movie& movie, sound::Mixer& mixer) : movie_(movie), mixer_(mixer) {}

  int FindSound(std::string_view exportName) override;
  double DurationMs(int sound) override;
  avm1::SoundVoice Start(avm1::ClipId channel, int sound, double offsetSeconds, int loops) override;
  void Stop(avm1::ClipId channel, int sound) override;
  double PositionMs(avm1::SoundVoice voice) override;
  std::vector<avm1::SoundVoice> TakeCompleted() override;

  int Volume(avm1::ClipId channel) override;
  void SetVolume(avm1::ClipId channel, int volume) override;
  avm1::SoundTransform Transform(avm1::ClipId channel) override;
  void SetTransform(avm1::ClipId channel, const avm1::SoundTransform& transform) override;

  // Back to full volume and no pan everywhere (the movie starts again).
  void Reset();

  // A button changed state (one of button_conditions): its DefineButtonSound sound for that
  // change starts.
  void ButtonChanged(int buttonId, std::uint32_t change);

 private:
  struct Levels {
    int Volume = 100;
    avm1::SoundTransform Sides;
  };
  const SoundCharacter* Find(int sound) const;
  void Apply(avm1::ClipId channel);

  const Movie& movie_;
  sound::Mixer& mixer_;
  std::map<avm1::ClipId, Levels> levels_;
};

}  // namespace lumavant::swf::core
