// Writing rules of the INI store: the exact bytes each write leaves in the file, and a settings
// file that survives a write that fails or is killed half-way.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <functional>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "package/FileSystem.h"
#include "package/IniFile32.h"

namespace lumavant {
namespace {

using lumavant::testing::ReadFile;
using lumavant::testing::TempFolder;

struct WriteCase {
  const char* Name;
  std::optional<std::string> Before;  // nullopt: no file at all
  std::function<void(TIniFile32&)> Write;
  std::string After;
};

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, LeavesExactBytes) {
  const WriteCase& c = GetParam();
  TempFolder folder;
  const std::string path = c.Before ? folder.Write("s.ini", *c.Before) : folder / "s.ini";
  TIniFile32 ini(path);
  c.Write(ini);
  EXPECT_EQ(ReadFile(path), c.After);
}

auto String(std::string section, std::string key, std::string value) {
  return [=](TIniFile32& ini) { ini.WriteString(section, key, value); };
}

const WriteCase kWriteCases[] = {
    {"NewSectionInMissingFile", std::nullopt, String("Main", "Caption", "Sea"),
     "\r\n[Main]\r\nCaption=Sea\r\n"},
    {"NewSectionInEmptyFile", "", String("Main", "Caption", "Sea"),
     "\r\n[Main]\r\nCaption=Sea\r\n"},
    {"NewSectionAfterLastOne", "[A]\r\nX=1\r\n", String("B", "Y", "2"),
     "[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n"},
    {"NewSectionWithEmptyKeyHasNoKeyLine", "[A]\r\n", String("B", "", "2"), "[A]\r\n\r\n[B]\r\n"},
    {"InsertBeforeNextSectionBehindBlankLine", "[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n",
     String("A", "Z", "3"), "[A]\r\nX=1\r\n\r\nZ=3\r\n[B]\r\nY=2\r\n"},
    {"InsertBehindCommentsClosingSection", "[A]\r\nX=1\r\n; end of A\r\n[B]\r\n",
     String("A", "Z", "3"), "[A]\r\nX=1\r\n; end of A\r\nZ=3\r\n[B]\r\n"},
    {"InsertBeforeHeaderWithTrailingBlank", "[A]\r\nX=1\r\n[B] \r\n", String("A", "Z", "3"),
     "[A]\r\nX=1\r\nZ=3\r\n[B] \r\n"},
    {"AppendToLastSectionWithoutFinalBreak", "[A]\r\nX=1", String("A", "Y", "2"),
     "[A]\r\nX=1\r\nY=2\r\n"},
    {"ReplaceWholeLine", "[A]\r\n X = 1 ;old\r\nY=2\r\n", String("A", "X", "5"),
     "[A]\r\nX=5\r\nY=2\r\n"},
    {"ReplaceFirstOfDuplicates", "[A]\r\nX=1\r\nX=2\r\n", String("A", "X", "3"),
     "[A]\r\nX=3\r\nX=2\r\n"},
    {"ReplaceInSectionFoundIgnoringCase", "[main]\r\nK=1\r\n", String("Main", "K", "2"),
     "[main]\r\nK=2\r\n"},
    {"KeyCaseDiffersInsertsSecondLine", "[A]\r\ncaption=Sea\r\n", String("A", "Caption", "Sky"),
     "[A]\r\ncaption=Sea\r\nCaption=Sky\r\n"},
    {"ValueWrittenUnchanged", "[A]\r\n", String("A", "Caption", "  Sea = x "),
     "[A]\r\nCaption=  Sea = x \r\n"},
    {"EmptyKeyChangesNothingButRewrites", "[A]\nX=1", String("A", "", "2"), "[A]\r\nX=1\r\n"},
    {"LoneLineFeedsBecomeCrLf", "[A]\nX=1\n[B]\nY=2\n", String("B", "Y", "3"),
     "[A]\r\nX=1\r\n[B]\r\nY=3\r\n"},
    {"LoneCarriageReturnsBecomeCrLf", "[A]\rX=1\r", String("A", "X", "2"), "[A]\r\nX=2\r\n"},
    {"TextAfterZeroByteLost", std::string("[A]\r\nX=1\0junk\r\n", 15), String("A", "Y", "2"),
     "[A]\r\nX=1\r\nY=2\r\n"},
    {"HeaderWithCommentGetsNewSection", "[A] ;c\r\nX=1\r\n", String("A", "X", "2"),
     "[A] ;c\r\nX=1\r\n\r\n[A]\r\nX=2\r\n"},
    {"KeysBeforeFirstSectionUntouched", "X=1\r\n[A]\r\n", String("A", "X", "2"),
     "X=1\r\n[A]\r\nX=2\r\n"},
    {"IntegersInDecimal", "[A]\r\n",
     [](TIniFile32& ini) {
       ini.WriteInteger("A", "P", 31);
       ini.WriteInteger("A", "N", -5);
       ini.WriteInteger("A", "Min", INT_MIN);
     },
     "[A]\r\nP=31\r\nN=-5\r\nMin=-2147483648\r\n"},
    {"BoolsAsOneAndZero", "[A]\r\n",
     [](TIniFile32& ini) {
       ini.WriteBool("A", "On", true);
       ini.WriteBool("A", "Off", false);
     },
     "[A]\r\nOn=1\r\nOff=0\r\n"},
    {"OtherLinesKeptByteForByte", "; head\r\n[A]\r\n  X = 1  \r\n\t\r\nnote\r\n[B]\r\n",
     String("B", "Y", "2"), "; head\r\n[A]\r\n  X = 1  \r\n\t\r\nnote\r\n[B]\r\nY=2\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Rules, IniWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(IniFile32Write, LeadingBlanksStoredButReadBackTrimmed) {
  TempFolder folder;
  TIniFile32 ini(folder / "s.ini");
  ini.WriteString("A", "Caption", "   Sea");
  EXPECT_EQ(ini.ReadString("A", "Caption", ""), "Sea");
  EXPECT_EQ(TIniFile32(folder / "s.ini").ReadString("A", "Caption", ""), "Sea");
}

// Reads right after writes that move the lines below them, add a section or change a key's
// first line: the store must find what the file now says, not where it was at load.
TEST(IniFile32Write, ReadsSeeEveryEarlierWrite) {
  TempFolder folder;
  TIniFile32 ini(folder.Write("s.ini", "[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n[a]\r\nZ=3\r\n"));
  ini.WriteString("A", "W", "new");
  ini.WriteString("B", "Y2", "second");
  ini.WriteString("\xC9t\xE9", "K", "v");
  ini.WriteString("a", "X", "9");
  EXPECT_EQ(ini.ReadString("a", "W", "-"), "new");
  EXPECT_EQ(ini.ReadString("A", "X", "-"), "9");
  EXPECT_EQ(ini.ReadString("A", "Z", "-"), "-") << "a second [a] header was read";
  EXPECT_EQ(ini.ReadString("B", "Y", "-"), "2");
  EXPECT_EQ(ini.ReadString("b", "Y2", "-"), "second");
  EXPECT_EQ(ini.ReadString("\xE9T\xC9", "K", "-"), "v");
  std::vector<std::string> keys;
  ini.ReadSection("A", &keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"X", "W"}));
  EXPECT_EQ(ReadFile(folder / "s.ini"),
            "[A]\r\nX=9\r\n\r\nW=new\r\n[B]\r\nY=2\r\nY2=second\r\n[a]\r\nZ=3\r\n\r\n"
            "[\xC9t\xE9]\r\nK=v\r\n");
}

TEST(IniFile32Write, LastWriterWinsWithItsOwnSnapshot) {
  TempFolder folder;
  const std::string path = folder.Write("s.ini", "[A]\r\nX=1\r\n");
  TIniFile32 first(path);
  TIniFile32 second(path);
  first.WriteString("A", "Y", "2");
  second.WriteString("A", "Z", "3");
  EXPECT_EQ(ReadFile(path), "[A]\r\nX=1\r\nZ=3\r\n");
}

// Lowers the largest file size this process may write, so that a write runs into the limit
// the way it would run into a full disk; restored at the end of the scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

std::vector<std::string> FolderEntries(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(IniFile32Write, FailedWriteLeavesOldFileWhole) {
  TempFolder folder;
  const std::string old = "[General]\r\nAllowMouseMove=0\r\nCaptionColor=clBlue\r\n";
  const std::string path = folder.Write("s.ini", old);
  TIniFile32 ini(path);
  {
    FileSizeLimit limit(1024);
    EXPECT_THROW(ini.WriteString("General", "Big", std::string(64 * 1024, 'x')), FileError);
  }
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"s.ini"}) << "a leftover file";
  // The change stays in memory, so a later write that succeeds carries it.
  ini.WriteString("General", "AllowMouseMove", "1");
  TIniFile32 reread(path);
  EXPECT_EQ(reread.ReadString("General", "Big", "").size(), 64u * 1024u);
  EXPECT_EQ(reread.ReadString("General", "AllowMouseMove", ""), "1");
}

// Runs a writer in a child process and kills it after the given time; returns the time the
// child ran when it was not killed in time.
std::chrono::microseconds RunWriterAndKill(const std::string& path, const std::string& big,
                                           std::chrono::microseconds killAfter) {
  auto started = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child < 0)
    throw std::runtime_error("fork failed");
  if (child == 0) {
    try {
      TIniFile32 ini(path);
      ini.WriteString("General", "Big", big);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  if (killAfter.count() >= 0) {
    std::this_thread::sleep_until(started + killAfter);
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               started);
}

// A writer killed at any moment of its run leaves either the whole old file or the whole new
// one. The kill moments spread over the time an unhindered writer takes.
TEST(IniFile32Write, KilledWriterLeavesOldOrNewFileNeverAPart) {
  TempFolder folder;
  const std::string old = "[General]\r\nCaptionColor=clBlue\r\n";
  const std::string path = folder.Write("s.ini", old);
  const std::string big(4 * 1024 * 1024, 'y');
  const std::string fresh = old + "Big=" + big + "\r\n";
  const auto whole = RunWriterAndKill(path, big, std::chrono::microseconds(-1));
  ASSERT_EQ(ReadFile(path), fresh);
  constexpr int kAttempts = 24;
  int sawOld = 0;
  int sawNew = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    folder.Write("s.ini", old);
    RunWriterAndKill(path, big, whole * attempt / kAttempts);
    const std::string now = ReadFile(path);
    ASSERT_TRUE(now == old || now == fresh)
        << "kill at " << attempt << "/" << kAttempts << ": a file of " << now.size() << " bytes";
    (now == old ? sawOld : sawNew)++;
    for (const std::string& name : FolderEntries(folder)) {
      if (name != "s.ini")
        std::filesystem::remove(folder / name);
    }
  }
  EXPECT_GT(sawOld, 0) << "no kill landed during a write (" << sawNew << " finished)";
}

}  // namespace
}  // namespace lumavant
