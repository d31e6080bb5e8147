// The sequencer tick: captions, kinds, pictures, placement, transitions and the advance.

#include "ShowFakes.h"
#include "components/pictures/Resample.h"
#include "show/ItemKind.h"
#include "show/ShowGeometry.h"

namespace lumavant::testing {
namespace {

// Checks the helpers for item kinds, DPI scaling and caption places directly, then drives whole
// shows tick by tick. A show test writes settings, registers pictures, calls Create() and then
// calls Timer_MediaTimer() by hand in place of the real timer. A tick that presents a picture
// leaves a record in player_.executed_, and State().CurrentIndex then names the item for the next
// tick. Queued random values are used up in order, so a test has to know which draws the set-up
// and the tick make.
TEST(ItemKind, ExtensionDecidesAfterLowerCasing) {
  EXPECT_EQ(ItemKindOf("C:\\w\\PARTY.SWF"), ItemKind::FlashMovie);
  EXPECT_EQ(ItemKindOf("intro.fla"), ItemKind::FlashMovie);
  EXPECT_EQ(ItemKindOf("clip.MPEG"), ItemKind::Video);
  for (const char* video : {"a.mpg", "a.mpe", "a.asf", "a.avi", "a.wmv", "a.mov", "a.QT", "a.mp4",
                            "C:\\w\\Phone.MP4", "a.m4v", "a.mkv", "a.WebM"})
    EXPECT_EQ(ItemKindOf(video), ItemKind::Video) << video;
  // Sound-only containers and near misses stay pictures, as any unknown extension does.
  for (const char* picture :
       {"movie.swf.jpg", "readme", "notes.txt", "C:\\dir.swf\\photo", "a.swfx", "clip.mp4.jpg",
        "song.m4a", "a.mp", "a.webmx", "C:\\videos.mkv\\photo"})
    EXPECT_EQ(ItemKindOf(picture), ItemKind::Picture) << picture;
}

// Scaling is Length * Dpi / 96 with halves rounded away from zero: 95 at 144 DPI is 142.5 and
// gives 143, and -3 gives -4.5 and then -5. A DPI of 0 leaves the length unchanged.
TEST(DpiScaled, NinetySixDpiFiguresScaleToTheNearestPixel) {
  const struct {
    int Length, Dpi, Scaled;
  } cases[] = {{12, 96, 12},  {12, 144, 18}, {12, 192, 24}, {1, 144, 2},   {95, 144, 143},
               {16, 120, 20}, {1, 120, 1},   {16, 0, 16},   {-3, 144, -5}, {0, 192, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(DpiScaled(c.Length, c.Dpi), c.Scaled) << c.Length << " at " << c.Dpi << " DPI";
}

// CaptionStart and PictureStart are read after the set-up, before any tick; TopLeft is the
// caption's place after the first tick.
struct DpiCase {
  int Dpi;
  Point CaptionStart, PictureStart, TopLeft;
};

class ShowDpiTest : public ShowTest, public ::testing::WithParamInterface<DpiCase> {};

// The caption's first place and its margin, and the picture area's first place (where a splash
// shows), follow the monitor's DPI; 96 DPI keeps the figures as they were.
TEST_P(ShowDpiTest, ShowsOwnPixelFiguresFollowTheMonitorsDpi) {
  const DpiCase& c = GetParam();
  WriteSettings(
      "[Main]\r\nMediaFile=1\r\n[Media]\r\nFile_1=a.jpg\r\n[Caption]\r\nCaption_1=Sea\r\n"
      "[General]\r\nCaptionPosition=0\r\n");
  // The DPI must be set before Create(), because the set-up already places the caption and the
  // picture area.
  surface_.dpi_ = c.Dpi;
  AddPicture("a.jpg", 10, 10);
  ASSERT_EQ(Create(), "");
  EXPECT_EQ(caption_.Position(), c.CaptionStart);
  EXPECT_EQ((Point{player_.bounds_.Left, player_.bounds_.Top}), c.PictureStart);
  // The tick moves the caption from its first place to position 0, the top left corner, where only
  // the scaled margin is left: 1 pixel at 96 DPI, and 1.5 rounded to 2 at 144.
  Form().Timer_MediaTimer();
  EXPECT_EQ(caption_.Position(), c.TopLeft);
}

INSTANTIATE_TEST_SUITE_P(Dpi, ShowDpiTest,
                         ::testing::Values(DpiCase{96, {95, 1}, {16, 16}, {1, 1}},
                                           DpiCase{144, {143, 2}, {24, 24}, {2, 2}},
                                           DpiCase{192, {190, 2}, {32, 32}, {2, 2}}),
                         [](const auto& info) { return std::to_string(info.param.Dpi); });

// Places 0 to 2 run left, centre, right along the top, and 3 to 5 do the same along the bottom.
// Centring halves the free width and rounds a half to the even number, so captions 101 and 103
// wide round in opposite directions.
TEST(CaptionPosition, SixPlacesWithHalvesToEven) {
  const Size window{1024, 768};
  EXPECT_EQ(CaptionPosition(1, window, {101, 13}), (Point{462, 1})) << "461.5 rounds to 462";
  EXPECT_EQ(CaptionPosition(1, window, {103, 13}), (Point{460, 1})) << "460.5 rounds to 460";
  EXPECT_EQ(CaptionPosition(2, window, {101, 13}), (Point{923, 1}));
  EXPECT_EQ(CaptionPosition(2, window, {103, 13}), (Point{921, 1}));
  EXPECT_EQ(CaptionPosition(0, window, {50, 13}), (Point{1, 1}));
  // The bottom row touches the window's edge: 768 - 13 = 755. The margin counts from the left and
  // the top only, which is why place 5 does not change with a margin of 2.
  EXPECT_EQ(CaptionPosition(3, window, {50, 13}), (Point{1, 755}));
  EXPECT_EQ(CaptionPosition(4, window, {101, 13}), (Point{462, 755}));
  EXPECT_EQ(CaptionPosition(5, window, {50, 13}), (Point{974, 755}));
  // Numbers outside 0 to 5 give no place at all, so a caller must handle the empty result.
  EXPECT_EQ(CaptionPosition(6, window, {50, 13}), std::nullopt);
  EXPECT_EQ(CaptionPosition(-1, window, {50, 13}), std::nullopt);
  EXPECT_EQ(CaptionPosition(0, window, {50, 13}, 2), (Point{2, 2}));
  EXPECT_EQ(CaptionPosition(5, window, {50, 13}, 2), (Point{974, 755})) << "no margin there";
}

// The shown size is expected both in the picture handed to the player and in the bounds of the
// picture area, so the two must agree.
struct PlacementCase {
  const char* name;
  Size window;
  Size picture;  // as decoded
  const char* placement;
  Size shown;
  Point topLeft;
};

class PicturePlacementTest : public ShowTest,
                             public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PicturePlacementTest, PictureIsShrunkAndCentred) {
  const PlacementCase& c = GetParam();
  WriteSettings(
      std::string("[Main]\r\nMediaFile=1\r\n[Media]\r\nFile_1=p.jpg\r\n[Image]\r\nImagePosition=") +
      c.placement + "\r\n");
  // Window size and picture have to be in place before the show is created and ticked, as both go
  // into the shrinking.
  surface_.size_ = c.window;
  AddPicture("p.jpg", c.picture.Width, c.picture.Height);
  ASSERT_EQ(Create(), "");
  Form().Timer_MediaTimer();
  ASSERT_EQ(player_.executed_.size(), 1u);
  EXPECT_EQ((Size{player_.executed_[0].width, player_.executed_[0].height}), c.shown);
  EXPECT_EQ((Point{player_.bounds_.Left, player_.bounds_.Top}), c.topLeft);
  EXPECT_EQ((Size{player_.bounds_.Width, player_.bounds_.Height}), c.shown);
}

// The smaller of the two ratios decides the size: 3000 x 2000 on 1920 x 1080 shrinks by 1080 /
// 2000 = 0.54 to 1620 x 1080, and the left edge is (1920 - 1620) / 2 = 150. A picture that fits is
// not enlarged. A placement that is not recognised leaves the area at its first place, 16, 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, PicturePlacementTest,
    ::testing::Values(
        PlacementCase{"Exactly4To3", {1024, 768}, {1600, 1200}, "Center", {1024, 768}, {0, 0}},
        // Shrunk by the window's own ratio, so the centred picture is whole on a wide screen
        // (by a fixed 4/3 it came out 1920 x 1280 and was cut by 100 rows at each end).
        PlacementCase{
            "ThreeToTwoOnWideScreen", {1920, 1080}, {3000, 2000}, "Center", {1620, 1080}, {150, 0}},
        PlacementCase{"FourToThreeOnWideScreen",
                      {1920, 1080},
                      {4000, 3000},
                      "Center",
                      {1440, 1080},
                      {240, 0}},
        PlacementCase{"Tall", {1024, 768}, {600, 1200}, "Center", {384, 768}, {320, 0}},
        PlacementCase{"FitsAlready", {1024, 768}, {800, 600}, "Center", {800, 600}, {112, 84}},
        PlacementCase{"UnknownPlacementKeepsTheStartPlace",
                      {1024, 768},
                      {300, 200},
                      "Tile",
                      {300, 200},
                      {16, 16}},
        PlacementCase{
            "LowerCaseCenterIsUnknown", {1024, 768}, {300, 200}, "center", {300, 200}, {16, 16}}),
    [](const auto& info) { return std::string(info.param.name); });

// A range is the free room plus one: for a 300 x 200 picture in 1024 x 768 the top is drawn from
// 768 - 200 + 1 = 569 values and the left from 1024 - 300 + 1 = 725. The largest draws, 568 and
// 724, put the picture exactly against the bottom and right edges.
struct RandomPlaceCase {
  const char* name;
  Size picture;
  std::vector<int> draws;
  std::vector<int> ranges;  // top first, then left
  Point topLeft;
};

class RandomPlacementTest : public ShowTest,
                            public ::testing::WithParamInterface<RandomPlaceCase> {};

// The ranges leave room for the picture, so even the largest draw keeps it whole on the screen
// (drawing from the whole window once put most of a large picture off the right and bottom).
TEST_P(RandomPlacementTest, PictureLiesWhollyInTheWindow) {
  const RandomPlaceCase& c = GetParam();
  WriteSettings(
      "[Main]\r\nMediaFile=1\r\n[Media]\r\nFile_1=p.jpg\r\n[Image]\r\nImagePosition=Random\r\n");
  AddPicture("p.jpg", c.picture.Width, c.picture.Height);
  ASSERT_EQ(Create(), "");
  // Forgetting the draws made so far puts the two placement draws at the front of the list.
  random_.asked_.clear();
  random_.values_ = {c.draws.begin(), c.draws.end()};
  Form().Timer_MediaTimer();
  // The item names no transition, so a draw for the effect is made as well; the first two entries
  // must be the placement.
  ASSERT_GE(random_.asked_.size(), 2u);
  EXPECT_EQ(std::vector<int>(random_.asked_.begin(), random_.asked_.begin() + 2), c.ranges);
  const Rect& area = player_.bounds_;
  EXPECT_EQ((Point{area.Left, area.Top}), c.topLeft);
  EXPECT_GE(area.Left, 0);
  EXPECT_GE(area.Top, 0);
  EXPECT_LE(area.Right(), 1024);
  EXPECT_LE(area.Bottom(), 768);
}

// A picture as large as the window leaves a range of 1, which can only give 0. For 3000 x 2000 the
// height becomes 682.67, rounded to 683, and 768 - 683 + 1 = 86 values remain for the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, RandomPlacementTest,
    ::testing::Values(RandomPlaceCase{"SmallestDraws", {300, 200}, {0, 0}, {569, 725}, {0, 0}},
                      RandomPlaceCase{
                          "LargestDraws", {300, 200}, {568, 724}, {569, 725}, {724, 568}},
                      RandomPlaceCase{"AsLargeAsTheWindow", {1024, 768}, {0, 0}, {1, 1}, {0, 0}},
                      // Shrunk to 1024 x 683 first: only the top has room to move.
                      RandomPlaceCase{"ShrunkFirst", {3000, 2000}, {85, 0}, {86, 1}, {0, 85}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowTest, FitAndStretchAlignTheAreaToTheWindow) {
  for (const auto& [placement, fine] : {std::pair{"Fit", true}, std::pair{"Stretch", false}}) {
    // Both placements run in one test, so the form and the player start afresh; otherwise the
    // flags set by Fit would still stand when Stretch is checked.
    form_.reset();
    player_ = FakePlayer();
    WriteSettings(
        std::string(
            "[Main]\r\nMediaFile=1\r\n[Media]\r\nFile_1=p.jpg\r\n[Image]\r\nImagePosition=") +
        placement + "\r\n");
    AddPicture("p.jpg", 300, 200);
    ASSERT_EQ(Create(), "");
    Form().Timer_MediaTimer();
    EXPECT_TRUE(player_.aligned_) << placement;
    EXPECT_TRUE(player_.stretch_) << placement;
    // Alignment and stretching are the same for both placements; the fine flag is what tells Fit
    // from Stretch.
    EXPECT_EQ(player_.fine_, fine) << placement;
  }
}

// The three pictures differ in width (100, 200 and 50), so the width in an executed_ entry tells
// which item was shown.
class SlideShowTest : public ShowTest {
 protected:
  // The extra text follows the [Transition] section, so it has to begin with a section header of
  // its own. Item 3 has no caption key and spells its transition in lower case.
  void ThreeItems(const std::string& extra = "") {
    WriteSettings(
        "[Main]\r\nMediaFile=3\r\n[Media]\r\nFile_1=a.jpg\r\nFile_2=b.png\r\nFile_3=c.bmp\r\n"
        "[Caption]\r\nCaption_1=First\r\nCaption_2=Second\r\n"
        "[Transition]\r\nTransition_1=Fade\r\nTransition_2=None\r\nTransition_3=fade\r\n" +
        extra);
    AddPicture("a.jpg", 100, 100, 0xFF0000FF);
    AddPicture("b.png", 200, 100, 0xFF00FF00);
    AddPicture("c.bmp", 50, 60, 0xFFFF0000);
  }
};

TEST_F(SlideShowTest, ItemsComeInOrderWithCaptionsAndTransitions) {
  ThreeItems();
  ASSERT_EQ(Create(), "");
  // The set-up presents no item; the first one appears with the first tick.
  Form().Timer_MediaTimer();
  EXPECT_EQ(timerMedia_.Interval(), 8000u) << "items are spaced by the picture interval";
  EXPECT_EQ(caption_.text_, "First");
  EXPECT_TRUE(caption_.visible_);
  // The caption is 35 wide here, so the free width halves to 494.5 and rounds to the even 494.
  EXPECT_EQ(caption_.position_, (Point{int(RoundHalfEven((1024 - 35) / 2.0)), 1}));
  EXPECT_TRUE(player_.visible_);
  EXPECT_GE(player_.raised_, 1);
  Form().Timer_MediaTimer();
  Form().Timer_MediaTimer();
  Form().Timer_MediaTimer();
  ASSERT_EQ(player_.executed_.size(), 4u);
  EXPECT_EQ(player_.executed_[0].style, 118) << "Fade";
  EXPECT_EQ(player_.executed_[0].width, 100);
  EXPECT_EQ(player_.executed_[1].style, 0) << "None";
  EXPECT_EQ(player_.executed_[1].width, 200);
  // Item 2 set the effect to 0 in between, so 118 here must come from a lookup of "fade" and
  // cannot be left over from item 1.
  EXPECT_EQ(player_.executed_[2].style, 118) << "names are looked up without regard to case";
  EXPECT_EQ(player_.executed_[3].width, 100) << "the playlist repeats";
  EXPECT_EQ(caption_.text_, "First");
  // Four ticks over three items wrap around once, and the index already points at the item after
  // the one on show.
  EXPECT_EQ(State().CurrentIndex, 1);
}

// While a picture shows, the loader may decode the next one; the first is hinted as soon as
// the show is set up. A movie is no picture to decode.
TEST_F(SlideShowTest, TheNextPictureIsHintedToTheLoader) {
  WriteSettings(
      "[Main]\r\nMediaFile=4\r\n[Media]\r\nFile_1=a.jpg\r\nFile_2=b.png\r\n"
      "File_3=clip.swf\r\nFile_4=d.jpg\r\n");
  AddPicture("a.jpg", 100, 100);
  AddPicture("b.png", 200, 100);
  AddPicture("d.jpg", 50, 60);
  ASSERT_EQ(Create(), "");
  const std::string at = " at 1024x768";
  // The hint carries the window size, so a change of the size passed to the loader shows up here
  // too.
  EXPECT_EQ(pictures_.aheads_, (std::vector<std::string>{WorkFolder() + "a.jpg" + at}));
  Form().Timer_MediaTimer();
  EXPECT_EQ(pictures_.aheads_.back(), WorkFolder() + "b.png" + at);
  Form().Timer_MediaTimer();  // b.png shows; the movie comes next
  // The list still holds just the hints for a.jpg and b.png, as the item after b.png is a movie.
  EXPECT_EQ(pictures_.aheads_.size(), 2u);
  EXPECT_EQ(pictures_.loads_.front(), WorkFolder() + "a.jpg") << "the hint does not load";
}

// "Expand from bottom" stands more than once in the name list, and the later entry decides the
// style. "None" needs its exact case, unlike the effect names. An unknown name leaves the style of
// the item before in force.
TEST_F(SlideShowTest, UnknownTransitionKeepsThePreviousEffect) {
  WriteSettings(
      "[Main]\r\nMediaFile=2\r\n[Media]\r\nFile_1=a.jpg\r\nFile_2=a.jpg\r\n"
      "[Transition]\r\nTransition_1=Expand from bottom\r\nTransition_2=none\r\n");
  AddPicture("a.jpg", 10, 10);
  ASSERT_EQ(Create(), "");
  Form().Timer_MediaTimer();
  Form().Timer_MediaTimer();
  EXPECT_EQ(player_.executed_[0].style, 33) << "the last of the doubled names wins";
  EXPECT_EQ(player_.executed_[1].style, 33) << "\"none\" is not \"None\" and matches nothing";
}

TEST_F(SlideShowTest, RandomTransitionDrawsFromTheNameList) {
  WriteSettings("[Main]\r\nMediaFile=1\r\n[Media]\r\nFile_1=a.jpg\r\n");
  AddPicture("a.jpg", 10, 10);
  ASSERT_EQ(Create(), "");
  // Clearing the record after Create() makes the comparison below exact: one tick with a centred
  // picture in sequential order draws once, for the transition.
  random_.asked_.clear();
  random_.values_ = {0};
  Form().Timer_MediaTimer();
  EXPECT_EQ(random_.asked_, std::vector<int>{127});
  ASSERT_EQ(player_.executed_.size(), 1u);
  EXPECT_GE(player_.executed_[0].style, 0);
  EXPECT_LE(player_.executed_[0].style, 127);
}

TEST_F(SlideShowTest, BusyTickChangesNothingAndTheItemComesNext) {
  ThreeItems();
  ASSERT_EQ(Create(), "");
  // The player now stays busy after it starts a picture, as during a long transition.
  player_.busyAfterExecute_ = true;
  Form().Timer_MediaTimer();
  const int index = State().CurrentIndex;
  const std::string caption = caption_.text_;
  // This tick meets a busy player and must leave before it touches the index or the caption;
  // otherwise the second item would be lost.
  Form().Timer_MediaTimer();
  EXPECT_EQ(State().CurrentIndex, index);
  EXPECT_EQ(caption_.text_, caption);
  EXPECT_EQ(player_.executed_.size(), 1u);
  // Once the player is free, the item that had to wait comes next, not the one after it.
  player_.busy_ = false;
  Form().Timer_MediaTimer();
  EXPECT_EQ(caption_.text_, "Second");
}

TEST_F(SlideShowTest, AdvanceByOrder) {
  ThreeItems("[General]\r\nOrder=1\r\n");
  // The set-up takes this draw for the start item, so a new value has to be queued for the tick.
  random_.values_ = {2};
  ASSERT_EQ(Create(), "");
  EXPECT_EQ(State().CurrentIndex, 2);
  random_.values_ = {1};  // item 3 names its transition, so the next draw is the advance
  Form().Timer_MediaTimer();
  EXPECT_EQ(State().CurrentIndex, 1);
  // The last draw has range 3, the item count, so any item can follow, the present one included.
  EXPECT_EQ(random_.asked_.back(), 3);
}

// Order 0 steps on and order 1 draws; with another value the index stays where it is, and the same
// picture is executed on each tick.
TEST_F(SlideShowTest, OtherOrderPresentsTheFirstItemForever) {
  ThreeItems("[General]\r\nOrder=2\r\n");
  ASSERT_EQ(Create(), "");
  for (int i = 0; i < 3; ++i)
    Form().Timer_MediaTimer();
  EXPECT_EQ(State().CurrentIndex, 0);
  ASSERT_EQ(player_.executed_.size(), 3u);
  EXPECT_EQ(player_.executed_[2].width, 100);
}

// A failure moves the index on and shortens the interval to 100 ms; the next picture that shows
// sets it back to 8000. The failure is remembered, so later rounds pass over the item without
// another load.
TEST_F(SlideShowTest, FailingItemIsSkippedWithoutAMessageAndTheNextComesSoon) {
  WriteSettings(
      "[Main]\r\nMediaFile=3\r\n[Media]\r\nFile_1=a.jpg\r\nFile_2=broken.jpg\r\nFile_3=c.bmp\r\n");
  AddPicture("a.jpg", 100, 100);
  AddPicture("c.bmp", 50, 60);
  ASSERT_EQ(Create(), "");
  Form().Timer_MediaTimer();
  Form().Timer_MediaTimer();
  EXPECT_EQ(State().CurrentIndex, 2) << "the broken item is passed over";
  EXPECT_EQ(timerMedia_.Interval(), 100u) << "the next item comes at once";
  EXPECT_TRUE(platform_.information_.empty());
  Form().Timer_MediaTimer();
  EXPECT_EQ(player_.executed_.back().width, 50);
  EXPECT_EQ(timerMedia_.Interval(), 8000u);
  const std::size_t loads = pictures_.loads_.size();
  Form().Timer_MediaTimer();  // a.jpg
  Form().Timer_MediaTimer();  // broken.jpg again: known bad, not loaded again
  // The one extra load is a.jpg, which is loaded again when its turn comes round.
  EXPECT_EQ(pictures_.loads_.size(), loads + 1);
}

TEST_F(SlideShowTest, ShowWithNothingShowableStopsTheSequencer) {
  WriteSettings("[Main]\r\nMediaFile=2\r\n[Media]\r\nFile_1=gone.jpg\r\nFile_2=movie.swf\r\n");
  ASSERT_EQ(Create(), "");
  // Four ticks are two rounds of the two items. The bound keeps the test from hanging if the
  // sequencer does not switch its timer off.
  for (int i = 0; i < 4 && timerMedia_.Enabled(); ++i)
    Form().Timer_MediaTimer();
  EXPECT_FALSE(timerMedia_.Enabled());
  EXPECT_TRUE(player_.executed_.empty());
}

// With no items the index 0 points at nothing, so the tick must check the count before it reads a
// list.
TEST_F(SlideShowTest, EmptyPlaylistRaisesNothing) {
  WriteSettings("[Main]\r\nMediaFile=0\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_NO_THROW(Form().Timer_MediaTimer());
  EXPECT_TRUE(player_.executed_.empty());
}

// An unknown kind is not treated like a failed load: the item keeps its turn, and the picture
// shown before is executed once more. That is why two entries are expected.
TEST_F(SlideShowTest, UnknownKindShowsThePreviousPictureAgain) {
  WriteSettings("[Main]\r\nMediaFile=2\r\n[Media]\r\nFile_1=a.jpg\r\nFile_2=odd.xyz\r\n");
  AddPicture("a.jpg", 100, 80);
  pictures_.unknownKinds_[WorkFolder() + "odd.xyz"] = true;
  ASSERT_EQ(Create(), "");
  Form().Timer_MediaTimer();
  Form().Timer_MediaTimer();
  ASSERT_EQ(player_.executed_.size(), 2u);
  EXPECT_EQ(player_.executed_[1].width, 100);
}

// The caption is set before the kind of the item is handled, so it changes even when the movie
// cannot be shown. Each movie that fails moves the index on, from 1 to 2 and then round to 0,
// without an entry in executed_.
TEST_F(SlideShowTest, UnreadableFlashItemsArePassedOver) {
  WriteSettings(
      "[Main]\r\nMediaFile=3\r\n[Media]\r\nFile_1=a.jpg\r\nFile_2=intro.SWF\r\nFile_3=clip.fla\r\n"
      "[Caption]\r\nCaption_2=Flash caption\r\n");
  AddPicture("a.jpg", 100, 80);
  ASSERT_EQ(Create(), "");
  Form().Timer_MediaTimer();
  Form().Timer_MediaTimer();
  EXPECT_EQ(caption_.text_, "Flash caption") << "the caption shows for every kind";
  EXPECT_EQ(State().CurrentIndex, 2);
  Form().Timer_MediaTimer();
  EXPECT_EQ(State().CurrentIndex, 0);
  EXPECT_EQ(player_.executed_.size(), 1u);
}

TEST_F(SlideShowTest, CaptionsOffNeverShowTheBox) {
  ThreeItems("[General]\r\nAllowShowCaption=0\r\n");
  ASSERT_EQ(Create(), "");
  Form().Timer_MediaTimer();
  EXPECT_FALSE(caption_.visible_);
}

TEST_F(SlideShowTest, ClearBeforeImageEmptiesTheAreaFirst) {
  ThreeItems("[Image]\r\nClearImage=1\r\n");
  ASSERT_EQ(Create(), "");
  Form().Timer_MediaTimer();
  EXPECT_EQ(player_.cleared_, 1);
  EXPECT_EQ(player_.repainted_, 1);
}

TEST_F(SlideShowTest, PictureHidesTheFlashPanelAndTheVideoWindow) {
  ThreeItems();
  ASSERT_EQ(Create(), "");
  // The flags are set after Create(), so it must be the tick that clears them.
  surface_.flashVisible_ = surface_.videoVisible_ = true;
  Form().Timer_MediaTimer();
  EXPECT_FALSE(surface_.flashVisible_);
  EXPECT_FALSE(surface_.videoVisible_);
}

// Presenting a picture handles waiting messages, and a timer message among them can call the tick
// again from inside itself. The inner call must return without effect, or the item would be
// presented twice and the index would advance by two.
TEST_F(SlideShowTest, TickDueInsideThePictureMessagePumpDoesNotPresent) {
  ThreeItems();
  ASSERT_EQ(Create(), "");
  int nested = 0;
  platform_.onPump_ = [&] {
    // Only the first pump starts an inner tick, so the test itself cannot recurse without end.
    if (nested++ == 0)
      Form().Timer_MediaTimer();
  };
  Form().Timer_MediaTimer();
  EXPECT_EQ(player_.executed_.size(), 1u);
  EXPECT_EQ(State().CurrentIndex, 1) << "advanced once";
  EXPECT_EQ(player_.executed_[0].style, 118) << "the transition is the presented item's own";
}

// Values below one second, negative ones included, are raised to 1000 ms. 4294967 is the largest
// number of seconds whose product still fits in 32 bits; from 4294968 on the result stays at the
// maximum.
TEST_F(SlideShowTest, IntervalIsSecondsTimesAThousandSaturatedAt32Bits) {
  const struct {
    const char* Seconds;
    std::uint32_t Expected;
  } cases[] = {
      {"0", 1000u},
      {"-5", 1000u},
      {"31", 31000u},
      {"4294967", 4294967000u},
      {"4294968", 0xFFFFFFFFu},  // overflowing would give 704 ms
      {"2147483647", 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    // The show of the round before must go first, because the interval is read from the settings
    // when a new show is set up.
    form_.reset();
    ThreeItems(std::string("[Image]\r\nIntervalTime=") + c.Seconds + "\r\n");
    ASSERT_EQ(Create(), "");
    Form().Timer_MediaTimer();
    EXPECT_EQ(timerMedia_.Interval(), c.Expected) << "IntervalTime=" << c.Seconds;
  }
}

// The panel and the window are hidden before the picture is loaded, so a failed load cannot leave
// an old movie on the screen.
TEST_F(SlideShowTest, PictureThatFailsToLoadStillHidesTheFlashPanelAndTheVideoWindow) {
  WriteSettings("[Main]\r\nMediaFile=2\r\n[Media]\r\nFile_1=broken.jpg\r\nFile_2=a.jpg\r\n");
  AddPicture("a.jpg", 10, 10);
  ASSERT_EQ(Create(), "");
  surface_.flashVisible_ = surface_.videoVisible_ = true;
  Form().Timer_MediaTimer();
  ASSERT_TRUE(player_.executed_.empty());
  EXPECT_FALSE(surface_.flashVisible_);
  EXPECT_FALSE(surface_.videoVisible_);
}

// An item of a kind no decoder knows shows the picture shown last, whichever component showed
// it: the splash, or the background picture when nothing came after it.
TEST_F(SlideShowTest, UnknownKindFirstShowsTheSplashAgain) {
  WriteSettings(
      "[Splash]\r\nAllowSplash=1\r\nSplashPic=intro.png\r\n"
      "[Main]\r\nMediaFile=1\r\n[Media]\r\nFile_1=odd.xyz\r\n");
  AddPicture("intro.png", 2048, 1024, 0xFF445566);
  pictures_.unknownKinds_[WorkFolder() + "odd.xyz"] = true;
  ASSERT_EQ(Create(), "");
  // The splash has to be shown first, as it is the picture that the unknown item falls back to. It
  // is the first entry in executed_ and the item is the second.
  Form().Timer_FlashTimer();
  Form().Timer_MediaTimer();
  ASSERT_EQ(player_.executed_.size(), 2u) << "the item was passed over";
  EXPECT_EQ(player_.executed_[1].width, 1024) << "the splash as it was shown, shrunk";
  EXPECT_EQ(player_.executed_[1].height, 512);
  // The picture is a single colour, so shrinking it leaves the pixel value as it was.
  EXPECT_EQ(player_.picture_.At(0, 0), 0xFF445566u);
}

TEST_F(SlideShowTest, UnknownKindFirstShowsTheBackgroundPictureAgain) {
  WriteSettings(
      "[Background]\r\nType=3\r\nPicFile=bg.png\r\n"
      "[Main]\r\nMediaFile=1\r\n[Media]\r\nFile_1=odd.xyz\r\n");
  std::filesystem::create_directories(WorkFolder());
  // The set-up looks for the file on disk before it loads the background. The contents do not
  // matter, since the pixels come from AddPicture().
  temp_.Write("Sea/bg.png", "exists");
  AddPicture("bg.png", 120, 90, 0xFF778899);
  pictures_.unknownKinds_[WorkFolder() + "odd.xyz"] = true;
  ASSERT_EQ(Create(), "");
  Form().Timer_MediaTimer();
  // The background is painted without the player, so the first entry already belongs to the item.
  ASSERT_EQ(player_.executed_.size(), 1u) << "the item was passed over";
  EXPECT_EQ(player_.executed_[0].width, 120);
  EXPECT_EQ(player_.picture_.At(0, 0), 0xFF778899u);
}

}  // namespace
}  // namespace lumavant::testing
