#include <gtest/gtest.h>

#include "swf/SwfTestSupport.h"

namespace lumavant::swf {
namespace {

using testing::LoadBytes;
using testing::MovieBytes;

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
  EXPECT_THROW(LoadBytes(std::vector<std::uint8_t>{'F', 'W', 'S', 8}), SwfError);
  std::string cut = MovieBytes(100, 100, 12, 1, Frames(1), true);
  cut.resize(12);
  EXPECT_THROW(LoadBytes(cut), SwfError);
  EXPECT_THROW(LoadBytes(MovieBytes(0, 100, 12, 1, Frames(1))), SwfError);
  EXPECT_THROW(LoadBytes(MovieBytes(20000, 100, 12, 1, Frames(1))), SwfError);
}

TEST(SwfTimeline, TheClockAdvancesFramesAndTheMovieLoops) {
  auto player = LoadBytes(MovieBytes(100, 100, 10, 3, Frames(3)));
  EXPECT_EQ(player->CurrentFrame(), 0);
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
  player->AdvanceTo(1000);
  EXPECT_EQ(player->CurrentFrame(), 1);
  player->Restart();
  EXPECT_EQ(player->CurrentFrame(), 0);
  player->AdvanceTo(100);
  EXPECT_EQ(player->CurrentFrame(), 1);
}

TEST(SwfTimeline, StopActionAndHostControls) {
  TagList tags;
  tags.ShowFrame();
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
