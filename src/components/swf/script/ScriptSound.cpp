/*
 * Answers script calls on sounds by looking them up in the movie's tables and passing them on to
 * the mixer. Sounds go by character number: FindSound turns an export name into one, and Find
 * turns that into decoded samples for Start. The levels a script sets stay in levels_ as given,
 * and Apply sends the mixer a bounded copy after each change. Button sounds bypass this and start
 * in the mixer without a voice to follow.
 */
#include "components/swf/script/ScriptSound.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace lumavant::swf::core {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

const SoundCharacter* ScriptSound::Find(int sound) const {
  const auto found = movie_.Characters.find(sound);
  // The kind test must come before the static_cast below, since the table holds characters of
  // other kinds under the same numbers.
  if (found == movie_.Characters.end() || found->second->Kind != CharacterKind::Sound)
    return nullptr;
  return static_cast<const SoundCharacter*>(found->second.get());
}

// Export names are matched exactly first, then without case as older players did.
int ScriptSound::FindSound(std::string_view exportName) {
  auto found = movie_.Exports.find(std::string(exportName));
  if (found == movie_.Exports.end())
    found = std::find_if(movie_.Exports.begin(), movie_.Exports.end(), [&](const auto& entry) {
      return SameIgnoringCase(entry.first, exportName);
    });
  // An export that names something other than a sound also gives 0, so callers need only one test.
  return found != movie_.Exports.end() && Find(found->second) ? found->second : 0;
}

double ScriptSound::DurationMs(int sound) {
  const SoundCharacter* character = Find(sound);
  if (!character || character->Rate <= 0)
    return 0;
  // At 5512.5 Hz, 11025 frames last exactly 2000 ms; dividing by 5512 would give about 2000.18.
  const double rate = character->Rate == 5512 ? 5512.5 : character->Rate;
  return double(character->SampleFrames) * 1000.0 / rate;
}

avm1::SoundVoice ScriptSound::Start(avm1::ClipId channel, int sound, double offsetSeconds,
                                    int loops) {
  const SoundCharacter* character = Find(sound);
  if (!character)
    return 0;
  sound::SoundInfo info;
  // The offset becomes 44.1 kHz frames, so 1.5 s is 66150. The cap is the largest 32-bit value,
  // which keeps the cast below defined; a negative or NaN offset fails the next test and the sound
  // plays from its start.
  const double in = std::min(offsetSeconds * sound::kOutputRate, 4294967295.0);
  if (in > 0)
    info.InPoint = std::uint32_t(in);
  // Zero or negative loops still play one pass.
  info.Loops = std::uint16_t(std::clamp(loops, 1, 65535));
  return mixer_.StartVoice(sound, character->Pcm, info, channel);
}

void ScriptSound::Stop(avm1::ClipId channel, int sound) {
  // For a clip, sound 0 stops all that the clip started. Without a clip, a sound number stops that
  // sound on every channel, and 0 also silences the streams.
  if (channel != avm1::kNoClip)
    mixer_.StopChannel(channel, sound);
  else if (sound != 0)
    mixer_.StopSound(sound);
  else
    mixer_.StopAll();
}

double ScriptSound::PositionMs(avm1::SoundVoice voice) {
  const double seconds = mixer_.VoiceSeconds(voice);
  return seconds < 0 ? -1 : seconds * 1000.0;
}

std::vector<avm1::SoundVoice> ScriptSound::TakeCompleted() {
  return mixer_.TakeCompleted();
}

int ScriptSound::Volume(avm1::ClipId channel) {
  return levels_[channel].Volume;
}

avm1::SoundTransform ScriptSound::Transform(avm1::ClipId channel) {
  return levels_[channel].Sides;
}

// Scripts read back what they set, however far out of range; the mixer hears it bounded.
void ScriptSound::SetVolume(avm1::ClipId channel, int volume) {
  levels_[channel].Volume = volume;
  Apply(channel);
}

void ScriptSound::SetTransform(avm1::ClipId channel, const avm1::SoundTransform& transform) {
  levels_[channel].Sides = transform;
  Apply(channel);
}

void ScriptSound::Reset() {
  levels_.clear();
  mixer_.SetVolume(100);
  mixer_.SetMix({});
}

// The movie's own channel is the mixer's volume and mix over everything it plays.
void ScriptSound::Apply(avm1::ClipId channel) {
  // Either setter sends volume and mix together, because a channel's gains combine both. A volume
  // of 250 stays 250 in levels_ and reaches the mixer as 100.
  const Levels& levels = levels_[channel];
  const auto side = [](int percent) { return std::clamp(percent, -100, 100); };
  const sound::SideMix mix{side(levels.Sides.ll), side(levels.Sides.lr), side(levels.Sides.rl),
                           side(levels.Sides.rr)};
  const int volume = std::clamp(levels.Volume, 0, 100);
  if (channel == avm1::kNoClip) {
    mixer_.SetVolume(volume);
    mixer_.SetMix(mix);
  } else {
    mixer_.SetChannelLevels(channel, volume, mix);
  }
}

void ScriptSound::ButtonChanged(int buttonId, std::uint32_t change) {
  using namespace button_conditions;
  // DefineButtonSound's order of the four changes that have sounds.
  const std::uint32_t order[] = {OverUpToIdle, IdleToOverUp, OverUpToOverDown, OverDownToOverUp};
  const auto found = movie_.ButtonSoundsById.find(buttonId);
  if (found == movie_.ButtonSoundsById.end())
    return;
  for (std::size_t i = 0; i < std::size(order); ++i) {
    // The button's sounds are indexed by position in order, so that array can't be rearranged on
    // its own.
    const ButtonSound& sound = found->second[i];
    if ((change & order[i]) && sound.SoundId != 0) {
      const SoundCharacter* character = Find(sound.SoundId);
      // A missing character still goes to the mixer with null samples, because a SyncStop needs
      // only the sound's number.
      mixer_.StartSound(sound.SoundId, character ? character->Pcm : nullptr, sound.Info);
    }
  }
}

}  // namespace lumavant::swf::core
