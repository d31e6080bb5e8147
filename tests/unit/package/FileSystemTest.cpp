#include "package/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "TempFolder.h"

namespace lumavant {
namespace {

using testing::Exists;
using testing::ReadFile;
using testing::TempFolder;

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
  EXPECT_FALSE(WriteFileAtomically(
      path,
      [&](OutputFile& out) {
        WriteText(out, "mine");
        folder.Write("a.ini", "theirs");
      },
      ExistingFile::Keep));
  EXPECT_EQ(ReadFile(path), "theirs");
  EXPECT_EQ(FileCount(folder), 1u);

  std::filesystem::remove(path);
  EXPECT_TRUE(WriteFileAtomically(
      path, [](OutputFile& out) { WriteText(out, "mine"); }, ExistingFile::Keep));
  EXPECT_EQ(ReadFile(path), "mine");
}

TEST(IsSameFile, ComparesFilesNotSpellings) {
  TempFolder folder;
  const std::string a = folder.Write("a.txt", "A");
  const std::string b = folder.Write("b.txt", "A");
  std::filesystem::create_directory(folder / "sub");
  std::filesystem::create_hard_link(a, folder / "hard.txt");
  EXPECT_TRUE(IsSameFile(a, folder / "sub/../a.txt"));
  EXPECT_TRUE(IsSameFile(a, folder / "hard.txt"));
  EXPECT_FALSE(IsSameFile(a, b)) << "equal contents are not one file";
  EXPECT_FALSE(IsSameFile(a, folder / "missing.txt"));
  EXPECT_FALSE(IsSameFile(folder / "missing.txt", folder / "missing.txt"));
}

}  // namespace
}  // namespace lumavant
