// Sound through the whole player: movies written with DefineSound, StartSound, StartSound2 and
// a streaming sound, loaded and played, checked by the samples the player's mixer writes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SwfMovieWriter.h"
#include "swf/SwfTestSupport.h"

namespace lumavant::swf {
namespace {

using Samples = std::vector<std::int16_t>;

constexpr std::uint16_t kTagDefineSound = 14;
constexpr std::uint16_t kTagStartSound = 15;
constexpr std::uint16_t kTagSoundStreamHead = 18;
constexpr std::uint16_t kTagSoundStreamBlock = 19;
constexpr std::uint16_t kTagExportAssets = 56;
constexpr std::uint16_t kTagStartSound2 = 89;

// 16-bit little-endian PCM, mono, 44.1 kHz: format 3, rate 3, 16-bit, mono.
constexpr std::uint8_t kPcm44Mono = (3 << 4) | (3 << 2) | 2;

std::string PcmBytes(const Samples& samples) {
  ByteWriter w;
  for (std::int16_t s : samples)
    w.U16(std::uint16_t(s));
  return w.Bytes();
}

std::string DefineSound(std::uint16_t id, const Samples& samples) {
  ByteWriter w;
  w.U16(id).U8(kPcm44Mono).U32(std::uint32_t(samples.size())).Raw(PcmBytes(samples));
  return w.Bytes();
}

// SOUNDINFO from its flag byte and the fields that the flags announce.
struct Info {
  bool syncStop = false, noMultiple = false;
  std::optional<std::uint32_t> in, out;
  std::optional<std::uint16_t> loops;
  std::vector<std::array<std::uint32_t, 3>> envelope;  // position, left, right
};

std::string SoundInfo(const Info& info) {
  ByteWriter w;
  w.U8(std::uint8_t((info.syncStop << 5) | (info.noMultiple << 4) | (!info.envelope.empty() << 3) |
                    (info.loops.has_value() << 2) | (info.out.has_value() << 1) |
                    int(info.in.has_value())));
  if (info.in)
    w.U32(*info.in);
  if (info.out)
    w.U32(*info.out);
  if (info.loops)
    w.U16(*info.loops);
  if (!info.envelope.empty()) {
    w.U8(std::uint8_t(info.envelope.size()));
    for (const auto& [position, left, right] : info.envelope)
      w.U32(position).U16(std::uint16_t(left)).U16(std::uint16_t(right));
  }
  return w.Bytes();
}

std::string StartSound(std::uint16_t id, const Info& info = {}) {
  ByteWriter w;
  w.U16(id).Raw(SoundInfo(info));
  return w.Bytes();
}

std::string StreamHead(std::uint16_t samplesPerBlock) {
  ByteWriter w;
  w.U8(kPcm44Mono & 0x0F).U8(kPcm44Mono).U16(samplesPerBlock);
  return w.Bytes();
}

std::unique_ptr<Player> Load(const MovieWriter& movie) {
  const std::string bytes = movie.Bytes();
  return testing::LoadBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The left side of the next frames output frames of the player's sound.
Samples MixLeft(Player& player, std::size_t frames) {
  Samples out(frames * 2, 12345);
  player.Sound().Mix(out.data(), frames);
  Samples left;
  for (std::size_t i = 0; i < frames; ++i)
    left.push_back(out[2 * i]);
  return left;
}

Samples Ramp(int count, int start, int step) {
  Samples samples;
  for (int i = 0; i < count; ++i)
    samples.push_back(std::int16_t(start + i * step));
  return samples;
}

Samples Concat(std::initializer_list<Samples> parts) {
  Samples all;
  for (const Samples& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(PlayerSound, EventSoundOfTheFirstFramePlaysItsSourceSamplesThenSilence) {
  MovieWriter movie(8, 100, 100, 10);
  const Samples source = Ramp(50, -2500, 100);
  movie.Timeline().Tag(kTagDefineSound, DefineSound(7, source));
  movie.Timeline().Tag(kTagStartSound, StartSound(7)).ShowFrame();
  const auto player = Load(movie);
  ASSERT_TRUE(player->HasSound());
  EXPECT_EQ(MixLeft(*player, 60), Concat({source, Samples(10, 0)}));
}

// Each case: the sound info of a StartSound on frame 1 (the second) of a movie whose frame 0
// already started the sound plainly; the samples that follow once frame 1 is reached.
struct InfoCase {
  const char* name;
  Info info;
  Samples expected;  // left side, 8 frames from the moment frame 1 starts
};

class PlayerSoundInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(PlayerSoundInfo, StartSoundFollowsItsInfo) {
  const InfoCase& c = GetParam();
  MovieWriter movie(8, 100, 100, 10);
  // A sound of 4 samples: 1000, 2000, 3000, 4000.
  movie.Timeline().Tag(kTagDefineSound, DefineSound(3, Ramp(4, 1000, 1000)));
  movie.Timeline().Tag(kTagStartSound, StartSound(3)).ShowFrame();
  movie.Timeline().Tag(kTagStartSound, StartSound(3, c.info)).ShowFrame();
  const auto player = Load(movie);
  MixLeft(*player, 2);  // the first instance is at its third sample
  player->AdvanceTo(100);
  ASSERT_EQ(player->CurrentFrame(), 1);
  EXPECT_EQ(MixLeft(*player, 8), c.expected) << c.name;
}

Info With(void (*set)(Info&)) {
  Info info;
  set(info);
  return info;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerSoundInfo,
    ::testing::Values(InfoCase{"plain: a second instance mixes over the first",
                               {},
                               {3000 + 1000, 4000 + 2000, 3000, 4000, 0, 0, 0, 0}},
                      InfoCase{"no multiple: nothing new while it plays",
                               With([](Info& i) { i.noMultiple = true; }),
                               {3000, 4000, 0, 0, 0, 0, 0, 0}},
                      InfoCase{"sync stop: every instance stops",
                               With([](Info& i) { i.syncStop = true; }), Samples(8, 0)},
                      InfoCase{"loops: three passes",
                               With([](Info& i) { i.loops = 3; }),
                               {4000, 6000, 3000, 4000, 1000, 2000, 3000, 4000}},
                      InfoCase{"in and out points, twice",
                               With([](Info& i) {
                                 i.in = 1;
                                 i.out = 3;
                                 i.loops = 2;
                               }),
                               {3000 + 2000, 4000 + 3000, 2000, 3000, 0, 0, 0, 0}},
                      InfoCase{"envelope: silent, then full at the third sample",
                               With([](Info& i) {
                                 i.envelope = {{0, 0, 0}, {2, 32768, 32768}};
                               }),
                               {3000 + 0, 4000 + 1000, 3000, 4000, 0, 0, 0, 0}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(PlayerSound, StreamPlaysEveryFramesBlockEvenWhenFramesAreNotDrawn) {
  // 10 frames a second: a block of 4410 samples a frame, each frame's its own ramp.
  constexpr int kBlock = 4410;
  MovieWriter movie(8, 100, 100, 10);
  movie.Timeline().Tag(kTagSoundStreamHead, StreamHead(kBlock));
  std::vector<Samples> blocks;
  for (int frame = 0; frame < 6; ++frame) {
    blocks.push_back(Ramp(kBlock, frame * 1000, 1 - 2 * (frame % 2)));
    movie.Timeline().Tag(kTagSoundStreamBlock, PcmBytes(blocks.back())).ShowFrame();
  }
  const auto player = Load(movie);
  ASSERT_TRUE(player->HasSound());
  EXPECT_EQ(MixLeft(*player, kBlock), blocks[0]);
  // The host drew nothing for 0.4 s: frames 1 to 4 are passed at once, their sound is not.
  player->AdvanceTo(450);
  EXPECT_EQ(player->CurrentFrame(), 4);
  EXPECT_EQ(MixLeft(*player, 4 * kBlock + 10),
            Concat({blocks[1], blocks[2], blocks[3], blocks[4], Samples(10, 0)}));
  // Round the loop: the last frame's block, then the first frame's again.
  player->AdvanceTo(650);
  EXPECT_EQ(player->CurrentFrame(), 0);
  EXPECT_EQ(MixLeft(*player, 2 * kBlock), Concat({blocks[5], blocks[0]}));
}

TEST(PlayerSound, SpriteStreamsPlayAlongsideAndStopWhenTheSpriteGoes) {
  MovieWriter movie(8, 100, 100, 10);
  TagList sprite;
  sprite.Tag(kTagSoundStreamHead, StreamHead(4));
  sprite.Tag(kTagSoundStreamBlock, PcmBytes({10, 20, 30, 40})).ShowFrame();
  sprite.Tag(kTagSoundStreamBlock, PcmBytes({50, 60, 70, 80})).ShowFrame();
  const std::uint16_t id = movie.DefineSprite(sprite);
  movie.Timeline().Tag(kTagSoundStreamHead, StreamHead(4));
  movie.Timeline().Tag(kTagSoundStreamBlock, PcmBytes({1000, 1000, 1000, 1000}));
  movie.Timeline().Place(Placement::New(1, id)).ShowFrame();
  movie.Timeline().Tag(kTagSoundStreamBlock, PcmBytes({2000, 2000, 2000, 2000}));
  movie.Timeline().Remove(1).ShowFrame();
  const auto player = Load(movie);
  EXPECT_EQ(MixLeft(*player, 4), (Samples{1010, 1020, 1030, 1040}));
  // The sprite steps to its second block, but its removal on the same frame silences it.
  player->AdvanceTo(100);
  EXPECT_EQ(MixLeft(*player, 5), (Samples{2000, 2000, 2000, 2000, 0}));
}

TEST(PlayerSound, StartSound2FindsItsSoundByExportedName) {
  MovieWriter movie(9, 100, 100, 10);
  movie.Timeline().Tag(kTagDefineSound, DefineSound(4, {500, 600}));
  ByteWriter start;
  start.String("Chime").Raw(SoundInfo({}));
  movie.Timeline().Tag(kTagStartSound2, start.Bytes());
  ByteWriter unknown;
  unknown.String("Nothing").Raw(SoundInfo({}));
  movie.Timeline().Tag(kTagStartSound2, unknown.Bytes());
  ByteWriter exports;
  exports.U16(1).U16(4).String("Chime");
  movie.Timeline().Tag(kTagExportAssets, exports.Bytes()).ShowFrame();
  const auto player = Load(movie);
  EXPECT_EQ(MixLeft(*player, 3), (Samples{500, 600, 0}));
}

TEST(PlayerSound, StoppingOrRestartingTheMovieSilencesIt) {
  MovieWriter movie(8, 100, 100, 10);
  movie.Timeline().Tag(kTagDefineSound, DefineSound(1, Samples(100, 700)));
  movie.Timeline().Tag(kTagStartSound, StartSound(1)).ShowFrame();
  movie.Timeline().ShowFrame();
  const auto player = Load(movie);
  EXPECT_EQ(MixLeft(*player, 2), (Samples{700, 700}));
  player->Stop();
  EXPECT_EQ(MixLeft(*player, 2), (Samples{0, 0}));
  player->Restart();  // frame 0 starts its sound again
  EXPECT_EQ(MixLeft(*player, 2), (Samples{700, 700}));
}

TEST(PlayerSound, BrokenOrMissingSoundsLeaveTheMovieSilentButPlayable) {
  MovieWriter movie(8, 100, 100, 10);
  ByteWriter unknownFormat;
  unknownFormat.U16(1).U8(0xF0).U32(4).Raw(PcmBytes({1, 2, 3, 4}));
  movie.Timeline().Tag(kTagDefineSound, unknownFormat.Bytes());
  movie.Timeline().Tag(kTagStartSound, StartSound(1));
  movie.Timeline().Tag(kTagStartSound, StartSound(99));          // never defined
  movie.Timeline().Tag(kTagStartSound, std::string(3, '\xFF'));  // envelope cut short
  movie.Timeline().Tag(kTagSoundStreamBlock, PcmBytes({5, 6}));  // a block without a head
  movie.Timeline().ShowFrame().ShowFrame();
  const auto player = Load(movie);
  EXPECT_FALSE(player->HasSound());
  EXPECT_EQ(MixLeft(*player, 4), Samples(4, 0));
  player->AdvanceTo(100);
  EXPECT_EQ(player->CurrentFrame(), 1);
}

}  // namespace
}  // namespace lumavant::swf
