// Background music: the order the ticks play the list in, the interval a track's length sets,
// and tracks that cannot be played.

#include "ShowFakes.h"

namespace lumavant::testing {
namespace {

class MusicTest : public ShowTest {
 protected:
  // The section text is joined directly to the next heading, so its last line has to end with a
  // line break.
  void Music(const std::string& musicSection, int tracks) {
    std::string text = "[Music]\r\n" + musicSection + "[MusicFile]\r\n";
    for (int i = 0; i < tracks; ++i)
      text += std::to_string(i) + ".mp3=\r\n";
    WriteSettings(text);
  }
  // The indices of the tracks the player was given, in order.
  std::vector<int> PlayedIndices() const {
    std::vector<int> indices;
    for (const std::string& path : music_.played_)
      indices.push_back(std::stoi(path.substr(WorkFolder().size())));
    return indices;
  }
};

struct OrderCase {
  const char* Name;
  const char* Settings;   // lines of the "Music" section
  std::deque<int> Draws;  // the set-up's draw first
  int Ticks;
  std::vector<int> Played;
  bool TimerOnAfter;
};

class MusicOrderTest : public MusicTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(MusicOrderTest, TicksPlayTheListInModeOrder) {
  const OrderCase& c = GetParam();
  Music(c.Settings, 3);
  // Set before Create(), unlike in the Flash panel test, because the set-up already draws the
  // first track.
  random_.values_ = c.Draws;
  ASSERT_EQ(Create(), "");
  // Checking the timer stands in for real time: once it is off, no further tick would come. This
  // ends the single random track after one round although three ticks are allowed.
  for (int i = 0; i < c.Ticks && timerMusic_.Enabled(); ++i) {
    Form().Timer_MusicTimer();
    // A tick that starts a track leaves the timer off until this report arrives, so without it the
    // loop would stop after the first track.
    Form().AudioPlayNotifyStreamDuration(3);  // the player's report once the track plays
  }
  EXPECT_EQ(PlayedIndices(), c.Played);
  EXPECT_EQ(timerMusic_.Enabled(), c.TimerOnAfter);
  EXPECT_EQ(music_.stops_, int(c.Played.size())) << "each tick stops the track before it";
}

// Mode names are matched with their case: "complete" is not "Complete", so even list order repeats
// the first track. An order other than 0 or 1 does the same. The loop setting matters for Random
// alone, where it decides whether the timer stays on after the chosen track.
INSTANTIATE_TEST_SUITE_P(
    Modes, MusicOrderTest,
    ::testing::Values(OrderCase{"CompleteInListOrderWithoutEnd",
                                "PlayingMode=Complete\r\nPlayingOrder=0\r\n",
                                {},
                                7,
                                {0, 1, 2, 0, 1, 2, 0},
                                true},
                      OrderCase{"CompleteInListOrderIgnoresLoop",
                                "PlayingMode=Complete\r\nPlayingOrder=0\r\nAllowAudioLoop=1\r\n",
                                {},
                                4,
                                {0, 1, 2, 0},
                                true},
                      OrderCase{"CompleteAtRandomMayRepeat",
                                "PlayingMode=Complete\r\nPlayingOrder=1\r\n",
                                {1, 2, 2, 0},
                                4,
                                {1, 2, 2, 0},
                                true},
                      OrderCase{"CompleteOtherOrderRepeats",
                                "PlayingMode=Complete\r\nPlayingOrder=5\r\n",
                                {},
                                3,
                                {0, 0, 0},
                                true},
                      OrderCase{
                          "RandomPlaysOneTrackOnce", "PlayingMode=Random\r\n", {2}, 3, {2}, false},
                      OrderCase{"RandomWithLoopRepeatsIt",
                                "PlayingMode=Random\r\nAllowAudioLoop=1\r\n",
                                {1},
                                3,
                                {1, 1, 1},
                                true},
                      OrderCase{"UnknownModeRepeatsTheFirst",
                                "PlayingMode=complete\r\nPlayingOrder=0\r\n",
                                {},
                                3,
                                {0, 0, 0},
                                true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MusicTest, EmptyListKeepsTickingWithoutEffect) {
  for (const char* mode : {"PlayingMode=Complete\r\n", "PlayingMode=Complete\r\nPlayingOrder=1\r\n",
                           "PlayingMode=Random\r\nAllowAudioLoop=1\r\n"}) {
    SCOPED_TRACE(mode);
    // The old form goes first, so that it is gone before the fake player it works with is
    // replaced. The fresh player then starts with empty lists for the next mode.
    form_.reset();
    music_ = FakeMusic();
    Music(mode, 0);
    ASSERT_EQ(Create(), "");
    for (int i = 0; i < 3; ++i)
      Form().Timer_MusicTimer();
    EXPECT_TRUE(music_.played_.empty());
    EXPECT_TRUE(music_.opened_.empty());
    // -1 means that no track is selected; the order logic must not turn it into an index when
    // there is nothing to choose from.
    EXPECT_EQ(Form().lstAudio().ItemIndex, -1);
    EXPECT_TRUE(timerMusic_.Enabled());
    EXPECT_EQ(timerMusic_.Interval(), 1000u);
  }
}

TEST_F(MusicTest, ReportedLengthSetsTheInterval) {
  struct Report {
    std::uint32_t Seconds, IntervalMs;
  };
  Music("PlayingMode=Complete\r\n", 2);
  ASSERT_EQ(Create(), "");
  Form().Timer_MusicTimer();
  // A length of 0 is raised to one second, so that the timer does not fire without pause. The
  // largest length would overflow 32 bits in milliseconds and is held at 4294967 whole seconds,
  // which is 4294967000 ms.
  for (Report r : {Report{185, 185000}, Report{3, 3000}, Report{0, 1000}, Report{1, 1000},
                   Report{4294967295u, 4294967000u}}) {
    const int restarts = timerMusic_.restarts_;
    Form().AudioPlayNotifyStreamDuration(r.Seconds);
    EXPECT_EQ(timerMusic_.Interval(), r.IntervalMs) << r.Seconds << " s";
    EXPECT_TRUE(timerMusic_.Enabled());
    // Two tracks of one length in a row: the second's time counts from its report too, not
    // from the tick that opened it.
    EXPECT_EQ(timerMusic_.restarts_, restarts + 1) << r.Seconds << " s";
  }
}

// A player that opens tracks on its own time reports once the track plays: until then no tick
// may come and cut it short, and its length counts from the report.
TEST_F(MusicTest, TimerWaitsForTheReportOfTheTrackItStarted) {
  Music("PlayingMode=Complete\r\n", 3);
  // The last track fails as soon as it is started, which gives the third tick a case where no
  // report will follow.
  music_.unplayable_.insert(WorkFolder() + "2.mp3");
  ASSERT_EQ(Create(), "");
  Form().Timer_MusicTimer();
  EXPECT_EQ(PlayedIndices(), (std::vector<int>{0}));
  EXPECT_FALSE(timerMusic_.Enabled()) << "no tick while the track opens";
  Form().AudioPlayNotifyStreamDuration(185);
  EXPECT_TRUE(timerMusic_.Enabled());
  EXPECT_EQ(timerMusic_.Interval(), 185000u);

  Form().Timer_MusicTimer();
  EXPECT_FALSE(timerMusic_.Enabled());
  const int restarts = timerMusic_.restarts_;
  Form().AudioPlayNotifyNoLength();
  EXPECT_TRUE(timerMusic_.Enabled()) << "a track of unknown length keeps the interval";
  // 185000 is left over from the first track, as a report without a length has nothing to replace
  // it with.
  EXPECT_EQ(timerMusic_.Interval(), 185000u);
  EXPECT_EQ(timerMusic_.restarts_, restarts + 1) << "counted from the report";

  Form().Timer_MusicTimer();  // 2.mp3 fails at once: nothing to wait for
  EXPECT_TRUE(timerMusic_.Enabled());
  EXPECT_EQ(timerMusic_.Interval(), 1000u);

  // After the failed 2.mp3 the list wraps to 0.mp3. The show is then closed while that track is
  // still opening, so its report finds nothing left to time.
  Form().Timer_MusicTimer();
  EXPECT_FALSE(timerMusic_.Enabled());
  EXPECT_TRUE(Form().FormCloseQuery());
  Form().FormClose();
  Form().AudioPlayNotifyStreamDuration(3);
  EXPECT_FALSE(timerMusic_.Enabled()) << "a report after the show closed starts nothing";
  EXPECT_EQ(PlayedIndices(), (std::vector<int>{0, 1, 0}));
}

TEST_F(MusicTest, ReportWhileTheTimerIsOffIsOnlyStored) {
  Music("PlayingMode=Random\r\n", 2);
  ASSERT_EQ(Create(), "");
  Form().Timer_MusicTimer();
  // Off for good here, since a random track without loop plays once. In the complete mode the
  // timer is off just until the report, so the report has to tell the two states apart before it
  // starts the timer again.
  ASSERT_FALSE(timerMusic_.Enabled());
  Form().AudioPlayNotifyStreamDuration(42);
  EXPECT_FALSE(timerMusic_.Enabled());
  EXPECT_EQ(timerMusic_.restarts_, 0);
  EXPECT_EQ(timerMusic_.Interval(), 42000u);
}

TEST_F(MusicTest, TrackThatCannotBePlayedLetsTheListMoveOnAfterASecond) {
  Music("PlayingMode=Complete\r\n", 3);
  music_.unplayable_.insert(WorkFolder() + "1.mp3");
  ASSERT_EQ(Create(), "");
  Form().Timer_MusicTimer();
  // Moves the interval to 185000, so that the 1000 expected after the failure cannot be a leftover
  // from the start.
  Form().AudioPlayNotifyStreamDuration(185);
  Form().Timer_MusicTimer();
  EXPECT_EQ(timerMusic_.Interval(), 1000u);
  // ItemIndex names the track to come: the failed track 1 has been passed and 2 is next.
  EXPECT_EQ(Form().lstAudio().ItemIndex, 2) << "the order logic still runs";
  Form().Timer_MusicTimer();
  EXPECT_EQ(PlayedIndices(), (std::vector<int>{0, 2}));
  EXPECT_TRUE(platform_.information_.empty());
}

TEST_F(MusicTest, ItemsAndTheCloseHandlersNeverStopTheMusic) {
  WriteSettings("[Main]\r\nMediaFile=1\r\n[Media]\r\nFile_1=a.jpg\r\n[MusicFile]\r\n0.mp3=\r\n");
  AddPicture("a.jpg", 100, 100);
  ASSERT_EQ(Create(), "");
  Form().Timer_MusicTimer();
  Form().Timer_MediaTimer();
  EXPECT_TRUE(Form().FormCloseQuery());
  Form().FormClose();
  // The one stop belongs to the music tick itself, which stops the track before it even when there
  // is none. Neither the picture nor the two close handlers add another.
  EXPECT_EQ(music_.stops_, 1);
  EXPECT_EQ(PlayedIndices(), (std::vector<int>{0}));
}

}  // namespace
}  // namespace lumavant::testing
