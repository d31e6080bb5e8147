/*
 * Builds small movies in memory and checks what loading, probing and playing make of them. Frames
 * supplies a background colour and empty frames, MovieBytes puts the header before them, and the
 * bytes then go to LoadBytes for a player or through Start to Player::Probe for a preview. The
 * file and probe tests use plain and compressed forms as well as broken headers. The timeline
 * tests move the playhead by clock times in milliseconds or by single steps and read CurrentFrame,
 * which counts from 0.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "components/swf/file/SwfFile.h"
#include "swf/SwfTestSupport.h"

namespace lumavant::swf {
namespace {

using testing::LoadBytes;
using testing::MovieBytes;

// The background tag stands before the first ShowFrame, so it already holds for frame 0 and lies
// at the start of the body, where a probe can find it.
TagList Frames(int count) {
  TagList tags;
  tags.BackgroundColor({10, 20, 30});
  for (int i = 0; i < count; ++i) {
    tags.ShowFrame();
  }
  return tags;
}

TEST(SwfFile, HeaderGivesStageRateAndFrames) {
  for (bool compressed : {false, true}) {
    auto player = LoadBytes(MovieBytes(550, 400, 24, 3, Frames(3), compressed));
    EXPECT_EQ(player->StageSize(), (Size{550, 400})) << compressed;
    EXPECT_DOUBLE_EQ(player->FrameRate(), 24.0);
    EXPECT_EQ(player->FrameCount(), 3);
    EXPECT_EQ(player->BackgroundColor(), MakePixel(10, 20, 30));
  }
}

TEST(SwfFile, UnplayableFilesAreErrors) {
  std::string zws = MovieBytes(100, 100, 12, 1, Frames(1));
  // The first letter tells how the body is packed: F for plain, C for zlib, Z for LZMA. Only the
  // letter changes here, and the error must say "unsupported" rather than report some other
  // damage.
  zws[0] = 'Z';
  try {
    LoadBytes(zws);
    FAIL() << "a ZWS movie loaded";
  } catch (const SwfError& e) {
    EXPECT_NE(std::string(e.what()).find("unsupported"), std::string::npos) << e.what();
  }
  std::string notSwf = MovieBytes(100, 100, 12, 1, Frames(1));
  notSwf[0] = 'G';
  EXPECT_THROW(LoadBytes(notSwf), SwfError);
  // Signature and version alone: the bytes end before the header's length field.
  EXPECT_THROW(LoadBytes(std::vector<std::uint8_t>{'F', 'W', 'S', 8}), SwfError);
  std::string cut = MovieBytes(100, 100, 12, 1, Frames(1), true);
  // Twelve bytes leave the 8-byte file header and 4 bytes of the zlib stream, so inflating runs
  // out of input.
  cut.resize(12);
  EXPECT_THROW(LoadBytes(cut), SwfError);
  // The stage itself can be refused: first for having no width, then for being 20000 pixels wide.
  EXPECT_THROW(LoadBytes(MovieBytes(0, 100, 12, 1, Frames(1))), SwfError);
  EXPECT_THROW(LoadBytes(MovieBytes(20000, 100, 12, 1, Frames(1))), SwfError);
}

// The first bytes of a movie, or all of it when fewer exist; without the min, the end iterator
// would pass the end of the string.
std::vector<std::uint8_t> Start(const std::string& movie, std::size_t bytes) {
  return std::vector<std::uint8_t>(movie.begin(), movie.begin() + std::min(bytes, movie.size()));
}

// A host looks at a movie's first bytes before it loads the whole on another thread.
TEST(SwfProbe, FirstBytesGiveTheStageAndBackgroundTheLoadedMovieHas) {
  TagList late;  // the background set only after the first frame: white until then
  late.ShowFrame().BackgroundColor({10, 20, 30}).ShowFrame();
  struct Case {
    const char* Name;
    TagList Tags;
    Pixel Background;
  };
  const Case cases[] = {{"SetFirst", Frames(2), MakePixel(10, 20, 30)},
                        {"SetAfterTheFirstFrame", late, MakePixel(255, 255, 255)}};
  for (const Case& c : cases) {
    for (bool compressed : {false, true}) {
      const std::string movie = MovieBytes(640, 360, 24, 2, c.Tags, compressed);
      const Player::Preview whole = Player::Probe(Start(movie, movie.size()));
      EXPECT_EQ(whole.Stage, (Size{640, 360})) << c.Name << compressed;
      EXPECT_EQ(whole.Background, c.Background) << c.Name << compressed;
      EXPECT_EQ(whole.Stage, LoadBytes(movie)->StageSize()) << c.Name << compressed;
      // The header alone still tells the stage.
      EXPECT_EQ(Player::Probe(Start(movie, 30)).Stage, (Size{640, 360})) << c.Name << compressed;
    }
  }
}

TEST(SwfProbe, RefusesWhatTheLoadRefuses) {
  std::string zws = MovieBytes(100, 100, 12, 1, Frames(1));
  zws[0] = 'Z';
  std::string notSwf = MovieBytes(100, 100, 12, 1, Frames(1));
  notSwf[0] = 'G';
  for (const std::string& bytes :
       {zws, notSwf, std::string("FWS\x08", 4), MovieBytes(0, 100, 12, 1, Frames(1)),
        MovieBytes(20000, 100, 12, 1, Frames(1))}) {
    // Probe and load get the same bytes and must both refuse them, so that a host never shows a
    // preview of a movie that cannot be loaded.
    EXPECT_THROW(Player::Probe(Start(bytes, bytes.size())), SwfError);
    EXPECT_THROW(LoadBytes(bytes), SwfError);
  }
}

// Ten megabytes of one colour compress to a few kilobytes; the probe inflates only its window.
TEST(SwfProbe, CompressedBodyIsInflatedOnlyAsFarAsTheProbeLooks) {
  TagList tags = Frames(1);
  // The large tag follows the background and the first ShowFrame, so cutting it off takes nothing
  // the preview needs.
  tags.Tag(kTagDoAction, std::string(10 << 20, '\0'));
  const std::string plain = MovieBytes(100, 100, 12, 1, tags);
  uLongf packedSize = compressBound(uLong(plain.size() - 8));
  // In a CWS file the first 8 bytes stay uncompressed. Version and length are copied from the
  // plain movie, since the length field gives the uncompressed size, and the stream gets room for
  // its worst case.
  std::string movie = "CWS" + plain.substr(3, 5) + std::string(packedSize, '\0');
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(&movie[8]), &packedSize,
                      reinterpret_cast<const Bytef*>(plain.data() + 8), uLong(plain.size() - 8), 9),
            Z_OK);
  // compress2 has set packedSize to the bytes it really wrote, so the unused room is cut off.
  movie.resize(8 + packedSize);
  // The whole file is smaller than the window, so a body of exactly 64 KiB can only come from
  // inflating and then stopping at the limit.
  ASSERT_LT(movie.size(), 64u * 1024);
  const std::vector<std::uint8_t> start = Start(movie, movie.size());
  EXPECT_EQ(core::OpenSwfStart(start, 64 * 1024).Body.size(), 64u * 1024);
  EXPECT_EQ(Player::Probe(start).Background, MakePixel(10, 20, 30));
}

TEST(SwfTimeline, TheClockAdvancesFramesAndTheMovieLoops) {
  auto player = LoadBytes(MovieBytes(100, 100, 10, 3, Frames(3)));
  EXPECT_EQ(player->CurrentFrame(), 0);
  // At 10 frames a second each frame lasts 100 ms: 99 is still frame 0, 250 is frame 2, and 300 is
  // back at frame 0.
  player->AdvanceTo(99);
  EXPECT_EQ(player->CurrentFrame(), 0);
  player->AdvanceTo(100);
  EXPECT_EQ(player->CurrentFrame(), 1);
  player->AdvanceTo(250);
  EXPECT_EQ(player->CurrentFrame(), 2);
  player->AdvanceTo(300);
  EXPECT_EQ(player->CurrentFrame(), 0) << "the movie starts again after its last frame";
  player->AdvanceTo(200);
  EXPECT_EQ(player->CurrentFrame(), 0) << "time never goes back";
  // Ten frame times since the start in a movie of three frames: 10 mod 3 is frame 1.
  player->AdvanceTo(1000);
  EXPECT_EQ(player->CurrentFrame(), 1);
  player->Restart();
  EXPECT_EQ(player->CurrentFrame(), 0);
  // Restart sets the clock back too; otherwise 100 would lie before the 1000 already reached and
  // be ignored.
  player->AdvanceTo(100);
  EXPECT_EQ(player->CurrentFrame(), 1);
}

TEST(SwfTimeline, StopActionAndHostControls) {
  TagList tags;
  tags.ShowFrame();
  // Actions belong to the frame that the next ShowFrame ends, so this one runs on entering frame
  // 1, and the remaining steps of the loop stay there.
  tags.DoAction(ActionStop());
  tags.ShowFrame();
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(100, 100, 10, 3, tags));
  for (int i = 0; i < 5; ++i) {
    player->StepFrame();
  }
  EXPECT_EQ(player->CurrentFrame(), 1);
  EXPECT_FALSE(player->Playing());
  player->Play();
  player->StepFrame();
  EXPECT_EQ(player->CurrentFrame(), 2);
  player->Stop();
  player->StepFrame();
  EXPECT_EQ(player->CurrentFrame(), 2);
}

TEST(SwfTimeline, GotoFrameActionJumps) {
  TagList tags;
  tags.ShowFrame();
  // The target counts from 0, as CurrentFrame does. A single step enters frame 1, runs its action
  // and lands on frame 3 without showing frame 2.
  tags.DoAction(ActionGotoFrame(3));
  tags.ShowFrame();
  tags.ShowFrame();
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(100, 100, 10, 4, tags));
  player->StepFrame();
  EXPECT_EQ(player->CurrentFrame(), 3);
}

}  // namespace
}  // namespace lumavant::swf
