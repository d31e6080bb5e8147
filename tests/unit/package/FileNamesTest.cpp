#include "package/FileNames.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "package/Extraction.h"
#include "package/FileSystem.h"

namespace lumavant {
namespace {

// The accepted names are near misses of refused ones: COM10 has two digits, CONIN lacks its $,
// \xB4 is not one of the superscript digits \xB9, \xB2 and \xB3, and "..hidden" has more than
// dots.
TEST(IsPlainFileName, AcceptsOnlyNamesThatStayInTheirFolder) {
  for (const std::string& name : std::vector<std::string>{
           "Sea.ini", "BannerPic.gif", "a b.jpg", "..hidden", "COM10.txt", "console.txt", "x..y",
           "Readme.txt", "CONIN", "CONOUT$x", "COMA", "LPT\xB4", "COM\xB9\xB9", "con$.txt",
           std::string(kMaxNameLength, 'n')})
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  // A device name is recognised in any case by the part before the first dot, with blanks before
  // that dot ignored: con.txt.bak counts as con, and "AUX .txt" as AUX. Separators, colons,
  // control characters and wildcards are refused wherever they stand.
  for (const std::string& name : std::vector<std::string>{"",
                                                          "..",
                                                          ".",
                                                          "...",
                                                          ". .",
                                                          "..\\evil.txt",
                                                          "../evil.txt",
                                                          "sub/a.jpg",
                                                          "C:evil.txt",
                                                          "C:\\x.txt",
                                                          "\\\\server\\share",
                                                          "CON",
                                                          "con.txt",
                                                          "con.txt.bak",
                                                          "Nul",
                                                          "COM1.jpg",
                                                          "lpt9",
                                                          "AUX .txt",
                                                          "a\tb",
                                                          "what?.jpg",
                                                          "a|b",
                                                          "x*"})
    EXPECT_FALSE(IsPlainFileName(name)) << name;
}

// Names that pass the plain checks above but that Windows still opens as devices, or cannot
// create in any folder.
TEST(IsPlainFileName, RefusesEveryDeviceNameAndOverlongNames) {
  // The extension counts towards the length: kMaxNameLength - 3 letters plus the five of .jpeg
  // make kMaxNameLength + 2.
  for (const std::string& name : std::vector<std::string>{
           "CONIN$", "CONOUT$", "conin$.txt", "Conout$ .log", "COM0", "lpt0.jpg", "COM\xB9",
           "com\xB2.txt", "COM\xB3", "LPT\xB9", "lpt\xB2 .gif", "LPT\xB3.x.y",
           std::string(kMaxNameLength + 1, 'n'), std::string(kMaxNameLength - 3, 'n') + ".jpeg"})
    EXPECT_FALSE(IsPlainFileName(name)) << name;
}

TEST(FitsInFolder, KeepsTheWholePathWithinMaxPath) {
  // The folder has 3 + 200 + 1 = 204 characters including its closing backslash, so a name may
  // have kMaxPathLength - 204 and not one more.
  const std::string folder = "C:\\" + std::string(200, 'f') + "\\";
  EXPECT_TRUE(FitsInFolder(folder, std::string(kMaxPathLength - folder.size(), 'n')));
  EXPECT_FALSE(FitsInFolder(folder, std::string(kMaxPathLength - folder.size() + 1, 'n')));
}

TEST(SaverFolderName, IsTheProgramNameWithoutExtension) {
  EXPECT_EQ(SaverFolderName("C:\\Savers\\Sea.scr"), "Sea");
  EXPECT_EQ(SaverFolderName("/savers/my.sea.scr"), "my.sea");
  EXPECT_EQ(SaverFolderName("C:\\Savers\\Sea"), "Sea");
  // The cut is made at the last dot, so a leading dot stays part of the name.
  EXPECT_EQ(SaverFolderName("C:\\Savers\\.hidden sea.scr"), ".hidden sea");
}

// Each of these would make the working folder Temp\..\, Temp\.\, Temp\ itself, or a folder that
// Windows spells otherwise.
TEST(SaverFolderName, NameThatIsNoPlainFolderGetsADistinctStandIn) {
  std::set<std::string> standIns;
  for (const char* program : {"C:\\Savers\\...scr", "C:\\Savers\\..scr", "C:\\Savers\\.scr",
                              "C:\\Savers\\a .scr", "C:\\Savers\\Sea..scr", "C:\\Savers\\CON.scr",
                              "C:\\Savers\\conin$.scr", "/savers/...scr"}) {
    const std::string name = SaverFolderName(program);
    // "Lumavant-" has 9 characters, which leaves 8 to tell one program name from another.
    EXPECT_TRUE(name.starts_with("Lumavant-") && name.size() == 17) << program << ": " << name;
    EXPECT_TRUE(IsPlainFolderName(name)) << program;
    EXPECT_EQ(SaverFolderName(program), name) << "every window must agree on the name";
    standIns.insert(name);
    EXPECT_EQ(WorkingFolder(program, "T/"), "T/" + name + kPathSeparator) << program;
    EXPECT_EQ(SettingsFilePath(program, "S/"), "S/" + name + ".ini") << program;
  }
  EXPECT_EQ(standIns.size(), 7u) << "the two spellings of ...scr share one name, no other does";
}

// One raw name with its expected output in both modes. The name field becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct PrintCase {
  const char* name;
  std::string raw;
  std::string utf8;  // as printed for a UTF-8 terminal
  std::string ansi;  // as printed for the Windows console
};

class PrintableNameTest : public ::testing::TestWithParam<PrintCase> {};

// Control bytes below 0x20 and 0x7F are escaped in both modes, so \x1b turns into the four
// characters \x1B. UTF-8 mode also escapes bytes that form no complete sequence, and the encoded
// control C2 9B, which a terminal may obey like ESC [. ANSI mode passes these high bytes through,
// as E9 is a letter there.
TEST_P(PrintableNameTest, EscapesWhatATerminalCouldObey) {
  const PrintCase& c = GetParam();
  EXPECT_EQ(PrintableName(c.raw, TerminalText::Utf8), c.utf8);
  EXPECT_EQ(PrintableName(c.raw, TerminalText::Ansi), c.ansi);
}

// Some literals are split after \x9B because a hex escape takes in all hex digits that follow:
// "\x9B31m" would be read as one oversized character.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintableNameTest,
    ::testing::Values(PrintCase{"Plain", "Sea picture.jpg", "Sea picture.jpg", "Sea picture.jpg"},
                      PrintCase{"EscapeSequence", "a\x1b[2Jb", "a\\x1B[2Jb", "a\\x1B[2Jb"},
                      PrintCase{"LineBreaksTabsBellDelete", "a\r\n\t\x07\x7f",
                                "a\\x0D\\x0A\\x09\\x07\\x7F", "a\\x0D\\x0A\\x09\\x07\\x7F"},
                      PrintCase{"WellFormedUtf8", "caf\xC3\xA9 \xE2\x82\xAC.jpg",
                                "caf\xC3\xA9 \xE2\x82\xAC.jpg", "caf\xC3\xA9 \xE2\x82\xAC.jpg"},
                      PrintCase{"AnsiLetter", "caf\xE9.jpg", "caf\\xE9.jpg", "caf\xE9.jpg"},
                      PrintCase{"EncodedC1Control",
                                "a\xC2\x9B"
                                "31mb",
                                "a\\xC2\\x9B31mb",
                                "a\xC2\x9B"
                                "31mb"},
                      PrintCase{"RawC1Control",
                                "a\x9B"
                                "31m",
                                "a\\x9B31m",
                                "a\x9B"
                                "31m"},
                      PrintCase{"CutSequence", "x\xE2\x82", "x\\xE2\\x82", "x\xE2\x82"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumavant
