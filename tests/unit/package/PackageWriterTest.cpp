/*
 * Checks that a player and its source files are packed into one program, that a package can be
 * moved behind another player, and above all that a refused or failed call leaves the files on
 * disk as they were. PackerTest gives each test a fresh folder with a player and three sources.
 * Results are read back through PackageReader by Entries, errors are turned into text by ErrorOf,
 * and Files lists the folder to reveal leftovers.
 */
#include "package/PackageWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "TempFolder.h"
#include "package/FileSystem.h"
#include "package/Package.h"
#include "package/PackageBuilder.h"

namespace lumavant {
namespace {

using testing::Entry;
using testing::EntryHeader;
using testing::Exists;
using testing::PackagedProgram;
using testing::ReadFile;
using testing::TempFolder;
using testing::UnpatchedProgram;

// Returns each entry's name and data in package order. The data goes through a scratch folder of
// its own, so nothing is added to the folder that the tests list.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& program) {
  std::vector<std::pair<std::string, std::string>> entries;
  PackageReader reader(program);
  TempFolder scratch;
  while (auto entry = reader.Next()) {
    OutputFile out(scratch / "data");
    reader.CopyData(out);
    out.Close();
    entries.emplace_back(entry->Name, ReadFile(scratch / "data"));
  }
  // A walk that stopped at a broken entry would otherwise pass for a shorter package.
  EXPECT_FALSE(reader.Damaged()) << program;
  return entries;
}

// The message of the error that call raises, or a note that it raised none.
template <typename Call>
std::string ErrorOf(Call call) {
  try {
    call();
  } catch (const std::exception& error) {
    return error.what();
  }
  // Contains none of the phrases the tests search for, so a call that wrongly succeeds fails the
  // test with a readable message.
  return "(no error)";
}

class PackerTest : public ::testing::Test {
 protected:
  PackerTest()
      : player_(folder_.Write("lumavant.scr", UnpatchedProgram())),
        settings_(folder_.Write("S2.ini", "[Main]\r\nMediaFile=1\r\n")),
        preview_(folder_.Write("p.png", "preview")),
        media_(folder_.Write("red.png", std::string(5000, 'r'))) {}

  // Pairs the name stored in the package with the path to read. Each call builds a new list, so a
  // test may append to its copy.
  std::vector<PackageSource> Sources() const {
    return {{"S2.ini", settings_}, {"p.png", preview_}, {"red.png", media_}};
  }
  // Everything in the folder, so a test sees files that should have stayed or gone.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(folder_.Path()))
      names.push_back(file.path().filename().string());
    // Directory iteration has no defined order, and the tests compare against sorted lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Must stay the first member: members are initialised in the order they are declared, and the
  // paths below come from writing into this folder.
  TempFolder folder_;
  std::string player_, settings_, preview_, media_;
};

TEST_F(PackerTest, PackThenMoveKeepTheEntriesInOrder) {
  const std::string saver = folder_ / "Sea.scr";
  WritePackagedProgram(player_, Sources(), saver);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"S2.ini", ReadFile(settings_)}, {"p.png", "preview"}, {"red.png", ReadFile(media_)}};
  EXPECT_EQ(Entries(saver), expected);
  EXPECT_EQ(PackageOffset(saver), std::int64_t(UnpatchedProgram().size()));

  // A player of another length, so the move has to store a new offset: 3000 in place of 2048, with
  // the entries unchanged.
  const std::string newPlayer = folder_.Write("new.scr", UnpatchedProgram(3000));
  MovePackage(saver, newPlayer, folder_ / "Sea2.scr");
  EXPECT_EQ(Entries(folder_ / "Sea2.scr"), expected);
  EXPECT_EQ(PackageOffset(folder_ / "Sea2.scr"), 3000);
}

// Once the output's own bytes were read back as it grew, and the settings file or the player
// it overwrote was deleted after the failure.
TEST_F(PackerTest, OutputThatIsAnInputIsRefusedAndKept) {
  // The folder has to exist for the path "sub/../S2.ini" to lead back to the settings file.
  std::filesystem::create_directory(folder_ / "sub");
  // A hard link is a second name for the same file, which no comparison of path texts can reveal.
  std::filesystem::create_hard_link(media_, folder_ / "linked.png");
  for (const std::string& output : {settings_, preview_, media_, player_, folder_ / "sub/../S2.ini",
                                    folder_ / "./lumavant.scr", folder_ / "linked.png"}) {
    const std::string before = ReadFile(output);
    const std::string error = ErrorOf([&] { WritePackagedProgram(player_, Sources(), output); });
    EXPECT_NE(error.find("is the same file as"), std::string::npos) << output << ": " << error;
    EXPECT_EQ(ReadFile(output), before) << output;
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"S2.ini", "linked.png", "lumavant.scr", "p.png",
                                               "red.png", "sub"}));
}

TEST_F(PackerTest, FailedPackLeavesTheEarlierSaverWhole) {
  const std::string saver = folder_ / "Sea.scr";
  WritePackagedProgram(player_, Sources(), saver);
  const std::string good = ReadFile(saver);
  std::vector<PackageSource> misspelt = Sources();
  // The missing file comes last, behind sources that can all be read.
  misspelt.push_back({"blue.png", folder_ / "bleu.png"});
  EXPECT_THROW(WritePackagedProgram(player_, misspelt, saver), FileError);
  EXPECT_EQ(ReadFile(saver), good);
  // This source exists and is readable, so only its name, a Windows console device, can cause the
  // refusal.
  misspelt.back() = {"CONIN$", media_};
  EXPECT_THROW(WritePackagedProgram(player_, misspelt, saver), std::runtime_error);
  EXPECT_EQ(ReadFile(saver), good);
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"S2.ini", "Sea.scr", "lumavant.scr", "p.png", "red.png"}))
      << "no temporary file stays behind";
}

// Files whose size says one thing and whose reads give another, as a file cut or grown while it
// is packed does: the header would not match the data.
TEST_F(PackerTest, SourceThatDoesNotGiveItsSizeIsRefused) {
  struct Case {
    const char* path;
    const char* error;
  };
  // On Linux the first file reports a size of zero yet yields text, and the second reports more
  // bytes than a read returns.
  for (const Case& c : {Case{"/proc/self/status", "holds more than its size"},
                        Case{"/sys/devices/system/cpu/online", "changed while it was read"}}) {
    // Systems without these special files pass over the case.
    if (!Exists(c.path))
      continue;
    std::vector<PackageSource> sources = Sources();
    sources.push_back({"odd.txt", c.path});
    const std::string error =
        ErrorOf([&] { WritePackagedProgram(player_, sources, folder_ / "Sea.scr"); });
    EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
    EXPECT_FALSE(Exists(folder_ / "Sea.scr")) << c.path;
  }
}

TEST_F(PackerTest, MoveOntoItsOwnSourceIsRefusedAndKept) {
  const std::string saver = folder_ / "X.scr";
  WritePackagedProgram(player_, Sources(), saver);
  const std::string good = ReadFile(saver);
  std::filesystem::create_hard_link(saver, folder_ / "Y.scr");
  // The same saver under three names, then the player, which is the other input of the move.
  for (const std::string& output : {saver, folder_ / "./X.scr", folder_ / "Y.scr", player_}) {
    const std::string error = ErrorOf([&] { MovePackage(saver, player_, output); });
    EXPECT_NE(error.find("is the same file as"), std::string::npos) << output << ": " << error;
    EXPECT_EQ(ReadFile(saver), good) << output;
  }
}

// Once every entry after a negative size was dropped and the move reported success.
TEST_F(PackerTest, MoveRefusesADamagedPackageAndKeepsTheOldOutput) {
  const std::string output = folder_.Write("New.scr", "an earlier saver");
  struct Case {
    const char* name;
    std::string package;
  };
  // Two good entries come first, so the fault is met only after part of the package has been read.
  const std::string start = Entry("S.ini", "s") + Entry("p.png", "p");
  // The first three packages break off or carry an impossible size. The last two are complete and
  // are refused for their names: one climbs out of its folder, the other is COM with a superscript
  // one (byte B9 in Latin-1), which Windows treats as a device.
  for (const Case& c :
       {Case{"negative size", start + EntryHeader("bad", -5) + Entry("after.jpg", "lost")},
        Case{"header cut short", start + EntryHeader("cut", 4).substr(0, 100)},
        Case{"data cut short", start + EntryHeader("cut.jpg", 100) + "abc"},
        Case{"hostile name", start + Entry("..\\evil.txt", "e")},
        Case{"device name", start + Entry("COM\xB9.jpg", "e")}}) {
    const std::string old = folder_.Write("Old.scr", PackagedProgram(c.package));
    const std::string error = ErrorOf([&] { MovePackage(old, player_, output); });
    EXPECT_NE(error.find("is damaged"), std::string::npos) << c.name << ": " << error;
    // The earlier output must survive every case, since the next one moves onto the same file.
    EXPECT_EQ(ReadFile(output), "an earlier saver") << c.name;
  }
}

}  // namespace
}  // namespace lumavant
