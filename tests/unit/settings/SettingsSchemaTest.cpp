// The settings every window reads: each form with its default, the one-only flags, colours and
// strict integers that refuse bad text, the show items' numbered keys, the music list and the
// options dialog's save.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "package/IniFile32.h"
#include "settings/ColorText.h"
#include "settings/SettingsSchema.h"

namespace lumavant {
namespace {

using lumavant::testing::ReadFile;
using lumavant::testing::TempFolder;
using Id = SettingId;

// The closing slash matters, because expected file names are formed by plain joining: kWork +
// "back.jpg".
const std::string kWork = "/work/folder/";

// One settings file and a reader over it.
class SettingsFile {
 public:
  // Writes the text to disk first, then opens it, so each test reads through a real file.
  explicit SettingsFile(const std::string& text)
      : path_(folder_.Write("s.ini", text)), ini_(path_), reader_(ini_, kWork) {}
  const SettingsReader& Read() const { return reader_; }
  // Not const, since a SettingsWriter is built over this same object and changes it.
  TIniFile32& Ini() { return ini_; }
  // Reads the file from disk again, so save tests see what was really stored.
  std::string Bytes() const { return ReadFile(path_); }

 private:
  // Members are initialised in the order of declaration: the folder must exist before the file is
  // written, the path before the file is opened, and ini_ before the reader is built over it.
  // Reordering them would use a member before it is constructed.
  TempFolder folder_;
  std::string path_;
  TIniFile32 ini_;
  SettingsReader reader_;
};

// The tables below spell out each default by hand, so a changed default in the schema fails here
// under its section and key. Each setting is read in its own form because another form throws.
TEST(SettingsDefaults, EmptyFileGivesEveryDefault) {
  SettingsFile file("");
  const SettingsReader& r = file.Read();
  struct FlagDefault {
    Id Setting;
    bool On;
  };
  // The first element names its type so that the list's type can be deduced; the others can then
  // be plain braces. Only the four General flags start switched on.
  for (auto [id, on] : {FlagDefault{Id::GeneralAllowMouseMove, true},
                        {Id::GeneralAllowShowCaption, true},
                        {Id::GeneralAllowEnabled, true},
                        {Id::GeneralWebsiteEnable, true},
                        {Id::MainFlashEnable, false},
                        {Id::ReadmeAllowReadme, false},
                        {Id::ImageClearImage, false},
                        {Id::FlashRandomPostion, false},
                        {Id::FlashAllowMouseMove, false},
                        {Id::FlashAllowMouseClick, false},
                        {Id::FlashAutoEnable, false},
                        {Id::FlashFlipEnable, false},
                        {Id::VideoRandomPosition, false},
                        {Id::VideoDontPlaySound, false},
                        {Id::MusicAllowAudioLoop, false},
                        {Id::SplashAllowSplash, false}}) {
    EXPECT_EQ(r.Flag(id), on) << SettingOf(id).Section << " " << SettingOf(id).Key;
  }
  for (Id id : {Id::BannerAllowBanner, Id::PreviewAllowPreview, Id::BackgroundRandomColor,
                Id::BackgroundImageKeep}) {
    EXPECT_FALSE(r.OneOnlyFlag(id)) << SettingOf(id).Section << " " << SettingOf(id).Key;
  }
  struct IntegerDefault {
    Id Setting;
    int Value;
  };
  for (auto [id, value] : {IntegerDefault{Id::MainMediaFile, 0},
                           {Id::GeneralCaptionPosition, 1},
                           {Id::GeneralOrder, 0},
                           {Id::BackgroundType, 1},
                           {Id::BackgroundImageStyle, 0},
                           {Id::ImageIntervalTime, 8},
                           {Id::FlashDisplaySize, 0},
                           {Id::FlashFlipTimeInterval, 8},
                           {Id::VideoDisplaySize, 0},
                           {Id::MusicPlayingOrder, 0}}) {
    EXPECT_EQ(r.Integer(id), value) << SettingOf(id).Section << " " << SettingOf(id).Key;
  }
  EXPECT_EQ(r.Text(Id::MainCaption), "Lumavant");
  EXPECT_EQ(r.Text(Id::AuthorName), "");
  EXPECT_EQ(r.Text(Id::AuthorOrganization), "");
  EXPECT_EQ(r.Text(Id::AuthorCopyright), "");
  // Only the scheme is fixed, so the address itself can change without touching this test.
  EXPECT_TRUE(r.Text(Id::GeneralWebsite).starts_with("https://"));
  EXPECT_EQ(r.Text(Id::BannerBannerHint), "");
  EXPECT_EQ(r.Text(Id::BannerBannerWeb), "");
  EXPECT_EQ(r.Text(Id::ImageImagePosition), "Center");
  EXPECT_EQ(r.Text(Id::MusicPlayingMode), "Complete");
  // Red sits in the lowest byte, so these defaults are red, green, blue and black in turn.
  EXPECT_EQ(r.Color(Id::GeneralCaptionColor), 0x000000FFu);
  EXPECT_EQ(r.Color(Id::BackgroundColor), 0x00008000u);
  EXPECT_EQ(r.Color(Id::BackgroundColorFrom), 0x00FF0000u);
  EXPECT_EQ(r.Color(Id::BackgroundColorTo), 0x00000000u);
  EXPECT_EQ(r.StrictInteger(Id::BackgroundGradientDirection), 0);
  // The default name is empty, so joining it to the work folder yields the folder alone. Code that
  // reads such a setting gets a path that is not empty even when no file was named.
  for (Id id :
       {Id::BannerBannerPic, Id::PreviewPicFile, Id::BackgroundPicFile, Id::SplashSplashPic}) {
    EXPECT_EQ(r.FileName(id), kWork) << SettingOf(id).Section << " " << SettingOf(id).Key;
  }
}

// A missing section must act like missing keys, while a key that is present, such as
// IntervalTime=3, still overrides its default of 8.
TEST(SettingsDefaults, FileWithoutGeneralLetsMouseMoveAndShowsRedCaptionsTopCentreInOrder) {
  SettingsFile file("[Main]\r\nMediaFile=2\r\n[Image]\r\nIntervalTime=3\r\n");
  const SettingsReader& r = file.Read();
  EXPECT_TRUE(r.Flag(Id::GeneralAllowMouseMove));
  EXPECT_TRUE(r.Flag(Id::GeneralAllowShowCaption));
  EXPECT_EQ(ColorToText(r.Color(Id::GeneralCaptionColor)), "clRed");
  EXPECT_EQ(r.Integer(Id::GeneralCaptionPosition), 1);
  EXPECT_EQ(r.Integer(Id::GeneralOrder), 0);
  EXPECT_EQ(r.Integer(Id::ImageIntervalTime), 3);
}

struct OneOnlyCase {
  const char* Value;
  bool On;
};

class OneOnlyFlag : public ::testing::TestWithParam<OneOnlyCase> {};

// The same value goes into all four one-only settings, so one case covers them together.
TEST_P(OneOnlyFlag, OnOnlyWhenLow16BitsAreOne) {
  const OneOnlyCase& c = GetParam();
  const std::string v = c.Value;
  SettingsFile file("[Banner]\r\nAllowBanner=" + v + "\r\n[Preview]\r\nAllowPreview=" + v +
                    "\r\n[Background]\r\nRandomColor=" + v + "\r\nImageKeep=" + v + "\r\n");
  for (Id id : {Id::BannerAllowBanner, Id::PreviewAllowPreview, Id::BackgroundRandomColor,
                Id::BackgroundImageKeep}) {
    EXPECT_EQ(file.Read().OneOnlyFlag(id), c.On) << SettingOf(id).Key << "=" << v;
  }
}

// Only the low half of the number counts: 65537 is 0x10001 and -131071 is 0xFFFE0001, both ending
// in 1, while -1 ends in 0xFFFF and 65536 in 0. "True" is no integer, so the default, off,
// applies.
INSTANTIATE_TEST_SUITE_P(Values, OneOnlyFlag,
                         ::testing::Values(OneOnlyCase{"1", true}, OneOnlyCase{"65537", true},
                                           OneOnlyCase{"0x1", true}, OneOnlyCase{"$10001", true},
                                           OneOnlyCase{"-131071", true}, OneOnlyCase{"0", false},
                                           OneOnlyCase{"2", false}, OneOnlyCase{"-1", false},
                                           OneOnlyCase{"65536", false},
                                           OneOnlyCase{"True", false}));

// The same word True is stored under two flags with opposite defaults, which shows that it is not
// read as a value at all. Hexadecimal forms such as 0x1 and $1 do count as numbers.
TEST(SettingsForms, FlagIsAnyIntegerButZero) {
  SettingsFile file(
      "[Readme]\r\nAllowReadme=2\r\n[Banner]\r\nAllowBanner=2\r\n"
      "[Flash]\r\nAllowMouseMove=True\r\nAllowMouseClick=0x1\r\nRandomPostion=$1\r\n"
      "[General]\r\nAllowMouseMove=True\r\nAllowShowCaption=0\r\n");
  const SettingsReader& r = file.Read();
  EXPECT_TRUE(r.Flag(Id::ReadmeAllowReadme)) << "2 is on for a flag";
  EXPECT_FALSE(r.OneOnlyFlag(Id::BannerAllowBanner)) << "2 is off for a one-only flag";
  EXPECT_FALSE(r.Flag(Id::FlashAllowMouseMove)) << "a word gives the default, off";
  EXPECT_TRUE(r.Flag(Id::GeneralAllowMouseMove)) << "a word gives the default, on";
  EXPECT_TRUE(r.Flag(Id::FlashAllowMouseClick));
  EXPECT_TRUE(r.Flag(Id::FlashRandomPostion));
  EXPECT_FALSE(r.Flag(Id::GeneralAllowShowCaption));
}

TEST(SettingsForms, IntegerTextAndFileNameReadStoredValues) {
  SettingsFile file(
      "[Background]\r\nType=65539\r\nPicFile=back.jpg\r\nImageStyle=junk\r\n"
      "[Image]\r\nImagePosition= Tile \r\nIntervalTime=$10\r\n[Splash]\r\nSplashPic=s.png\r\n");
  const SettingsReader& r = file.Read();
  // Integer hands back the whole number, and cutting it is left to the caller: 65539 is 65536 + 3,
  // so the low 16 bits are 3.
  EXPECT_EQ(Low16(r.Integer(Id::BackgroundType)), 3);
  EXPECT_EQ(r.Integer(Id::BackgroundImageStyle), 0) << "malformed integer gives the default";
  EXPECT_EQ(r.Integer(Id::ImageIntervalTime), 16);
  // Blanks around the stored value are dropped, while the letters keep their case.
  EXPECT_EQ(r.Text(Id::ImageImagePosition), "Tile");
  EXPECT_EQ(r.FileName(Id::BackgroundPicFile), kWork + "back.jpg");
  EXPECT_EQ(r.FileName(Id::SplashSplashPic), kWork + "s.png");
}

// Names and all integer forms are accepted for a colour; clyellow, in small letters, is full red
// plus full green, 0x0000FFFF. The strict integer takes the same dollar form.
TEST(SettingsForms, ColoursReadNamesAndIntegers) {
  SettingsFile file(
      "[General]\r\nCaptionColor=clyellow\r\n"
      "[Background]\r\nColor=$00FF8000\r\nColorFrom=255\r\nColorTo=0x80000005\r\n"
      "GradientDirection=$9\r\n");
  const SettingsReader& r = file.Read();
  EXPECT_EQ(r.Color(Id::GeneralCaptionColor), 0x0000FFFFu);
  EXPECT_EQ(r.Color(Id::BackgroundColor), 0x00FF8000u);
  EXPECT_EQ(r.Color(Id::BackgroundColorFrom), 0x000000FFu);
  EXPECT_EQ(r.Color(Id::BackgroundColorTo), 0x80000005u);
  EXPECT_EQ(r.StrictInteger(Id::BackgroundGradientDirection), 9);
}

// Here bad text raises an error, whereas a plain integer such as ImageStyle=junk quietly gives its
// default. The message quotes the text after trimming, so " Reddish " appears without its blanks.
TEST(SettingsForms, BadColourOrStrictIntegerRaisesWithTheText) {
  SettingsFile file(
      "[General]\r\nCaptionColor= Reddish \r\n"
      "[Background]\r\nColor=#00FF00\r\nGradientDirection=9 steps\r\n");
  const SettingsReader& r = file.Read();
  // Turns a read into the text of its ConvertError. Any other exception passes through and fails
  // the test, and a read that succeeds gives "no error", which matches none of the expected
  // messages.
  auto message = [&](auto read) -> std::string {
    try {
      read();
    } catch (const ConvertError& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_EQ(message([&] { r.Color(Id::GeneralCaptionColor); }),
            "'Reddish' is not a valid integer value");
  EXPECT_EQ(message([&] { r.Color(Id::BackgroundColor); }),
            "'#00FF00' is not a valid integer value");
  EXPECT_EQ(message([&] { r.StrictInteger(Id::BackgroundGradientDirection); }),
            "'9 steps' is not a valid integer value");
}

// The file is empty, so the refusal comes from the setting's declared form and not from its
// content. A one-only flag counts as a form of its own, and the media files must be read as file
// names, not as text.
TEST(SettingsForms, ReadingInAnotherFormIsRefused) {
  SettingsFile file("");
  EXPECT_THROW(file.Read().Text(Id::GeneralAllowMouseMove), std::logic_error);
  EXPECT_THROW(file.Read().Integer(Id::GeneralCaptionColor), std::logic_error);
  EXPECT_THROW(file.Read().Flag(Id::BannerAllowBanner), std::logic_error);
  EXPECT_THROW(file.Read().NumberedText(SettingFamily::MediaFile, 1), std::logic_error);
}

TEST(NumberedSettings, EveryItemUpToMediaFileWithFamilyDefaults) {
  // The count in MediaFile, not the keys present, decides how many items are read. File_02 is not
  // taken for File_2, and File_4 lies beyond the count of 3.
  SettingsFile file(
      "[Main]\r\nMediaFile=3\r\n[Media]\r\nFile_1=a.jpg\r\nFile_02=b.jpg\r\nFile_4=d.jpg\r\n"
      "[Caption]\r\nCaption_1=Sea\r\nCaption_2=\r\n"
      "[Transition]\r\nTransition_1=Fade\r\ntransition_2=None\r\n");
  const SettingsReader& r = file.Read();
  const int n = r.Integer(Id::MainMediaFile);
  ASSERT_EQ(n, 3);
  std::vector<std::string> files, captions, transitions;
  for (int k = 1; k <= n; ++k) {
    files.push_back(r.NumberedFileName(SettingFamily::MediaFile, k));
    captions.push_back(r.NumberedText(SettingFamily::ItemCaption, k));
    transitions.push_back(r.NumberedText(SettingFamily::ItemTransition, k));
  }
  // A missing file name becomes "aaa" in the work folder. A caption that is empty and one that is
  // missing both give a single blank, and transition_2, written with a small t, does not supply
  // item 2.
  EXPECT_EQ(files, (std::vector<std::string>{kWork + "a.jpg", kWork + "aaa", kWork + "aaa"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"Sea", " ", " "}));
  EXPECT_EQ(transitions, (std::vector<std::string>{"Fade", "Random", "Random"}));
}

// The number is written without padding or grouping, which is why File_02 above is not found for
// item 2.
TEST(NumberedSettings, KeysCarryKInDecimal) {
  EXPECT_EQ(NumberedKey(SettingFamily::MediaFile, 1), "File_1");
  EXPECT_EQ(NumberedKey(SettingFamily::ItemCaption, 12), "Caption_12");
  EXPECT_EQ(NumberedKey(SettingFamily::ItemTransition, 32767), "Transition_32767");
}

// The keys themselves are the file names, and what follows the equals sign is ignored. Order and
// repeats are kept, so b.mp3 appears twice; blanks around a key are trimmed; a line with no equals
// sign is skipped; and c.mp3 is left out because it stands in another section.
TEST(MusicList, KeysOfMusicFileInOrderWithoutLinesLackingEquals) {
  SettingsFile file(
      "[MusicFile]\r\nb.mp3=\r\nalone.mp3\r\n a.mp3 = x\r\n\r\nb.mp3=1\r\n[Music]\r\nc.mp3=\r\n");
  EXPECT_EQ(file.Read().MusicFiles(),
            (std::vector<std::string>{kWork + "b.mp3", kWork + "a.mp3", kWork + "b.mp3"}));
  // A file without the section gives an empty list and no error.
  SettingsFile none("[Music]\r\nPlayingMode=Random\r\n");
  EXPECT_TRUE(none.Read().MusicFiles().empty());
}

// What "&OK" does: every saved key read with its default, then written in its own form.
void SaveLikeTheOptionsDialog(const SettingsReader& r, SettingsWriter& w) {
  // The order of kOptionsWrittenSettings becomes the order in which new keys land in the file,
  // which the next test compares byte for byte.
  for (Id id : kOptionsWrittenSettings) {
    switch (SettingOf(id).Form) {
      case ValueForm::Flag:
        w.Flag(id, r.Flag(id));
        break;
      case ValueForm::Integer:
        w.Integer(id, r.Integer(id));
        break;
      case ValueForm::Color:
        w.Color(id, r.Color(id));
        break;
      case ValueForm::Text:
        w.Text(id, r.Text(id));
        break;
      default:
        // FAIL returns from the function it stands in, which is why this helper must return void;
        // the calling test still runs on.
        FAIL() << "the dialog saves no " << SettingOf(id).Key;
    }
  }
}

// The eighteen are 5 General, 3 Image, 7 Flash and 3 Video keys. Comparing the complete bytes also
// fixes the layout: each new section is preceded by an empty line, even at the top of an empty
// file.
TEST(OptionsSave, EmptyFileGetsTheEighteenKeysInOrder) {
  SettingsFile file("");
  SettingsWriter writer(file.Ini());
  SaveLikeTheOptionsDialog(file.Read(), writer);
  EXPECT_EQ(file.Bytes(),
            "\r\n[General]\r\nAllowMouseMove=1\r\nAllowShowCaption=1\r\nCaptionColor=clRed\r\n"
            "CaptionPosition=1\r\nOrder=0\r\n"
            "\r\n[Image]\r\nIntervalTime=8\r\nImagePosition=Center\r\nClearImage=0\r\n"
            "\r\n[Flash]\r\nDisplaySize=0\r\nRandomPostion=0\r\nAllowMouseMove=0\r\n"
            "AllowMouseClick=0\r\nAutoEnable=0\r\nFlipEnable=0\r\nFlipTimeInterval=8\r\n"
            "\r\n[Video]\r\nDisplaySize=0\r\nRandomPosition=0\r\nDontPlaySound=0\r\n");
}

// Values are rewritten where they stand: 255 becomes clRed, True falls back to the default and is
// saved as 1, and 0x10 becomes 16. CaptionColor stays ahead of AllowMouseMove although the save
// handles them the other way round.
TEST(OptionsSave, StoredValuesComeBackInSavedFormAndOtherLinesStay) {
  const std::string before =
      "[Main]\r\nCaption=Sea\r\n[General]\r\nCaptionColor=255\r\nAllowMouseMove=True\r\n"
      "; keep me\r\n[Image]\r\nIntervalTime=0x10\r\n";
  SettingsFile file(before);
  SettingsWriter writer(file.Ini());
  SaveLikeTheOptionsDialog(file.Read(), writer);
  // Opens the file afresh, so these checks rest on the saved file rather than on the object that
  // wrote it.
  TIniFile32 saved(file.Ini().FileName());
  EXPECT_EQ(saved.ReadString("General", "CaptionColor", ""), "clRed");
  EXPECT_EQ(saved.ReadString("General", "AllowMouseMove", ""), "1");
  EXPECT_EQ(saved.ReadString("Image", "IntervalTime", ""), "16");
  // Only the beginning is compared, which leaves open where the keys that were missing are added.
  EXPECT_TRUE(
      file.Bytes().starts_with("[Main]\r\nCaption=Sea\r\n[General]\r\nCaptionColor=clRed"
                               "\r\nAllowMouseMove=1\r\n; keep me\r\n"));
}

// The second write must replace the first value, since reading the key then gives the name.
TEST(OptionsSave, ColourSavedByNameOrEightDigits) {
  SettingsFile file("");
  SettingsWriter writer(file.Ini());
  writer.Color(Id::GeneralCaptionColor, 0x00FF8000);
  EXPECT_EQ(file.Ini().ReadString("General", "CaptionColor", ""), "$00FF8000");
  writer.Color(Id::GeneralCaptionColor, 0x000000FF);
  EXPECT_EQ(file.Ini().ReadString("General", "CaptionColor", ""), "clRed");
}

// The first three calls use the right form on settings the dialog does not save; the fourth uses a
// saved setting in the wrong form. Both kinds must throw.
TEST(OptionsSave, OnlyTheDialogsKeysCanBeWritten) {
  SettingsFile file("");
  SettingsWriter writer(file.Ini());
  EXPECT_THROW(writer.Flag(Id::MainFlashEnable, true), std::logic_error);
  EXPECT_THROW(writer.Integer(Id::BackgroundType, 2), std::logic_error);
  EXPECT_THROW(writer.Text(Id::GeneralWebsite, "x"), std::logic_error);
  EXPECT_THROW(writer.Integer(Id::GeneralAllowMouseMove, 1), std::logic_error) << "wrong form";
  // The refusal has to come before any change, so the file object still holds no lines.
  EXPECT_TRUE(file.Ini().Lines().empty());
}

TEST(SettingsTable, KeysTheDialogSavesAreKeysItReads) {
  for (const Setting& s : kSettings) {
    // A WriteOrder of 0 marks a setting the dialog does not save. ReadBy is a set of bits, so
    // other readers may share the setting. The rule runs one way: a setting may be read by the
    // dialog without being saved.
    if (s.WriteOrder != 0) {
      EXPECT_TRUE(s.ReadBy & kOptions) << s.Section << " " << s.Key;
    }
  }
}

}  // namespace
}  // namespace lumavant
