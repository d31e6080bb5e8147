// A saver from a folder: the order and roles of the folder's files, the settings file written
// for them (read back by the player's own readers, and passed by the check), and the preview.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AuthoringFixtures.h"
#include "TempFolder.h"
#include "authoring/CheckReportText.h"
#include "authoring/FolderShow.h"
#include "authoring/NaturalOrder.h"
#include "authoring/NewSaverSettings.h"
#include "authoring/PreviewPicture.h"
#include "authoring/SaverCheck.h"
#include "components/swf/SystemImageDecoder.h"
#include "package/IniFile32.h"
#include "settings/SettingsSchema.h"
#include "show/Playlist.h"

namespace lumavant {
namespace {

using testing::Ppm;
using testing::SquareMovie;
using testing::TempFolder;

// Runs of digits compare by value, not character by character, so 2 comes before 10, and 007
// counts as 7 and lands between them. The same holds inside a name: img2 precedes img12a, and the
// letter after the equal number 12 then decides between img12a and img12b.
TEST(NaturalOrder, SortsNamesAsAPersonCounts) {
  std::vector<std::string> names = {"10.jpg",     "2.jpg",    "b.png",   "A.png", "img12b.jpg",
                                    "img12a.jpg", "img2.jpg", "007.jpg", "1.jpg"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
  EXPECT_EQ(names, (std::vector<std::string>{"1.jpg", "2.jpg", "007.jpg", "10.jpg", "A.png",
                                             "b.png", "img2.jpg", "img12a.jpg", "img12b.jpg"}));
  // 07 and 7 are equal in value, so something else has to break the tie. Either direction is
  // accepted, but exactly one of the two calls must be true: both true would break the ordering
  // std::sort requires, and both false would leave the order of the two names unspecified.
  EXPECT_TRUE(NaturalLess("07.jpg", "7.jpg") != NaturalLess("7.jpg", "07.jpg"));  // a strict order
}

TEST(FolderShow, SortsTheFolderIntoItemsMusicAndTheDialogsFiles) {
  // Each of the 13 names ends up in one place: four items, two music files, three dialog files and
  // four ignored. Extensions match in any case (.PNG, .WAV), and BannerPic.gif goes to the banner
  // by its name although a picture would otherwise be an item.
  const FolderShow show = ShowFromNames({"10_sunset.jpg", "intro.swf", "2_beach.PNG", "clip.flv",
                                         "song=2.mp3", "b.mp3", "a.WAV", "about.txt", "Readme.txt",
                                         "BannerPic.gif", "notes.doc", "walk.avi", "settings.ini"});
  EXPECT_EQ(show.Items,
            (std::vector<std::string>{"2_beach.PNG", "10_sunset.jpg", "intro.swf", "walk.avi"}));
  EXPECT_EQ(show.Music, (std::vector<std::string>{"a.WAV", "b.mp3"}));
  EXPECT_EQ(show.About, "about.txt");
  EXPECT_EQ(show.Readme, "Readme.txt");
  EXPECT_EQ(show.Banner, "BannerPic.gif");
  // The .flv is no kind the show plays; a music name with '=' cannot be a key of the list.
  EXPECT_EQ(show.Ignored.size(), 4u);
  // Only the last extension is cut off and underscores become spaces; the earlier dot stays.
  EXPECT_EQ(CaptionFromFileName("2_the_beach.at.noon.jpg"), "2 the beach.at.noon");
}

class NewSaverSettingsTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  // Built from names alone, so no file has to exist. Natural order makes 2.ppm item 1, 10.ppm item
  // 2 and intro.swf item 3, the numbers the tests below rely on.
  FolderShow show_ = ShowFromNames({"2.ppm", "10.ppm", "intro.swf", "tune.mp3", "Readme.txt"});

  // Needed only where the check opens the files. The pictures and the movie have real contents
  // because they are measured as items; the others hold just a few placeholder bytes.
  void WriteMedia() {
    folder_.Write("2.ppm", Ppm(8, 6));
    folder_.Write("10.ppm", Ppm(6, 8));
    folder_.Write("intro.swf", SquareMovie(100, 100));
    folder_.Write("tune.mp3", "ID3");
    folder_.Write("Readme.txt", "read me");
    folder_.Write("Preview.bmp", "BM");
  }
};

TEST_F(NewSaverSettingsTest, ThePlayersReadersFindEveryItemCaptionTransitionAndTrack) {
  NewSaverOptions options;
  // A line break inside the title would end its line in the settings file, so it has to come back
  // as a space.
  options.Title = "Sea\nside";
  options.IntervalSeconds = 5;
  options.PreviewName = "Preview.bmp";
  const std::string ini = folder_.Write("Sea.ini", NewSaverSettingsText(show_, options));
  const TIniFile32 file(ini);
  const SettingsReader settings(file, folder_.Path());
  // Asserted, since the numbered lookups below mean nothing if the count is wrong.
  ASSERT_EQ(ShowItemCount(settings), 3);
  EXPECT_EQ(settings.NumberedFileName(SettingFamily::MediaFile, 1), folder_.Path() + "2.ppm");
  EXPECT_EQ(settings.NumberedFileName(SettingFamily::MediaFile, 3), folder_.Path() + "intro.swf");
  EXPECT_EQ(settings.NumberedText(SettingFamily::ItemCaption, 2), "10");
  EXPECT_EQ(settings.NumberedText(SettingFamily::ItemTransition, 3), "Random");
  EXPECT_EQ(settings.Integer(SettingId::ImageIntervalTime), 5);
  EXPECT_EQ(settings.Text(SettingId::MainCaption), "Sea side");
  EXPECT_TRUE(settings.Flag(SettingId::MainFlashEnable));
  EXPECT_TRUE(settings.Flag(SettingId::ReadmeAllowReadme));
  EXPECT_TRUE(settings.OneOnlyFlag(SettingId::PreviewAllowPreview));
  EXPECT_EQ(settings.FileName(SettingId::PreviewPicFile), folder_.Path() + "Preview.bmp");
  EXPECT_EQ(settings.MusicFiles(), std::vector<std::string>{folder_.Path() + "tune.mp3"});
}

TEST_F(NewSaverSettingsTest, TheCheckFindsNothingToSayAboutWhatNewWrites) {
  WriteMedia();
  for (const bool captions : {true, false}) {
    NewSaverOptions options;
    options.Captions = captions;
    // The longest interval accepted; 1001 is refused in the test below.
    options.IntervalSeconds = 1000;
    options.PreviewName = "Preview.bmp";
    const std::string ini = folder_.Write("Sea.ini", NewSaverSettingsText(show_, options));
    swf::SystemImageDecoder decoder;
    const MediaInspector inspector(decoder, &decoder);
    const CheckReport report =
        CheckSaver({ini,
                    folder_.Path(),
                    {"2.ppm", "10.ppm", "intro.swf", "tune.mp3", "Readme.txt", "Preview.bmp"}},
                   inspector);
    EXPECT_TRUE(report.Passed()) << CheckReportAsText(report);
    EXPECT_EQ(report.Items.size(), 3u);
    EXPECT_EQ(report.Items[0].Caption, captions ? "2" : "");
  }
}

TEST_F(NewSaverSettingsTest, RefusesAnIntervalOutOfRange) {
  // Zero, a negative number and the first value past the upper bound of 1000.
  for (const int seconds : {0, -3, 1001}) {
    NewSaverOptions options;
    options.IntervalSeconds = seconds;
    EXPECT_THROW(NewSaverSettingsText(show_, options), std::invalid_argument) << seconds;
  }
}

TEST(PreviewPicture, ShrinksTheFirstPictureIntoABottomUpBmp) {
  Bitmap picture(320, 200, MakePixel(10, 20, 30));
  // Halving the picture merges this block into a single pixel, so its colour survives undiluted
  // and marks which corner is stored first.
  for (const int y : {198, 199})  // the bottom-left 2 x 2, one pixel when shrunk, red
    picture.At(0, y) = picture.At(1, y) = MakePixel(250, 0, 0);
  const std::string bmp = PreviewBmp(picture);
  // Each char goes through uint8_t first: where char is signed, a byte of 0x80 or more would
  // otherwise spread its sign over the higher bits.
  const auto le32 = [&](std::size_t at) {
    return std::uint32_t(std::uint8_t(bmp[at])) | std::uint32_t(std::uint8_t(bmp[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(bmp[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(bmp[at + 3])) << 24;
  };
  ASSERT_EQ(bmp.substr(0, 2), "BM");
  // The smaller ratio wins: 160/320 is 0.5 and 120/200 is 0.6, so both sides are halved, giving
  // 160 x 100.
  EXPECT_EQ(le32(18), 160u);  // 320 x 200 fitted into 160 x 120
  EXPECT_EQ(le32(22), 100u);
  EXPECT_EQ(le32(2), bmp.size());
  // 54 bytes of headers, then three bytes a pixel. A row takes 480 bytes, already a multiple of
  // four, so no padding enters the sum: 48054 in total.
  EXPECT_EQ(bmp.size(), 54u + 160u * 3u * 100u);
  // The first row stored is the bottom one: blue, green, red.
  EXPECT_EQ(std::uint8_t(bmp[54 + 2]), 250);
  // Pixel 80 of the bottom row lies outside the red block, so its first byte is the background's
  // blue, 30.
  EXPECT_EQ(std::uint8_t(bmp[54 + 3 * 80]), 30);
}

}  // namespace
}  // namespace lumavant
