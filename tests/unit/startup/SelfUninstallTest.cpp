#include "startup/SelfUninstall.h"

#include <gtest/gtest.h>

namespace lumavant {
namespace {

struct NameCase {
  std::string programFile;
  std::string saverName;
};

class SaverNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SaverNameTest, NameEntryAndMessageFollowTheProgramFile) {
  const NameCase& c = GetParam();
  EXPECT_EQ(SaverName(c.programFile), c.saverName);
  EXPECT_EQ(UninstallEntryName(c.programFile), c.saverName + " Screen Saver");
  EXPECT_EQ(UninstallMessage(c.programFile),
            c.saverName + " was successful uninstalled from your computer.");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SaverNameTest,
    ::testing::Values(NameCase{"C:\\WINDOWS\\SYSTEM\\Sea.scr", "Sea"},
                      NameCase{"C:\\Program Files\\Sea Waves.scr", "Sea Waves"},
                      NameCase{"C:\\x\\a.scr", "a"},
                      NameCase{"C:\\x\\abcd", ""},            // four characters: nothing is left
                      NameCase{"C:\\x.y\\ab", ""},            // the folder's dot is not the name's
                      NameCase{"C:\\x\\Sea.html", "Sea."}));  // always four characters off

struct ScriptCase {
  const char* name;
  std::string folder;
  std::string program;
  std::string secondArgument;
  std::string script;
};

class UninstallScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(UninstallScriptTest, LinesInOrderEachEndedByCrLf) {
  const ScriptCase& c = GetParam();
  EXPECT_EQ(UninstallScript(c.folder, c.program, c.secondArgument), c.script);
}

const std::string kSeaScript =
    "@echo off\r\ncd /d C:\\WINDOWS\\SYSTEM\\\r\n:loop\r\ndel SEA.SCR\r\ndel SEA.ini\r\n"
    "if exist SEA.SCR goto loop\r\ndel unins.bat\r\n";
const std::string kSeaAudioScript =
    "@echo off\r\ncd /d C:\\WINDOWS\\SYSTEM\\\r\n:loop\r\ndel SEA.SCR\r\ndel SEA.ini\r\n"
    "del Xaudio.dll\r\nif exist SEA.SCR goto loop\r\ndel unins.bat\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallScriptTest,
    ::testing::Values(
        ScriptCase{"ShortNames", "C:\\WINDOWS\\SYSTEM\\", "C:\\WINDOWS\\SYSTEM\\SEA.SCR", "",
                   kSeaScript},
        ScriptCase{"Audio", "C:\\WINDOWS\\SYSTEM\\", "C:\\WINDOWS\\SYSTEM\\SEA.SCR", "/audio",
                   kSeaAudioScript},
        ScriptCase{"AudioInCapitals", "C:\\WINDOWS\\SYSTEM\\", "C:\\WINDOWS\\SYSTEM\\SEA.SCR",
                   "/AUDIO", kSeaScript},
        ScriptCase{"AudioWithBlank", "C:\\WINDOWS\\SYSTEM\\", "C:\\WINDOWS\\SYSTEM\\SEA.SCR",
                   "/audio ", kSeaScript},
        ScriptCase{"OtherDrive", "D:\\PROGRA~1\\SAVERS\\", "D:\\PROGRA~1\\SAVERS\\WAVES~1.SCR", "",
                   "@echo off\r\ncd /d D:\\PROGRA~1\\SAVERS\\\r\n:loop\r\ndel WAVES~1.SCR\r\n"
                   "del WAVES~1.ini\r\nif exist WAVES~1.SCR goto loop\r\ndel unins.bat\r\n"},
        ScriptCase{"FourCharacterName", "C:\\S\\", "C:\\S\\A.SC", "",
                   "@echo off\r\ncd /d C:\\S\\\r\n:loop\r\ndel A.SC\r\ndel A.ini\r\n"
                   "if exist A.SC goto loop\r\ndel unins.bat\r\n"},
        ScriptCase{"NameWithoutExtension", "C:\\S\\", "C:\\S\\SEA", "",
                   "@echo off\r\ncd /d C:\\S\\\r\n:loop\r\ndel SEA\r\ndel SEA.ini\r\n"
                   "if exist SEA goto loop\r\ndel unins.bat\r\n"},
        // Without 8.3 forms the long names stand in the script: quoted, they stay one word.
        ScriptCase{"LongNamesWithBlanks", "C:\\Program Files\\My Savers\\",
                   "C:\\Program Files\\My Savers\\Sea Waves.scr", "",
                   "@echo off\r\ncd /d \"C:\\Program Files\\My Savers\\\"\r\n:loop\r\n"
                   "del \"Sea Waves.scr\"\r\ndel \"Sea Waves.ini\"\r\n"
                   "if exist \"Sea Waves.scr\" goto loop\r\ndel unins.bat\r\n"},
        // "&" would start a second command and "%1" would expand.
        ScriptCase{"OperatorsAndPercent", "C:\\S\\", "C:\\S\\A&B%1.SCR", "",
                   "@echo off\r\ncd /d C:\\S\\\r\n:loop\r\ndel \"A&B%%1.SCR\"\r\n"
                   "del \"A&B%%1.ini\"\r\nif exist \"A&B%%1.SCR\" goto loop\r\n"
                   "del unins.bat\r\n"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

TEST(BatchWord, QuotesWhatCmdWouldSplitOrInterpret) {
  EXPECT_EQ(BatchWord("C:\\WIN~1\\A_B-C.$#@{}'`~.SCR"), "C:\\WIN~1\\A_B-C.$#@{}'`~.SCR");
  EXPECT_EQ(BatchWord("C:\\Caf\xE9\\"), "C:\\Caf\xE9\\");
  for (const char* word : {"a b", "a&b", "a|b", "a<b", "a>b", "a^b", "a(b)", "a;b", "a,b", "a=b",
                           "a+b", "a!b", "a[b]"})
    EXPECT_EQ(BatchWord(word), std::string("\"") + word + "\"") << word;
  EXPECT_EQ(BatchWord("100%"), "\"100%%\"");
  EXPECT_EQ(BatchWord(""), "\"\"");
}

TEST(UninstallFailedMessage, NamesTheSaverAndTheScriptPath) {
  const std::string message = UninstallFailedMessage(
      "D:\\My Savers\\Sea.scr", "D:\\My Savers\\unins.bat", "could not be written.");
  EXPECT_EQ(message,
            "Sea was not uninstalled: the removal script \"D:\\My Savers\\unins.bat\" could not "
            "be written. Nothing was removed.");
}

}  // namespace
}  // namespace lumavant
