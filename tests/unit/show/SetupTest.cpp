// The show window's creation and set-up: what it reads, its defaults, its backgrounds, its
// set-up errors and its splash.

#include "ShowFakes.h"
#include "components/gradient/Gradient.h"

namespace lumavant::testing {
namespace {

// Runs the set-up on small settings texts and checks what it leaves in the show state, the window,
// the caption, the picture area and the timers. Create() returns an empty string on success and
// the error text when a value cannot be converted. An error ends the set-up before it starts the
// timers and hides the cursor, while a missing or unreadable picture lets the show go on. With a
// splash, Timer_FlashTimer() has to run before the sequencer's timer is switched on. Window size,
// pictures and random values must be prepared before the step that uses them.
TEST_F(ShowTest, SettingsWithoutGeneralGiveFreeMouseRedCaptionsAtTopCentreInSequence) {
  WriteSettings("[Main]\r\nMediaFile=0\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_TRUE(State().MouseMoveAllowed);
  EXPECT_TRUE(State().CaptionsShown);
  // Window and caption colours hold red in the lowest byte and blue in the third, so 0x0000FF is
  // red.
  EXPECT_EQ(caption_.fontColor_, 0x0000FFu);
  EXPECT_EQ(State().CaptionPlace, 1);
  EXPECT_EQ(State().ItemOrder, 0);
  EXPECT_EQ(State().ImageSeconds, 8);
  EXPECT_EQ(State().ImagePlacement, "Center");
  EXPECT_EQ(State().MusicMode, "Complete");
  EXPECT_EQ(State().WorkFolder, WorkFolder());
  EXPECT_TRUE(Exists(WorkFolder())) << "the set-up creates the working folder";
}

// The values differ from the defaults wherever a default could hide a key that is not read. Key
// names count letter by letter: [Flash] uses RandomPostion, while [Video] uses RandomPosition.
TEST_F(ShowTest, SetupReadsEveryShowSetting) {
  WriteSettings(
      "[General]\r\nAllowMouseMove=0\r\nAllowShowCaption=1\r\nCaptionColor="
      "clBlue\r\nCaptionPosition=5\r\n"
      "Order=1\r\n[Image]\r\nIntervalTime=3\r\nImagePosition=Fit\r\nClearImage=1\r\n"
      "[Flash]\r\nDisplaySize=4\r\nRandomPostion=1\r\nAllowMouseMove=0x1\r\nAllowMouseClick="
      "True\r\n"
      "[Video]\r\nDisplaySize=6\r\nRandomPosition=1\r\n"
      "[Music]\r\nPlayingMode=Random\r\nPlayingOrder=1\r\nAllowAudioLoop=1\r\n"
      "[Splash]\r\nAllowSplash=1\r\nSplashPic=intro.png\r\n");
  ASSERT_EQ(Create(), "");
  const ShowState& s = State();
  EXPECT_FALSE(s.MouseMoveAllowed);
  EXPECT_EQ(caption_.fontColor_, 0xFF0000u);
  EXPECT_EQ(s.CaptionPlace, 5);
  EXPECT_EQ(s.ItemOrder, 1);
  EXPECT_EQ(s.ImageSeconds, 3);
  EXPECT_EQ(s.ImagePlacement, "Fit");
  EXPECT_TRUE(s.ClearBeforeImage);
  EXPECT_EQ(s.FlashSizeMode, 4);
  EXPECT_TRUE(s.FlashRandomPlace);
  EXPECT_TRUE(s.FlashMouseMoveAllowed) << "0x1 is an integer";
  // A text that is no integer falls back to the default here instead of stopping the set-up, as a
  // colour would.
  EXPECT_FALSE(s.FlashMouseClickAllowed) << "True is not an integer";
  EXPECT_EQ(s.VideoSizeMode, 6);
  EXPECT_TRUE(s.VideoRandomPlace);
  EXPECT_EQ(s.MusicMode, "Random");
  EXPECT_EQ(s.MusicOrder, 1);
  EXPECT_TRUE(s.MusicLoop);
  EXPECT_TRUE(s.SplashEnabled);
  EXPECT_EQ(s.SplashPath, WorkFolder() + "intro.png");
  EXPECT_FALSE(s.SplashDone);
}

// The invalid colour would end the set-up with an error if it were read, so the empty result
// proves that it is skipped. The place stays at 0, not at the default of 1 that applies when
// captions are shown.
TEST_F(ShowTest, CaptionsOffLeaveColourAndPlaceUnread) {
  WriteSettings(
      "[General]\r\nAllowShowCaption=0\r\nCaptionColor=not a colour\r\nCaptionPosition=4\r\n");
  ASSERT_EQ(Create(), "") << "the colour is not even read";
  EXPECT_EQ(State().CaptionPlace, 0);
  EXPECT_EQ(caption_.fontColor_, 0x0000FFu) << "the label keeps its red from creation";
}

TEST_F(ShowTest, CreationArmsTheSequencerAndHidesTheCursor) {
  WriteSettings("[Main]\r\nMediaFile=0\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_TRUE(timerMedia_.Enabled());
  // The first tick is due after 100 ms; the picture interval takes over once an item shows.
  EXPECT_EQ(timerMedia_.Interval(), 100u);
  EXPECT_FALSE(timerFlash_.Enabled());
  EXPECT_TRUE(timerMusic_.Enabled());
  EXPECT_EQ(timerMusic_.Interval(), 1000u);
  // Windows shows the cursor while its display count is 0 or more, so the hiding at the start and
  // the showing at the close must balance.
  EXPECT_EQ(platform_.cursorCount_, -1);
  EXPECT_EQ(random_.seeded_, 1);
  EXPECT_EQ(State().StartCursorPos, (Point{500, 400}));
  Form().FormClose();
  EXPECT_EQ(platform_.cursorCount_, 0) << "closing shows the cursor again";
  EXPECT_EQ(player_.stopped_, 1);
}

// The message is the exact text that Create() returns, with the rejected value in quotes.
struct SetupErrorCase {
  const char* name;
  const char* settings;
  const char* message;
};

class SetupErrorTest : public ShowTest, public ::testing::WithParamInterface<SetupErrorCase> {};

TEST_P(SetupErrorTest, ConversionErrorStopsTheSetupAndKeepsTheCursor) {
  WriteSettings(GetParam().settings);
  EXPECT_EQ(Create(), GetParam().message);
  EXPECT_FALSE(timerMedia_.Enabled());
  EXPECT_FALSE(timerFlash_.Enabled());
  EXPECT_EQ(platform_.cursorCount_, 0) << "the cursor stays visible";
  surface_.active_ = true;
  Form().ApplicationEvents1Message({0x0100, {}});
  EXPECT_EQ(surface_.closed_, 1) << "an exit input still closes the window";
}

// A colour that is not a known name is tried as a number, which is why a misspelt name such as
// clBlak is reported as an invalid integer. The $ sign starts a hexadecimal number, and G is no
// digit of one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupErrorTest,
    ::testing::Values(SetupErrorCase{"CaptionColor", "[General]\r\nCaptionColor=Reddish\r\n",
                                     "'Reddish' is not a valid integer value"},
                      SetupErrorCase{"BackgroundColor", "[Background]\r\nType=1\r\nColor=$12G\r\n",
                                     "'$12G' is not a valid integer value"},
                      SetupErrorCase{"GradientDirection",
                                     "[Background]\r\nType=2\r\nGradientDirection=nine\r\n",
                                     "'nine' is not a valid integer value"},
                      SetupErrorCase{"ColorTo", "[Background]\r\nType=2\r\nColorTo=clBlak\r\n",
                                     "'clBlak' is not a valid integer value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowTest, PlainBackgroundDefaultsToGreenForWindowCaptionBoxAndPictureArea) {
  WriteSettings("[Background]\r\nType=1\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_EQ(surface_.color_, 0x008000u);
  EXPECT_EQ(caption_.boxColor_, 0x008000u);
  // The picture area takes its colour as a pixel value, with a different layout from the window's,
  // so the set-up has to convert it.
  EXPECT_EQ(player_.color_, MakePixel(0, 0x80, 0));
  EXPECT_TRUE(surface_.background_.Empty());
}

// 65537 is 65536 + 1, so its low 16 bits select type 1, the plain colour.
TEST_F(ShowTest, TypeComparesItsLow16Bits) {
  WriteSettings("[Background]\r\nType=65537\r\nColor=clYellow\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_EQ(surface_.color_, 0x00FFFFu);
}

// RandomColor is cut to 16 bits as well, so 65537 counts as 1 and the Color key is ignored. A
// range of 255 gives parts from 0 to 254.
TEST_F(ShowTest, RandomColourDrawsBlueRedGreenBelow255) {
  WriteSettings("[Background]\r\nType=1\r\nRandomColor=65537\r\nColor=clWhite\r\n");
  random_.values_ = {10, 20, 30};  // blue, red, green
  ASSERT_EQ(Create(), "");
  ASSERT_GE(random_.asked_.size(), 3u);
  EXPECT_EQ(std::vector<int>(random_.asked_.begin(), random_.asked_.begin() + 3),
            (std::vector<int>{255, 255, 255}));
  // The draws land as red 20, green 30 and blue 10, which makes 0x0A1E14. Another order of drawing
  // would swap the parts.
  EXPECT_EQ(surface_.color_, 20u | (30u << 8) | (10u << 16));
  EXPECT_EQ(caption_.boxColor_, surface_.color_);
}

TEST_F(ShowTest, RandomColourFlagOtherThanOneUsesColor) {
  WriteSettings("[Background]\r\nType=1\r\nRandomColor=2\r\nColor=clNavy\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_EQ(surface_.color_, 0x800000u);
}

// clBtnFace names a Windows system colour and holds no red, green and blue parts itself, so the
// set-up must look it up first.
TEST_F(ShowTest, SystemColourIsResolvedBeforeItReachesTheWindow) {
  WriteSettings("[Background]\r\nType=1\r\nColor=clBtnFace\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_EQ(surface_.color_, 0x00010100u + 15u);
}

TEST_F(ShowTest, GradientLinearHorizontalRunsFromBlueToBlackOverTheClientArea) {
  WriteSettings("[Background]\r\nType=2\r\nGradientDirection=9\r\n");
  // The gradient is painted during the set-up at the size the client area has then, so the size
  // must be set before Create().
  surface_.size_ = {320, 200};
  ASSERT_EQ(Create(), "");
  const Bitmap& g = surface_.background_;
  ASSERT_EQ(g.Width, 320);
  ASSERT_EQ(g.Height, 200);
  // The limits of 250 and 5 leave room for rounding at the two ends of the run.
  EXPECT_GE(PixelBlue(g.At(0, 100)), 250);
  EXPECT_LE(PixelBlue(g.At(319, 100)), 5);
  EXPECT_EQ(PixelRed(g.At(0, 100)), 0);
  EXPECT_NEAR(PixelBlue(g.At(160, 0)), PixelBlue(g.At(160, 199)), 2)
      << "horizontal: the same down a column";
}

TEST_F(ShowTest, GradientDirectionNumbersTheStylesFromMinusOne) {
  // Each direction draws the style one above it; compare with the painter directly.
  for (int direction : {-1, 0, 5, 9, 12, 22}) {
    // A fresh form for each direction keeps the gradient of the round before from being compared.
    form_.reset();
    WriteSettings(
        "[Background]\r\nType=2\r\nColorFrom=clRed\r\nColorTo=clLime\r\nGradientDirection=" +
        std::to_string(direction) + "\r\n");
    surface_.size_ = {64, 48};
    ASSERT_EQ(Create(), "") << direction;
    Bitmap expected(64, 48);
    // Direction -1 paints style 0 and direction 9 paints style 10. The whole pixel array is
    // compared, so both bitmaps need the same size.
    PaintGradient(expected, GradientStyleFromNumber(direction + 1), MakePixel(255, 0, 0),
                  MakePixel(0, 255, 0));
    EXPECT_EQ(surface_.background_.Pixels, expected.Pixels) << "direction " << direction;
  }
}

// A missing picture is reported in a message to the user, not as a set-up error, so Create() still
// returns an empty string.
TEST_F(ShowTest, MissingBackgroundPictureTellsTheUserAndTheShowGoesOn) {
  WriteSettings("[Background]\r\nType=3\r\nPicFile=gone.jpg\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_EQ(platform_.information_, std::vector<std::string>{"Background image does not exist."});
  EXPECT_TRUE(timerMedia_.Enabled());
}

// The probe is one pixel of the 400 x 300 area, and pictureThere says whether the picture's colour
// is expected at that place.
struct FillCase {
  const char* name;
  int style;
  bool keep;
  Point probe;  // a pixel of the area
  bool pictureThere;
};

class BackgroundPictureTest : public ShowTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(BackgroundPictureTest, PictureIsCentredTiledOrStretched) {
  const FillCase& c = GetParam();
  WriteSettings("[Background]\r\nType=3\r\nPicFile=bg.png\r\nImageStyle=" +
                std::to_string(c.style) + "\r\nImageKeep=" + (c.keep ? "1" : "0") + "\r\n");
  surface_.size_ = {400, 300};
  std::filesystem::create_directories(WorkFolder());
  // The file has to exist on disk, or the set-up reports it as missing; the pixels come from
  // AddPicture() below.
  temp_.Write("Sea/bg.png", "exists");
  AddPicture("bg.png", 100, 50, MakePixel(200, 10, 10));
  ASSERT_EQ(Create(), "");
  const Bitmap& area = surface_.background_;
  ASSERT_EQ(area.Width, 400);
  const bool isPicture = area.At(c.probe.X, c.probe.Y) == MakePixel(200, 10, 10);
  EXPECT_EQ(isPicture, c.pictureThere) << "at " << c.probe.X << "," << c.probe.Y;
}

// The 100 x 50 picture, centred in 400 x 300, covers columns 150 to 249 and rows 125 to 174.
// Stretched with its proportions kept, it grows four times to 400 x 200, which leaves bands of 50
// rows at the top and the bottom; row 10 lies in the upper one.
INSTANTIATE_TEST_SUITE_P(
    Styles, BackgroundPictureTest,
    ::testing::Values(FillCase{"CentredMiddle", 0, false, {200, 150}, true},
                      FillCase{"CentredCornerIsEmpty", 0, false, {5, 5}, false},
                      FillCase{"TiledCorner", 1, false, {5, 5}, true},
                      FillCase{"TiledFarCorner", 1, false, {395, 295}, true},
                      FillCase{"StretchedCorner", 2, false, {2, 2}, true},
                      FillCase{"KeptProportionsLeaveBandsAtTop", 2, true, {200, 10}, false},
                      FillCase{"KeptProportionsMiddle", 2, true, {200, 150}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The file exists but cannot be decoded, and unlike a missing file it brings up no message.
TEST_F(ShowTest, UndecodableBackgroundPictureIsPassedOver) {
  WriteSettings("[Background]\r\nType=3\r\nPicFile=broken.png\r\n");
  std::filesystem::create_directories(WorkFolder());
  temp_.Write("Sea/broken.png", "not a picture");
  ASSERT_EQ(Create(), "");
  EXPECT_TRUE(platform_.information_.empty());
  EXPECT_TRUE(timerMedia_.Enabled());
}

// Type 4 paints nothing, and the Color key is not applied.
TEST_F(ShowTest, OtherBackgroundTypesKeepTheWindowsLook) {
  WriteSettings("[Background]\r\nType=4\r\nColor=clRed\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_EQ(surface_.color_, 0x00010100u + 15u) << "clBtnFace from creation";
  EXPECT_TRUE(timerMedia_.Enabled());
}

// The window defaults to 1024 x 768; a case names its own size only where the screen's shape
// matters.
struct SplashCase {
  int width, height, shownWidth, shownHeight;
  Size window{1024, 768};
};

class SplashTest : public ShowTest, public ::testing::WithParamInterface<SplashCase> {};

// Until the splash has been shown, its own timer runs and the sequencer's stays off; the splash
// tick then swaps the two.
TEST_P(SplashTest, SplashIsShrunkShownAtOnceThenTheShowStarts) {
  const SplashCase& c = GetParam();
  WriteSettings("[Splash]\r\nAllowSplash=1\r\nSplashPic=intro.png\r\n");
  surface_.size_ = c.window;
  AddPicture("intro.png", c.width, c.height);
  ASSERT_EQ(Create(), "");
  EXPECT_TRUE(timerFlash_.Enabled());
  EXPECT_FALSE(timerMedia_.Enabled());
  // The tick count is taken just before the call, so the difference below measures the pause
  // alone.
  const std::uint32_t start = platform_.tick_;
  Form().Timer_FlashTimer();
  ASSERT_EQ(player_.executed_.size(), 1u);
  EXPECT_EQ(player_.executed_[0].style, 0) << "the splash appears with the instant change";
  EXPECT_EQ(player_.executed_[0].width, c.shownWidth);
  EXPECT_EQ(player_.executed_[0].height, c.shownHeight);
  EXPECT_TRUE(player_.visible_);
  EXPECT_GE(platform_.tick_ - start, 1500u) << "messages are handled for 1500 ms";
  EXPECT_FALSE(timerFlash_.Enabled());
  EXPECT_TRUE(timerMedia_.Enabled());
  EXPECT_TRUE(State().SplashDone);
  // A timer message still waiting could call this once more; SplashDone keeps the splash from
  // being shown again.
  Form().Timer_FlashTimer();
  EXPECT_EQ(player_.executed_.size(), 1u) << "the splash comes once";
}

// The smaller ratio of window to picture decides: 2000 x 1000 shrinks by 1024 / 2000 to 1024 x
// 512, and 4000 x 3000 on 1920 x 1080 by 1080 / 3000 to 1440 x 1080. A splash that fits keeps its
// size.
INSTANTIATE_TEST_SUITE_P(Sizes, SplashTest,
                         ::testing::Values(SplashCase{2000, 1000, 1024, 512},
                                           SplashCase{1000, 1000, 768, 768},
                                           SplashCase{800, 600, 800, 600},
                                           // Whole on a wide screen, by its own ratio.
                                           SplashCase{4000, 3000, 1440, 1080, {1920, 1080}}));

// The counter starts 256 ms before it wraps, so the pause ends at 1500 - 256 = 1244. The elapsed
// time must be the unsigned difference of two readings; comparing with an end time computed
// beforehand would stop the pause too early or too late.
TEST_F(ShowTest, PauseWithMessagesSurvivesTheTickCounterWrapping) {
  WriteSettings("");
  platform_.tick_ = 0xFFFFFF00u;
  Form().PauseWithMessages(1500);
  EXPECT_GE(std::uint32_t(platform_.tick_ - 0xFFFFFF00u), 1500u);
  // The upper limit catches a pause that runs on after the wrap.
  EXPECT_LT(std::uint32_t(platform_.tick_ - 0xFFFFFF00u), 1600u);
}

// A splash that cannot be loaded must still hand over to the sequencer, or the show would never
// begin.
TEST_F(ShowTest, UnreadableSplashIsPassedOverAndTheShowStarts) {
  WriteSettings("[Splash]\r\nAllowSplash=1\r\nSplashPic=missing.png\r\n");
  ASSERT_EQ(Create(), "");
  Form().Timer_FlashTimer();
  EXPECT_TRUE(player_.executed_.empty());
  EXPECT_TRUE(timerMedia_.Enabled());
}

}  // namespace
}  // namespace lumavant::testing
