#pragma once
// Mixes a movie's sounds into one 44.1 kHz stereo stream: event sounds started by the timeline
// or by scripts (with their in and out points, loops and envelopes) and one streaming sound per
// timeline, fed block by block as its frames are shown. The player fills it on its thread and
// the sound output pulls samples on another, so every call takes the mixer's lock.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "components/swf/sound/SampleSource.h"
#include "components/swf/sound/SoundData.h"

namespace lumavant::swf::sound {

// How much of a sound's left and right sides each output side takes, in percent from -100 to
// 100 (the Sound object's transform): left out = left * LL + right * LR, right out = left * RL +
// right * RR.
struct SideMix {
  int LL = 100, LR = 0, RL = 0, RR = 100;
};

// One started instance of an event sound, for the callers that follow it (scripts); 0 is none.
using VoiceId = std::uint64_t;

class Mixer final : public SampleSource {
 public:
  // Starts sound id as info says: SyncStop stops every instance instead, NoMultiple starts
  // nothing while one plays. At most kMaxVoices play at once; a start beyond that is dropped.
  void StartSound(int id, std::shared_ptr<const PcmSound> sound, const SoundInfo& info);
  void StopSound(int id);
  bool IsPlaying(int id) const;

  // Starts sound id on a channel whose own volume and pan apply to it (channel 0 has neither),
  // and returns the instance, or 0 when nothing was started. An instance that plays to its end
  // is reported once by TakeCompleted; one stopped is not.
  VoiceId StartVoice(int id, std::shared_ptr<const PcmSound> sound, const SoundInfo& info,
                     std::uint32_t channel);
  bool VoicePlaying(VoiceId voice) const;
  // Seconds into the sound where the instance now is; negative once it has ended.
  double VoiceSeconds(VoiceId voice) const;
  std::vector<VoiceId> TakeCompleted();
  // Stops the instances of sound id (0: every sound) started on the channel.
  void StopChannel(std::uint32_t channel, int id);
  // Volume 0 to 100 and the sides' mix of a channel.
  void SetChannelLevels(std::uint32_t channel, int volume, const SideMix& mix);

  // Appends a block of a timeline's streaming sound; it plays right after the blocks before it.
  void AppendStream(int stream, const PcmSound& block);
  void StopStream(int stream);
  // Output frames of a stream not yet mixed: how far its sound runs ahead of the pull.
  std::size_t QueuedStreamFrames(int stream) const;

  void StopAll();
  // The movie's volume, 0 to 100, and the mix of its sides, over everything it plays.
  void SetVolume(int percent);
  void SetMix(const SideMix& mix);

  // Writes frames stereo frames (left, right) at 44.1 kHz; silence where nothing plays.
  void Mix(std::int16_t* out, std::size_t frames) override;

  static constexpr std::size_t kMaxVoices = 64;
  // A stream may run this far ahead before older blocks are dropped (4 s).
  static constexpr std::size_t kMaxQueuedStreamFrames = 4 * kOutputRate;

 private:
  struct Voice {
    int Id = 0;
    std::shared_ptr<const PcmSound> Sound;
    SoundInfo Info;
    double SourceStep = 1.0;   // source frames per output frame
    double PassStart = 0.0;    // source frame where each pass starts (the in point)
    double PassEnd = 0.0;      // source frame where each pass ends
    std::uint64_t Played = 0;  // output frames since the start, over all passes
    double Position = 0.0;     // source frame now
    int PassesLeft = 1;
    std::uint32_t Channel = 0;
    VoiceId Handle = 0;  // set when a caller follows the voice
  };
  struct ChannelGain {
    std::int32_t LL = 256, LR = 0, RL = 0, RR = 256;  // in 1/256, the volume included
  };

  static Voice MakeVoice(int id, std::shared_ptr<const PcmSound> sound, const SoundInfo& info);
  // Adds one output frame of voice into left and right; false when the voice has ended.
  bool MixFrame(Voice& voice, std::int32_t& left, std::int32_t& right) const;
  // Whether a voice may start now (not a sync stop, room left, not refused by NoMultiple).
  bool MayStart(int id, const PcmSound* sound, const SoundInfo& info);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::map<int, std::deque<std::int16_t>> streams_;  // stereo output frames, interleaved
  int volume_ = 100;
  SideMix mix_;
  std::map<std::uint32_t, ChannelGain> channels_;
  std::vector<VoiceId> completed_;  // followed voices that ended by playing out
  VoiceId lastVoice_ = 0;
};

// Resamples a sound to 44.1 kHz stereo (linear between neighbouring frames; mono goes to both
// sides), as streaming blocks are kept.
std::vector<std::int16_t> ToOutputStereo(const PcmSound& sound);

// The level (0 to 32768) of the left and right side at an output position by an envelope;
// full level without one.
void EnvelopeLevels(const std::vector<EnvelopePoint>& envelope, std::uint64_t position,
                    std::int32_t& left, std::int32_t& right);

}  // namespace lumavant::swf::sound
