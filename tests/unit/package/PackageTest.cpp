/*
 * Checks how a package is located behind a program and then walked entry by entry. The tests build
 * the bytes with the PackageBuilder helpers, write them to a temporary folder, and hand the file
 * to FindMarker, PackageOffset or PackageReader. A reader works in a fixed order: Next delivers a
 * header, CopyData may then take that entry's data, and the following Next goes on behind it.
 * Broken input ends the walk rather than raising an error, so Damaged is asked once Next has
 * delivered nothing.
 */
#include "package/Package.h"

#include <gtest/gtest.h>

#include <vector>

#include "TempFolder.h"
#include "package/PackageBuilder.h"

namespace lumavant {
namespace {

using testing::Entry;
using testing::EntryHeader;
using testing::PackagedProgram;
using testing::PutInt32;
using testing::TempFolder;
using testing::UnpatchedProgram;

struct MarkerCase {
  const char* name;
  std::size_t fileSize;
  std::size_t markerAt;  // where "Size" is written; npos for none
  int expected;
};

// The leading :: picks gtest's namespace, because lumavant::testing from PackageBuilder.h would be
// found first here.
class FindMarkerTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(FindMarkerTest, FindsMarkerOnlyWithinTheFirstCountBytesOfLongEnoughFiles) {
  const MarkerCase& c = GetParam();
  TempFolder folder;
  std::string bytes(c.fileSize, 'x');
  // Absent cases must skip this, as replace throws when its position lies past the end of the
  // string.
  if (c.markerAt != std::string::npos)
    bytes.replace(c.markerAt, 4, "Size");
  // A marker placed less than four bytes from the end would lengthen the string, so it is cut back
  // to the size the case asks for.
  const std::string file = folder.Write("f.bin", bytes.substr(0, c.fileSize));
  EXPECT_EQ(FindMarker("Size", file, 1024), c.expected);
}

// The whole marker must lie within the first 1024 bytes: at 1020 it fills bytes 1020 to 1023 and
// is found, at 1021 it would need byte 1024. A file shorter than the count gives -1 even though
// its marker at byte 10 is complete.
INSTANTIATE_TEST_SUITE_P(Cases, FindMarkerTest,
                         ::testing::Values(MarkerCase{"AtStart", 2000, 0, 0},
                                           MarkerCase{"At1020", 2000, 1020, 1020},
                                           MarkerCase{"At1021CrossesTheLimit", 2000, 1021, -1},
                                           MarkerCase{"File1023BytesIsNotSearched", 1023, 10, -1},
                                           MarkerCase{"File1024BytesIsSearched", 1024, 10, 10},
                                           MarkerCase{"Absent", 2000, std::string::npos, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The filling is zero bytes, so a search that treated the file as a C string would stop before
// reaching byte 300.
TEST(FindMarker, IsCaseSensitiveAndReturnsTheFirstOccurrence) {
  TempFolder folder;
  std::string bytes(1100, '\0');
  bytes.replace(5, 4, "size");
  bytes.replace(300, 4, "Size");
  bytes.replace(700, 4, "Size");
  const std::string file = folder.Write("f.bin", bytes);
  EXPECT_EQ(FindMarker("Size", file, 1024), 300);
}

TEST(FindMarker, MissingFileIsNotFound) {
  TempFolder folder;
  EXPECT_EQ(FindMarker("Size", folder / "missing", 1024), -1);
  EXPECT_EQ(FileSizeOf(folder / "missing"), 0);
}

// The builder writes "Size" over the first word of the stub text, which is why the file no longer
// counts as unpatched. The number behind it is 2048, the program's length and so the first byte of
// the package.
TEST(PackageOffset, PackagedProgramReadsTheNumberBehindSize) {
  TempFolder folder;
  const std::string file = folder.Write("p.scr", PackagedProgram(Entry("a.ini", "x")));
  EXPECT_FALSE(IsUnpatchedStub(file));
  EXPECT_EQ(PackageOffset(file), 2048);
}

// With no stored offset the package starts at the file's own length, so the first Next already
// finds nothing.
TEST(PackageOffset, UnpatchedProgramHasAnEmptyPackage) {
  TempFolder folder;
  const std::string file = folder.Write("p.scr", UnpatchedProgram());
  EXPECT_TRUE(IsUnpatchedStub(file));
  EXPECT_EQ(PackageOffset(file), 2048);
  PackageReader reader(file);
  EXPECT_FALSE(reader.Next());
}

// The stub text at byte 80 stays whole while "Size" stands at 400 and its number at 404. The
// stored 2500 has to win over the file length of 3000 that an unpatched stub would give.
TEST(PackageOffset, BothWordsPresentStillReadsTheOffset) {
  TempFolder folder;
  std::string bytes = UnpatchedProgram(3000);
  bytes.replace(400, 4, "Size");
  PutInt32(bytes, 404, 2500);
  const std::string file = folder.Write("p.scr", bytes);
  EXPECT_TRUE(IsUnpatchedStub(file));
  EXPECT_EQ(PackageOffset(file), 2500);
}

struct OffsetCase {
  const char* name;
  std::int32_t stored;
};

class BrokenOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(BrokenOffsetTest, OffsetOutsideTheFileMeansAnEmptyPackage) {
  TempFolder folder;
  std::string bytes = UnpatchedProgram(3000);
  bytes.replace(80, 4, "Size");
  PutInt32(bytes, 84, GetParam().stored);
  const std::string file = folder.Write("p.scr", bytes);
  EXPECT_EQ(PackageOffset(file), 3000);
  PackageReader reader(file);
  EXPECT_FALSE(reader.Next());
}

// The file is 3000 bytes long, so 3001 is the first offset past its end. All three values fall
// back to the file length.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenOffsetTest,
                         ::testing::Values(OffsetCase{"Negative", -5},
                                           OffsetCase{"BeyondEnd", 3001},
                                           OffsetCase{"Huge", 0x7FFFFFFF}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PackageOffset, NeitherMarkerMeansAnEmptyPackage) {
  TempFolder folder;
  const std::string file = folder.Write("p.bin", std::string(5000, 'z'));
  EXPECT_FALSE(IsUnpatchedStub(file));
  EXPECT_EQ(PackageOffset(file), 5000);
}

// Collects headers only and never calls CopyData, so each Next has to skip the data itself. The
// type is written with its namespace because the using declaration above brings in a builder
// function of the same name.
std::vector<lumavant::EntryHeader> Walk(const std::string& file) {
  std::vector<lumavant::EntryHeader> entries;
  PackageReader reader(file);
  while (auto entry = reader.Next())
    entries.push_back(*entry);
  return entries;
}

TEST(EntryWalk, ReadsNamesAndSizesInOrderIncludingEmptyEntries) {
  TempFolder folder;
  // The builder's name field holds 261 bytes, so this name fills it and leaves no terminating zero
  // inside it.
  const std::string longName(261, 'n');
  const std::string file = folder.Write(
      "p.scr", PackagedProgram(Entry("Sea.ini", "[Main]") + Entry("empty.txt", "") +
                               Entry(longName, "abc") + Entry("last.jpg", std::string(5000, 'j'))));
  auto entries = Walk(file);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Name, "Sea.ini");
  EXPECT_EQ(entries[0].Size, 6);
  EXPECT_EQ(entries[1].Name, "empty.txt");
  EXPECT_EQ(entries[1].Size, 0);
  EXPECT_EQ(entries[2].Name, longName) << "a 261-byte name without zero is read whole";
  EXPECT_EQ(entries[3].Size, 5000);
}

TEST(EntryWalk, HeaderCutShortEndsTheWalk) {
  TempFolder folder;
  const std::string package = Entry("a.txt", "1") + EntryHeader("b.txt", 3).substr(0, 100);
  auto entries = Walk(folder.Write("p.scr", PackagedProgram(package)));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Name, "a.txt");
}

TEST(EntryWalk, EntryReachingPastTheEndIsTheLast) {
  TempFolder folder;
  const std::string package = Entry("a.txt", "1") + EntryHeader("big.jpg", 1000000) + "only a bit";
  TempFolder out;
  const std::string file = folder.Write("p.scr", PackagedProgram(package));
  PackageReader reader(file);
  ASSERT_TRUE(reader.Next());
  // The header promises 1000000 bytes and ten follow. The entry is still delivered, and CopyData
  // reports what it really copied.
  auto big = reader.Next();
  ASSERT_TRUE(big);
  OutputFile target(out / "big.jpg");
  EXPECT_EQ(reader.CopyData(target), 10);
  target.Close();
  EXPECT_EQ(testing::ReadFile(out / "big.jpg"), "only a bit");
  EXPECT_FALSE(reader.Next());
}

TEST(EntryWalk, NegativeSizeEndsTheWalk) {
  TempFolder folder;
  // The size is minus the length of a header: a reader that added it after reading the 268 bytes
  // would land on the same header again and never finish.
  const std::string package =
      Entry("a.txt", "1") + EntryHeader("bad", -268) + Entry("never.txt", "2");
  auto entries = Walk(folder.Write("p.scr", PackagedProgram(package)));
  ASSERT_EQ(entries.size(), 1u);
}

struct DamageCase {
  const char* name;
  std::string package;
  bool copy;  // copy each entry's data rather than skip it
  bool damaged;
};

class DamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageTest, WalkTellsABrokenPackageFromOneThatEndsWhole) {
  const DamageCase& c = GetParam();
  TempFolder folder;
  PackageReader reader(folder.Write("p.scr", PackagedProgram(c.package)));
  // Next has to run until it delivers nothing, because the damage may lie in the last entry.
  while (reader.Next()) {
    if (c.copy) {
      OutputFile out(folder / "copy.bin");
      reader.CopyData(out);
      out.Close();
    }
  }
  EXPECT_EQ(reader.Damaged(), c.damaged);
}

// Defined before the cases that build on it. Its last entry has no data, so the file ends exactly
// where a header does.
const std::string kWhole = Entry("a.txt", "1") + Entry("b.txt", "");

// Data cut short comes twice, since skipping and copying must both notice that only three of the
// ten promised bytes are there. An empty package counts as whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamageTest,
    ::testing::Values(
        DamageCase{"Whole", kWhole, false, false}, DamageCase{"WholeCopied", kWhole, true, false},
        DamageCase{"Empty", "", false, false},
        DamageCase{"HeaderCutShort", kWhole + EntryHeader("c", 1).substr(0, 200), false, true},
        DamageCase{"NegativeSize", kWhole + EntryHeader("c", -1) + kWhole, false, true},
        DamageCase{"DataCutShortSkipped", kWhole + EntryHeader("c", 10) + "abc", false, true},
        DamageCase{"DataCutShortCopied", kWhole + EntryHeader("c", 10) + "abc", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

class EntryCopyTest : public ::testing::TestWithParam<int> {};

TEST_P(EntryCopyTest, CopiesEveryByteAroundTheBufferSize) {
  const int size = GetParam();
  TempFolder folder;
  std::string data(std::size_t(size), '\0');
  // The pattern differs from one 4097-byte block to the next, so a block copied twice shows up:
  // byte 0 is 0, while byte 4097 is 28679 + 1 = 28680, whose low byte is 8.
  for (int i = 0; i < size; ++i)
    data[std::size_t(i)] = char(i * 7 + i / 4097);
  const std::string file =
      folder.Write("p.scr", PackagedProgram(Entry("d.bin", data) + Entry("n", "N")));
  PackageReader reader(file);
  ASSERT_TRUE(reader.Next());
  {
    OutputFile out(folder / "copy.bin");
    EXPECT_EQ(reader.CopyData(out), size);
    out.Close();
  }
  EXPECT_EQ(testing::ReadFile(folder / "copy.bin"), data);
  // Finding "n" shows that the copy left the reader exactly behind the data, also when there was
  // none.
  auto next = reader.Next();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->Name, "n");
}

// The sizes lie just below, at and above one and two blocks of 4097 bytes; 100000 takes 24 whole
// blocks and a rest of 1672.
INSTANTIATE_TEST_SUITE_P(Sizes, EntryCopyTest,
                         ::testing::Values(0, 1, 4096, 4097, 4098, 8194, 8195, 100000));

}  // namespace
}  // namespace lumavant
