// Reading rules of the INI store: line breaks, trimming, sections, keys, integers, key lists.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "package/IniFile32.h"

namespace lumavant {
namespace {

using lumavant::testing::TempFolder;

// File is the raw content of the INI file and a std::string because some cases contain zero bytes.
// Name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
struct ReadCase {
  const char* Name;
  std::string File;
  std::string Section;
  std::string Key;
  std::string Expected;  // "<default>" when the default must come back
};

// Stands for "not found". It must not occur as a value in a case's file, or a successful read
// would look like a fallback.
constexpr const char* kDefault = "<default>";

class IniReadString : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadString, ReturnsValueOrDefault) {
  const ReadCase& c = GetParam();
  // Declared before the store, so it is destroyed after it.
  TempFolder folder;
  TIniFile32 ini(folder.Write("s.ini", c.File));
  EXPECT_EQ(ini.ReadString(c.Section, c.Key, kDefault), c.Expected)
      << "file: " << ::testing::PrintToString(c.File);
}

// A header counts only if its line begins with "[" and ends with "]", blanks included. "[Other] "
// therefore cannot be found by name, yet it still ends the section before it, whereas "[Other] ;x"
// does neither and the keys below it stay in [Main]. Section names ignore case and keys do not.
// Characters up to 32 are trimmed around key and value, so 0x1F goes and 0x7F stays. The first
// line with the key decides even when its value is empty. The length 19 in the zero byte cases
// takes in the text behind the zero, which must then be ignored.
const ReadCase kReadCases[] = {
    {"SectionIgnoresCase", "[main]\r\nCaption=Sea\r\n", "Main", "Caption", "Sea"},
    {"SectionIgnoresCaseOfWesternLetters", "[\xC9t\xC9]\r\nA=1\r\n", "\xE9t\xE9", "A", "1"},
    {"HeaderWithTrailingBlankNotFound", "[Main] \r\nCaption=Sea\r\n", "Main", "Caption", kDefault},
    {"HeaderWithLeadingBlankNotFound", " [Main]\r\nCaption=Sea\r\n", "Main", "Caption", kDefault},
    {"HeaderWithTrailingBlankEndsSection", "[Main]\r\n[Other] \r\nCaption=Sea\r\n", "Main",
     "Caption", kDefault},
    {"HeaderWithCommentIsNoHeader", "[Main]\r\n[Other] ;x\r\nCaption=Sea\r\n", "Main", "Caption",
     "Sea"},
    {"HeaderWithCommentNotFound", "[Other] ;x\r\nCaption=Sea\r\n", "Other", "Caption", kDefault},
    {"FirstOfTwoEqualHeadersCounts", "[Main]\r\nA=1\r\n[main]\r\nB=2\r\n", "Main", "B", kDefault},
    {"KeyRespectsCase", "[Main]\r\ncaption=Sea\r\n", "Main", "Caption", kDefault},
    {"KeyAskedIsNotTrimmed", "[Main]\r\nCaption=Sea\r\n", "Main", " Caption", kDefault},
    {"BlanksAroundKeyAndValue", "[Main]\r\n Caption = Sea \r\n", "Main", "Caption", "Sea"},
    {"ControlCharactersTrimmed", "[Main]\r\n\x01\tCaption\x1F=\x02Sea\x0B\r\n", "Main", "Caption",
     "Sea"},
    {"CharacterAbove32NotTrimmed", "[Main]\r\nCaption=Sea\x7F\r\n", "Main", "Caption", "Sea\x7F"},
    {"InnerBlanksKept", "[Main]\r\nCaption=Deep  Sea\r\n", "Main", "Caption", "Deep  Sea"},
    {"ValueKeepsLaterEquals", "[Main]\r\nUrl=a=b\r\n", "Main", "Url", "a=b"},
    {"EmptyValueIsDefault", "[Main]\r\nCaption=\r\n", "Main", "Caption", kDefault},
    {"BlankValueIsDefault", "[Main]\r\nCaption=  \t\r\n", "Main", "Caption", kDefault},
    {"FirstLineWins", "[Main]\r\nCaption=A\r\nCaption=B\r\n", "Main", "Caption", "A"},
    {"EmptyFirstLineHidesLater", "[Main]\r\nCaption=\r\nCaption=B\r\n", "Main", "Caption",
     kDefault},
    {"KeysBeforeFirstSectionNeverRead", "Caption=Sea\r\n[Main]\r\n", "Main", "Caption", kDefault},
    {"NoCommentSyntax", "[Main]\r\n;Caption=Sea\r\n", "Main", "Caption", kDefault},
    {"CommentLineIsItsOwnKey", "[Main]\r\n;Caption=Sea\r\n", "Main", ";Caption", "Sea"},
    {"EmptyKeyIsDefault", "[Main]\r\n=Sea\r\n", "Main", "", kDefault},
    {"KeyInOtherSectionNotSeen", "[Main]\r\n[Other]\r\nCaption=Sea\r\n", "Main", "Caption",
     kDefault},
    {"MissingSection", "[Main]\r\nCaption=Sea\r\n", "Other", "Caption", kDefault},
    {"LoneLineFeeds", "[Main]\nA=1\nB=2", "Main", "B", "2"},
    {"LoneCarriageReturns", "[Main]\rA=1\rB=2\r", "Main", "B", "2"},
    {"LineFeedThenCarriageReturn", "[Main]\n\rB=2", "Main", "B", "2"},
    {"ZeroByteEndsText", std::string("[Main]\r\nA=1\0\r\nB=2\r\n", 19), "Main", "B", kDefault},
    {"TextBeforeZeroByteKept", std::string("[Main]\r\nA=1\0\r\nB=2\r\n", 19), "Main", "A", "1"},
    {"EmptyFile", "", "Main", "A", kDefault},
};

INSTANTIATE_TEST_SUITE_P(Rules, IniReadString, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Reads one after the other in every order: each finds the first line of its key in the first
// section of its name, whichever line the read before it found.
TEST(IniFile32, ReadsInAnyOrderFindTheFirstLineOfEachKey) {
  TempFolder folder;
  // [a] equals [A] without regard to case and comes second, so its K4 is out of reach and reading
  // A/K4 gives the default.
  TIniFile32 ini(folder.Write("s.ini",
                              "[A]\r\nK2=first\r\nK1=one\r\nK2=second\r\nK3=three\r\n"
                              "[B]\r\nK1=b1\r\nK2=b2\r\n[a]\r\nK4=hidden\r\n[C]\r\nK4=c4\r\n"));
  // All reads go through one store, so anything it remembers from one carries into the next. After
  // K1 is found, asking for K2 must go back to "first"; a search that merely went on from there
  // would meet "second". The misses in between check that a failed read does not disturb the
  // following one.
  const struct {
    const char* Section;
    const char* Key;
    const char* Expected;
  } reads[] = {
      {"A", "K1", "one"}, {"A", "K2", "first"}, {"A", "K3", "three"}, {"B", "K1", "b1"},
      {"B", "K2", "b2"},  {"A", "K4", "-"},     {"C", "K4", "c4"},    {"A", "K2", "first"},
      {"B", "K3", "-"},   {"a", "K1", "one"},   {"B", "K2", "b2"},    {"A", "K1", "one"},
      {"C", "K1", "-"},   {"A", "K3", "three"}, {"A", "K2", "first"}, {"B", "K1", "b1"},
  };
  for (const auto& read : reads) {
    EXPECT_EQ(ini.ReadString(read.Section, read.Key, "-"), read.Expected)
        << read.Section << "/" << read.Key;
  }
}

// A long list read key after key, forwards and backwards, with a key standing twice.
TEST(IniFile32, LongListsReadInEitherDirection) {
  std::string text = "[Media]\r\n";
  for (int k = 1; k <= 3000; ++k)
    text += "File_" + std::to_string(k) + "=f" + std::to_string(k) + "\r\n";
  // The second File_7 stands behind File_3000, where a search from the end would meet it first.
  // [Caption] repeats File_1 to show that keys are kept apart by section.
  text += "File_7=again\r\n[Caption]\r\nFile_1=caption\r\n";
  TempFolder folder;
  TIniFile32 ini(folder.Write("s.ini", text));
  for (int k = 1; k <= 3000; ++k)
    ASSERT_EQ(ini.ReadString("Media", "File_" + std::to_string(k), "-"), "f" + std::to_string(k));
  // Begins with the absent File_3001, so the backward run starts after a miss. At 7 the answer
  // must still be f7, not "again".
  for (int k = 3001; k >= 1; --k) {
    ASSERT_EQ(ini.ReadString("media", "File_" + std::to_string(k), "-"),
              k > 3000 ? "-" : "f" + std::to_string(k));
  }
  EXPECT_EQ(ini.ReadString("Caption", "File_1", "-"), "caption");
  // File_2 exists in [Media] only; the search must not leave [Caption] to find it.
  EXPECT_EQ(ini.ReadString("Caption", "File_2", "-"), "-");
}

// A missing file is no error: the store is created with no lines, and each read returns the
// default it was given.
TEST(IniFile32, MissingFileReadsEveryDefault) {
  TempFolder folder;
  TIniFile32 ini(folder / "missing.ini");
  EXPECT_TRUE(ini.Lines().empty());
  EXPECT_EQ(ini.ReadString("Main", "Caption", "x"), "x");
  EXPECT_EQ(ini.ReadInteger("Main", "MediaFile", -7), -7);
  EXPECT_TRUE(ini.ReadBool("Main", "Flag", true));
}

// Here the path exists but cannot be read as a file, which has to end the same way as a missing
// one.
TEST(IniFile32, FolderInPlaceOfFileReadsAsEmpty) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "s.ini");
  TIniFile32 ini(folder / "s.ini");
  EXPECT_TRUE(ini.Lines().empty());
}

TEST(IniFile32, SplitsLinesAtEveryBreakKind) {
  using Lines = std::vector<std::string>;
  // A break ends a line and does not begin another, so "a\r\n" gives one line and "\r\n" one empty
  // line, while empty text gives none. With "a\n\rb" the two characters are separate breaks and
  // leave an empty line between them.
  EXPECT_EQ(TIniFile32::SplitLines(""), Lines{});
  EXPECT_EQ(TIniFile32::SplitLines("a"), Lines{"a"});
  EXPECT_EQ(TIniFile32::SplitLines("a\r\n"), Lines{"a"});
  EXPECT_EQ(TIniFile32::SplitLines("\r\n"), Lines{""});
  // The extra parentheses keep the macro from taking the commas inside the braces as argument
  // separators.
  EXPECT_EQ(TIniFile32::SplitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(TIniFile32::SplitLines("a\n\rb"), (Lines{"a", "", "b"}));
  EXPECT_EQ(TIniFile32::SplitLines("a\r\r\nb\n\n"), (Lines{"a", "", "b", ""}));
  EXPECT_EQ(TIniFile32::SplitLines(std::string("a\0b\r\nc", 6)), Lines{"a"});
  EXPECT_EQ(TIniFile32::SplitLines(std::string("\0a", 2)), Lines{});
}

// std::nullopt marks text that must be refused, which keeps a refusal distinct from a valid 0 or
// -1.
struct IntegerCase {
  const char* Text;
  std::optional<std::int32_t> Expected;
};

class IniParseInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IniParseInteger, ConvertsOrRefuses) {
  EXPECT_EQ(ParseIniInteger(GetParam().Text), GetParam().Expected) << "text: " << GetParam().Text;
}

// The prefixes $, x and 0x, in either case, mean hexadecimal, and a sign is allowed with decimal
// digits only. Hexadecimal digits fill the 32 bits as a pattern, so $FFFFFFFF is -1, whereas
// decimal 2147483648 is out of range. Size is judged by value and not by length: $0000000001F
// passes and $100000000 does not. Leading zeros do not mean octal, so 0009 is 9. Blanks are
// refused here because trimming happens before this step.
const IntegerCase kIntegerCases[] = {
    {"31", 31},
    {"0x1F", 31},
    {"0X1f", 31},
    {"$1F", 31},
    {"x1f", 31},
    {"X1F", 31},
    {"+5", 5},
    {"-5", -5},
    {"-0", 0},
    {"0009", 9},
    {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"$FFFFFFFF", -1},
    {"$80000000", INT_MIN},
    {"$0000000001F", 31},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999999", std::nullopt},
    {"$100000000", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"x", std::nullopt},
    {"-$1", std::nullopt},
    {"+0x1", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"", std::nullopt},
    {"31 s", std::nullopt},
    {" 31", std::nullopt},
    {"1.5", std::nullopt},
    {"$1G", std::nullopt},
    {"0b1", std::nullopt},
    {"true", std::nullopt},
    {"#FF", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Forms, IniParseInteger, ::testing::ValuesIn(kIntegerCases));

TEST(IniFile32, ReadIntegerTrimsThenConvertsElseDefault) {
  TempFolder folder;
  TIniFile32 ini(
      folder.Write("s.ini", "[Image]\r\nA=0x1F\r\nB=$1F\r\nC= 31 \r\nD=31 s\r\nE=\r\nF=-$1\r\n"));
  // 8 is the default and no value in the file, so an 8 can only mean that the text was missing,
  // empty or refused.
  EXPECT_EQ(ini.ReadInteger("Image", "A", 8), 31);
  EXPECT_EQ(ini.ReadInteger("Image", "B", 8), 31);
  EXPECT_EQ(ini.ReadInteger("Image", "C", 8), 31);
  EXPECT_EQ(ini.ReadInteger("Image", "D", 8), 8);
  EXPECT_EQ(ini.ReadInteger("Image", "E", 8), 8);
  EXPECT_EQ(ini.ReadInteger("Image", "F", 8), 8);
  EXPECT_EQ(ini.ReadInteger("Image", "Absent", 8), 8);
}

TEST(IniFile32, ReadBoolIsIntegerNotZero) {
  TempFolder folder;
  TIniFile32 ini(folder.Write("s.ini",
                              "[F]\r\nTwo=2\r\nZero=0\r\nHexZero=$0\r\nWord=true\r\n"
                              "Minus=-1\r\nHexOne=0x1\r\n"));
  EXPECT_TRUE(ini.ReadBool("F", "Two", false));
  EXPECT_FALSE(ini.ReadBool("F", "Zero", true));
  EXPECT_FALSE(ini.ReadBool("F", "HexZero", true));
  // "true" is no integer, so the default comes back. Asking with both defaults proves this, since
  // a fixed answer would fail one of the two.
  EXPECT_FALSE(ini.ReadBool("F", "Word", false));
  EXPECT_TRUE(ini.ReadBool("F", "Word", true));
  EXPECT_TRUE(ini.ReadBool("F", "Minus", false));
  EXPECT_TRUE(ini.ReadBool("F", "HexOne", false));
  EXPECT_TRUE(ini.ReadBool("F", "Absent", true));
  EXPECT_FALSE(ini.ReadBool("F", "Absent", false));
}

TEST(IniFile32, ReadSectionListsKeysInFileOrder) {
  TempFolder folder;
  // Lines without "=" and lines with an empty key are left out, as is A=0 before the first header.
  // B is listed although its value is empty and reading it would give a default. Keys are trimmed,
  // and a repeated key appears once per line.
  TIniFile32 ini(folder.Write("s.ini",
                              "A=0\r\n[M]\r\nA=1\r\n\r\n; note\r\nB=\r\n c d =x\r\n=y\r\n"
                              "A=2\r\n[N]\r\nC=3\r\n"));
  // The old entry shows that the list is replaced and not appended to. A missing section must
  // empty it as well.
  std::vector<std::string> keys{"stale"};
  ini.ReadSection("m", &keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "B", "c d", "A"}));
  ini.ReadSection("Missing", &keys);
  EXPECT_TRUE(keys.empty());
}

TEST(IniFile32, ReadSectionWithoutListFailsWithFixedText) {
  TempFolder folder;
  TIniFile32 ini(folder.Write("s.ini", "[M]\r\nA=1\r\n"));
  try {
    ini.ReadSection("M", nullptr);
    // Reached only if nothing was thrown. An exception of another type passes the handler and
    // fails the test too.
    FAIL() << "no error for a missing list";
  } catch (const IniAssertionError& e) {
    EXPECT_STREQ(e.what(), "Param Strings must be assigned");
  }
}

TEST(IniFile32, LinesAreASnapshotTakenAtCreate) {
  TempFolder folder;
  const std::string path = folder.Write("s.ini", "[M]\r\nA=1\r\n");
  TIniFile32 ini(path);
  // Changes a value and adds a key, so the reads below would notice the file being opened again,
  // whether after a hit or after a miss.
  folder.Write("s.ini", "[M]\r\nA=2\r\nB=3\r\n");
  EXPECT_EQ(ini.ReadString("M", "A", ""), "1");
  EXPECT_EQ(ini.ReadString("M", "B", "none"), "none");
}

}  // namespace
}  // namespace lumavant
