// The packer's check over savers broken in one way each: every row names the problem the check
// must report (where and why), and a sound saver passes with each item measured.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AuthoringFixtures.h"
#include "TempFolder.h"
#include "authoring/CheckReportText.h"
#include "authoring/SaverCheck.h"
#include "components/swf/SystemImageDecoder.h"

namespace lumavant {
namespace {

using testing::PngHeaderOnly;
using testing::Ppm;
using testing::SquareMovie;
using testing::TempFolder;

// One good picture that every row's settings may name beside the broken part.
constexpr const char* kGoodItem = "[Main]\nMediaFile=1\n[Media]\nFile_1=good.ppm\n";

// One row of the table below. The rows are brace-initialised, so the order of the fields matters.
// Name becomes part of the test's name and may therefore hold only letters, digits and
// underscores.
struct BrokenSaver {
  std::string Name;
  std::string Settings;
  // Files to write besides good.ppm, which the test adds to every row itself.
  std::vector<std::pair<std::string, std::string>> Files;  // name, bytes
  // Where and What are searched for as substrings, so a row quotes just the part of the message
  // that identifies its problem.
  std::string Where;                                       // a part of the problem's place
  std::string What;                                        // a part of its reason
};

// Turns settings text and a list of files into a saver on disk and runs the check over it. The
// folder lives as long as the fixture, so files of an earlier call would still be there in a later
// one, though the list of entries is built anew each time.
class CheckFixture {
 public:
  CheckReport Check(const std::string& settings,
                    const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> entries;
    for (const auto& [name, bytes] : files) {
      folder_.Write(name, bytes);
      entries.push_back(name);
    }
    // Written last and left out of the entries, which stand for the package's files; the check
    // receives the settings by their path instead.
    const std::string ini = folder_.Write("settings.ini", settings);
    // The inspector is local and the decoder it is given is a member, so the decoder outlives it.
    const MediaInspector inspector(decoder_, &decoder_);
    return CheckSaver({ini, folder_.Path(), entries}, inspector);
  }

 private:
  TempFolder folder_;
  swf::SystemImageDecoder decoder_;
};

// Holds no state: each row builds its own CheckFixture and with it a fresh folder, so rows cannot
// affect each other.
class BrokenSaverTest : public ::testing::TestWithParam<BrokenSaver> {};

TEST_P(BrokenSaverTest, NamesTheProblemWithItsReason) {
  const BrokenSaver& row = GetParam();
  // A copy, because the parameter is const and shared, and good.ppm has to be appended.
  std::vector<std::pair<std::string, std::string>> files = row.Files;
  files.emplace_back("good.ppm", Ppm(4, 3));
  CheckFixture fixture;
  const CheckReport report = fixture.Check(row.Settings, files);
  // Exactly one problem is demanded, so a row must be sound in everything but its one fault; a
  // side effect reported as a second problem fails the row too. The assertion also protects the
  // Problems[0] accesses below.
  ASSERT_EQ(report.Problems.size(), 1u) << CheckReportAsText(report);
  EXPECT_NE(report.Problems[0].Where.find(row.Where), std::string::npos)
      << report.Problems[0].Where;
  EXPECT_NE(report.Problems[0].What.find(row.What), std::string::npos) << report.Problems[0].What;
  EXPECT_FALSE(report.Passed());
}

// Ends in an open File_2= so that a row completes it with the broken item's name and a newline.
// The good first item keeps the show from being empty, and the broken one is always item 2.
const std::string kTwoItems = "[Main]\nMediaFile=2\n[Media]\nFile_1=good.ppm\nFile_2=";

// Rows that add a section wrap kGoodItem in std::string, since two char pointers cannot be added.
// Its text ends inside [Media], so ItemKeyBeyondTheCount can append File_2 without a section
// header; with MediaFile=1 that key is never reached. The huge PNG has no picture data, yet must
// be reported for its claimed 20000 x 20000, so the size limit has to be judged from the header
// before decoding. Bytes containing zeros are given with an explicit length, because a plain
// literal would stop at the first zero. The lambda at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Check, BrokenSaverTest,
    ::testing::Values(BrokenSaver{"ItemNotInPackage",
                                  kTwoItems + "gone.jpg\n",
                                  {},
                                  "item 2 'gone.jpg'",
                                  "does not hold it"},
                      BrokenSaver{"EntryNothingNames",
                                  kGoodItem,
                                  {{"extra.ppm", Ppm(2, 2)}},
                                  "entry 'extra.ppm'",
                                  "no key of the settings names it"},
                      BrokenSaver{"PictureTheDecoderRefuses",
                                  kTwoItems + "broken.png\n",
                                  {{"broken.png", "\x89PNG\r\n\x1a\n garbage, no header chunk"}},
                                  "item 2",
                                  "the decoder refuses it"},
                      BrokenSaver{"PictureOverTheSizeLimits",
                                  kTwoItems + "huge.png\n",
                                  {{"huge.png", PngHeaderOnly(20000, 20000)}},
                                  "item 2 'huge.png'",
                                  "beyond the limit"},
                      BrokenSaver{"JpegWithoutPictureData",
                                  kTwoItems + "cut.jpg\n",
                                  {{"cut.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)}},
                                  "item 2",
                                  "the decoder refuses it"},
                      BrokenSaver{"MovieThePlayerRefuses",
                                  kTwoItems + "bad.swf\n",
                                  {{"bad.swf", "FWS\x08 this is no movie"}},
                                  "item 2 'bad.swf'",
                                  "the player refuses the movie"},
                      BrokenSaver{"MovieOfActionScript3",
                                  kTwoItems + "as3.swf\n",
                                  {{"as3.swf", SquareMovie(100, 80, true)}},
                                  "item 2 'as3.swf'",
                                  "ActionScript 3: the player plays its timeline without scripts"},
                      BrokenSaver{"VideoKindNotPlayed",
                                  kTwoItems + "clip.flv\n",
                                  {{"clip.flv", "flv data"}},
                                  "item 2 'clip.flv'",
                                  "a video of a kind the player does not play"},
                      BrokenSaver{"PictureKindNoDecoderReads",
                                  kTwoItems + "photo.heic\n",
                                  {{"photo.heic", "heic data"}},
                                  "item 2",
                                  "no picture decoder"},
                      BrokenSaver{"MisspeltKey",
                                  std::string(kGoodItem) + "[Flash]\nRandomPosition=1\n",
                                  {},
                                  "[Flash] RandomPosition",
                                  "did you mean RandomPostion?"},
                      BrokenSaver{"KeyInASectionThatDoesNotExist",
                                  std::string(kGoodItem) + "[Flsh]\nAllowMouseClick=1\n",
                                  {},
                                  "[Flsh] AllowMouseClick",
                                  "did you mean [Flash] AllowMouseClick?"},
                      BrokenSaver{"ValueOutOfRange",
                                  std::string(kGoodItem) + "[General]\nCaptionPosition=9\n",
                                  {},
                                  "[General] CaptionPosition",
                                  "9 is outside 0 to 5: no caption is shown"},
                      BrokenSaver{"IntegerThatIsNoNumber",
                                  std::string(kGoodItem) + "[Image]\nIntervalTime=5s\n",
                                  {},
                                  "[Image] IntervalTime",
                                  "the player uses the default 8"},
                      BrokenSaver{"WordOfTheWrongCase",
                                  std::string(kGoodItem) + "[Image]\nImagePosition=center\n",
                                  {},
                                  "[Image] ImagePosition",
                                  "none of Center, Random, Fit, Stretch"},
                      BrokenSaver{"ColourThatIsNoColour",
                                  std::string(kGoodItem) + "[General]\nCaptionColor=reddish\n",
                                  {},
                                  "[General] CaptionColor",
                                  "the show stops its set-up"},
                      BrokenSaver{"TransitionOfNoName",
                                  std::string(kGoodItem) + "[Transition]\nTransition_1=Wobble\n",
                                  {},
                                  "[Transition] Transition_1",
                                  "no transition's name"},
                      BrokenSaver{"ItemKeyBeyondTheCount",
                                  std::string(kGoodItem) + "File_2=good.ppm\n",
                                  {},
                                  "[Media] File_2",
                                  "never read: [Main] MediaFile gives 1 items"},
                      BrokenSaver{"MusicEntryMissing",
                                  std::string(kGoodItem) + "[MusicFile]\ngone.mp3=\n",
                                  {},
                                  "music 'gone.mp3'",
                                  "does not hold it"},
                      BrokenSaver{"ReadmeWithThePageOff",
                                  kGoodItem,
                                  {{"Readme.txt", "read me"}},
                                  "entry 'Readme.txt'",
                                  "AllowReadme is off"},
                      BrokenSaver{"BannerNotInPackage",
                                  std::string(kGoodItem) +
                                      "[Banner]\nAllowBanner=1\nBannerPic=BannerPic.png\n",
                                  {},
                                  "[Banner] BannerPic",
                                  "not in the package"}),
    [](const auto& info) { return info.param.Name; });

TEST(SaverCheck, ASoundSaverPassesWithEachItemMeasured) {
  CheckFixture fixture;
  const CheckReport report = fixture.Check(
      "[Main]\r\nMediaFile=3\r\n[General]\r\nCaptionPosition=4\r\n[Media]\r\nFile_1=Wide.PPM\r\n"
      "File_2=movie.swf\r\nFile_3=clip.wmv\r\n[Caption]\r\nCaption_1=Wide one\r\n"
      "[Transition]\r\nTransition_2=None\r\n[MusicFile]\r\ntune.mp3=\r\n",
      {{"wide.ppm", Ppm(3840, 4)},
       {"movie.swf", SquareMovie(320, 240)},
       {"clip.wmv", "video"},
       {"tune.mp3", "ID3"},
       {"About.txt", "about"}});
  // Asserted with the report as text, so a failure shows which problem was raised.
  ASSERT_TRUE(report.Passed()) << CheckReportAsText(report);
  ASSERT_EQ(report.Items.size(), 3u);
  const MediaFacts& wide = report.Items[0].Facts;
  EXPECT_EQ(wide.Dimensions, (Size{3840, 4}));
  // The picture is shown at half size: 3840 becomes 1920 and the height follows from 4 to 2.
  EXPECT_EQ(wide.Shown, (Size{1920, 2}));
  EXPECT_EQ(report.Items[0].Caption, "Wide one");
  EXPECT_EQ(report.Items[1].Facts.Kind, "Flash movie");
  EXPECT_EQ(report.Items[1].Facts.Dimensions, (Size{320, 240}));
  // SquareMovie sets a rate of 24 and ends two frames, which the check has to read from the movie
  // itself.
  EXPECT_EQ(report.Items[1].Facts.Detail, "2 frames at 24 fps");
  EXPECT_EQ(report.Items[1].Transition, "None");
  EXPECT_EQ(report.Items[2].Facts.Kind, "video");
  EXPECT_EQ(report.Music, std::vector<std::string>{"tune.mp3"});
}

// Values wrap at 65536 into a signed 16-bit number, so 40000 becomes 40000 - 65536 = -25536. The
// check must follow the value as read: a negative count leaves the show without items, and the
// banner picture is only looked for because AllowBanner comes out as on.
TEST(SaverCheck, ValuesThePlayerReadsByTheirLow16BitsAreJudgedAsRead) {
  CheckFixture fixture;
  // 65539 reads as 3 (a picture background), 65537 as 1 (on); 40000 items read as -25536.
  const CheckReport report = fixture.Check(
      "[Main]\nMediaFile=40000\n[Background]\nType=65539\n[Banner]\nAllowBanner=65537\n"
      "BannerPic=BannerPic.png\n",
      {});
  // Place and reason are joined into one string, "where: what", so that each expectation can match
  // across both.
  std::vector<std::string> places;
  for (const CheckProblem& p : report.Problems)
    places.push_back(p.Where + ": " + p.What);
  // The count also proves a silence: Type=65539 and AllowBanner=65537 bring no range complaint of
  // their own, since both wrap to acceptable values. The indexes below fix the order of the
  // problems as well.
  ASSERT_EQ(places.size(), 3u) << CheckReportAsText(report);
  EXPECT_NE(places[0].find("[Main] MediaFile: 40000 is outside 0 to 32767: read as -25536"),
            std::string::npos)
      << places[0];
  EXPECT_NE(places[1].find("the show has no items"), std::string::npos) << places[1];
  EXPECT_NE(places[2].find("[Banner] BannerPic"), std::string::npos) << places[2];
}

TEST(SaverCheck, JsonEscapesWhatItQuotes) {
  CheckReport report;
  report.Problems.push_back({"entry 'a\"b'", "line\nbreak \\ end"});
  const std::string json = CheckReportAsJson(report);
  EXPECT_NE(json.find(R"("where": "entry 'a\"b'")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("what": "line\u000abreak \\ end")"), std::string::npos) << json;
  EXPECT_NE(json.find("\"passed\": false"), std::string::npos);
}

// Expected is the bare key when the section is known, "[Section] Key" when the section itself is
// misspelt, and empty when nothing is close enough to suggest.
struct NearKey {
  std::string Section, Key, Expected;
};

class NearestKeyTest : public ::testing::TestWithParam<NearKey> {};

// Calls the lookup directly, without a saver or a report around it.
TEST_P(NearestKeyTest, FindsTheKeyMostLikelyMeant) {
  EXPECT_EQ(NearestKnownKey(GetParam().Section, GetParam().Key), GetParam().Expected);
}

// The first two rows are mirror images: [Flash] knows the key as RandomPostion and [Video] as
// RandomPosition, so the suggestion must come from the section's own keys and not from correct
// spelling. Flie_12 shows that a numbered key keeps its number: the family name is repaired to
// File and 12 is carried over. Zebra resembles no key, and the empty result keeps a far-fetched
// suggestion from being made.
INSTANTIATE_TEST_SUITE_P(Check, NearestKeyTest,
                         ::testing::Values(NearKey{"Flash", "RandomPosition", "RandomPostion"},
                                           NearKey{"Video", "RandomPostion", "RandomPosition"},
                                           NearKey{"Image", "IntervallTime", "IntervalTime"},
                                           NearKey{"Media", "Flie_12", "File_12"},
                                           NearKey{"Flsh", "AutoEnable", "[Flash] AutoEnable"},
                                           NearKey{"General", "Zebra", ""}));

}  // namespace
}  // namespace lumavant
