// The show items and the music list as the set-up builds them.

#include "ShowFakes.h"

namespace lumavant::testing {
namespace {

// Writes a settings text, runs the set-up with Create() and then reads the item lists, the start
// index and the music list from State() and Form(). An empty string from Create() means the set-up
// ended without an error. The start item and the first track can be drawn during the set-up, so
// random values must be queued before Create() is called. No sequencer tick runs here; the results
// are what the set-up alone leaves behind.
TEST_F(ShowTest, NoMainSectionGivesEmptyListsAtIndexZero) {
  WriteSettings("[Media]\r\nFile_1=sea.jpg\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_TRUE(State().ItemFiles.empty());
  EXPECT_TRUE(State().ItemCaptions.empty());
  EXPECT_TRUE(State().ItemTransitions.empty());
  EXPECT_EQ(State().CurrentIndex, 0);
}

// The count in MediaFile decides the length of the lists, so File_4 is ignored. Key names must
// match exactly: neither File_02 nor file_3 stands for an item, and both items fall back to "aaa"
// in the working folder. An empty caption counts as a missing one and becomes a single blank.
TEST_F(ShowTest, MissingItemKeysTakeTheirDefaults) {
  WriteSettings(
      "[Main]\r\nMediaFile=3\r\n[Media]\r\nFile_1=sea.jpg\r\nFile_02=leading-zero.jpg\r\nfile_3="
      "case.jpg\r\n"
      "File_4=beyond.jpg\r\n[Caption]\r\nCaption_1=The "
      "sea\r\nCaption_2=\r\n[Transition]\r\nTransition_1=Fade\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_EQ(State().ItemFiles,
            (std::vector<std::string>{WorkFolder() + "sea.jpg", WorkFolder() + "aaa",
                                      WorkFolder() + "aaa"}));
  EXPECT_EQ(State().ItemCaptions, (std::vector<std::string>{"The sea", " ", " "}));
  EXPECT_EQ(State().ItemTransitions, (std::vector<std::string>{"Fade", "Random", "Random"}));
}

// 65538 is 65536 + 2, so its low 16 bits leave two items.
TEST_F(ShowTest, ItemCountIsASigned16BitNumber) {
  WriteSettings("[Main]\r\nMediaFile=65538\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_EQ(State().ItemFiles.size(), 2u);
}

TEST_F(ShowTest, NegativeItemCountBuildsNothing) {
  WriteSettings("[Main]\r\nMediaFile=-4\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_TRUE(State().ItemFiles.empty());
}

TEST_F(ShowTest, RandomOrderStartsAtARandomItem) {
  WriteSettings("[Main]\r\nMediaFile=5\r\n[General]\r\nOrder=1\r\n");
  // The draw is used as the zero-based index itself; a range of 5 matches the five items.
  random_.values_ = {3};
  ASSERT_EQ(Create(), "");
  EXPECT_EQ(State().CurrentIndex, 3);
  EXPECT_EQ(random_.asked_.at(0), 5);
}

// The draw is made even for a single item, with range 1, so it uses up a queued value.
TEST_F(ShowTest, RandomOrderWithOneItemStartsAtZero) {
  WriteSettings("[Main]\r\nMediaFile=1\r\n[General]\r\nOrder=1\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_EQ(State().CurrentIndex, 0);
  EXPECT_EQ(random_.asked_.at(0), 1);
}

// The file name is the key left of the equals sign; what follows the sign is ignored.
TEST_F(ShowTest, MusicListKeepsFileOrderAndDuplicatesAndSkipsLinesWithoutEquals) {
  WriteSettings("[MusicFile]\r\na.mp3=\r\njust-a-name.mp3\r\nb.mp3=ignored value\r\na.mp3=1\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_EQ(Form().lstAudio().Items,
            (std::vector<std::string>{WorkFolder() + "a.mp3", WorkFolder() + "b.mp3",
                                      WorkFolder() + "a.mp3"}));
  EXPECT_EQ(Form().lstAudio().ItemIndex, 0);
  EXPECT_TRUE(timerMusic_.Enabled());
}

// A non-zero randomValue is queued even where no draw should count, so a selected track of 0 shows
// that the draw was not used.
struct MusicCase {
  const char* name;
  const char* mode;
  const char* order;
  int randomValue;
  int selected;
};

// Order 1 picks a random start in Complete mode, while mode Random does so even with order 0.
// Other orders, and a mode in the wrong case, start at track 0.
class MusicStartTest : public ShowTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MusicStartTest, FirstTrackFollowsModeAndOrder) {
  const MusicCase& c = GetParam();
  WriteSettings(std::string("[Music]\r\nPlayingMode=") + c.mode + "\r\nPlayingOrder=" + c.order +
                "\r\n[MusicFile]\r\n1.mp3=\r\n2.mp3=\r\n3.mp3=\r\n");
  random_.values_ = {c.randomValue};
  ASSERT_EQ(Create(), "");
  EXPECT_EQ(Form().lstAudio().ItemIndex, c.selected);
}

INSTANTIATE_TEST_SUITE_P(Modes, MusicStartTest,
                         ::testing::Values(MusicCase{"CompleteInOrder", "Complete", "0", 2, 0},
                                           MusicCase{"CompleteRandom", "Complete", "1", 2, 2},
                                           MusicCase{"CompleteOtherOrder", "Complete", "7", 2, 0},
                                           MusicCase{"Random", "Random", "0", 1, 1},
                                           MusicCase{"LowerCaseModeMatchesNothing", "complete", "1",
                                                     2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowTest, NoMusicSectionSelectsNothing) {
  WriteSettings("[Music]\r\nPlayingMode=Random\r\n");
  ASSERT_EQ(Create(), "");
  EXPECT_TRUE(Form().lstAudio().Items.empty());
  // An empty list has no track 0 to select, so the index is -1 even in Random mode.
  EXPECT_EQ(Form().lstAudio().ItemIndex, -1);
}

}  // namespace
}  // namespace lumavant::testing
