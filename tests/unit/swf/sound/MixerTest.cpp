// The mixer: event sounds with their playing instructions and streaming blocks, checked by the
// samples it writes.

#include "components/swf/sound/Mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lumavant::swf::sound {
namespace {

// Plays small hand-made sounds through a Mixer and compares the 16-bit samples it writes,
// interleaved left and right at 44100 frames a second. Mono and Ramp build sources whose values
// reveal which sample is being heard, and MixLeft pulls frames and keeps the left side. Each Mix
// call carries on where the last one stopped, so within a test the order and the length of the
// calls decide what the next expectation sees.
std::shared_ptr<const PcmSound> Mono(int rate, std::vector<std::int16_t> samples) {
  auto sound = std::make_shared<PcmSound>();
  sound->Rate = rate;
  sound->Channels = 1;
  sound->Samples = std::move(samples);
  return sound;
}

// A value divided by step is the sample's index: Ramp(5) is 0, 100, 200, 300, 400. The largest
// product has to fit 16 bits.
std::vector<std::int16_t> Ramp(int count, int step = 100) {
  std::vector<std::int16_t> samples;
  for (int i = 0; i < count; ++i)
    samples.push_back(std::int16_t(i * step));
  return samples;
}

// The left side of frames output frames.
std::vector<std::int16_t> MixLeft(Mixer& mixer, std::size_t frames) {
  // The filler is not zero, so a frame that Mix left unwritten could not pass for silence.
  std::vector<std::int16_t> out(frames * 2, 12345);
  mixer.Mix(out.data(), frames);
  std::vector<std::int16_t> left;
  for (std::size_t i = 0; i < frames; ++i)
    left.push_back(out[2 * i]);
  return left;
}

TEST(Mixer, SilenceWhenNothingPlays) {
  Mixer mixer;
  EXPECT_EQ(MixLeft(mixer, 4), (std::vector<std::int16_t>(4, 0)));
}

TEST(Mixer, SoundAtTheOutputRatePlaysSampleForSampleOnBothSidesThenEnds) {
  Mixer mixer;
  mixer.StartSound(1, Mono(44100, Ramp(5)), {});
  std::vector<std::int16_t> out(7 * 2);
  mixer.Mix(out.data(), 7);
  EXPECT_EQ(out,
            (std::vector<std::int16_t>{0, 0, 100, 100, 200, 200, 300, 300, 400, 400, 0, 0, 0, 0}));
  // Seven frames were asked of five samples, so the sound ran out inside that single call.
  EXPECT_FALSE(mixer.IsPlaying(1));
}

TEST(Mixer, LowerRatesAreInterpolatedBetweenSamples) {
  Mixer mixer;
  mixer.StartSound(1, Mono(22050, {0, 1000, 2000}), {});
  // At half the output rate each source sample spans two frames, so 500 is midway between 0 and
  // 1000. The last sample has no successor and is held: 2000 twice.
  EXPECT_EQ(MixLeft(mixer, 6), (std::vector<std::int16_t>{0, 500, 1000, 1500, 2000, 2000}));
  mixer.StartSound(2, Mono(5512, {0, 800}), {});
  EXPECT_EQ(MixLeft(mixer, 4), (std::vector<std::int16_t>{0, 100, 200, 300}))
      << "5.5 kHz is an eighth of the output rate";
}

TEST(Mixer, InAndOutPointsBoundEveryPassAndLoopsRepeatIt) {
  Mixer mixer;
  SoundInfo info;
  // The out point is exclusive: 2 to 5 plays samples 2, 3 and 4. Three passes fill nine frames,
  // and the last two are silent.
  info.InPoint = 2;
  info.OutPoint = 5;
  info.Loops = 3;
  mixer.StartSound(1, Mono(44100, Ramp(10)), info);
  EXPECT_EQ(MixLeft(mixer, 11),
            (std::vector<std::int16_t>{200, 300, 400, 200, 300, 400, 200, 300, 400, 0, 0}));
  // Points count 44.1 kHz frames, so they mean fewer frames of a slower sound.
  info.InPoint = 4;
  // At 22050 the points 4 and 8 become source samples 2 and 4. The last frame, 3500, leans towards
  // sample 4 (4000), which is itself not played.
  info.OutPoint = 8;
  info.Loops = 1;
  mixer.StartSound(2, Mono(22050, Ramp(10, 1000)), info);
  EXPECT_EQ(MixLeft(mixer, 5), (std::vector<std::int16_t>{2000, 2500, 3000, 3500, 0}));
}

TEST(Mixer, EnvelopeLevelsMoveLinearlyBetweenPoints) {
  Mixer mixer;
  SoundInfo info;
  // Each point is a position, a left level and a right level, with 32768 as full. One frame in,
  // the left is at a quarter (250) and the right at three quarters (750); after the last point its
  // levels hold.
  info.Envelope = {{0, 0, 32768}, {4, 32768, 0}};
  mixer.StartSound(1, Mono(44100, std::vector<std::int16_t>(6, 1000)), info);
  std::vector<std::int16_t> out(6 * 2);
  mixer.Mix(out.data(), 6);
  EXPECT_EQ(out,
            (std::vector<std::int16_t>{0, 1000, 250, 750, 500, 500, 750, 250, 1000, 0, 1000, 0}));
}

TEST(Mixer, NoMultipleSyncStopAndStop) {
  Mixer mixer;
  SoundInfo once;
  once.NoMultiple = true;
  mixer.StartSound(7, Mono(44100, std::vector<std::int16_t>(10, 100)), {});
  mixer.StartSound(7, Mono(44100, std::vector<std::int16_t>(10, 100)), once);
  EXPECT_EQ(MixLeft(mixer, 1), (std::vector<std::int16_t>{100})) << "not started twice";
  mixer.StartSound(7, Mono(44100, std::vector<std::int16_t>(10, 100)), {});
  EXPECT_EQ(MixLeft(mixer, 1), (std::vector<std::int16_t>{200})) << "a second instance mixes in";
  SoundInfo stop;
  stop.SyncStop = true;
  // Stopping goes by the id, so no sound data is passed.
  mixer.StartSound(7, nullptr, stop);
  EXPECT_FALSE(mixer.IsPlaying(7));
  mixer.StartSound(8, Mono(44100, std::vector<std::int16_t>(10, 100)), {});
  mixer.StopSound(8);
  EXPECT_EQ(MixLeft(mixer, 1), (std::vector<std::int16_t>{0}));
}

TEST(Mixer, SumsAreClippedAndTheVolumeScales) {
  Mixer mixer;
  mixer.StartSound(1, Mono(44100, {30000, 30000}), {});
  mixer.StartSound(2, Mono(44100, {30000, -30000}), {});
  // 30000 + 30000 is 60000, which is clipped to 32767 instead of wrapping to a negative value; the
  // second pair cancels to 0.
  EXPECT_EQ(MixLeft(mixer, 2), (std::vector<std::int16_t>{32767, 0}));
  mixer.SetVolume(50);
  mixer.StartSound(3, Mono(44100, {1000}), {});
  // Both two-sample sounds are used up by now, so only the third is heard: 1000 at 50 percent.
  EXPECT_EQ(MixLeft(mixer, 1), (std::vector<std::int16_t>{500}));
}

TEST(Mixer, SideMixesOfAChannelAndOfTheWholeMovie) {
  // A stereo sound of left 1000, right 3000 on channel 7 and the same on channel 0; each row a
  // mix of channel 7 (at half volume) and of the movie, and the first output frame.
  auto stereo = std::make_shared<PcmSound>();
  stereo->Rate = 44100;
  stereo->Channels = 2;
  stereo->Samples = {1000, 3000};
  // Worked for the swapped row: half volume makes channel 7 500 and 1500, swapping gives 1500 and
  // 500, and adding channel 0's 1000 and 3000 gives 2500 and 3500.
  struct Case {
    SideMix channel, movie;
    std::vector<std::int16_t> out;
  };
  const Case cases[] = {
      {{}, {}, {1500, 4500}},                // both as they are
      {{0, 100, 100, 0}, {}, {2500, 3500}},  // channel 7's sides swapped
      {{100, 0, 0, 0}, {}, {1500, 3000}},    // channel 7 panned left
      {{}, {100, 0, 0, 0}, {1500, 0}},       // the movie panned left
      {{}, {50, 50, 50, 50}, {3000, 3000}},  // the movie in mono
      {{-100, 0, 0, 100}, {}, {500, 4500}},  // channel 7's left inverted
      {{300, 0, 0, 100}, {}, {1500, 4500}},  // beyond 100: 100
  };
  for (const Case& c : cases) {
    // A new mixer for each row, so that no levels or voices carry over.
    Mixer mixer;
    mixer.SetChannelLevels(7, 50, c.channel);
    mixer.SetMix(c.movie);
    mixer.StartVoice(1, stereo, {}, 7);
    mixer.StartSound(2, stereo, {});
    std::vector<std::int16_t> out(2);
    mixer.Mix(out.data(), 1);
    EXPECT_EQ(out, c.out) << c.channel.LL << " " << c.channel.LR << " " << c.channel.RL << " "
                          << c.channel.RR << " / " << c.movie.LL;
  }
}

TEST(Mixer, StreamBlocksPlayInOrderAsTheSourceSamples) {
  Mixer mixer;
  PcmSound block;
  block.Rate = 44100;
  block.Channels = 2;
  block.Samples = {1, -1, 2, -2, 3, -3};
  mixer.AppendStream(0, block);
  // The same block object is refilled after the first append, so the queue must hold its own copy
  // of the earlier samples.
  block.Samples = {4, -4, 5, -5};
  mixer.AppendStream(0, block);
  // Counted in frames, not samples: six stereo samples are three frames, four are two.
  EXPECT_EQ(mixer.QueuedStreamFrames(0), 5u);
  std::vector<std::int16_t> out(6 * 2);
  mixer.Mix(out.data(), 6);
  EXPECT_EQ(out, (std::vector<std::int16_t>{1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 0, 0}));
  EXPECT_EQ(mixer.QueuedStreamFrames(0), 0u);
}

TEST(Mixer, AStreamRunningFarAheadKeepsOnlyItsNewestSeconds) {
  Mixer mixer;
  PcmSound block;
  block.Rate = 44100;
  block.Channels = 1;
  // With one channel, samples and frames are the same number, so this fills the queue exactly to
  // its limit and the ten that follow must not raise the count.
  block.Samples.assign(Mixer::kMaxQueuedStreamFrames, 1);
  mixer.AppendStream(0, block);
  block.Samples.assign(10, 2);
  mixer.AppendStream(0, block);
  EXPECT_EQ(mixer.QueuedStreamFrames(0), Mixer::kMaxQueuedStreamFrames);
  mixer.StopAll();
  EXPECT_EQ(mixer.QueuedStreamFrames(0), 0u);
}

TEST(Mixer, VoicesAreBounded) {
  Mixer mixer;
  // Every sound contributes 1, so the mixed sample is the number of voices heard; the ten beyond
  // the limit must not add to it.
  for (std::size_t i = 0; i < Mixer::kMaxVoices + 10; ++i) {
    mixer.StartSound(int(i), Mono(44100, {1}), {});
  }
  EXPECT_EQ(MixLeft(mixer, 1), (std::vector<std::int16_t>{std::int16_t(Mixer::kMaxVoices)}));
}

}  // namespace
}  // namespace lumavant::swf::sound
