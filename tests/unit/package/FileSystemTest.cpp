/*
 * Checks that a file is replaced in one step or not at all, and that two paths are compared by the
 * file they lead to. WriteFileAtomically hands the caller's function an OutputFile on a temporary
 * beside the target and puts it in place once that function has returned. The functions passed in
 * here therefore also play the disturbances: one throws half-way, another creates the target
 * meanwhile. Counting the folder's entries afterwards shows whether a temporary was left.
 */
#include "package/FileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "TempFolder.h"

namespace lumavant {
namespace {

using testing::Exists;
using testing::ReadFile;
using testing::TempFolder;

// Counts directory entries of any kind, hidden ones included; a default-constructed iterator marks
// the end.
std::size_t FileCount(const TempFolder& folder) {
  return std::size_t(std::distance(std::filesystem::directory_iterator(folder.Path()),
                                   std::filesystem::directory_iterator()));
}

void WriteText(OutputFile& out, const std::string& text) {
  out.Write(text.data(), text.size());
}

TEST(WriteFileAtomically, ReplacesWholeOrLeavesTheOldFile) {
  TempFolder folder;
  const std::string path = folder.Write("a.ini", "old");
  EXPECT_THROW(WriteFileAtomically(
                   path,
                   [](OutputFile& out) {
                     WriteText(out, "half of the new");
                     // The exception comes after some bytes were written, and must reach the
                     // caller with its own type once the temporary is deleted.
                     throw std::runtime_error("reading an input failed");
                   },
                   ExistingFile::Replace),
               std::runtime_error);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(FileCount(folder), 1u) << "the unfinished file is deleted";

  EXPECT_TRUE(WriteFileAtomically(
      path, [](OutputFile& out) { WriteText(out, "new"); }, ExistingFile::Replace));
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(FileCount(folder), 1u);
}

// Another window of the same saver may put its copy in place while this one writes.
TEST(WriteFileAtomically, KeepLeavesAFileThatAppearedMeanwhile) {
  TempFolder folder;
  const std::string path = folder / "a.ini";
  // The target does not exist when the call begins, so looking for it just at the start would not
  // be enough: Keep has to decide when the finished file is put in place. The result false says
  // that the caller's version was dropped.
  EXPECT_FALSE(WriteFileAtomically(
      path,
      [&](OutputFile& out) {
        WriteText(out, "mine");
        folder.Write("a.ini", "theirs");
      },
      ExistingFile::Keep));
  EXPECT_EQ(ReadFile(path), "theirs");
  EXPECT_EQ(FileCount(folder), 1u);

  // With the path free again, the same mode writes the file and returns true.
  std::filesystem::remove(path);
  EXPECT_TRUE(WriteFileAtomically(
      path, [](OutputFile& out) { WriteText(out, "mine"); }, ExistingFile::Keep));
  EXPECT_EQ(ReadFile(path), "mine");
}

// A program killed while writing (a file-size limit ends it with a signal) left its temporary
// beside the settings file for good; the next write removes it. Temporaries of running
// programs, and files that only look alike, stay.
TEST(WriteFileAtomically, RemovesTemporariesThatEndedProgramsLeft) {
  TempFolder folder;
  const std::string path = folder.Write("a.ini", "old");
  const std::string ended = "a.ini.2147483632-1.tmp";  // above any process id the system gives
  // Using the test's own process id guarantees that the owner is still running.
  const std::string running = "a.ini." + std::to_string(::getpid()) + "-99.tmp";
  // Each name breaks the pattern target.process-number.tmp in one place: x is no process id, the
  // number is missing, .bak follows, or the target is b.ini. The last one is the target itself,
  // which the loop below must not fill with "left".
  const std::vector<std::string> others = {"a.ini.x-1.tmp", "a.ini.12-.tmp", "a.ini.5-1.tmp.bak",
                                           "b.ini.2147483632-1.tmp", "a.ini"};
  for (const std::string& name : {ended, running, others[0], others[1], others[2], others[3]})
    folder.Write(name, "left");
  EXPECT_TRUE(WriteFileAtomically(
      path, [](OutputFile& out) { WriteText(out, "new"); }, ExistingFile::Replace));
  EXPECT_FALSE(Exists(folder / ended));
  EXPECT_TRUE(Exists(folder / running));
  for (const std::string& name : others)
    EXPECT_TRUE(Exists(folder / name)) << name;
  EXPECT_EQ(ReadFile(path), "new");
}

TEST(IsSameFile, ComparesFilesNotSpellings) {
  TempFolder folder;
  const std::string a = folder.Write("a.txt", "A");
  const std::string b = folder.Write("b.txt", "A");
  // The folder sub must exist, because the path sub/../a.txt is resolved through it.
  std::filesystem::create_directory(folder / "sub");
  std::filesystem::create_hard_link(a, folder / "hard.txt");
  EXPECT_TRUE(IsSameFile(a, folder / "sub/../a.txt"));
  EXPECT_TRUE(IsSameFile(a, folder / "hard.txt"));
  EXPECT_FALSE(IsSameFile(a, b)) << "equal contents are not one file";
  EXPECT_FALSE(IsSameFile(a, folder / "missing.txt"));
  // Two equal spellings of a missing file still give false: there is no file that both could be.
  EXPECT_FALSE(IsSameFile(folder / "missing.txt", folder / "missing.txt"));
}

}  // namespace
}  // namespace lumavant
