/*
 * Packs entries into a program file, extracts them again and compares the bytes and names that end
 * up on disk. The package's first entry becomes the settings file, the media go into a working
 * folder named after the program, and RemoveWorkingFiles later reads the same program to learn
 * what to delete there. A name must therefore be accepted or refused alike by extraction and
 * removal. The tests run on real temporary folders, with a lowered file-size limit standing in for
 * a write that breaks off.
 */
#include "package/Extraction.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "TempFolder.h"
#include "package/FileSystem.h"
#include "package/PackageBuilder.h"

namespace lumavant {
namespace {

using testing::Entry;
using testing::Exists;
using testing::PackagedProgram;
using testing::ReadFile;
using testing::TempFolder;
using testing::UnpatchedProgram;

TEST(Paths, SettingsAndWorkingFolderFollowTheProgramName) {
  EXPECT_EQ(SettingsFilePath("/savers/Sea.scr", "/sys/"), "/sys/Sea.ini");
  // The system folder may come with or without its closing slash, and a program name without an
  // extension simply gets .ini appended.
  EXPECT_EQ(SettingsFilePath("/savers/Sea", "/sys"), "/sys/Sea.ini");
  EXPECT_EQ(SettingsFilePath("/savers/my.sea.scr", "/sys/"), "/sys/my.sea.ini");
  EXPECT_EQ(WorkingFolder("/savers/Sea.scr", "/tmp/"), std::string("/tmp/Sea") + kPathSeparator);
  EXPECT_EQ(WorkingFolder("/savers/Sea", "/tmp/"), std::string("/tmp/Sea") + kPathSeparator);
  // The dot in the folder a.b does not count as the start of an extension: cutting there would
  // give C:\a.ini instead of a path inside a.b.
  EXPECT_EQ(ChangeExtension("C:\\a.b\\Sea", ".ini"), "C:\\a.b\\Sea.ini");
  EXPECT_EQ(FileNameOf("C:\\Savers\\Sea.scr"), "Sea.scr");
  EXPECT_EQ(FolderOf("C:\\Savers\\Sea.scr"), "C:\\Savers\\");
}

// The entry is picked by its position, not its name: whatever.ini arrives as Sea.ini because the
// caller's target path decides the name.
TEST(ExtractSettingsFile, CopiesTheFirstEntryOnceAndNeverOverwrites) {
  TempFolder folder;
  const std::string program = folder.Write(
      "Sea.scr",
      PackagedProgram(Entry("whatever.ini", "[Main]\r\nMediaFile=1\r\n") + Entry("p.jpg", "P")));
  const std::string target = folder / "Sea.ini";
  ExtractSettingsFile(program, target);
  EXPECT_EQ(ReadFile(target), "[Main]\r\nMediaFile=1\r\n");

  // The text differs from the packed one, so a second extraction that overwrote the file would
  // show.
  folder.Write("Sea.ini", "user's settings");
  ExtractSettingsFile(program, target);
  EXPECT_EQ(ReadFile(target), "user's settings");
}

// A program without a package is no error here: the call returns normally and leaves a settings
// file of zero bytes.
TEST(ExtractSettingsFile, ProgramWithoutPackageLeavesAnEmptyFile) {
  TempFolder folder;
  const std::string program = folder.Write("Sea.scr", UnpatchedProgram());
  ExtractSettingsFile(program, folder / "Sea.ini");
  ASSERT_TRUE(Exists(folder / "Sea.ini"));
  EXPECT_EQ(ReadFile(folder / "Sea.ini"), "");
}

// Stands for a program ended in the middle of its first start: the file system refuses to
// write more than a few bytes of the settings.
class FileSizeLimit {
 public:
  // SIGXFSZ has to be ignored before the limit drops, because its default action ends the process;
  // once ignored, the write fails with an error code that can become a FileError. Just the soft
  // limit is lowered, since an unprivileged process could not raise the hard one again.
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes back up before the old handler returns, so the default action is never in force
  // together with the low limit.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST(ExtractSettingsFile, CopyThatFailsLeavesNoSettingsFile) {
  TempFolder folder;
  const std::string settings = "[Main]\r\n" + std::string(100000, ';');
  // The program holds more than 100000 bytes itself, so it must be written before the limit of
  // 4096 applies.
  const std::string program =
      folder.Write("Sea.scr", PackagedProgram(Entry("Sea.ini", settings) + Entry("p.jpg", "P")));
  const std::string target = folder / "Sea.ini";
  {
    FileSizeLimit limit(4096);
    EXPECT_THROW(ExtractSettingsFile(program, target), FileError);
  }
  EXPECT_FALSE(Exists(target)) << "a cut settings file would be kept for good";
  ExtractSettingsFile(program, target);
  EXPECT_EQ(ReadFile(target), settings) << "the next start extracts it whole";
  // The two entries are Sea.scr and Sea.ini; a temporary left by the failed or the second
  // extraction would make it three.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            2)
      << "no temporary file stays beside the settings";
}

// Missing parent folders are not created for the settings file; the failure reaches the caller as
// a FileError.
TEST(ExtractSettingsFile, UncreatableTargetRaises) {
  TempFolder folder;
  const std::string program = folder.Write("Sea.scr", PackagedProgram(Entry("a.ini", "x")));
  EXPECT_THROW(ExtractSettingsFile(program, folder / "no-such-folder/Sea.ini"), FileError);
}

// Keeps the program and the working folder in separate temporary folders, so the checks on
// extracted files cannot meet the program itself. The test framework builds a new fixture for each
// test, so pumped_ starts at zero every time.
class ExtractMediaTest : public ::testing::Test {
 protected:
  std::string Program(const std::string& package) {
    return programs_.Write("Sea.scr", PackagedProgram(package));
  }
  // Gives the path without creating the folder; tests that need it beforehand create it
  // themselves.
  std::string WorkFolder() const { return temp_.Path() + "Sea/"; }
  TempFolder programs_;
  TempFolder temp_;
  int pumped_ = 0;
  // Captures this, so the pump must not be called after the fixture is gone.
  MessagePump pump_ = [this] { ++pumped_; };
};

TEST_F(ExtractMediaTest, AllExtractsEveryEntryUnderItsOwnName) {
  const std::string program =
      Program(Entry("Sea.ini", "S") + Entry("prev.jpg", "P") +
              Entry("sea.jpg", std::string(9000, 's')) + Entry("empty.mp3", ""));
  ExtractMedia(program, WorkFolder(), true, pump_);
  EXPECT_GE(pumped_, 1) << "messages are handled while the folder is created";
  EXPECT_EQ(ReadFile(WorkFolder() + "Sea.ini"), "S");
  EXPECT_EQ(ReadFile(WorkFolder() + "prev.jpg"), "P");
  EXPECT_EQ(ReadFile(WorkFolder() + "sea.jpg"), std::string(9000, 's'));
  // An entry of zero bytes still yields a file; existence is checked because there are no contents
  // to compare.
  EXPECT_TRUE(Exists(WorkFolder() + "empty.mp3"));
}

// With false as third argument, an entry is taken when its name starts with exactly "BannerPic."
// or when its last extension is .txt in any case. So BannerPic.old.png and readme.TXT come, while
// bannerpic.gif fails on case, BannerPic lacks the dot, and notes.txt.bak ends in .bak.
TEST_F(ExtractMediaTest, DialogSelectionTakesBannerAndTextsOnly) {
  std::string package = Entry("Sea.ini", "S") + Entry("prev.jpg", "P");
  const char* taken[] = {"BannerPic.gif", "BannerPic.old.png", "readme.TXT", "notes.txt"};
  const char* left[] = {"bannerpic.gif", "Banner.gif", "BannerPic", "notes.txt.bak"};
  // Each entry holds its own name as contents, so data written under the wrong name would be
  // noticed.
  for (const char* name : taken)
    package += Entry(name, name);
  for (const char* name : left)
    package += Entry(name, name);
  ExtractMedia(Program(package), WorkFolder(), false, pump_);
  for (const char* name : taken)
    EXPECT_EQ(ReadFile(WorkFolder() + name), name) << name;
  for (const char* name : left)
    EXPECT_FALSE(Exists(WorkFolder() + name)) << name;
  EXPECT_FALSE(Exists(WorkFolder() + "Sea.ini"));
  EXPECT_TRUE(IsDialogEntry("BannerPic.gif"));
  EXPECT_FALSE(IsDialogEntry("BannerPic"));
}

TEST_F(ExtractMediaTest, OverwritesFilesOfAnEarlierShow) {
  std::filesystem::create_directories(WorkFolder());
  // The old file is far longer than the three new bytes, so a write that did not shorten it would
  // leave a tail of 'o'.
  temp_.Write("Sea/sea.jpg", std::string(20000, 'o'));
  ExtractMedia(Program(Entry("Sea.ini", "S") + Entry("sea.jpg", "new")), WorkFolder(), true, pump_);
  EXPECT_EQ(ReadFile(WorkFolder() + "sea.jpg"), "new");
}

// Refused names are passed over without an error. Joined to the working folder, ../evil.txt would
// land in temp_, which is where the test looks for it.
TEST_F(ExtractMediaTest, NamesOutsideTheFolderAreNeverWritten) {
  const std::string program =
      Program(Entry("Sea.ini", "S") + Entry("../evil.txt", "E") + Entry("..", "D") +
              Entry("CON", "C") + Entry("good.txt", "G"));
  ExtractMedia(program, WorkFolder(), true, pump_);
  EXPECT_FALSE(Exists(temp_ / "evil.txt"));
  EXPECT_EQ(ReadFile(WorkFolder() + "good.txt"), "G") << "entries after a refused one still come";
}

TEST_F(ExtractMediaTest, ProgramWithoutPackageCreatesNothing) {
  const std::string program = programs_.Write("Sea.scr", UnpatchedProgram());
  ExtractMedia(program, WorkFolder(), true, pump_);
  EXPECT_FALSE(Exists(WorkFolder()));
  // No pump call means that no folder creation was even tried: the missing package is noticed
  // first.
  EXPECT_EQ(pumped_, 0);
}

// A plain file occupies the folder's path, so each attempt to create the folder fails. Unlike a
// single unwritable entry, this ends the extraction with a FileError that names the folder.
TEST_F(ExtractMediaTest, FolderThatCannotBeCreatedGivesUpWithItsName) {
  temp_.Write("Sea", "a file where the folder should be");
  try {
    ExtractMedia(Program(Entry("Sea.ini", "S")), WorkFolder(), true, pump_);
    FAIL() << "expected an error";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find(WorkFolder()), std::string::npos) << error.what();
  }
  // The pump runs once per failed attempt, the last one included, so the count equals the number
  // of attempts.
  EXPECT_EQ(pumped_, kFolderCreationAttempts);
}

TEST_F(ExtractMediaTest, EntryThatCannotBeWrittenIsSkippedAndTheRestCome) {
  // A directory in the entry's place makes opening that file fail while its neighbours stay
  // writable.
  std::filesystem::create_directories(WorkFolder() + "blocked.jpg");
  const std::string program =
      Program(Entry("Sea.ini", "S") + Entry("blocked.jpg", "B") + Entry("later.jpg", "L"));
  ExtractMedia(program, WorkFolder(), true, pump_);
  EXPECT_EQ(ReadFile(WorkFolder() + "Sea.ini"), "S");
  EXPECT_EQ(ReadFile(WorkFolder() + "later.jpg"), "L");
}

// Names a native file system takes, but Windows opens as devices or cannot create in the
// working folder: they are left out like hostile names, and the show goes on with the rest.
TEST_F(ExtractMediaTest, DeviceNamesAndPathsBeyondMaxPathAreSkipped) {
  // Both lengths are measured against the whole path: folder plus fits is exactly kMaxPathLength
  // and must still be written, folder plus tooLong is one more and must be skipped. With a folder
  // path of 30 characters, fits has kMaxPathLength - 30.
  const std::string tooLong(kMaxPathLength + 1 - WorkFolder().size(), 'n');
  const std::string fits(kMaxPathLength - WorkFolder().size(), 'f');
  std::string package = Entry("Sea.ini", "S");
  const std::string skipped[] = {"CONIN$",  "CONOUT$", "conin$.txt",  "COM0", "LPT0.jpg",
                                 "COM\xB9", "LPT\xB2", "com\xB3.png", tooLong};
  for (const std::string& name : skipped)
    package += Entry(name, "device");
  package += Entry(fits, "F") + Entry("last.jpg", "L");
  ExtractMedia(Program(package), WorkFolder(), true, pump_);
  for (const std::string& name : skipped)
    EXPECT_FALSE(Exists(WorkFolder() + name)) << name;
  EXPECT_EQ(ReadFile(WorkFolder() + fits), "F");
  EXPECT_EQ(ReadFile(WorkFolder() + "last.jpg"), "L");
}

// A program file named "...scr" once made the working folder Temp/../ and ".scr" Temp itself.
TEST(ExtractMedia, ProgramNamesThatAreNoFolderNameStayInTheirOwnFolder) {
  // Without .scr these names leave "..", ".", an empty string and "a " with a trailing blank.
  for (const char* programName : {"...scr", "..scr", ".scr", "a .scr"}) {
    TempFolder programs, outer;
    // Temp lies one level below outer, so a file that climbs out through ".." lands where the test
    // can see it.
    const std::string temp = outer.Path() + "Temp/";
    std::filesystem::create_directories(temp);
    const std::string program = programs.Write(
        programName, PackagedProgram(Entry("Sea.ini", "S") + Entry("sea.txt", "text")));
    const std::string work = WorkingFolder(program, temp);
    // An empty pump is accepted, and the dialog selection still takes sea.txt for its extension.
    ExtractMedia(program, work, false, {});
    EXPECT_FALSE(Exists(outer / "sea.txt")) << programName;
    EXPECT_FALSE(Exists(temp + "sea.txt")) << programName;
    EXPECT_EQ(ReadFile(temp + SaverFolderName(program) + "/sea.txt"), "text") << programName;
    RemoveWorkingFiles(program, programs.Path(), work);
    // Removal must arrive at the same folder name as extraction did and delete that folder, but
    // not Temp around it.
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << programName;
    EXPECT_TRUE(Exists(temp)) << programName;
  }
}

// The entry ../outside.txt would match the dialog selection by its extension. Removal has to apply
// the same name check as extraction, or it would delete temp/outside.txt, a file that it never
// wrote.
TEST(RemoveWorkingFiles, DeletesDialogEntriesAndSettingsBesideTheProgramButKeepsOthers) {
  TempFolder programs, system, temp;
  const std::string program = programs.Write(
      "Sea.scr", PackagedProgram(Entry("Sea.ini", "S") + Entry("BannerPic.jpg", "B") +
                                 Entry("Readme.txt", "R") + Entry("../outside.txt", "X")));
  programs.Write("Sea.ini", "beside");
  system.Write("Sea.ini", "system settings");
  temp.Write("outside.txt", "must stay");
  const std::string work = temp.Path() + "Sea/";
  ExtractMedia(program, work, false, {});
  RemoveWorkingFiles(program, system.Path(), work);
  EXPECT_FALSE(Exists(work));
  EXPECT_FALSE(Exists(programs / "Sea.ini"));
  EXPECT_EQ(ReadFile(system / "Sea.ini"), "system settings");
  EXPECT_EQ(ReadFile(temp / "outside.txt"), "must stay");
}

// Here the settings beside the program and those in the system folder are one file, so the
// deletion beside the program must not happen. The working folder was never created either, and
// removal has to accept that.
TEST(RemoveWorkingFiles, ProgramInTheSystemFolderKeepsItsSettings) {
  TempFolder system, temp;
  const std::string program = system.Write("Sea.scr", PackagedProgram(Entry("Sea.ini", "S")));
  system.Write("Sea.ini", "settings");
  RemoveWorkingFiles(program, system.Path(), temp.Path() + "Sea/");
  EXPECT_EQ(ReadFile(system / "Sea.ini"), "settings");
}

TEST(RemoveWorkingFiles, FolderWithOtherFilesStays) {
  TempFolder programs, system, temp;
  const std::string program =
      programs.Write("Sea.scr", PackagedProgram(Entry("Sea.ini", "S") + Entry("a.txt", "A")));
  const std::string work = temp.Path() + "Sea/";
  ExtractMedia(program, work, false, {});
  // This file is not in the package, so removal deletes a.txt but leaves the folder, which is not
  // empty.
  temp.Write("Sea/preview-under-another-name.jpg", "P");
  RemoveWorkingFiles(program, system.Path(), work);
  EXPECT_FALSE(Exists(work + "a.txt"));
  EXPECT_TRUE(Exists(work + "preview-under-another-name.jpg"));
}

// A show of the same saver extracts every entry into the same folder and reads its media from
// there while the dialog comes and goes: closing the dialog must leave them.
TEST(RemoveWorkingFiles, LeavesTheShowsMediaAndTheirFolder) {
  TempFolder programs, system, temp;
  const std::string program =
      programs.Write("Sea.scr", PackagedProgram(Entry("Sea.ini", "S") + Entry("a.jpg", "A") +
                                                Entry("BannerPic.png", "B") +
                                                Entry("Sea.mp3", "M") + Entry("Readme.txt", "R")));
  const std::string work = temp.Path() + "Sea/";
  ExtractMedia(program, work, true, {});   // the show
  // The second call writes BannerPic.png and Readme.txt over the show's copies. Removal afterwards
  // takes those two away even though the show extracted them first; the other media stay, and with
  // them the folder.
  ExtractMedia(program, work, false, {});  // the dialog
  RemoveWorkingFiles(program, system.Path(), work);
  EXPECT_EQ(ReadFile(work + "a.jpg"), "A");
  EXPECT_EQ(ReadFile(work + "Sea.mp3"), "M");
  EXPECT_FALSE(Exists(work + "BannerPic.png"));
  EXPECT_FALSE(Exists(work + "Readme.txt"));
}

}  // namespace
}  // namespace lumavant
