/*
 * Checks how a program's command line becomes a startup command, in three independent stages. A
 * raw line is split into arguments, the argument list is turned into an uninstall flag or a run
 * mode, and text is converted to a window handle. The mode cases run from one table through a
 * parameterized test, while the other tests state their inputs inline. No state is shared between
 * tests.
 */
#include "startup/CommandLine.h"

#include <gtest/gtest.h>

namespace lumavant {
namespace {

struct ModeCase {
  std::vector<std::string> arguments;
  bool uninstall;
  // Compared only when uninstall is false, so the value in the "unins" rows has no effect.
  TRunMode mode;
};

class ModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeTest, FirstArgumentChoosesTheMode) {
  const ModeCase& c = GetParam();
  StartupCommand command = ParseStartupCommand(c.arguments);
  // An empty list has no element 0, so the failure label needs its own text.
  std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
  EXPECT_EQ(command.Uninstall, c.uninstall) << shown;
  if (!c.uninstall) {
    EXPECT_EQ(command.RunMode, c.mode) << shown;
  }
}

using M = TRunMode;
// Case is ignored for the mode letters but not for "unins": "UNINS" falls to rmShow, as unknown
// letters do. An empty first argument counts like none and gives rmOptions.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ModeTest,
    ::testing::Values(
        ModeCase{{}, false, M::rmOptions}, ModeCase{{"/s"}, false, M::rmShow},
        ModeCase{{"-S"}, false, M::rmShow}, ModeCase{{"s"}, false, M::rmShow},
        ModeCase{{"/S:1"}, false, M::rmShow}, ModeCase{{"x"}, false, M::rmShow},
        ModeCase{{"UNINS"}, false, M::rmShow}, ModeCase{{"unins"}, true, M::rmShow},
        ModeCase{{"unins", "/audio"}, true, M::rmShow}, ModeCase{{"/c:1234"}, false, M::rmOptions},
        ModeCase{{"-c"}, false, M::rmOptions}, ModeCase{{"c"}, false, M::rmOptions},
        ModeCase{{"/C"}, false, M::rmOptions}, ModeCase{{"/a"}, false, M::rmChangePassword},
        ModeCase{{"a"}, false, M::rmChangePassword},
        ModeCase{{"-A", "1234"}, false, M::rmChangePassword},
        ModeCase{{"/p", "1234"}, false, M::rmPreview}, ModeCase{{"p"}, false, M::rmPreview},
        ModeCase{{"/"}, false, M::rmShow}, ModeCase{{"-"}, false, M::rmShow},
        ModeCase{{"/x", "/c"}, false, M::rmShow}, ModeCase{{""}, false, M::rmOptions}));

TEST(StartupCommand, KeepsRawAndUpperCasedArguments) {
  StartupCommand command = ParseStartupCommand({"/p", "0xabc"});
  EXPECT_EQ(command.FirstArgument, "/P");
  EXPECT_EQ(command.SecondArgument, "0XABC");
  EXPECT_EQ(command.RawSecondArgument, "0xabc");
}

TEST(SplitCommandLine, SplitsOnBlanksAndGroupsQuotes) {
  EXPECT_EQ(SplitCommandLine("\"C:\\My Savers\\Sea.scr\" /p 1234"),
            (std::vector<std::string>{"C:\\My Savers\\Sea.scr", "/p", "1234"}));
  EXPECT_EQ(SplitCommandLine("C:\\SEA~1.SCR   /s"),
            (std::vector<std::string>{"C:\\SEA~1.SCR", "/s"}));
  EXPECT_EQ(SplitCommandLine("  "), std::vector<std::string>{});
  // An empty quoted pair still yields an argument, whereas blanks alone yield none.
  EXPECT_EQ(SplitCommandLine("a \"\" b"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(ParseWindowHandle, AcceptsIntegersAndRejectsEverythingElse) {
  EXPECT_EQ(ParseWindowHandle("1234"), 1234);
  EXPECT_EQ(ParseWindowHandle("$1F"), 31);
  EXPECT_EQ(ParseWindowHandle("0x1f"), 31);
  // Hex digits fill 32 bits and are then sign-extended: $FFFF0000 becomes -65536, also where
  // intptr_t has 64 bits.
  EXPECT_EQ(ParseWindowHandle("$FFFF0000"), std::intptr_t(std::int32_t(0xFFFF0000u)))
      << "a 32-bit pattern";
  // Decimal gets no such wrap: 4294967295 fits 32 unsigned bits yet is rejected.
  for (const char* bad : {"", "abc", "12ab", "0x", "$", "-", "99999999999999999999", "4294967296",
                          "4294967295", " 12"}) {
    try {
      ParseWindowHandle(bad);
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const CommandLineError& error) {
      EXPECT_EQ(std::string(error.what()),
                "'" + std::string(bad) + "' is not a valid window handle.");
    }
  }
}

}  // namespace
}  // namespace lumavant
