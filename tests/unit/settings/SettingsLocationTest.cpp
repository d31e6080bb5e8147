// The choice between the system folder's settings file and the per-user one, on real folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "settings/SettingsLocation.h"

namespace lumavant {
namespace {

using lumavant::testing::Exists;
using lumavant::testing::ReadFile;
using lumavant::testing::TempFolder;

// Creates the system folder but neither settings file nor the appdata folder, so each test adds
// just the obstacles it needs and can tell what the choice itself created.
class SettingsLocation : public ::testing::Test {
 protected:
  SettingsLocation() {
    std::filesystem::create_directory(root_ / "system");
    system_ = root_ / "system/show.ini";
    user_ = root_ / "appdata/Lumavant/show.ini";
  }

  std::size_t FilesIn(const std::string& folder) const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
      ++n;
    return n;
  }

  TempFolder root_;
  std::string system_;
  std::string user_;
};

// Both files exist here, so the result shows precedence, and the content check shows that testing
// the system file does not empty it.
TEST_F(SettingsLocation, ExistingSystemFileStaysFirst) {
  root_.Write("system/show.ini", "[General]\r\n");
  std::filesystem::create_directories(root_ / "appdata/Lumavant");
  root_.Write("appdata/Lumavant/show.ini", "[Other]\r\n");
  EXPECT_EQ(ChooseSettingsPath(system_, user_), system_);
  EXPECT_EQ(ReadFile(system_), "[General]\r\n");
}

TEST_F(SettingsLocation, CreatableSystemFileChosenAndNothingLeftBehind) {
  EXPECT_EQ(ChooseSettingsPath(system_, user_), system_);
  EXPECT_EQ(FilesIn(root_ / "system"), 0u) << "the trial file stayed";
  EXPECT_FALSE(Exists(root_ / "appdata")) << "per-user folder made without need";
}

TEST_F(SettingsLocation, FolderInPlaceOfSystemFileGivesUserFileAndItsFolder) {
  // A folder bearing the file's name blocks its creation even for a privileged user, which
  // permission bits would not.
  std::filesystem::create_directory(system_);
  EXPECT_EQ(ChooseSettingsPath(system_, user_), user_);
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "appdata/Lumavant"));
  EXPECT_FALSE(Exists(user_)) << "the file itself is left to the extraction";
  // The one entry left is the blocking folder itself.
  EXPECT_EQ(FilesIn(root_ / "system"), 1u);
}

// A missing system folder must not be created just to make the first choice work.
TEST_F(SettingsLocation, MissingSystemFolderGivesUserFile) {
  const std::string system = root_ / "no-such-folder/show.ini";
  EXPECT_EQ(ChooseSettingsPath(system, user_), user_);
  EXPECT_FALSE(Exists(root_ / "no-such-folder"));
}

TEST_F(SettingsLocation, ExistingUserFileKeptWhenSystemUncreatable) {
  std::filesystem::create_directory(system_);
  std::filesystem::create_directories(root_ / "appdata/Lumavant");
  root_.Write("appdata/Lumavant/show.ini", "[General]\r\nOrder=1\r\n");
  EXPECT_EQ(ChooseSettingsPath(system_, user_), user_);
  EXPECT_EQ(ReadFile(user_), "[General]\r\nOrder=1\r\n");
}

// Both places are blocked: a plain file named appdata prevents the per-user folder. The system
// path is then returned although no file can be created there, and nothing is thrown.
TEST_F(SettingsLocation, UserFolderThatCannotBeMadeFallsBackToSystemPath) {
  std::filesystem::create_directory(system_);
  root_.Write("appdata", "a file where the folder should be");
  EXPECT_EQ(ChooseSettingsPath(system_, user_), system_);
}

}  // namespace
}  // namespace lumavant
