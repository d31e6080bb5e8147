// Sound through the whole player: movies written with DefineSound, StartSound, StartSound2 and
// a streaming sound, loaded and played, checked by the samples the player's mixer writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SwfMovieWriter.h"
#include "swf/SwfTestSupport.h"
#include "swf/avm1/ActionAssembler.h"

namespace lumavant::swf {
namespace {

using Samples = std::vector<std::int16_t>;

// Writes small movies in memory, loads them into a Player and checks the samples that come out of
// the player's mixer. Two clocks run independently: AdvanceTo and StepFrame move the movie and
// start or queue its sounds, while MixLeft uses up samples without moving the movie. Loading
// already runs frame 0, so its sounds can be mixed straight after Load. The expectations therefore
// depend on how many frames were mixed before each step of the movie.
std::string PcmBytes(const Samples& samples) {
  return SoundClip::Pcm(samples).Data;
}

std::unique_ptr<Player> Load(const MovieWriter& movie) {
  const std::string bytes = movie.Bytes();
  return testing::LoadBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The left side of the next frames output frames of the player's sound.
Samples MixLeft(Player& player, std::size_t frames) {
  // Filled with a value other than zero, so that samples the mixer did not write show up as errors
  // instead of silence.
  Samples out(frames * 2, 12345);
  player.Sound().Mix(out.data(), frames);
  Samples left;
  for (std::size_t i = 0; i < frames; ++i)
    left.push_back(out[2 * i]);
  return left;
}

// The values have to stay within 16 bits. A negative step falls: Ramp(4410, 5000, -1) ends at 591.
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
  // Runs from -2500 to 2400, so both signs are covered. Mixing 60 frames of its 50 samples leaves
  // ten of silence.
  const Samples source = Ramp(50, -2500, 100);
  movie.Timeline().DefineSound(7, SoundClip::Pcm(source));
  movie.Timeline().StartSound(7).ShowFrame();
  const auto player = Load(movie);
  ASSERT_TRUE(player->HasSound());
  EXPECT_EQ(MixLeft(*player, 60), Concat({source, Samples(10, 0)}));
}

// Each case: the sound info of a StartSound on frame 1 (the second) of a movie whose frame 0
// already started the sound plainly; the samples that follow once frame 1 is reached.
struct InfoCase {
  // Shown when a case fails. The test itself is named by the case's index, since googletest allows
  // no spaces or colons in names.
  const char* name;
  SoundStart info;
  Samples expected;  // left side, 8 frames from the moment frame 1 starts
};

class PlayerSoundInfo : public ::testing::TestWithParam<InfoCase> {};

// Two frames are mixed before frame 1 starts, so the first instance still has 3000 and 4000 to
// play. The expected samples are those two plus whatever the second StartSound adds, or takes
// away.
TEST_P(PlayerSoundInfo, StartSoundFollowsItsInfo) {
  const InfoCase& c = GetParam();
  MovieWriter movie(8, 100, 100, 10);
  // A sound of 4 samples: 1000, 2000, 3000, 4000.
  movie.Timeline().DefineSound(3, SoundClip::Pcm(Ramp(4, 1000, 1000)));
  movie.Timeline().StartSound(3).ShowFrame();
  movie.Timeline().StartSound(3, c.info).ShowFrame();
  const auto player = Load(movie);
  MixLeft(*player, 2);  // the first instance is at its third sample
  // At 10 frames a second, 100 ms is the moment frame 1 starts.
  player->AdvanceTo(100);
  ASSERT_EQ(player->CurrentFrame(), 1);
  EXPECT_EQ(MixLeft(*player, 8), c.expected) << c.name;
}

// Lets a case set just the fields it is about. The lambdas capture nothing, which is what lets
// them convert to a plain function pointer.
SoundStart With(void (*set)(SoundStart&)) {
  SoundStart info;
  set(info);
  return info;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerSoundInfo,
    ::testing::Values(InfoCase{"plain: a second instance mixes over the first",
                               {},
                               {3000 + 1000, 4000 + 2000, 3000, 4000, 0, 0, 0, 0}},
                      InfoCase{"no multiple: nothing new while it plays",
                               With([](SoundStart& i) { i.NoMultiple = true; }),
                               {3000, 4000, 0, 0, 0, 0, 0, 0}},
                      InfoCase{"sync stop: every instance stops",
                               With([](SoundStart& i) { i.SyncStop = true; }), Samples(8, 0)},
                      InfoCase{"loops: three passes",
                               With([](SoundStart& i) { i.Loops = 3; }),
                               {4000, 6000, 3000, 4000, 1000, 2000, 3000, 4000}},
                      InfoCase{"in and out points, twice",
                               With([](SoundStart& i) {
                                 // Samples 1 and 2 (2000 and 3000) are played twice. The first
                                 // pass overlaps the rest of the first instance, giving 5000 and
                                 // 7000; the second is heard alone.
                                 i.InPoint = 1;
                                 i.OutPoint = 3;
                                 i.Loops = 2;
                               }),
                               {3000 + 2000, 4000 + 3000, 2000, 3000, 0, 0, 0, 0}},
                      InfoCase{"envelope: silent, then full at the third sample",
                               With([](SoundStart& i) {
                                 // The level rises from 0 to full over two samples, so the new
                                 // instance gives 0, then half of 2000, then 3000 and 4000
                                 // unchanged.
                                 i.Envelope = {{0, 0, 0}, {2, 32768, 32768}};
                               }),
                               {3000 + 0, 4000 + 1000, 3000, 4000, 0, 0, 0, 0}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(PlayerSound, StreamPlaysEveryFramesBlockEvenWhenFramesAreNotDrawn) {
  // 10 frames a second: a block of 4410 samples a frame, each frame's its own ramp.
  constexpr int kBlock = 4410;
  MovieWriter movie(8, 100, 100, 10);
  movie.Timeline().SoundStreamHead(SoundClip(), kBlock);
  std::vector<Samples> blocks;
  for (int frame = 0; frame < 6; ++frame) {
    // Even frames rise and odd ones fall, each from a start 1000 higher than the last, so a lost,
    // repeated or misplaced block changes the result.
    blocks.push_back(Ramp(kBlock, frame * 1000, 1 - 2 * (frame % 2)));
    movie.Timeline().SoundStreamBlock(PcmBytes(blocks.back())).ShowFrame();
  }
  const auto player = Load(movie);
  ASSERT_TRUE(player->HasSound());
  EXPECT_EQ(MixLeft(*player, kBlock), blocks[0]);
  // The host drew nothing for 0.4 s: frames 1 to 4 are passed at once, their sound is not.
  player->AdvanceTo(450);
  // 450 ms at 100 ms a frame lies inside frame 4.
  EXPECT_EQ(player->CurrentFrame(), 4);
  // The ten extra frames are silent because frame 5 has not been reached and its block is not
  // queued yet.
  EXPECT_EQ(MixLeft(*player, 4 * kBlock + 10),
            Concat({blocks[1], blocks[2], blocks[3], blocks[4], Samples(10, 0)}));
  // Round the loop: the last frame's block, then the first frame's again.
  player->AdvanceTo(650);
  // 650 ms lies in the seventh frame time of a six-frame movie, which is frame 0 again.
  EXPECT_EQ(player->CurrentFrame(), 0);
  EXPECT_EQ(MixLeft(*player, 2 * kBlock), Concat({blocks[5], blocks[0]}));
}

TEST(PlayerSound, AdpcmStreamFollowsItsSourceWave) {
  constexpr int kBlock = 4410;
  Samples wave;
  for (int i = 0; i < 3 * kBlock; ++i)
    wave.push_back(std::int16_t(std::lround(8000 * std::sin(i * 2 * M_PI * 440 / 44100))));
  MovieWriter movie(8, 100, 100, 10);
  // The head carries the ADPCM format with no samples of its own; the samples come with the
  // blocks.
  movie.Timeline().SoundStreamHead(SoundClip::Adpcm({}), kBlock);
  for (int frame = 0; frame < 3; ++frame) {
    // Every block is encoded on its own from its 4410-sample slice of the wave.
    const Samples block(wave.begin() + frame * kBlock, wave.begin() + (frame + 1) * kBlock);
    movie.Timeline().SoundStreamBlock(SoundClip::Adpcm(block).Data).ShowFrame();
  }
  const auto player = Load(movie);
  // 250 ms lies in frame 2, the last one, so all three blocks are queued before the single mix
  // below.
  player->AdvanceTo(250);
  const Samples heard = MixLeft(*player, wave.size());
  int worst = 0;
  for (std::size_t i = 0; i < wave.size(); ++i)
    worst = std::max(worst, std::abs(heard[i] - wave[i]));
  // Four bits a sample follow a 440 Hz tone to within a few percent of its height.
  EXPECT_LT(worst, 400);
  EXPECT_GT(worst, 0) << "the samples went through the ADPCM codes, not around them";
}

TEST(PlayerSound, SpriteStreamsPlayAlongsideAndStopWhenTheSpriteGoes) {
  MovieWriter movie(8, 100, 100, 10);
  TagList sprite;
  // The streams use blocks of four samples instead of a full frame's 4410, so one short mix uses
  // up everything a frame has queued.
  sprite.SoundStreamHead(SoundClip(), 4);
  sprite.SoundStreamBlock(PcmBytes({10, 20, 30, 40})).ShowFrame();
  sprite.SoundStreamBlock(PcmBytes({50, 60, 70, 80})).ShowFrame();
  const std::uint16_t id = movie.DefineSprite(sprite);
  movie.Timeline().SoundStreamHead(SoundClip(), 4);
  movie.Timeline().SoundStreamBlock(PcmBytes({1000, 1000, 1000, 1000}));
  movie.Timeline().Place(Placement::New(1, id)).ShowFrame();
  movie.Timeline().SoundStreamBlock(PcmBytes({2000, 2000, 2000, 2000}));
  movie.Timeline().Remove(1).ShowFrame();
  const auto player = Load(movie);
  // The first blocks of both timelines are added together: 1000 + 10, 1000 + 20 and so on.
  EXPECT_EQ(MixLeft(*player, 4), (Samples{1010, 1020, 1030, 1040}));
  // The sprite steps to its second block, but its removal on the same frame silences it.
  player->AdvanceTo(100);
  EXPECT_EQ(MixLeft(*player, 5), (Samples{2000, 2000, 2000, 2000, 0}));
}

TEST(PlayerSound, StartSound2FindsItsSoundByExportedName) {
  MovieWriter movie(9, 100, 100, 10);
  movie.Timeline().DefineSound(4, SoundClip::Pcm({500, 600}));
  // Both tags come before the Export tag of the same frame, and the name is still found. "Nothing"
  // is never exported and must add no sound.
  movie.Timeline().StartSound2("Chime").StartSound2("Nothing");
  movie.Timeline().Export(4, "Chime").ShowFrame();
  const auto player = Load(movie);
  EXPECT_EQ(MixLeft(*player, 3), (Samples{500, 600, 0}));
}

TEST(PlayerSound, ScriptsPlayExportedSoundsThroughTheSoundObject) {
  using avm1::Op;
  using avm1::test::Asm;
  MovieWriter movie(7, 100, 100, 10);
  const std::uint16_t id = movie.DefineSound(SoundClip::Pcm({300, 400, 500}));
  movie.Timeline().Export(id, "beep");
  Asm script;
  // The same as s = new Sound(): the variable's name goes on the stack first, then the argument
  // count 0 and the class name. SetVariable then takes the new object and the name.
  script.S("s").I(0).S("Sound").A(Op::NewObject).A(Op::SetVariable);
  // s.attachSound("beep"): arguments come first, then their count, the object and the method's
  // name. Pop drops the result so that the stack is empty for the next call.
  script.S("beep").I(1).Get("s").S("attachSound").A(Op::CallMethod).A(Op::Pop);
  script.I(0).Get("s").S("start").A(Op::CallMethod).A(Op::Pop);
  const auto code = script.Body();
  movie.Timeline().DoAction(std::string(code.begin(), code.end())).ShowFrame();
  const auto player = Load(movie);
  EXPECT_EQ(MixLeft(*player, 4), (Samples{300, 400, 500, 0}));
}

TEST(PlayerSound, ButtonSoundsPlayOnTheirChangeOfState) {
  MovieWriter movie(7, 100, 100, 10);
  const std::uint16_t press = movie.DefineSound(SoundClip::Pcm({900, 900}));
  ShapeBuilder square;
  // The sides are in twips, 20 to a pixel, so the square covers the whole 100 by 100 movie and the
  // pointer at (50, 50) is over the button.
  square.Rectangle({0, 2000, 0, 2000}, square.SolidFill({255, 0, 0}));
  const std::uint16_t shape = movie.DefineShape(square);
  const std::uint16_t button = movie.NextId();
  movie.Timeline().DefineButton2(button, {{0x0F, shape, 1, Matrix{}}}, {});
  // Out to up, up to over, over to down (the press), down to over.
  ByteWriter sounds;
  // Four entries, one for each change of state. An id of 0 stands alone, while a real id must be
  // followed by its sound info, so only the third entry has those bytes.
  sounds.U16(button).U16(0).U16(0).U16(press).Raw(SoundStart{}.Bytes()).U16(0);
  movie.Timeline().Tag(17, sounds.Bytes());
  movie.Timeline().Place(Placement::New(1, button)).ShowFrame();
  const auto player = Load(movie);
  player->PointerMoved(50, 50, {100, 100});
  // This has to be mixed before the press: it shows that coming over the button started nothing.
  EXPECT_EQ(MixLeft(*player, 1), (Samples{0})) << "the pointer coming over is silent";
  player->PointerButton(true);
  EXPECT_EQ(MixLeft(*player, 3), (Samples{900, 900, 0}));
}

TEST(PlayerSound, StoppingOrRestartingTheMovieSilencesIt) {
  MovieWriter movie(8, 100, 100, 10);
  // A hundred samples, of which only two are mixed before Stop, so the silence that follows cannot
  // come from the sound having ended.
  movie.Timeline().DefineSound(1, SoundClip::Pcm(Samples(100, 700)));
  movie.Timeline().StartSound(1).ShowFrame();
  movie.Timeline().ShowFrame();
  const auto player = Load(movie);
  EXPECT_EQ(MixLeft(*player, 2), (Samples{700, 700}));
  player->Stop();
  EXPECT_EQ(MixLeft(*player, 2), (Samples{0, 0}));
  player->Restart();  // frame 0 starts its sound again
  EXPECT_EQ(MixLeft(*player, 2), (Samples{700, 700}));
}

TEST(PlayerSound, LevelsAScriptSetEndWhenTheMovieRestarts) {
  // Frame 0 starts a sound; frame 1's script halves the movie's volume.
  using avm1::Op;
  using avm1::test::Asm;
  MovieWriter movie(8, 100, 100, 10);
  movie.Timeline().DefineSound(1, SoundClip::Pcm(Samples(100, 700)));
  movie.Timeline().StartSound(1).ShowFrame();
  Asm script;
  // The same as new Sound().setVolume(50). The 50 and its count of 1 are pushed first and wait
  // under the construction of the object, which has its own count of 0.
  script.I(50).I(1).I(0).S("Sound").A(Op::NewObject).S("setVolume").A(Op::CallMethod);
  const auto code = script.A(Op::Pop).A(Op::Stop).Body();
  movie.Timeline().DoAction(std::string(code.begin(), code.end())).ShowFrame();
  const auto player = Load(movie);
  // Runs frame 1 and its script. The sound from frame 0 plays on at half volume, 700 becoming 350.
  player->StepFrame();
  EXPECT_EQ(MixLeft(*player, 1), (Samples{350}));
  player->Restart();
  // The sound starts again at 700, so the restart has put the volume back to full as well as
  // returning to frame 0.
  EXPECT_EQ(MixLeft(*player, 1), (Samples{700}));
}

TEST(PlayerSound, BrokenOrMissingSoundsLeaveTheMovieSilentButPlayable) {
  MovieWriter movie(8, 100, 100, 10);
  SoundClip unknownFormat = SoundClip::Pcm({1, 2, 3, 4});
  // Only the format number is changed; the sample data stays as it was written.
  unknownFormat.Format = 15;
  movie.Timeline().DefineSound(1, unknownFormat);
  movie.Timeline().StartSound(1);
  movie.Timeline().StartSound(99);                               // never defined
  // The three bytes are a sound id of 0xFFFF and one flags byte with every bit set, which
  // announces fields that do not follow.
  movie.Timeline().Tag(kTagStartSound, std::string(3, '\xFF'));  // envelope cut short
  movie.Timeline().SoundStreamBlock(PcmBytes({5, 6}));           // a block without a head
  movie.Timeline().ShowFrame().ShowFrame();
  const auto player = Load(movie);
  // Sound tags are present, but none of them gives the player anything to play.
  EXPECT_FALSE(player->HasSound());
  EXPECT_EQ(MixLeft(*player, 4), Samples(4, 0));
  // The broken tags must not hold up the timeline either: frame 1 is still reached on time.
  player->AdvanceTo(100);
  EXPECT_EQ(player->CurrentFrame(), 1);
}

}  // namespace
}  // namespace lumavant::swf
