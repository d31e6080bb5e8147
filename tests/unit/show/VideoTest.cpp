// Video items: the wait for the player's report while the file opens, the window's size and
// place, the hand-back at completion or by the watchdog, videos in a row, files that cannot be
// opened or played, muting, and the close handlers.

#include <algorithm>

#include "ShowFakes.h"

namespace lumavant::testing {
namespace {

// Plays the part of the video player's own timing. A media tick asks for the file, Report answers
// for the player, and the test then ends the video through the completion handler or the watchdog
// tick.
class VideoTest : public ShowTest {
 protected:
  // A show of the given items (file names in the working folder) with extra settings text.
  void Items(const std::vector<std::string>& files, const std::string& extra = "") {
    // Keys count from 1, so two files give MediaFile=2, File_1 and File_2. The extra text has to
    // open its own section, or its keys would land in [Media].
    std::string text = "[Main]\r\nMediaFile=" + std::to_string(files.size()) + "\r\n[Media]\r\n";
    for (std::size_t k = 0; k < files.size(); ++k)
      text += "File_" + std::to_string(k + 1) + "=" + files[k] + "\r\n";
    WriteSettings(text + extra);
  }
  // A show of a picture 100 wide, the video, and a picture 200 wide.
  void BetweenTwoPictures(const std::string& video) {
    // The widths of 100 and 200 let a test tell from the last transition which picture was shown.
    Items({"a.jpg", video, "b.jpg"});
    AddPicture("a.jpg", 100, 100);
    AddPicture("b.jpg", 200, 100);
  }
  void VideoOf(const std::string& name, Size size) { video_.sizes_[WorkFolder() + name] = size; }
  // Gives the braced list a type, which EXPECT_EQ cannot deduce by itself.
  std::vector<std::string> Calls(std::initializer_list<std::string> calls) { return calls; }
  // The player's report of the file it was asked for, as the window thread receives it; a
  // graph that then fails to start reports that too.
  void Report() {
    // The opening is reported first even when the start is to fail, because the form calls Run
    // only in answer to it. The failure then follows as a second report.
    if (const std::optional<VideoPlayer::OpenedFile> file = video_.Reported()) {
      Form().FilterGraphOpened(*file);
      if (video_.failRun_)
        Form().FilterGraphFailed();
    } else {
      Form().FilterGraphFailed();
    }
  }
  std::size_t Opens() const {
    // Counts the entries that begin with "open ", one for each request to the player, whatever
    // became of the file.
    return std::size_t(
        std::count_if(video_.calls_.begin(), video_.calls_.end(),
                      [](const std::string& call) { return call.rfind("open ", 0) == 0; }));
  }
  // A media tick that asks for a video, and the report of its opening.
  void TickAndOpen() {
    // Fits a tick that reaches a video. On a picture's tick, Report would deliver an answer to a
    // question the form had not asked.
    Form().Timer_MediaTimer();
    Report();
  }
};

struct PlaceCase {
  const char* Name;
  int Mode;
  bool RandomPlace;
  Size Video;
  // Handed out by FakeRandom in order; when the list is empty each draw gives 0.
  std::deque<int> Draws;
  Rect Expected;
  std::vector<int> Asked;  // the ranges of the random draws, top first
};

class VideoPlaceTest : public VideoTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(VideoPlaceTest, WindowTakesTheRuleSizeAndPlace) {
  const PlaceCase& c = GetParam();
  Items({"clip.mpg"}, "[Video]\r\nDisplaySize=" + std::to_string(c.Mode) +
                          "\r\nRandomPosition=" + (c.RandomPlace ? "1" : "0") + "\r\n");
  VideoOf("clip.mpg", c.Video);
  ASSERT_EQ(Create(), "");
  // Set after Create(), so that draws made during creation neither use up these values nor appear
  // among the recorded ranges.
  random_.values_ = c.Draws;
  random_.asked_.clear();
  TickAndOpen();
  EXPECT_FALSE(video_.aligned_);
  EXPECT_EQ(video_.bounds_, c.Expected);
  EXPECT_EQ(random_.asked_, c.Asked);
  // The state keeps the video's own size and not the window's: in the Double case it stays 320 by
  // 240 while the window is 640 by 480.
  EXPECT_EQ(State().VideoWidth, c.Video.Width);
  EXPECT_EQ(State().VideoHeight, c.Video.Height);
}

// Expected places follow from the 1024 by 768 surface. Centred, 320 by 240 lies at (1024 - 320) /
// 2 = 352 and (768 - 240) / 2 = 264. The screen modes divide each side, so a sixteenth is 64 by
// 48. Half of 321 by 241 drops to 160 by 120. The random ranges are the free space, 768 - 240 =
// 528 for the top and 1024 - 320 = 704 for the left; a doubled 640 by 480 gives 768 - 960 = -192
// and 1024 - 1280 = -256, and the video goes to 0,0. Mode 9 sets no size, so the window is still
// empty.
INSTANTIATE_TEST_SUITE_P(
    Modes, VideoPlaceTest,
    ::testing::Values(
        PlaceCase{"OriginalCentred", 0, false, {320, 240}, {}, {352, 264, 320, 240}, {}},
        PlaceCase{"Double", 1, false, {320, 240}, {}, {192, 144, 640, 480}, {}},
        PlaceCase{"Half", 2, false, {320, 240}, {}, {432, 324, 160, 120}, {}},
        PlaceCase{"HalfDropsFractions", 2, false, {321, 241}, {}, {432, 324, 160, 120}, {}},
        PlaceCase{"SixteenthOfScreen", 3, false, {320, 240}, {}, {480, 360, 64, 48}, {}},
        PlaceCase{"QuarterOfScreen", 4, false, {320, 240}, {}, {384, 288, 256, 192}, {}},
        PlaceCase{"HalfOfScreen", 5, false, {320, 240}, {}, {256, 192, 512, 384}, {}},
        PlaceCase{"OtherModeKeepsTheSize", 9, false, {320, 240}, {}, {512, 384, 0, 0}, {}},
        PlaceCase{
            "RandomTopThenLeft", 0, true, {320, 240}, {100, 200}, {200, 100, 320, 240}, {528, 704}},
        PlaceCase{"RandomAsLargeAsTheWindow", 0, true, {1024, 768}, {}, {0, 0, 1024, 768}, {0, 0}},
        PlaceCase{
            "RandomLargerThanTheWindow", 1, true, {640, 480}, {}, {0, 0, 1280, 960}, {-192, -256}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(VideoTest, FullScreenSizeAlignsToTheWindowWithoutDrawing) {
  // RandomPosition is switched on to show that full screen takes precedence: an aligned window has
  // no place to draw.
  Items({"clip.mpg"}, "[Video]\r\nDisplaySize=6\r\nRandomPosition=1\r\n");
  VideoOf("clip.mpg", {320, 240});
  ASSERT_EQ(Create(), "");
  random_.asked_.clear();
  TickAndOpen();
  EXPECT_TRUE(video_.aligned_);
  EXPECT_TRUE(random_.asked_.empty());
}

// The parameter is the DisplaySize mode; 6 is full screen and the others stand for fixed sizes.
class VideoResizeTest : public VideoTest, public ::testing::WithParamInterface<int> {};

TEST_P(VideoResizeTest, OnlyAFullScreenVideoWindowFollowsTheShowWindowsSize) {
  const int mode = GetParam();
  const bool fullScreen = mode == 6;
  Items({"clip.mpg"}, "[Video]\r\nDisplaySize=" + std::to_string(mode) + "\r\n");
  VideoOf("clip.mpg", {320, 240});
  ASSERT_EQ(Create(), "");
  Form().FormResize();
  EXPECT_FALSE(video_.aligned_) << "no video window before the first video";
  TickAndOpen();
  const Rect placed = video_.bounds_;
  // Cleared so that a true value afterwards can only come from the resize. The bounds comparison
  // holds in mode 6 as well, because the fake's alignment leaves bounds_ alone.
  video_.aligned_ = false;
  Form().FormResize();
  EXPECT_EQ(video_.aligned_, fullScreen);
  EXPECT_EQ(video_.bounds_, placed);
  Form().FilterGraphGraphComplete();
  video_.aligned_ = false;
  Form().FormResize();
  EXPECT_EQ(video_.aligned_, fullScreen) << "the black window left up follows too";
}

INSTANTIATE_TEST_SUITE_P(SizeModes, VideoResizeTest, ::testing::Values(6, 0, 1, 5));

TEST_F(VideoTest, WhileTheFileOpensTheShownPictureStaysAndTheSequencerWaits) {
  BetweenTwoPictures("clip.avi");
  VideoOf("clip.avi", {320, 240});
  ASSERT_EQ(Create(), "");
  Form().Timer_MediaTimer();
  // The first tick shows a.jpg; this one asks for the video, and no report is given yet.
  Form().Timer_MediaTimer();

  EXPECT_EQ(video_.calls_, Calls({"open " + WorkFolder() + "clip.avi"}));
  EXPECT_TRUE(player_.visible_) << "the picture stays up until the video can play";
  EXPECT_FALSE(surface_.videoVisible_);
  EXPECT_FALSE(timerMedia_.Enabled()) << "the sequencer waits for the report";
  // The index is already 2 while the file is still opening, and remains 2 once it plays.
  EXPECT_EQ(State().CurrentIndex, 2);
  // One timer serves two purposes in turn: it limits the opening first, and is set anew from the
  // video's length when the report arrives.
  EXPECT_TRUE(timerVideo_.Enabled());
  EXPECT_EQ(timerVideo_.Interval(), kVideoOpenLimitMs);
  Form().FilterGraphGraphComplete();  // an end before the opening counts for nothing
  EXPECT_FALSE(timerMedia_.Enabled());
}

TEST_F(VideoTest, PlayingVideoPausesTheSequencerAndCompletionHandsBack) {
  BetweenTwoPictures("clip.avi");
  VideoOf("clip.avi", {320, 240});
  ASSERT_EQ(Create(), "");
  Form().Timer_MediaTimer();
  // Switched on by hand, since the panel is hidden by default and the check below would otherwise
  // prove nothing.
  surface_.flashVisible_ = true;
  TickAndOpen();

  const std::string clip = WorkFolder() + "clip.avi";
  EXPECT_EQ(video_.calls_, Calls({"open " + clip, "run"}));
  EXPECT_FALSE(player_.visible_) << "the picture area is hidden";
  EXPECT_FALSE(surface_.flashVisible_);
  EXPECT_TRUE(surface_.videoVisible_);
  EXPECT_FALSE(timerMedia_.Enabled()) << "the sequencer waits for the video";
  EXPECT_EQ(State().CurrentIndex, 2);
  EXPECT_TRUE(timerVideo_.Enabled());
  // The 2000 is the fake player's default duration.
  EXPECT_EQ(timerVideo_.Interval(), 2000u + 5000u) << "length plus five seconds";

  Form().FilterGraphGraphComplete();
  // The graph is cleared before it is stopped, and the list checks that order as well.
  EXPECT_EQ(video_.calls_, Calls({"open " + clip, "run", "clear", "stop"}));
  EXPECT_TRUE(surface_.videoVisible_) << "the window stays up, black";
  EXPECT_TRUE(timerMedia_.Enabled());
  // The settings name no interval, so this is the one the form uses without them.
  EXPECT_EQ(timerMedia_.Interval(), 8000u) << "the next item comes one interval later";
  EXPECT_FALSE(timerVideo_.Enabled());

  // Late reports change nothing: a second end, the watchdog, an opening, a failure.
  Form().FilterGraphGraphComplete();
  Form().Timer_VideoTimer();
  // Reports a size other than the clip's 320 by 240, so VideoWidth would give it away if the late
  // opening were taken.
  Form().FilterGraphOpened({Size{640, 480}, 1000});
  Form().FilterGraphFailed();
  EXPECT_EQ(video_.calls_.size(), 4u);
  EXPECT_EQ(State().VideoWidth, 320);
  EXPECT_EQ(timerMedia_.Interval(), 8000u);

  Form().Timer_MediaTimer();
  EXPECT_EQ(player_.executed_.back().width, 200);
  EXPECT_FALSE(surface_.videoVisible_) << "a picture hides the video window";
}

TEST_F(VideoTest, TwoVideosInARowShareTheGraph) {
  Items({"one.mpg", "two.avi", "sound.mpg"});
  VideoOf("one.mpg", {320, 240});
  VideoOf("two.avi", {160, 120});
  ASSERT_EQ(Create(), "");
  TickAndOpen();
  Form().FilterGraphGraphComplete();
  TickAndOpen();
  // The second file is opened after the first has been cleared and stopped, so the two do not
  // overlap in the one graph.
  EXPECT_EQ(video_.calls_, Calls({"open " + WorkFolder() + "one.mpg", "run", "clear", "stop",
                                  "open " + WorkFolder() + "two.avi", "run"}));
  // Centred for the second video's own size: (1024 - 160) / 2 = 432 and (768 - 120) / 2 = 324.
  EXPECT_EQ(video_.bounds_, (Rect{432, 324, 160, 120}));
  EXPECT_TRUE(surface_.videoVisible_);
  Form().FilterGraphGraphComplete();

  // No picture stream: the window keeps the size of the video before it, and its sound plays.
  TickAndOpen();
  EXPECT_TRUE(video_.running_);
  EXPECT_EQ(video_.bounds_, (Rect{432, 324, 160, 120}));
  Form().FilterGraphGraphComplete();
  EXPECT_TRUE(timerMedia_.Enabled());
}

TEST_F(VideoTest, FirstVideoWithoutPictureGetsAnEmptyWindow) {
  Items({"sound.mpg"});
  ASSERT_EQ(Create(), "");
  TickAndOpen();
  // With no earlier video to take a size from, the window is 0 by 0 at the middle of the surface,
  // and the sound still runs.
  EXPECT_EQ(video_.bounds_, (Rect{512, 384, 0, 0}));
  EXPECT_TRUE(video_.running_);
}

TEST_F(VideoTest, VideoThatCannotBeOpenedOrStartedIsSkippedWithoutAMessage) {
  for (bool openFails : {true, false}) {
    SCOPED_TRACE(openFails ? "open fails" : "run fails");
    // The form goes before its fakes are replaced. The assignments renew the contents of the same
    // objects, so the next form starts with clean records.
    form_.reset();
    video_ = FakeVideo();
    player_ = FakePlayer();
    BetweenTwoPictures("broken.avi");
    if (openFails)
      video_.unrenderable_.insert(WorkFolder() + "broken.avi");
    else
      video_.failRun_ = true;
    ASSERT_EQ(Create(), "");
    Form().Timer_MediaTimer();
    TickAndOpen();
    // When only the start fails, the opening was accepted before it and the picture has already
    // been hidden.
    EXPECT_EQ(player_.visible_, openFails) << "a file that does not open leaves the picture up";
    // Makes a demand only in the round where the opening fails; in the other round the window may
    // already be up.
    EXPECT_FALSE(surface_.videoVisible_ && openFails);
    EXPECT_FALSE(video_.running_);
    EXPECT_EQ(video_.calls_.back(), "stop") << "what was rendered is taken down";
    EXPECT_EQ(State().CurrentIndex, 2);
    EXPECT_TRUE(timerMedia_.Enabled());
    // A failure brings the next item after 100 ms, where a video that played to its end waits the
    // full 8000.
    EXPECT_EQ(timerMedia_.Interval(), 100u) << "the next item comes at once";
    EXPECT_FALSE(timerVideo_.Enabled());
    Form().Timer_MediaTimer();
    EXPECT_EQ(player_.executed_.back().width, 200);
    EXPECT_TRUE(platform_.information_.empty());

    // The next time round the broken file is passed over without asking the player again.
    const std::size_t opens = Opens();
    // This tick shows a.jpg again and the next one reaches the broken file. Passing over it takes
    // that whole tick, so the index ends at 2 and not at 3.
    Form().Timer_MediaTimer();
    Form().Timer_MediaTimer();
    EXPECT_EQ(Opens(), opens);
    EXPECT_EQ(State().CurrentIndex, 2);
  }
}

TEST_F(VideoTest, AnOpeningThatNeverReportsIsGivenUpAndItsLateReportIgnored) {
  BetweenTwoPictures("stuck.mkv");
  VideoOf("stuck.mkv", {320, 240});
  ASSERT_EQ(Create(), "");
  Form().Timer_MediaTimer();
  Form().Timer_MediaTimer();
  ASSERT_EQ(timerVideo_.Interval(), kVideoOpenLimitMs);
  // The limit runs out before any report. The graph is taken down as after a normal end, but the
  // list holds no run, and the picture is still up.
  Form().Timer_VideoTimer();
  EXPECT_EQ(video_.calls_, Calls({"open " + WorkFolder() + "stuck.mkv", "clear", "stop"}));
  EXPECT_TRUE(player_.visible_);
  EXPECT_FALSE(timerVideo_.Enabled());
  EXPECT_TRUE(timerMedia_.Enabled());
  EXPECT_EQ(timerMedia_.Interval(), 100u) << "the next item comes at once";

  Form().FilterGraphOpened({Size{320, 240}, 2000});  // the source came back after all
  // The three calls are the open, clear and stop from before; a run would make it four.
  EXPECT_EQ(video_.calls_.size(), 3u) << "nothing starts";
  EXPECT_TRUE(player_.visible_);
  EXPECT_FALSE(surface_.videoVisible_);
  Form().Timer_MediaTimer();
  EXPECT_EQ(player_.executed_.back().width, 200);
}

TEST_F(VideoTest, WatchdogHandsBackWhenNoCompletionComes) {
  Items({"clip.wmv", "a.jpg"});
  AddPicture("a.jpg", 100, 100);
  VideoOf("clip.wmv", {320, 240});
  video_.durationMs_ = 185000;
  ASSERT_EQ(Create(), "");
  TickAndOpen();
  // 185000 ms of video plus the 5000 ms margin.
  EXPECT_EQ(timerVideo_.Interval(), 190000u);
  ASSERT_TRUE(timerVideo_.Enabled());
  Form().Timer_VideoTimer();
  EXPECT_FALSE(video_.running_);
  EXPECT_EQ(video_.calls_.back(), "stop");
  EXPECT_FALSE(timerVideo_.Enabled());
  EXPECT_TRUE(timerMedia_.Enabled());
  Form().Timer_MediaTimer();
  // The single transition is a.jpg, which shows that the sequencer moved on after the watchdog.
  EXPECT_EQ(player_.executed_.size(), 1u);
}

TEST_F(VideoTest, UnknownLengthArmsNoWatchdog) {
  Items({"clip.qt"});
  video_.durationMs_ = std::nullopt;
  ASSERT_EQ(Create(), "");
  TickAndOpen();
  EXPECT_TRUE(video_.running_);
  // The same timer was running as the opening limit, so it has to be switched off here; otherwise
  // it would cut off a video of unknown length.
  EXPECT_FALSE(timerVideo_.Enabled());
}

TEST_F(VideoTest, DontPlaySoundMutesTheVideoAndLeavesTheMusic) {
  for (const char* value : {"1", "0"}) {
    SCOPED_TRACE(value);
    form_.reset();
    video_ = FakeVideo();
    music_ = FakeMusic();
    Items({"clip.asf"},
          std::string("[Video]\r\nDontPlaySound=") + value + "\r\n[MusicFile]\r\nsong.mp3=\r\n");
    ASSERT_EQ(Create(), "");
    // Starts the music before the video, so that there is something the video could wrongly stop.
    Form().Timer_MusicTimer();
    TickAndOpen();
    EXPECT_EQ(video_.muted_, value[0] == '1');
    Form().FilterGraphGraphComplete();
    // Holds for both values: neither opening nor finishing the video adds a second stop.
    EXPECT_EQ(music_.stops_, 1) << "only the music tick stopped the player";
  }
}

TEST_F(VideoTest, CloseHandlersClearAndStopTheGraphButNotTheMusic) {
  for (bool opened : {true, false}) {
    SCOPED_TRACE(opened ? "playing" : "opening");
    form_.reset();
    video_ = FakeVideo();
    music_ = FakeMusic();
    Items({"clip.mov"}, "[MusicFile]\r\nsong.mp3=\r\n");
    ASSERT_EQ(Create(), "");
    Form().Timer_MusicTimer();
    Form().Timer_MediaTimer();
    // Without the report the show is closed while the file is still opening, so no run is
    // expected.
    if (opened)
      Report();
    EXPECT_TRUE(Form().FormCloseQuery());
    Form().FormClose();
    std::vector<std::string> expected{"open " + WorkFolder() + "clip.mov"};
    if (opened)
      expected.push_back("run");
    // The two close handlers together make one clear and two stops, whether the video was playing
    // or still opening.
    expected.insert(expected.end(), {"clear", "stop", "stop"});
    EXPECT_EQ(video_.calls_, expected);
    EXPECT_FALSE(timerVideo_.Enabled());
    EXPECT_EQ(music_.stops_, 1);
    // Reports queued before the close.
    Form().FilterGraphOpened({Size{320, 240}, 2000});
    Form().FilterGraphGraphComplete();
    Form().FilterGraphFailed();
    EXPECT_EQ(video_.calls_, expected);
    // A late completion would normally start the sequencer again; after the close it must not.
    EXPECT_FALSE(timerMedia_.Enabled());
  }
}

TEST_F(VideoTest, CloseWithoutAnyVideoLeavesTheGraphAlone) {
  Items({"a.jpg"});
  AddPicture("a.jpg", 100, 100);
  ASSERT_EQ(Create(), "");
  Form().Timer_MediaTimer();
  EXPECT_TRUE(Form().FormCloseQuery());
  Form().FormClose();
  // No file was asked for, so the player is not active and the close handlers make no call to it.
  EXPECT_TRUE(video_.calls_.empty());
}

}  // namespace
}  // namespace lumavant::testing
