/*
 * Checks that the options form carries settings from the file into its controls and back again.
 * The usual path is to write a settings file, call Show(), compare the controls, perhaps change
 * some, call PressOk() and read the file again with TIniFile32. Parameterised suites cover the
 * values that change on the way, such as numbers out of range, colours and placement words. The
 * remaining tests cover failed saves, the banner, package text files, the colour dialog and the
 * opening of addresses.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeOptionDialog.h"
#include "package/IniFile32.h"
#include "settings/SettingsSchema.h"

namespace lumavant::testing {
namespace {

using C = OptionControl;

// What "&OK" writes into an empty settings file: the 18 keys at their read defaults.
constexpr char kEmptyFileSaved[] =
    "\r\n[General]\r\nAllowMouseMove=1\r\nAllowShowCaption=1\r\nCaptionColor=clRed\r\n"
    "CaptionPosition=1\r\nOrder=0\r\n"
    "\r\n[Image]\r\nIntervalTime=8\r\nImagePosition=Center\r\nClearImage=0\r\n"
    "\r\n[Flash]\r\nDisplaySize=0\r\nRandomPostion=0\r\nAllowMouseMove=0\r\nAllowMouseClick=0\r\n"
    "AutoEnable=0\r\nFlipEnable=0\r\nFlipTimeInterval=8\r\n"
    "\r\n[Video]\r\nDisplaySize=0\r\nRandomPosition=0\r\nDontPlaySound=0\r\n";

TEST_F(OptionTest, EmptySettingsFileShowsEveryDefault) {
  // The file exists but has no keys, so what the controls show comes from the read defaults.
  WriteSettings("");
  ASSERT_EQ(Show(), "");
  EXPECT_EQ(dialog_.ActivePage(C::PageControl1), C::TabSheet2);
  EXPECT_EQ(dialog_.ActivePage(C::PageControl3), C::TabSheet10);
  EXPECT_TRUE(dialog_.Visible(C::TabSheet2));
  EXPECT_FALSE(dialog_.Visible(C::TabSheet3)) << "Readme tab";
  EXPECT_TRUE(dialog_.Visible(C::TabSheet4));
  EXPECT_FALSE(dialog_.Visible(C::tabFlash)) << "Flash Animation tab";
  EXPECT_EQ(dialog_.Text(C::labTitle), "Screen Saver Title: Lumavant");
  EXPECT_EQ(dialog_.Text(C::labAuthor), "Name: ");
  EXPECT_EQ(dialog_.Text(C::labOrganization), "Organization: ");
  EXPECT_EQ(dialog_.Text(C::labCopyright), "Copyright: ");
  EXPECT_TRUE(dialog_.Visible(C::Bt_Web));
  EXPECT_FALSE(dialog_.Visible(C::ImageTop));
  EXPECT_EQ(dialog_.outerHeight_, 346);
  EXPECT_EQ(dialog_.Text(C::memoAbout), "Lumavant");
  EXPECT_EQ(dialog_.Text(C::memoReadme), "");
  EXPECT_EQ(Form().HomepageAddress(), std::string(kDefaultWebsite));
  // The homepage has a default address, but the banner address stays empty while the banner is
  // hidden.
  EXPECT_EQ(Form().BannerAddress(), "");

  EXPECT_TRUE(dialog_.Checked(C::chbAllowMouseMove));
  EXPECT_TRUE(dialog_.Checked(C::chbAllowShowCaption));
  // Red sits in the lowest byte of a Windows colour value, so 0x000000FF is pure red and not blue.
  EXPECT_EQ(dialog_.Color(C::PanelCaption), 0x000000FFu);
  // The default position is 1 and the list counts from 0, so the second item is shown.
  EXPECT_EQ(dialog_.Text(C::cmbCaptionPosition), "Top Center");
  EXPECT_EQ(dialog_.Text(C::ComboBox2), "Sequential");
  EXPECT_EQ(dialog_.Text(C::SpinEdit1), "8");
  EXPECT_TRUE(dialog_.Checked(C::radioImageCenter));
  EXPECT_FALSE(dialog_.Checked(C::chbClearImage));
  EXPECT_EQ(dialog_.Text(C::cmbFlashSize), "Original Size");
  EXPECT_EQ(dialog_.Text(C::SpinEdit3), "8");
  EXPECT_EQ(dialog_.Text(C::cmbVideoSize), "Original Size");
  // These controls are hidden but still hold values: SpinEdit3 shows "8" above, and saving writes
  // it as FlipTimeInterval=8.
  for (C hidden : {C::Bevel2, C::chbFlashAuto, C::chbFlashPeriod, C::SpinEdit3, C::Label8})
    EXPECT_FALSE(dialog_.Visible(hidden)) << int(hidden);
}

TEST_F(OptionTest, OkOnAnEmptySettingsFileWritesTheEighteenKeysAndCloses) {
  WriteSettings("");
  ASSERT_EQ(Show(), "");
  EXPECT_EQ(PressOk(), "");
  // The whole text is compared, so the order of sections and keys, the blank line before each
  // section and the exact key names all count.
  EXPECT_EQ(Settings(), kEmptyFileSaved);
  EXPECT_EQ(dialog_.closed_, 1);
}

// Saving takes its values from the controls, so it can build the file anew when nothing is left on
// disk to update.
TEST_F(OptionTest, OkCreatesASettingsFileThatVanishedWhileTheDialogWasOpen) {
  // No settings file is written here, which makes the form extract one while it is shown.
  ASSERT_EQ(Show(), "");
  ASSERT_TRUE(Exists(settingsPath_)) << "showing the dialog extracts the settings file";
  std::filesystem::remove(settingsPath_);
  EXPECT_EQ(PressOk(), "");
  EXPECT_EQ(Settings(), kEmptyFileSaved);
}

// Saving has to update single keys inside the existing text instead of writing a new file. Website
// sits in [General] beside keys that are rewritten, and [Music] is a section that the dialog does
// not save, so both would vanish if sections were replaced as a whole.
TEST_F(OptionTest, OkKeepsEveryOtherKeyAndSectionAsItWas) {
  WriteSettings(
      "[Main]\r\nCaption=Sea\r\n; a "
      "comment\r\n[General]\r\nOrder=1\r\nWebsite=http://a.example/\r\n"
      "[Music]\r\nPlayingMode=Random\r\n");
  ASSERT_EQ(Show(), "");
  ASSERT_EQ(PressOk(), "");
  const TIniFile32 ini(settingsPath_);
  EXPECT_EQ(ini.ReadString("Main", "Caption", ""), "Sea");
  EXPECT_EQ(ini.ReadString("General", "Order", ""), "1");
  EXPECT_EQ(ini.ReadString("General", "Website", ""), "http://a.example/");
  EXPECT_EQ(ini.ReadString("Music", "PlayingMode", ""), "Random");
  // TIniFile32 gives back values but no comments, so the raw text is searched for this line.
  EXPECT_NE(Settings().find("; a comment\r\n"), std::string::npos);
}

struct TabCase {
  const char* name;
  const char* settings;
  // The page of PageControl1 that must be active once the form is shown.
  OptionControl firstTab;
};

class FirstTab : public OptionTest, public ::testing::WithParamInterface<TabCase> {};

// Hiding a tab must not lose its values. CaptionPosition 3 and DontPlaySound 1 differ from the
// defaults 1 and 0, so finding them after saving proves that they were loaded even when the
// settings tab was hidden.
TEST_P(FirstTab, OpensOnTheFirstVisibleTabAndStillSavesTheLoadedValues) {
  WriteSettings(GetParam().settings);
  ASSERT_EQ(Show(), "");
  EXPECT_EQ(dialog_.ActivePage(C::PageControl1), GetParam().firstTab);
  ASSERT_EQ(PressOk(), "");
  const TIniFile32 ini(settingsPath_);
  EXPECT_EQ(ini.ReadString("General", "CaptionPosition", ""), "3");
  EXPECT_EQ(ini.ReadString("Video", "DontPlaySound", ""), "1");
  // No case sets this key, so the default 8 is written.
  EXPECT_EQ(ini.ReadString("Flash", "FlipTimeInterval", ""), "8");
}

// The tabs are tried in the order TabSheet2, TabSheet3, TabSheet4. AllowEnabled=0 takes away the
// first, and the second needs AllowReadme. With both hidden the form opens on TabSheet4.
INSTANTIATE_TEST_SUITE_P(
    AllowEnabled, FirstTab,
    ::testing::Values(
        TabCase{"SettingsShown", "[General]\r\nCaptionPosition=3\r\n[Video]\r\nDontPlaySound=1\r\n",
                C::TabSheet2},
        TabCase{"SettingsHiddenReadmeShown",
                "[General]\r\nAllowEnabled=0\r\nCaptionPosition=3\r\n[Readme]\r\nAllowReadme=1\r\n"
                "[Video]\r\nDontPlaySound=1\r\n",
                C::TabSheet3},
        TabCase{
            "SettingsAndReadmeHidden",
            "[General]\r\nAllowEnabled=0\r\nCaptionPosition=3\r\n[Video]\r\nDontPlaySound=1\r\n",
            C::TabSheet4}),
    [](const auto& info) { return std::string(info.param.name); });

// One key's value: what its control shows and what "&OK" writes back.
struct RoundTrip {
  const char* name;
  const char* section;
  const char* key;
  const char* value;  // nullptr: the key is missing
  OptionControl control;
  // The text of the control after loading, before anything is saved.
  const char* shown;
  // The text of the key after saving, which differs from value when loading had to correct it.
  const char* saved;
};

class ValueRoundTrip : public OptionTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(ValueRoundTrip, ShowsAndSavesBackByTheControlsRules) {
  const RoundTrip& c = GetParam();
  // FlashEnable=1 makes the Flash tab visible, so the [Flash] rows run with their page on show.
  std::string settings = "[Main]\r\nFlashEnable=1\r\n";
  // Without a value the section is left out as well, so the form meets a key that is missing
  // altogether.
  if (c.value)
    settings += std::string("[") + c.section + "]\r\n" + c.key + "=" + c.value + "\r\n";
  WriteSettings(settings);
  ASSERT_EQ(Show(), "");
  EXPECT_EQ(dialog_.Text(c.control), c.shown);
  ASSERT_EQ(PressOk(), "");
  // The fallback "(missing)" keeps a key that was not written apart from one that was written
  // empty.
  EXPECT_EQ(TIniFile32(settingsPath_).ReadString(c.section, c.key, "(missing)"), c.saved);
}

// Intervals are held between 1 and 1000, so 0 becomes 1 and 5000 becomes 1000, and "$10" is read
// as hexadecimal 16. List keys are zero-based: CaptionPosition 5 is the last item, while 6 selects
// nothing and is saved as -1. The form must turn 6 into -1 by itself, because the fake fails the
// test on an index past the list. DisplaySize 5 means different sizes in the Flash and Video
// lists, so the two must not share one. Text that is no number, such as "big", falls back to 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, ValueRoundTrip,
    ::testing::Values(
        RoundTrip{"IntervalBelowRange", "Image", "IntervalTime", "0", C::SpinEdit1, "1", "1"},
        RoundTrip{"IntervalAboveRange", "Image", "IntervalTime", "5000", C::SpinEdit1, "1000",
                  "1000"},
        RoundTrip{"IntervalHex", "Image", "IntervalTime", "$10", C::SpinEdit1, "16", "16"},
        RoundTrip{"FlipIntervalMissing", "Flash", "FlipTimeInterval", nullptr, C::SpinEdit3, "8",
                  "8"},
        RoundTrip{"CaptionPositionPastTheList", "General", "CaptionPosition", "6",
                  C::cmbCaptionPosition, "", "-1"},
        RoundTrip{"CaptionPositionNegative", "General", "CaptionPosition", "-1",
                  C::cmbCaptionPosition, "", "-1"},
        RoundTrip{"CaptionPositionLast", "General", "CaptionPosition", "5", C::cmbCaptionPosition,
                  "Buttom Right", "5"},
        RoundTrip{"OrderRandom", "General", "Order", "1", C::ComboBox2, "Random", "1"},
        RoundTrip{"OrderUnknown", "General", "Order", "2", C::ComboBox2, "", "-1"},
        RoundTrip{"FlashSizeThreeQuarters", "Flash", "DisplaySize", "5", C::cmbFlashSize,
                  "3/4 of Screen Size", "5"},
        RoundTrip{"VideoSizeHalf", "Video", "DisplaySize", "5", C::cmbVideoSize,
                  "1/2 of Screen Size", "5"},
        RoundTrip{"VideoSizeText", "Video", "DisplaySize", "big", C::cmbVideoSize, "Original Size",
                  "0"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ColorCase {
  const char* name;
  const char* value;
  // The colour of the panel as a number, with blue, green and red from the high byte to the low
  // one.
  std::uint32_t shown;
  const char* saved;
};

class CaptionColor : public OptionTest, public ::testing::WithParamInterface<ColorCase> {};

// The file keeps colours as text and the panel keeps a number, so the spelling used in the file is
// lost on loading. Saving chooses the spelling again from the number alone.
TEST_P(CaptionColor, ComesBackAsTheFirstNameOrEightHexDigits) {
  WriteSettings(std::string("[General]\r\nCaptionColor=") + GetParam().value + "\r\n");
  ASSERT_EQ(Show(), "");
  EXPECT_EQ(dialog_.Color(C::PanelCaption), GetParam().shown);
  ASSERT_EQ(PressOk(), "");
  EXPECT_EQ(TIniFile32(settingsPath_).ReadString("General", "CaptionColor", ""), GetParam().saved);
}

// 255 is 0x0000FF, which has a name and so comes back as clRed. 0xFF8000 comes back without a
// name, so six digits return padded to eight. System colours carry the high bit plus the index of
// a Windows colour: clBtnFace is 0x80000000 with index 15, which gives 0x8000000F.
INSTANTIATE_TEST_SUITE_P(
    Texts, CaptionColor,
    ::testing::Values(ColorCase{"Decimal", "255", 0x0000FF, "clRed"},
                      ColorCase{"LowerCaseName", "clred", 0x0000FF, "clRed"},
                      ColorCase{"EightDigits", "$00FF8000", 0xFF8000, "$00FF8000"},
                      ColorCase{"SixDigits", "$FF8000", 0xFF8000, "$00FF8000"},
                      ColorCase{"SystemColour", "clBtnFace", 0x8000000F, "clBtnFace"}),
    [](const auto& info) { return std::string(info.param.name); });

// One bad value must not stop the load halfway. AllowMouseMove stands before the bad key and
// Order, IntervalTime and RandomPosition after it, so the checks show that loading goes on and
// reports the error at the end.
TEST_F(OptionTest, BadCaptionColorIsReportedOnceAndTheOtherRowsStillLoad) {
  WriteSettings(
      "[General]\r\nAllowMouseMove=0\r\nCaptionColor=sea green\r\nOrder=1\r\n"
      "[Image]\r\nIntervalTime=30\r\n[Video]\r\nRandomPosition=1\r\n");
  EXPECT_EQ(Show(), "'sea green' is not a valid integer value");
  // Red is the colour the panel got when the form was built, and the failed row leaves it alone.
  EXPECT_EQ(dialog_.Color(C::PanelCaption), 0x000000FFu) << "the panel stays red";
  EXPECT_FALSE(dialog_.Checked(C::chbAllowMouseMove));
  EXPECT_EQ(dialog_.Text(C::ComboBox2), "Random");
  EXPECT_EQ(dialog_.Text(C::SpinEdit1), "30");
  EXPECT_TRUE(dialog_.Checked(C::chbVideoRandomPosition));
  ASSERT_EQ(PressOk(), "");
  const TIniFile32 ini(settingsPath_);
  // Saving writes the colour of the panel, so the unreadable text is replaced by clRed.
  EXPECT_EQ(ini.ReadString("General", "CaptionColor", ""), "clRed");
  EXPECT_EQ(ini.ReadString("General", "AllowMouseMove", ""), "0");
  EXPECT_EQ(ini.ReadString("General", "Order", ""), "1");
  EXPECT_EQ(ini.ReadString("Image", "IntervalTime", ""), "30");
  EXPECT_EQ(ini.ReadString("Video", "RandomPosition", ""), "1");
}

struct PositionCase {
  const char* value;
  // The one button of the group that must be checked after loading.
  OptionControl checked;
  const char* saved;
};

class ImagePosition : public OptionTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(ImagePosition, WordsAreComparedExactlyAndTileComesBackAsStretch) {
  WriteSettings(std::string("[Image]\r\nImagePosition=") + GetParam().value + "\r\n");
  ASSERT_EQ(Show(), "");
  // Looking at the whole group proves that exactly one button is checked, not just that the
  // expected one is.
  for (C button : kImagePositionButtons)
    EXPECT_EQ(dialog_.Checked(button), button == GetParam().checked) << int(button);
  ASSERT_EQ(PressOk(), "");
  EXPECT_EQ(TIniFile32(settingsPath_).ReadString("Image", "ImagePosition", ""), GetParam().saved);
}

// Tile and Stretch share one button, so Tile is saved as Stretch. The words are case-sensitive:
// "tile" and "FIT" match none, fall back to the centre button and are then saved as Center.
INSTANTIATE_TEST_SUITE_P(Words, ImagePosition,
                         ::testing::Values(PositionCase{"Center", C::radioImageCenter, "Center"},
                                           PositionCase{"Random", C::radioImageRandomPosition,
                                                        "Random"},
                                           PositionCase{"Fit", C::radioImageFit, "Fit"},
                                           PositionCase{"Stretch", C::radioImageStretch, "Stretch"},
                                           PositionCase{"Tile", C::radioImageStretch, "Stretch"},
                                           PositionCase{"tile", C::radioImageCenter, "Center"},
                                           PositionCase{"FIT", C::radioImageCenter, "Center"}));

TEST_F(OptionTest, NoPlacementButtonCheckedWritesNoPlacement) {
  WriteSettings("[Image]\r\nImagePosition=Fit\r\n");
  ASSERT_EQ(Show(), "");
  // Unchecking in the fake selects no other button, so the group is left empty.
  dialog_.SetChecked(C::radioImageFit, false);
  ASSERT_EQ(PressOk(), "");
  // With no button checked the key is not written, so the value already in the file survives.
  EXPECT_EQ(TIniFile32(settingsPath_).ReadString("Image", "ImagePosition", "(missing)"), "Fit");
}

TEST_F(OptionTest, CancelAfterChangesLeavesTheFileByteEqual) {
  // The text mixes line endings, has blanks around a key and lacks a final line break, so even a
  // rewrite with the same values would show up as a difference.
  const std::string original = "[General]\n AllowMouseMove = 0 \r\n\r\n[Image]\r\nIntervalTime=4";
  WriteSettings(original);
  ASSERT_EQ(Show(), "");
  dialog_.SetChecked(C::chbAllowMouseMove, true);
  dialog_.SetItemIndex(C::cmbVideoSize, 6);
  dialog_.SetText(C::SpinEdit1, "99");
  // Button1 is the cancel button: it closes the dialog without saving the three changes made
  // above.
  Form().Button1Click();
  EXPECT_EQ(dialog_.closed_, 1);
  EXPECT_EQ(Settings(), original);
}

TEST_F(OptionTest, ChangedControlsAreWhatOkSaves) {
  WriteSettings("");
  ASSERT_EQ(Show(), "");
  dialog_.SetChecked(C::chbAllowShowCaption, false);
  dialog_.SetItemIndex(C::cmbCaptionPosition, 4);
  dialog_.SetText(C::ComboBox2, "typed");
  // The fake keeps the index when a text is set, so the state of a combo box with unlisted text is
  // made by hand. The saved value follows the index, hence "-1" for Order.
  dialog_.SetItemIndex(C::ComboBox2, -1);
  dialog_.SetText(C::SpinEdit1, "12");
  // This also unchecks the centre button through the group rule of the fake, so a single placement
  // is left to save.
  dialog_.SetChecked(C::radioImageRandomPosition, true);
  dialog_.SetChecked(C::chbFlashAuto, true);
  dialog_.SetItemIndex(C::cmbVideoSize, 3);
  ASSERT_EQ(PressOk(), "");
  const TIniFile32 ini(settingsPath_);
  EXPECT_EQ(ini.ReadString("General", "AllowShowCaption", ""), "0");
  EXPECT_EQ(ini.ReadString("General", "CaptionPosition", ""), "4");
  EXPECT_EQ(ini.ReadString("General", "Order", ""), "-1");
  EXPECT_EQ(ini.ReadString("Image", "IntervalTime", ""), "12");
  EXPECT_EQ(ini.ReadString("Image", "ImagePosition", ""), "Random");
  EXPECT_EQ(ini.ReadString("Flash", "AutoEnable", ""), "1");
  EXPECT_EQ(ini.ReadString("Video", "DisplaySize", ""), "3");
}

TEST_F(OptionTest, SaveThatCannotWriteKeepsTheDialogOpenWithTheMessage) {
  // The folder does not exist, so neither extracting nor saving can create the file. The path has
  // to change before Show(), which hands it to the form.
  settingsPath_ = system_ / "missing-folder/Sea.ini";
  ASSERT_NE(Show(), "") << "the settings file cannot be extracted there either";
  EXPECT_EQ(PressOk(), "Cannot create file " + settingsPath_);
  // The form may close only after the save has succeeded, or the user would lose the changes along
  // with the window.
  EXPECT_EQ(dialog_.closed_, 0);
  EXPECT_FALSE(Exists(settingsPath_));
}

struct SpinTyping {
  const char* typed;
  // The text in the box after the focus has left it, which may still be no number.
  const char* afterLeaving;
  const char* saved;
};

class SpinBoxTyping : public OptionTest, public ::testing::WithParamInterface<SpinTyping> {};

// Correction happens in two places. Leaving the box corrects numbers out of range but leaves other
// text as typed, and saving then turns whatever is there into a number in range.
TEST_P(SpinBoxTyping, NumbersArePulledIntoRangeWhenTheFocusLeaves) {
  WriteSettings("");
  ASSERT_EQ(Show(), "");
  dialog_.SetText(C::SpinEdit1, GetParam().typed);
  // The fake raises no events, so the handler for leaving the box is called directly.
  Form().SpinEditExit(C::SpinEdit1);
  EXPECT_EQ(dialog_.Text(C::SpinEdit1), GetParam().afterLeaving);
  ASSERT_EQ(PressOk(), "");
  EXPECT_EQ(TIniFile32(settingsPath_).ReadString("Image", "IntervalTime", ""), GetParam().saved);
}

// 5000 is cut to 1000, and both 0 and -7 are raised to 1. "abc" and an empty text stay in the box
// and are saved as the minimum 1. " 42 " keeps its blanks on screen, yet is saved as 42.
INSTANTIATE_TEST_SUITE_P(Texts, SpinBoxTyping,
                         ::testing::Values(SpinTyping{"5000", "1000", "1000"},
                                           SpinTyping{"0", "1", "1"}, SpinTyping{"-7", "1", "1"},
                                           SpinTyping{"250", "250", "250"},
                                           SpinTyping{"abc", "abc", "1"}, SpinTyping{"", "", "1"},
                                           SpinTyping{" 42 ", " 42 ", "42"}));

// Pressing OK from the keyboard need not move the focus, so saving cannot count on SpinEditExit
// having run. Here 4000 is still in the box and has to be limited while saving.
TEST_F(OptionTest, NumberTypedOutOfRangeIsSavedInRangeEvenWithoutLeavingTheBox) {
  WriteSettings("");
  ASSERT_EQ(Show(), "");
  dialog_.SetText(C::SpinEdit1, "4000");
  ASSERT_EQ(PressOk(), "");
  EXPECT_EQ(TIniFile32(settingsPath_).ReadString("Image", "IntervalTime", ""), "1000");
}

struct BannerCase {
  const char* name;
  const char* allowBanner;  // nullptr: missing
  bool shown;
};

class Banner : public OptionTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(Banner, LowSixteenBitsEqualToOneShowTheBannerElseTheWindowIs346High) {
  // [Banner] is the last section of this text, so the AllowBanner line appended below still
  // belongs to it.
  std::string settings =
      "[Banner]\r\nBannerPic=BannerPic.png\r\nBannerHint=Visit us\r\n"
      "BannerWeb=https://banner.example/\r\n";
  if (GetParam().allowBanner)
    settings += std::string("AllowBanner=") + GetParam().allowBanner + "\r\n";
  WriteSettings(settings);
  // The fake loads just the paths listed here and does not look at the disk, so no picture file is
  // needed.
  dialog_.readablePictures_.insert(WorkFolder() + "BannerPic.png");
  ASSERT_EQ(Show(), "");
  EXPECT_EQ(dialog_.Visible(C::ImageTop), GetParam().shown);
  if (GetParam().shown) {
    // 0 is the starting value of the fake, so the form did not call SetOuterHeight.
    EXPECT_EQ(dialog_.outerHeight_, 0) << "the window keeps its full height";
    EXPECT_EQ(dialog_.At(C::ImageTop).picture, WorkFolder() + "BannerPic.png");
    EXPECT_EQ(dialog_.At(C::ImageTop).hint, "Visit us");
    EXPECT_EQ(Form().BannerAddress(), "https://banner.example/");
  } else {
    EXPECT_EQ(dialog_.outerHeight_, 346);
    EXPECT_EQ(dialog_.At(C::ImageTop).picture, "");
    EXPECT_EQ(Form().BannerAddress(), "");
  }
}

// 65537 is 0x10001, whose low 16 bits are 1, so it counts as yes. 2 is not equal to 1 and counts
// as no, unlike AllowReadme, where 2 is a true flag.
INSTANTIATE_TEST_SUITE_P(AllowBanner, Banner,
                         ::testing::Values(BannerCase{"One", "1", true},
                                           BannerCase{"Zero", "0", false},
                                           BannerCase{"Two", "2", false},
                                           BannerCase{"Missing", nullptr, false},
                                           BannerCase{"LowBitsOne", "65537", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// No path is registered as readable, so the fake throws PictureError. The form has to swallow it
// and keep both the visible area and its address, so the banner can still be clicked.
TEST_F(OptionTest, UnreadableBannerLeavesTheAreaEmptyWithoutAnError) {
  WriteSettings("[Banner]\r\nAllowBanner=1\r\nBannerPic=Missing.png\r\nBannerWeb=http://b/\r\n");
  EXPECT_EQ(Show(), "");
  EXPECT_TRUE(dialog_.Visible(C::ImageTop));
  EXPECT_EQ(dialog_.At(C::ImageTop).picture, "");
  EXPECT_EQ(Form().BannerAddress(), "http://b/");
}

TEST_F(OptionTest, ReadOnlyKeysFillTheAboutPageAndTheTabs) {
  WriteSettings(
      "[Main]\r\nCaption=Sea Dreams\r\nFlashEnable=1\r\n[Author]\r\nName=Ann\r\n"
      "Organization=Waves Ltd\r\nCopyright=(c) 2003\r\n[General]\r\nWebsiteEnable=0\r\n"
      "Website=http://sea.example/\r\n[Readme]\r\nAllowReadme=2\r\n");
  ASSERT_EQ(Show(), "");
  EXPECT_EQ(dialog_.Text(C::labTitle), "Screen Saver Title: Sea Dreams");
  EXPECT_EQ(dialog_.Text(C::labAuthor), "Name: Ann");
  EXPECT_EQ(dialog_.Text(C::labOrganization), "Organization: Waves Ltd");
  EXPECT_EQ(dialog_.Text(C::labCopyright), "Copyright: (c) 2003");
  EXPECT_TRUE(dialog_.Visible(C::tabFlash));
  EXPECT_TRUE(dialog_.Visible(C::TabSheet3)) << "AllowReadme 2 is a true flag";
  // WebsiteEnable=0 hides the button, but the address is loaded all the same.
  EXPECT_FALSE(dialog_.Visible(C::Bt_Web));
  EXPECT_EQ(Form().HomepageAddress(), "http://sea.example/");
}

TEST_F(OptionTest, TextFilesFromThePackageShowWithEveryLineBreakAndAreRemovedOnClosing) {
  // About.txt mixes a lone CR, a lone LF and a CR LF pair. Each must become one CR LF, so the pair
  // may not be counted as two breaks. The empty line in Readme.txt has to survive as well.
  WritePackage({{"About.txt", "Sea Dreams\rby Ann\nsince 2003\r\nthanks"},
                {"Readme.txt", "Install\n\nEnjoy"},
                {"BannerPic.png", "not really a picture"},
                {"photo.jpg", "not extracted for the dialog"}});
  // The packaged settings entry is empty, so the flag for the readme tab comes from this file.
  WriteSettings("[Readme]\r\nAllowReadme=1\r\n");
  ASSERT_EQ(Show(), "");
  EXPECT_EQ(dialog_.Text(C::memoAbout), "Sea Dreams\r\nby Ann\r\nsince 2003\r\nthanks");
  EXPECT_EQ(dialog_.Text(C::memoReadme), "Install\r\n\r\nEnjoy");
  // The banner picture is extracted although no key allows the banner, while photo.jpg stays in
  // the package.
  EXPECT_TRUE(Exists(WorkFolder() + "BannerPic.png"));
  EXPECT_FALSE(Exists(WorkFolder() + "photo.jpg"));
  Form().FormDestroy();
  EXPECT_FALSE(Exists(WorkFolder())) << "the working folder is removed";
}

TEST_F(OptionTest, WithoutTextFilesTheAboutTextIsTheNameAndTheReadmeIsEmpty) {
  WritePackage({{"photo.jpg", "x"}});
  WriteSettings("[Readme]\r\nAllowReadme=1\r\n");
  ASSERT_EQ(Show(), "");
  EXPECT_EQ(dialog_.Text(C::memoAbout), "Lumavant");
  EXPECT_EQ(dialog_.Text(C::memoReadme), "");
  // The flag alone decides whether the tab shows, so it appears even with nothing to read.
  EXPECT_TRUE(dialog_.Visible(C::TabSheet3));
}

// The colour dialog does not start on the colour of the panel: the panel is lime, yet the first
// start value is 0. After an answer the next start is that answer, and a cancelled dialog changes
// neither the panel nor the saved value.
TEST_F(OptionTest, ColourDialogStartsBlackThenOnTheColourItReturnedLast) {
  WriteSettings("[General]\r\nCaptionColor=clLime\r\n");
  ASSERT_EQ(Show(), "");
  platform_.answer_ = 0x00123456;
  Form().PanelCaptionClick();
  EXPECT_EQ(dialog_.Color(C::PanelCaption), 0x00123456u);
  platform_.answer_.reset();
  Form().PanelCaptionClick();
  EXPECT_EQ(dialog_.Color(C::PanelCaption), 0x00123456u) << "cancelling keeps the colour";
  EXPECT_EQ(platform_.starts_, (std::vector<std::uint32_t>{0x000000, 0x123456}));
  ASSERT_EQ(PressOk(), "");
  // The saved value is the colour picked in the first dialog, in eight digits because it has no
  // name.
  EXPECT_EQ(TIniFile32(settingsPath_).ReadString("General", "CaptionColor", ""), "$00123456");
}

TEST_F(OptionTest, AddressesOpenOnlyAsWebOrMailAddresses) {
  // The website is a path to a program and must be refused. The banner address tests the tidying:
  // outer blanks go, the scheme is accepted in capitals and kept that way, and the inner blank
  // becomes %20.
  WriteSettings(
      "[General]\r\nWebsite=C:\\Windows\\System32\\calc.exe\r\n"
      "[Banner]\r\nAllowBanner=1\r\nBannerWeb= HTTPS://banner.example/a b \r\n");
  ASSERT_EQ(Show(), "");
  Form().Bt_WebClick();
  EXPECT_TRUE(platform_.opened_.empty()) << "a program path is not opened";
  Form().ImageTopClick();
  EXPECT_EQ(platform_.opened_, std::vector<std::string>{"HTTPS://banner.example/a%20b"});
  EXPECT_EQ(dialog_.closed_, 0) << "the dialog stays open";
}

TEST_F(OptionTest, CreationPutsTheControlsInTheirFirstState) {
  // Just the constructor runs, without FormCreate or FormShow, so these are the states before
  // settings are read. The interval is 2 here and becomes 8 once an empty settings file is loaded.
  Form();
  EXPECT_EQ(dialog_.Text(C::SpinEdit1), "2");
  EXPECT_EQ(dialog_.Text(C::SpinEdit3), "1");
  EXPECT_EQ(dialog_.Text(C::ComboBox2), "Sequential");
  EXPECT_EQ(dialog_.Text(C::cmbCaptionPosition), "Top Center");
  EXPECT_EQ(dialog_.Text(C::labTitle), "Screen Saver Title:");
  EXPECT_EQ(dialog_.Text(C::TabSheet16), "Image Options");
  EXPECT_EQ(dialog_.Color(C::PanelCaption), 0x000000FFu);
  EXPECT_TRUE(dialog_.Checked(C::radioImageCenter));
  EXPECT_FALSE(dialog_.Checked(C::radioImageStretch));
}

}  // namespace
}  // namespace lumavant::testing
