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

// The whole script once: the program is tried a bounded number of times a second apart, the
// companion files go only once the program is gone, and the script deletes itself either way.
TEST(UninstallScript, TriesBoundedAndRemovesCompanionsOnlyOnceTheProgramIsGone) {
  const std::string sea =
      "@echo off\r\ncd /d C:\\WINDOWS\\SYSTEM\\\r\nset tries=0\r\n:loop\r\ndel SEA.SCR\r\n"
      "if not exist SEA.SCR goto removed\r\nset /a tries+=1\r\nif %tries% geq 60 goto end\r\n"
      "ping -n 2 127.0.0.1 >nul\r\ngoto loop\r\n:removed\r\ndel SEA.ini\r\n:end\r\n"
      "del unins.bat\r\n";
  EXPECT_EQ(UninstallScript("C:\\WINDOWS\\SYSTEM\\", "C:\\WINDOWS\\SYSTEM\\SEA.SCR", ""), sea);
  const std::string withAudio =
      sea.substr(0, sea.find(":end")) + "del Xaudio.dll\r\n" + sea.substr(sea.find(":end"));
  EXPECT_EQ(UninstallScript("C:\\WINDOWS\\SYSTEM\\", "C:\\WINDOWS\\SYSTEM\\SEA.SCR", "/audio"),
            withAudio);
  for (const char* other : {"/AUDIO", "/audio ", "audio"})
    EXPECT_EQ(UninstallScript("C:\\WINDOWS\\SYSTEM\\", "C:\\WINDOWS\\SYSTEM\\SEA.SCR", other), sea)
        << other;
}

struct ScriptCase {
  const char* name;
  std::string folder;
  std::string program;
  // The words the script names the folder, the program and the settings-named file by.
  std::string folderWord, programWord, settingsWord;
};

class UninstallScriptNames : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(UninstallScriptNames, EveryLineNamesTheSameFiles) {
  const ScriptCase& c = GetParam();
  const std::string script = UninstallScript(c.folder, c.program, "");
  for (const std::string& line :
       {"cd /d " + c.folderWord, "del " + c.programWord,
        "if not exist " + c.programWord + " goto removed", "del " + c.settingsWord})
    EXPECT_NE(script.find("\r\n" + line + "\r\n"), std::string::npos) << line << "\n" << script;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallScriptNames,
    ::testing::Values(
        ScriptCase{"OtherDrive", "D:\\PROGRA~1\\SAVERS\\", "D:\\PROGRA~1\\SAVERS\\WAVES~1.SCR",
                   "D:\\PROGRA~1\\SAVERS\\", "WAVES~1.SCR", "WAVES~1.ini"},
        ScriptCase{"FourCharacterName", "C:\\S\\", "C:\\S\\A.SC", "C:\\S\\", "A.SC", "A.ini"},
        ScriptCase{"NameWithoutExtension", "C:\\S\\", "C:\\S\\SEA", "C:\\S\\", "SEA", "SEA.ini"},
        // Without 8.3 forms the long names stand in the script: quoted, they stay one word.
        ScriptCase{"LongNamesWithBlanks", "C:\\Program Files\\My Savers\\",
                   "C:\\Program Files\\My Savers\\Sea Waves.scr",
                   "\"C:\\Program Files\\My Savers\\\"", "\"Sea Waves.scr\"", "\"Sea Waves.ini\""},
        // "&" would start a second command and "%1" would expand.
        ScriptCase{"OperatorsAndPercent", "C:\\S\\", "C:\\S\\A&B%1.SCR", "C:\\S\\",
                   "\"A&B%%1.SCR\"", "\"A&B%%1.ini\""}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// A name the ANSI code page could not write came back with "?" in it: "del ??.scr" deleted
// every two-letter saver of the folder.
TEST(UninstallScript, RefusesNamesThatWouldMatchOtherFiles) {
  for (const char* program : {"C:\\S\\??.scr", "C:\\S\\*.scr", "C:\\S\\a\"b.scr", "C:\\S\\a\rb.scr",
                              "C:\\S\\a\nb.scr", ""}) {
    EXPECT_FALSE(IsScriptSafeName(program)) << program;
    EXPECT_THROW(UninstallScript("C:\\S\\", program, ""), std::invalid_argument) << program;
  }
  EXPECT_THROW(UninstallScript("C:\\?\\", "C:\\?\\A.SCR", ""), std::invalid_argument);
  EXPECT_TRUE(IsScriptSafeName("C:\\Caf\xE9\\Sea & Sun 100%.scr"));
}

TEST(BatchWord, QuotesWhatCmdWouldSplitOrInterpret) {
  EXPECT_EQ(BatchWord("C:\\WIN~1\\A_B-C.$#@{}'`~.SCR"), "C:\\WIN~1\\A_B-C.$#@{}'`~.SCR");
  EXPECT_EQ(BatchWord("C:\\Caf\xE9\\"), "C:\\Caf\xE9\\");
  for (const char* word : {"a b", "a&b", "a|b", "a<b", "a>b", "a^b", "a(b)", "a;b", "a,b", "a=b",
                           "a+b", "a!b", "a[b]"})
    EXPECT_EQ(BatchWord(word), std::string("\"") + word + "\"") << word;
  EXPECT_EQ(BatchWord("100%"), "\"100%%\"");
  EXPECT_EQ(BatchWord(""), "\"\"");
}

TEST(UninstallFailedMessage, NamesTheSaverAndTheReason) {
  const std::string message = UninstallFailedMessage(
      "D:\\My Savers\\Sea.scr", "D:\\My Savers\\unins.bat", "could not be written.");
  EXPECT_EQ(message,
            "Sea was not uninstalled: the removal script \"D:\\My Savers\\unins.bat\" could not "
            "be written. Nothing was removed.");
  EXPECT_EQ(UninstallRefusedMessage("D:\\Sea.scr", "the program file is read-only."),
            "Sea was not uninstalled: the program file is read-only. Nothing was removed.");
}

}  // namespace
}  // namespace lumavant
