/*
 * Sums event voices and queued streams into stereo output one frame at a time. A voice keeps its
 * samples at their own rate and steps through them by a fractional position, while a stream block
 * is resampled once when it is appended. MayStart decides whether a start is allowed, MakeVoice
 * sets up the voice, and MixFrame advances it until its passes run out. The private helpers take
 * no lock: mutex_ is not recursive, so the public methods hold it around them.
 */
#include "components/swf/sound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumavant::swf::sound {

namespace {

// The rate the format calls 5.5 kHz is exactly an eighth of 44.1 kHz.
double SourceRate(int rate) {
  return rate == 5512 ? 5512.5 : double(rate);
}

// Source frame at a fractional position, linear between neighbours; channel 0 or 1.
std::int32_t SampleAt(const PcmSound& sound, double position, int channel) {
  const std::size_t frames = sound.Frames();
  const std::size_t index = std::size_t(position);
  if (index >= frames)
    return 0;
  const int ch = sound.Channels == 2 ? channel : 0;
  const double a = sound.Samples[index * std::size_t(sound.Channels) + std::size_t(ch)];
  // The last frame has no right neighbour to blend with, so it is held.
  if (index + 1 >= frames)
    return std::int32_t(a);
  const double b = sound.Samples[(index + 1) * std::size_t(sound.Channels) + std::size_t(ch)];
  // Position 7.25 between samples of 100 and 200 gives 100 + 100 * 0.25 = 125.
  return std::int32_t(std::lround(a + (b - a) * (position - double(index))));
}

std::int16_t Clip(std::int32_t value) {
  return std::int16_t(std::clamp(value, -32768, 32767));
}

}  // namespace

// Expects the points in ascending order of position. Before the first point its levels hold, and
// after the last one its levels hold.
void EnvelopeLevels(const std::vector<EnvelopePoint>& envelope, std::uint64_t position,
                    std::int32_t& left, std::int32_t& right) {
  if (envelope.empty()) {
    left = right = 32768;
    return;
  }
  const auto after = std::find_if(envelope.begin(), envelope.end(),
                                  [&](const EnvelopePoint& p) { return p.Position > position; });
  if (after == envelope.begin()) {
    left = after->Left;
    right = after->Right;
    return;
  }
  const EnvelopePoint& from = *(after - 1);
  if (after == envelope.end()) {
    left = from.Left;
    right = from.Right;
    return;
  }
  // The divisor can't be zero: from lies at or before position and after lies beyond it, even when
  // several points share a position. With left 0 at 0 and 32768 at 44100, position 11025 gives t =
  // 0.25 and a left level of 8192.
  const double t = double(position - from.Position) / double(after->Position - from.Position);
  left = std::int32_t(std::lround(from.Left + (double(after->Left) - from.Left) * t));
  right = std::int32_t(std::lround(from.Right + (double(after->Right) - from.Right) * t));
}

std::vector<std::int16_t> ToOutputStereo(const PcmSound& sound) {
  const double step = SourceRate(sound.Rate) / kOutputRate;
  // For 100 frames at 22050 Hz the step is 0.5, giving 200 output frames. The rate must be
  // positive, which AppendStream checks before calling.
  const std::size_t frames = std::size_t(std::ceil(double(sound.Frames()) / step));
  std::vector<std::int16_t> out(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double position = double(i) * step;
    out[2 * i] = Clip(SampleAt(sound, position, 0));
    out[2 * i + 1] = Clip(SampleAt(sound, position, 1));
  }
  return out;
}

// Needs a non-null sound with a positive rate, which MayStart has checked by then.
Mixer::Voice Mixer::MakeVoice(int id, std::shared_ptr<const PcmSound> sound,
                              const SoundInfo& info) {
  Voice voice;
  voice.Id = id;
  voice.Info = info;
  voice.SourceStep = SourceRate(sound->Rate) / kOutputRate;
  const double length = double(sound->Frames());
  // In and out points count 44.1 kHz frames whatever the sound's own rate.
  voice.PassStart = std::min(length, double(info.InPoint.value_or(0)) * voice.SourceStep);
  // For a 22050 Hz sound an out point of 44100 is source frame 22050. An out point past the end is
  // cut to the length; one at or before the in point leaves an empty pass, which MixFrame ends at
  // once.
  voice.PassEnd =
      info.OutPoint ? std::min(length, double(*info.OutPoint) * voice.SourceStep) : length;
  voice.Position = voice.PassStart;
  voice.PassesLeft = std::max<int>(1, info.Loops);
  voice.Sound = std::move(sound);
  return voice;
}

bool Mixer::MayStart(int id, const PcmSound* sound, const SoundInfo& info) {
  const auto playing = [&](const Voice& v) { return v.Id == id; };
  // Tested before the samples are looked at, so a stop works with a null sound. The voices removed
  // here are not reported as completed.
  if (info.SyncStop) {
    std::erase_if(voices_, playing);
    return false;
  }
  // Later code divides by the rate and indexes by channel count without checking again.
  if (!sound || sound->Channels < 1 || sound->Channels > 2 || sound->Rate <= 0)
    return false;
  if (info.NoMultiple && std::any_of(voices_.begin(), voices_.end(), playing))
    return false;
  return voices_.size() < kMaxVoices;
}

void Mixer::StartSound(int id, std::shared_ptr<const PcmSound> sound, const SoundInfo& info) {
  std::lock_guard lock(mutex_);
  if (MayStart(id, sound.get(), info))
    voices_.push_back(MakeVoice(id, std::move(sound), info));
}

VoiceId Mixer::StartVoice(int id, std::shared_ptr<const PcmSound> sound, const SoundInfo& info,
                          std::uint32_t channel) {
  std::lock_guard lock(mutex_);
  if (!MayStart(id, sound.get(), info))
    return 0;
  Voice voice = MakeVoice(id, std::move(sound), info);
  voice.Channel = channel;
  // Counting up before use makes the first handle 1, which leaves 0 free to mean no voice.
  voice.Handle = ++lastVoice_;
  voices_.push_back(std::move(voice));
  return lastVoice_;
}

bool Mixer::VoicePlaying(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  return voice != 0 && std::any_of(voices_.begin(), voices_.end(),
                                   [&](const Voice& v) { return v.Handle == voice; });
}

double Mixer::VoiceSeconds(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  for (const Voice& v : voices_) {
    // Voices from StartSound all carry handle 0, so 0 must not match. Sound is set on every voice
    // seen here, because Mix removes ended ones before it gives up the lock.
    if (voice != 0 && v.Handle == voice)
      return v.Position / SourceRate(v.Sound->Rate);
  }
  return -1;
}

std::vector<VoiceId> Mixer::TakeCompleted() {
  std::lock_guard lock(mutex_);
  return std::exchange(completed_, {});
}

void Mixer::StopChannel(std::uint32_t channel, int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_,
                [&](const Voice& v) { return v.Channel == channel && (id == 0 || v.Id == id); });
}

void Mixer::SetChannelLevels(std::uint32_t channel, int volume, const SideMix& mix) {
  std::lock_guard lock(mutex_);
  volume = std::clamp(volume, 0, 100);
  const auto gain = [volume](int percent) {
    // A gain of 256 is unity: volume 50 with 100 percent gives 50 * 256 * 100 / 10000 = 128, half
    // level. Multiplying first keeps the precision that early division would lose.
    return volume * 256 * std::clamp(percent, -100, 100) / 10000;
  };
  channels_[channel] = {gain(mix.LL), gain(mix.LR), gain(mix.RL), gain(mix.RR)};
}

void Mixer::StopSound(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const Voice& v) { return v.Id == id; });
}

bool Mixer::IsPlaying(int id) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.Id == id; });
}

void Mixer::AppendStream(int stream, const PcmSound& block) {
  if (block.Channels < 1 || block.Channels > 2 || block.Rate <= 0)
    return;
  // Resampling happens before the lock is taken, so a long block doesn't hold up the output
  // thread.
  const std::vector<std::int16_t> samples = ToOutputStereo(block);
  std::lock_guard lock(mutex_);
  std::deque<std::int16_t>& queue = streams_[stream];
  queue.insert(queue.end(), samples.begin(), samples.end());
  // The queue counts samples, two to a frame. Its size and the limit are both even, so dropping
  // the excess from the front keeps left and right paired: 353000 samples against a limit of
  // 352800 lose 200, or 100 frames.
  if (queue.size() > 2 * kMaxQueuedStreamFrames) {
    queue.erase(queue.begin(),
                queue.begin() + std::ptrdiff_t(queue.size() - 2 * kMaxQueuedStreamFrames));
  }
}

void Mixer::StopStream(int stream) {
  std::lock_guard lock(mutex_);
  streams_.erase(stream);
}

std::size_t Mixer::QueuedStreamFrames(int stream) const {
  std::lock_guard lock(mutex_);
  const auto found = streams_.find(stream);
  return found == streams_.end() ? 0 : found->second.size() / 2;
}

void Mixer::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
  streams_.clear();
  // Completions not yet taken are dropped too, while volume, mix and channel gains stay as set.
  completed_.clear();
}

void Mixer::SetVolume(int percent) {
  std::lock_guard lock(mutex_);
  volume_ = std::clamp(percent, 0, 100);
}

void Mixer::SetMix(const SideMix& mix) {
  std::lock_guard lock(mutex_);
  const auto clamp = [](int percent) { return std::clamp(percent, -100, 100); };
  mix_ = {clamp(mix.LL), clamp(mix.LR), clamp(mix.RL), clamp(mix.RR)};
}

bool Mixer::MixFrame(Voice& voice, std::int32_t& left, std::int32_t& right) const {
  // A loop, not a single test, because one step can be longer than a very short pass. The
  // overshoot carries into the next pass to keep the timing even: with a pass from 0 to 10,
  // position 10.5 becomes 0.5. An empty pass must end the voice, as it could never move forward.
  while (voice.Position >= voice.PassEnd) {
    if (--voice.PassesLeft <= 0 || voice.PassEnd <= voice.PassStart)
      return false;
    voice.Position = voice.PassStart + (voice.Position - voice.PassEnd);
  }
  std::int32_t levelLeft = 0;
  std::int32_t levelRight = 0;
  // Played counts across passes, so the envelope runs on through loops instead of restarting with
  // each.
  EnvelopeLevels(voice.Info.Envelope, voice.Played, levelLeft, levelRight);
  // 64 bits are needed: two full sides mixed into one reach 65536 in size, and times a level of
  // 32768 that exceeds 32 bits.
  std::int64_t l = SampleAt(*voice.Sound, voice.Position, 0);
  std::int64_t r = SampleAt(*voice.Sound, voice.Position, 1);
  if (voice.Channel != 0) {
    if (const auto found = channels_.find(voice.Channel); found != channels_.end()) {
      const ChannelGain& gain = found->second;
      // The right side also needs the left sample as it was before l is overwritten.
      const std::int64_t sourceLeft = l;
      l = (sourceLeft * gain.LL + r * gain.LR) / 256;
      r = (sourceLeft * gain.RL + r * gain.RR) / 256;
    }
  }
  left += std::int32_t(l * levelLeft / 32768);
  right += std::int32_t(r * levelRight / 32768);
  voice.Position += voice.SourceStep;
  ++voice.Played;
  return true;
}

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < frames; ++i) {
    std::int32_t left = 0;
    std::int32_t right = 0;
    for (Voice& voice : voices_) {
      if (voice.Sound && !MixFrame(voice, left, right)) {
        // An empty Sound marks the voice as ended; erasing it here would invalidate the loop over
        // voices_.
        voice.Sound.reset();
        // Bounded: only callers that follow voices take them, and they drain it each frame.
        if (voice.Handle != 0 && completed_.size() < kMaxVoices * 4)
          completed_.push_back(voice.Handle);
      }
    }
    for (auto& [stream, queue] : streams_) {
      // A stream that has run dry adds nothing to this frame, and the others carry on.
      if (queue.size() >= 2) {
        left += queue[0];
        right += queue[1];
        queue.pop_front();
        queue.pop_front();
      }
    }
    const std::int32_t mixedLeft = (left * mix_.LL + right * mix_.LR) / 100;
    const std::int32_t mixedRight = (left * mix_.RL + right * mix_.RR) / 100;
    // Clipping comes after the volume, so a sum of 40000 at volume 50 comes out as 20000 rather
    // than being cut to 32767 first.
    out[2 * i] = Clip(mixedLeft * volume_ / 100);
    out[2 * i + 1] = Clip(mixedRight * volume_ / 100);
    std::erase_if(voices_, [](const Voice& v) { return !v.Sound; });
  }
}

}  // namespace lumavant::swf::sound
