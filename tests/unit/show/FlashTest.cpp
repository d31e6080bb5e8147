// The Flash presenter: the steps of a Flash item, the panel's size and place, the end test of
// Timer_Flash, the pointer, and movies that cannot be shown.

#include "SwfMovieWriter.h"
#include "ShowFakes.h"

namespace lumavant::testing {
namespace {

// Drives the show through its timer handlers by hand, with no real time passing. Playlist() has to
// come before Create(), which reads the settings, and the movies are written after it, before the
// media tick that opens them.
class FlashShowTest : public ShowTest {
 protected:
  // A playlist of the given files; the flash section's lines follow as they stand.
  void Playlist(const std::vector<std::string>& files, const std::string& flash = "") {
    std::string text = "[Main]\r\nMediaFile=" + std::to_string(files.size()) + "\r\n[Media]\r\n";
    // The keys count from 1 while State().CurrentIndex counts from 0, so File_2 is the item at
    // index 1.
    for (std::size_t i = 0; i < files.size(); ++i)
      text += "File_" + std::to_string(i + 1) + "=" + files[i] + "\r\n";
    WriteSettings(text + "[Flash]\r\n" + flash);
  }
  // A movie of the given stage in the working folder (which exists once the show is created).
  std::string WriteMovie(const std::string& name, int width, int height) {
    // One frame is enough: the file supplies the stage size, while the frame numbers that the end
    // test sees come from the fake's frame_ or frames_.
    swf::MovieWriter movie(8, width, height, 12);
    movie.BackgroundColor({0, 0, 0}).Timeline().ShowFrame();
    return Write(name, movie.Bytes());
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the path is returned. Binary mode keeps a byte of value 10 from being written as two on
    // Windows.
    std::ofstream(WorkFolder() + name, std::ios::binary) << bytes;
    return WorkFolder() + name;
  }
  // Fires Timer_Flash until the movie ends or the limit is reached; returns the ticks fired.
  int TicksUntilTheEnd(int limit, int* tick = nullptr) {
    // The caller's tick is raised after the handler has run, so a frames_ function that reads it
    // sees 0 during the first tick and fired - 1 in general. A result of -1 means the movie was
    // still running after the last permitted tick.
    for (int fired = 1; fired <= limit; ++fired) {
      Form().Timer_FlashTimer();
      if (tick)
        ++*tick;
      if (!timerFlash_.Enabled())
        return fired;
    }
    return -1;
  }
};

TEST_F(FlashShowTest, StepsOfAFlashItemInOrder) {
  Playlist({"a.jpg", "movie.swf"});
  AddPicture("a.jpg", 100, 80);
  ASSERT_EQ(Create(), "");
  const std::string movie = WriteMovie("movie.swf", 550, 400);
  Form().Timer_MediaTimer();
  ASSERT_TRUE(player_.visible_);
  // Set by hand, so that the Flash item has a video window to hide although no video has played.
  surface_.videoVisible_ = true;
  Form().Timer_MediaTimer();

  // The whole list is compared, so an extra call fails the test as surely as a missing or
  // misplaced one.
  EXPECT_EQ(flash_.calls_,
            (std::vector<std::string>{"StopPlay", "Stop", "Show", "Movie " + movie, "Play"}))
      << "the old movie stops, the panel's new size is shown, then the movie plays";
  EXPECT_FALSE(player_.visible_);
  EXPECT_FALSE(surface_.videoVisible_);
  EXPECT_TRUE(surface_.flashVisible_);
  EXPECT_EQ(flash_.raised_, 1);
  // Centred in the 1024 by 768 window: (1024 - 550) / 2 = 237 and (768 - 400) / 2 = 184.
  EXPECT_EQ(flash_.bounds_, (Rect{237, 184, 550, 400}));
  EXPECT_FALSE(timerMedia_.Enabled());
  EXPECT_TRUE(timerFlash_.Enabled());
  // CurrentIndex names the item to come. After index 1 of a list of two it wraps to 0.
  EXPECT_EQ(State().CurrentIndex, 0) << "the tick moves on as for any item";
  EXPECT_EQ(platform_.cursorCount_, -1) << "the pointer stays hidden without AllowMouseMove";
  EXPECT_TRUE(platform_.information_.empty());
}

struct PanelCase {
  const char* Name;
  int Mode;
  Size Movie;
  bool RandomPlace;
  // Handed to the fake random source in the order it is asked, which is top before left.
  std::deque<int> Draws;
  Rect Expected;
  std::vector<int> Asked;  // the random ranges drawn from, in order
};

class FlashPanelTest : public FlashShowTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(FlashPanelTest, SizeAndPlace) {
  const PanelCase& c = GetParam();
  Playlist({"m.swf"}, "DisplaySize=" + std::to_string(c.Mode) +
                          "\r\nRandomPostion=" + (c.RandomPlace ? "1" : "0") + "\r\n");
  ASSERT_EQ(Create(), "");
  WriteMovie("m.swf", c.Movie.Width, c.Movie.Height);
  // Forgets what was drawn while the show was being created, so that Asked is compared with the
  // draws for the panel's place alone. The values are set after Create() for the same reason: it
  // could otherwise use them up.
  random_.asked_.clear();
  random_.values_ = c.Draws;
  Form().Timer_MediaTimer();
  EXPECT_TRUE(surface_.flashVisible_);
  EXPECT_EQ(flash_.bounds_, c.Expected);
  EXPECT_EQ(flash_.aligned_, c.Mode == 6);
  EXPECT_EQ(random_.asked_, c.Asked);
}

// A doubled movie is larger than the window and keeps a negative place: (1024 - 1100) / 2 = -38.
// Random places draw from the free room, 768 - 400 = 368 for the top and 1024 - 550 = 474 for the
// left, but full screen draws nothing. Mode 9 matches no rule, so the panel stays 0 by 0 and its
// corner lands on the window's centre, 512, 384.
INSTANTIATE_TEST_SUITE_P(
    Rules, FlashPanelTest,
    ::testing::Values(
        PanelCase{"Original", 0, {550, 400}, false, {}, {237, 184, 550, 400}, {}},
        PanelCase{"Double", 1, {550, 400}, false, {}, {-38, -16, 1100, 800}, {}},
        // (1024 - 275) / 2 = 374.5 rounds to the even 374.
        PanelCase{"Half", 2, {550, 400}, false, {}, {374, 284, 275, 200}, {}},
        PanelCase{"HalfDropsFractions", 2, {551, 401}, false, {}, {374, 284, 275, 200}, {}},
        PanelCase{"QuarterScreen", 3, {550, 400}, false, {}, {384, 288, 256, 192}, {}},
        PanelCase{"HalfScreen", 4, {550, 400}, false, {}, {256, 192, 512, 384}, {}},
        PanelCase{"ThreeQuarterScreen", 5, {550, 400}, false, {}, {128, 96, 768, 576}, {}},
        PanelCase{"FullScreen", 6, {550, 400}, false, {}, {0, 0, 1024, 768}, {}},
        PanelCase{"FullScreenStaysAtTheOrigin", 6, {550, 400}, true, {}, {0, 0, 1024, 768}, {}},
        PanelCase{
            "RandomTopThenLeft", 0, {550, 400}, true, {100, 200}, {200, 100, 550, 400}, {368, 474}},
        PanelCase{"RandomAsLargeAsTheWindow", 0, {1024, 768}, true, {}, {0, 0, 1024, 768}, {0, 0}},
        PanelCase{"OutsideTheRulesKeepsTheSize", 9, {550, 400}, false, {}, {512, 384, 0, 0}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct BrokenCase {
  const char* Name;
  int Mode;
  std::optional<std::string> Bytes;  // nothing: no file at all
  // Makes the fake player reject this path, so the failure comes from the player and not from
  // reading the file.
  bool PlayerRefuses;
};

class BrokenMovieTest : public FlashShowTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenMovieTest, IsPassedOverLikeABrokenPicture) {
  const BrokenCase& c = GetParam();
  // AllowMouseMove=1 makes the pointer appear for a movie, so a failure that comes late also has
  // to hide it again.
  Playlist({"a.jpg", "bad.swf", "c.jpg"},
           "DisplaySize=" + std::to_string(c.Mode) + "\r\nAllowMouseMove=1\r\n");
  AddPicture("a.jpg", 100, 80);
  AddPicture("c.jpg", 60, 40);
  ASSERT_EQ(Create(), "");
  if (c.Bytes)
    Write("bad.swf", *c.Bytes);
  if (c.PlayerRefuses)
    flash_.broken_[WorkFolder() + "bad.swf"] = true;
  Form().Timer_MediaTimer();
  ASSERT_TRUE(player_.visible_);

  // The tick has to deal with the failure itself: no exception leaves the handler and no message
  // box opens over the show.
  EXPECT_NO_THROW(Form().Timer_MediaTimer());
  EXPECT_TRUE(platform_.information_.empty());
  EXPECT_FALSE(surface_.flashVisible_);
  EXPECT_TRUE(player_.visible_) << "the picture before stays on the screen";
  EXPECT_EQ(platform_.cursorCount_, -1) << "the pointer is hidden again";
  EXPECT_FALSE(timerFlash_.Enabled());
  EXPECT_TRUE(timerMedia_.Enabled());
  EXPECT_EQ(timerMedia_.Interval(), 100u) << "the next item comes at once";
  // The broken item has used up its turn: the index moved from 1 to 2, and c.jpg waits for the
  // next tick instead of being shown in this one.
  EXPECT_EQ(State().CurrentIndex, 2);

  Form().Timer_MediaTimer();
  // The pictures differ in width, so 60 proves that c.jpg was drawn and not a.jpg, which is 100
  // wide.
  EXPECT_EQ(player_.executed_.back().width, 60);
  Form().Timer_MediaTimer();  // a.jpg
  const std::size_t calls = flash_.calls_.size();
  Form().Timer_MediaTimer();  // bad.swf: known bad, not tried again
  // An equal count means the player got no call at all, not even a stop, when the remembered bad
  // movie came round again.
  EXPECT_EQ(flash_.calls_.size(), calls);
  EXPECT_EQ(State().CurrentIndex, 2);
}

// The byte strings are built with an explicit length, because the constructor without one would
// stop at the first zero byte. The full screen row needs no stage size, as that panel takes the
// window's, so its failure rests on the player's refusal.
INSTANTIATE_TEST_SUITE_P(
    Movies, BrokenMovieTest,
    ::testing::Values(BrokenCase{"HeaderTooShort", 0, std::string("FWS\x08", 4), false},
                      BrokenCase{"Missing", 1, std::nullopt, false},
                      BrokenCase{"RefusedAfterThePanelShowed", 0,
                                 std::string("FWS\x08\x40\0\0\0\x78\x00\x05\x5F\x00\x00\x0F\xA0\x00"
                                             "\0\0\0\0\0\0\0\0\0\0\0\0",
                                             29),
                                 true},
                      BrokenCase{"RefusedInFullScreen", 6, std::string("junk"), true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A player that loads on its own thread accepts the movie first and reports later that it
// could not load it.
TEST_F(FlashShowTest, MovieFailingAfterItWasTakenIsPassedOverLikeABrokenPicture) {
  Playlist({"a.jpg", "late.swf", "c.jpg"}, "AllowMouseMove=1\r\n");
  AddPicture("a.jpg", 100, 80);
  AddPicture("c.jpg", 60, 40);
  ASSERT_EQ(Create(), "");
  WriteMovie("late.swf", 550, 400);
  Form().Timer_MediaTimer();
  Form().Timer_MediaTimer();
  ASSERT_TRUE(timerFlash_.Enabled());
  ASSERT_FALSE(player_.visible_);
  // The count is 0 while the movie plays, so the -1 expected after the failure shows a real
  // change.
  ASSERT_EQ(platform_.cursorCount_, 0);

  // Called between ticks, as a late report would arrive. By now the panel is up, the picture
  // hidden, the pointer visible and the Flash timer running, and the handler has to undo these
  // four steps.
  Form().FlashMovieFailed();
  EXPECT_FALSE(surface_.flashVisible_);
  EXPECT_TRUE(player_.visible_) << "the picture before is shown again";
  EXPECT_EQ(platform_.cursorCount_, -1) << "the pointer is hidden again";
  EXPECT_FALSE(timerFlash_.Enabled());
  EXPECT_TRUE(timerMedia_.Enabled());
  EXPECT_EQ(timerMedia_.Interval(), 100u) << "the next item comes at once";
  EXPECT_TRUE(platform_.information_.empty());

  Form().Timer_MediaTimer();
  EXPECT_EQ(player_.executed_.back().width, 60);
  Form().Timer_MediaTimer();  // a.jpg
  const std::size_t calls = flash_.calls_.size();
  Form().Timer_MediaTimer();  // late.swf: known bad, not tried again
  EXPECT_EQ(flash_.calls_.size(), calls);
  EXPECT_EQ(State().CurrentIndex, 2);
}

TEST_F(FlashShowTest, FailureReportedAfterTheMovieWasGivenUpChangesNothing) {
  Playlist({"m.swf", "a.jpg"});
  AddPicture("a.jpg", 100, 80);
  ASSERT_EQ(Create(), "");
  WriteMovie("m.swf", 100, 100);
  Form().Timer_MediaTimer();
  // A movie resting on one frame is ended by the twentieth tick, which leaves nothing for the
  // later report to refer to.
  flash_.frame_ = 0;
  for (int tick = 0; tick < 20; ++tick)
    Form().Timer_FlashTimer();
  ASSERT_FALSE(timerFlash_.Enabled());
  Form().Timer_MediaTimer();  // a.jpg
  ASSERT_TRUE(player_.visible_);

  Form().FlashMovieFailed();
  EXPECT_TRUE(player_.visible_);
  // The picture keeps its full interval. A report that was acted on would have cut it to 100 and
  // marked m.swf as bad, and the next tick would then leave the player alone.
  EXPECT_EQ(timerMedia_.Interval(), 8000u);
  const std::size_t calls = flash_.calls_.size();
  Form().Timer_MediaTimer();
  EXPECT_GT(flash_.calls_.size(), calls) << "the movie is tried again in its turn";
}

// The frame seen at a movie's first tick becomes its mark. The movie ends when the mark has been
// seen twenty times, in a row or not, or when twenty ticks in a row see the same frame, whichever
// comes first.
class FlashEndTest : public FlashShowTest {
 protected:
  // The text goes in after the [Flash] heading, so it may hold Flash lines first and then open
  // another section.
  void StartMovie(const std::string& settings = "") {
    Playlist({"m.swf", "a.jpg"}, settings);
    AddPicture("a.jpg", 100, 80);
    ASSERT_EQ(Create(), "");
    WriteMovie("m.swf", 550, 400);
    Form().Timer_MediaTimer();
    ASSERT_TRUE(timerFlash_.Enabled());
  }
};

TEST_F(FlashEndTest, OneFrameMovieEndsAtTheTwentiethTickAndStaysForOneInterval) {
  StartMovie();
  flash_.frame_ = 0;
  EXPECT_EQ(TicksUntilTheEnd(100), 20);
  EXPECT_TRUE(timerMedia_.Enabled());
  // A movie that ended normally is followed by the full interval, unlike a broken one, which gives
  // way after 100.
  EXPECT_EQ(timerMedia_.Interval(), 8000u) << "the next item comes one interval later";
  EXPECT_EQ(State().FlashStillTicks, 0);
  EXPECT_TRUE(surface_.flashVisible_) << "the movie stays up until the next item";
  Form().Timer_MediaTimer();
  EXPECT_FALSE(surface_.flashVisible_);
  EXPECT_TRUE(flash_.playing_) << "hidden, the movie plays on";
}

TEST_F(FlashEndTest, LoopingMovieEndsWhenItHasBeenSeenAtTheMarkTwentyTimes) {
  StartMovie();
  int tick = 0;
  flash_.frames_ = [&] { return 3 + tick % 10; };  // ten frames, one a tick, from frame 3
  // The twentieth sighting falls on tick 1 + 19 * 10 = 191.
  EXPECT_EQ(TicksUntilTheEnd(1000, &tick), 191) << "the mark is seen at ticks 1, 11, ... 191";
  EXPECT_EQ(State().FlashFrameMark, 3);
}

TEST_F(FlashEndTest, MovieRestingOnAnotherFrameEnds) {
  StartMovie();
  int tick = 0;
  flash_.frames_ = [&] { return std::min(tick, 9); };  // stops on its tenth frame
  // The first tick sees frame 0, so tick 10 is the first to see frame 9 and ticks 10 to 29 are the
  // twenty that count. The mark, frame 0, was seen once and plays no part.
  EXPECT_EQ(TicksUntilTheEnd(1000, &tick), 29) << "ten moving ticks, then 20 on frame 9";
  EXPECT_EQ(State().FlashStillTicks, 0);
  EXPECT_TRUE(timerMedia_.Enabled());
}

TEST_F(FlashEndTest, ShorterPausesDoNotEndAMovie) {
  StartMovie();
  int tick = 0;
  // Rests on frame 5 for 19 ticks, then moves on for good.
  flash_.frames_ = [&] { return tick < 5 ? tick : tick < 24 ? 5 : tick - 18; };
  // Frame 5 is seen for tick values 5 to 23, which is 19 times and one short of the limit. From 24
  // on the frame is tick - 18, so it goes on at 6 and does not return to an earlier frame.
  EXPECT_EQ(TicksUntilTheEnd(200, &tick), -1);
}

TEST_F(FlashEndTest, MarkIsTakenAfreshForEveryMovie) {
  Playlist({"m.swf", "n.swf"});
  ASSERT_EQ(Create(), "");
  WriteMovie("m.swf", 100, 100);
  WriteMovie("n.swf", 100, 100);
  Form().Timer_MediaTimer();
  flash_.frame_ = 0;
  ASSERT_EQ(TicksUntilTheEnd(100), 20);
  Form().Timer_MediaTimer();
  int tick = 0;
  flash_.frames_ = [&] { return 4 + tick % 2; };
  // The second movie takes 4 as its mark and shows it at ticks 1, 3, 5 and so on; the twentieth is
  // 1 + 19 * 2 = 39. Had the first movie's mark, 0, been kept, frames 4 and 5 would not match it
  // and the movie would run past the limit.
  EXPECT_EQ(TicksUntilTheEnd(100, &tick), 39);
  EXPECT_EQ(State().FlashFrameMark, 4);
}

TEST_F(FlashEndTest, PointerIsShownWhileMoviesPlayAndHiddenAgainAfter) {
  Playlist({"m.swf", "n.swf"}, "AllowMouseMove=1\r\n");
  ASSERT_EQ(Create(), "");
  WriteMovie("m.swf", 100, 100);
  WriteMovie("n.swf", 100, 100);
  ASSERT_EQ(platform_.cursorCount_, -1);
  // Two movies in a row show that showing and hiding stay balanced: one call too many in the first
  // round would shift the count in the second.
  for (int movie = 0; movie < 2; ++movie) {
    Form().Timer_MediaTimer();
    EXPECT_TRUE(flash_.mouseMoves_);
    EXPECT_FALSE(flash_.mouseClicks_);
    EXPECT_EQ(platform_.cursorCount_, 0) << "visible while the movie plays";
    EXPECT_FALSE(Form().CursorHidden());
    ASSERT_EQ(TicksUntilTheEnd(100), 20);
    EXPECT_EQ(platform_.cursorCount_, -1) << "hidden again when it ends";
    EXPECT_TRUE(Form().CursorHidden());
  }
}

TEST_F(FlashEndTest, PointerStaysHiddenWithoutAllowMouseMove) {
  StartMovie("AllowMouseMove=0\r\nAllowMouseClick=1\r\n[General]\r\nAllowMouseMove=0\r\n");
  EXPECT_FALSE(flash_.mouseMoves_) << "moves end the show, the movie never sees them";
  EXPECT_TRUE(flash_.mouseClicks_) << "clicks reach the movie where the show lets them";
  EXPECT_EQ(platform_.cursorCount_, -1);
  EXPECT_TRUE(Form().CursorHidden());
  TicksUntilTheEnd(100);
  // The pointer was not shown for this movie, so the end must not hide it once more; that would
  // leave the count at -2, and one later call to show it would no longer be enough.
  EXPECT_EQ(platform_.cursorCount_, -1);
}

struct MovesCase {
  const char* Name;
  const char* Settings;  // the [Flash] lines, then any other section
  // Whether moves reach the movie. It also settles the other half of the test, since a move that
  // is not passed on has to end the show.
  bool Passed;
};

class FlashMovesTest : public FlashEndTest, public ::testing::WithParamInterface<MovesCase> {};

// Moves that do not end the show reach the movie, so that roll-over buttons and clips that
// follow the pointer react; the hidden pointer is Flash's AllowMouseMove's alone.
TEST_P(FlashMovesTest, MovesReachTheMovieWheneverTheyDoNotEndTheShow) {
  StartMovie(GetParam().Settings);
  EXPECT_EQ(flash_.mouseMoves_, GetParam().Passed);
  // Well past the threshold of 10, so nothing but the settings decides whether the show ends.
  InputMessage farMove{message::kMouseMove, {500, 500}};
  Form().ApplicationEvents1Message(farMove);
  EXPECT_EQ(surface_.closed_ > 0, !GetParam().Passed)
      << "a move ends the show or reaches the movie";
}

// The first row passes moves on because the show itself allows them by default. Flash's own
// AllowMouseMove is off by default, which is why the pointer stays hidden in the first test above.
// The second row shows that Flash's permission is enough by itself.
INSTANTIATE_TEST_SUITE_P(
    Moves, FlashMovesTest,
    ::testing::Values(MovesCase{"DefaultSettings", "", true},
                      MovesCase{"FlashAllowsMoves",
                                "AllowMouseMove=1\r\n[General]\r\nAllowMouseMove=0\r\n", true},
                      MovesCase{"NeitherAllowsMoves",
                                "AllowMouseMove=0\r\n[General]\r\nAllowMouseMove=0\r\n", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FlashShowTest, SplashTakesTheFirstTickWithoutAskingForFrames) {
  WriteSettings(
      "[Main]\r\nMediaFile=1\r\n[Media]\r\nFile_1=m.swf\r\n"
      "[Splash]\r\nAllowSplash=1\r\nSplashPic=intro.png\r\n");
  AddPicture("intro.png", 200, 100);
  ASSERT_EQ(Create(), "");
  // The splash picture is shown from the Flash timer's first tick. That tick must not go on to the
  // end test, as no movie is loaded yet; it hands over to the media timer and turns its own timer
  // off.
  Form().Timer_FlashTimer();
  EXPECT_EQ(player_.executed_.size(), 1u);
  EXPECT_EQ(flash_.frameQueries_, 0);
  EXPECT_TRUE(timerMedia_.Enabled());
  EXPECT_FALSE(timerFlash_.Enabled());
}

TEST_F(FlashShowTest, ThePanelIsShownAgainOnlyWhenItsSizeChanges) {
  Playlist({"m.swf", "n.swf", "o.swf"});
  ASSERT_EQ(Create(), "");
  WriteMovie("m.swf", 300, 200);
  WriteMovie("n.swf", 300, 200);
  // The sides are swapped, so the area is the same as before and the width and height have to be
  // compared separately to notice the change.
  WriteMovie("o.swf", 200, 300);
  auto verbs = [&] { return std::count(flash_.calls_.begin(), flash_.calls_.end(), "Show"); };
  Form().Timer_MediaTimer();
  EXPECT_EQ(verbs(), 1);
  TicksUntilTheEnd(100);
  Form().Timer_MediaTimer();
  EXPECT_EQ(verbs(), 1) << "same size";
  TicksUntilTheEnd(100);
  Form().Timer_MediaTimer();
  EXPECT_EQ(verbs(), 2);
}

TEST_F(FlashShowTest, ClosingStopsThePlayer) {
  Playlist({"m.swf"});
  ASSERT_EQ(Create(), "");
  WriteMovie("m.swf", 100, 100);
  Form().Timer_MediaTimer();
  ASSERT_TRUE(flash_.playing_);
  // The movie is closed in the middle of playing, so the stop has to come from FormClose() and not
  // from the end test.
  Form().FormClose();
  EXPECT_FALSE(flash_.playing_);
  EXPECT_FALSE(timerFlash_.Enabled());
}

}  // namespace
}  // namespace lumavant::testing
