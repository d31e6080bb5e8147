// Colour texts both ways: names in any letter case, integer texts, the conversion error, and
// the text a colour is saved as.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "settings/ColorText.h"

namespace lumavant {
namespace {

// Expected holds red in the lowest byte and blue in the third, so clRed is 0x000000FF and $FF8000
// is a colour with full blue.
struct ReadColorCase {
  const char* Text;
  std::uint32_t Expected;
};

class ColorFromTextCase : public ::testing::TestWithParam<ReadColorCase> {};

TEST_P(ColorFromTextCase, Reads) {
  EXPECT_EQ(ColorFromText(GetParam().Text), GetParam().Expected) << "text: " << GetParam().Text;
}

const ReadColorCase kReadColorCases[] = {
    // Names of every kind, in any letter case.
    {"clRed", 0x000000FF},
    {"clred", 0x000000FF},
    {"CLRED", 0x000000FF},
    {"clBlack", 0x00000000},
    {"clSkyBlue", 0x00F0CAA6},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clMedGray", 0x00A4A0A0},
    {"clScrollBar", 0x80000000},
    {"clbtnface", 0x8000000F},
    {"clGradientInactiveCaption", 0x8000001C},
    {"cl3DDkShadow", 0x80000015},
    {"CL3DLIGHT", 0x80000016},
    {"clWindowText", 0x80000008},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    // Integers in every integer form.
    {"255", 0x000000FF},
    {"$8000", 0x00008000},
    {"$00FF8000", 0x00FF8000},
    {"$FF8000", 0x00FF8000},
    {"0xff", 0x000000FF},
    {"0X10", 0x00000010},
    {"x10", 0x00000010},
    {"X10", 0x00000010},
    {"-1", 0xFFFFFFFF},
    {"+16", 0x00000010},
    {"$80000005", 0x80000005},
};

INSTANTIATE_TEST_SUITE_P(Texts, ColorFromTextCase, ::testing::ValuesIn(kReadColorCases));

// Walks the whole table, so a newly added entry is tested without a case of its own. The
// mixed-case spelling is checked on the way back, where ColorToText must return the name exactly
// as the table spells it.
TEST(ColorText, EveryNameReadsInAnyCaseAndWritesBackByItsName) {
  std::set<std::uint32_t> values;
  for (const ColorName& entry : kColorNames) {
    std::string lower(entry.Name), upper(entry.Name);
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // may hold.
    for (char& c : lower)
      c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper)
      c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ColorFromText(lower), entry.Value) << lower;
    EXPECT_EQ(ColorFromText(upper), entry.Value) << upper;
    // No value has two names, so the first name with a value is its own.
    EXPECT_EQ(ColorToText(entry.Value), entry.Name);
    values.insert(entry.Value);
  }
  // The set drops duplicates, so the sizes match only when all values differ.
  EXPECT_EQ(values.size(), kColorNames.size()) << "a value with two names";
}

// Pins entries by position, so inserting, removing or reordering names before one of these places
// fails here.
TEST(ColorText, TableStartsAndEndsAsSaved) {
  EXPECT_EQ(kColorNames.front().Name, "clBlack");
  EXPECT_EQ(kColorNames[9].Name, "clRed");
  EXPECT_EQ(kColorNames[20].Name, "clActiveBorder");
  EXPECT_EQ(kColorNames[42].Name, "clNone");
  EXPECT_EQ(kColorNames.back().Name, "clWindowText");
}

struct WriteColorCase {
  std::uint32_t Color;
  const char* Expected;
};

class ColorToTextCase : public ::testing::TestWithParam<WriteColorCase> {};

TEST_P(ColorToTextCase, Writes) {
  EXPECT_EQ(ColorToText(GetParam().Color), GetParam().Expected);
}

// A name is written only for an exact table value: 0x80000005 is clWindow, while 0x80000019 has no
// name and becomes a dollar sign with eight digits.
const WriteColorCase kWriteColorCases[] = {
    {0x000000FF, "clRed"},     {0x00008000, "clGreen"},   {0x00FF8000, "$00FF8000"},
    {0x00000001, "$00000001"}, {0x00ABCDEF, "$00ABCDEF"}, {0xFFFFFFFF, "$FFFFFFFF"},
    {0x80000005, "clWindow"},  {0x80000019, "$80000019"}, {0x1FFFFFFF, "clNone"},
    {0x20000000, "clDefault"}, {0x00FFFFFF, "clWhite"},   {0x00000000, "clBlack"},
};

INSTANTIATE_TEST_SUITE_P(Colors, ColorToTextCase, ::testing::ValuesIn(kWriteColorCases));

// The original spelling is lost on the way through the number: "255" comes back as clRed, and
// "$FF8000" gains its two leading zeros.
TEST(ColorText, TextsComeBackAsTheDialogSavesThem) {
  EXPECT_EQ(ColorToText(ColorFromText("255")), "clRed");
  EXPECT_EQ(ColorToText(ColorFromText("clred")), "clRed");
  EXPECT_EQ(ColorToText(ColorFromText("$00FF8000")), "$00FF8000");
  EXPECT_EQ(ColorToText(ColorFromText("$FF8000")), "$00FF8000");
}

class BadColorText : public ::testing::TestWithParam<const char*> {};

// The message must quote the text untouched, blanks included, and an empty text gives a pair of
// quotes with nothing between.
TEST_P(BadColorText, RaisesConversionErrorNamingTheText) {
  const std::string text = GetParam();
  try {
    ColorFromText(text);
    FAIL() << "no error for " << text;
  } catch (const ConvertError& e) {
    EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
  }
}

// The near misses mark the borders of the accepted forms. "$100000000" is one past the largest
// 32-bit value, "$" and "0x" have no digits, "-$1" puts a sign before a hexadecimal number, and
// "clRed " shows that blanks are not trimmed here.
INSTANTIATE_TEST_SUITE_P(Texts, BadColorText,
                         ::testing::Values("Reddish", "", "clRed ", " clRed", "#FF0000", "red", "$",
                                           "$100000000", "0x", "1e3", "-$1", "clRed2"));

// The dollar sign means hexadecimal, so "$16" is 22. The result is signed, unlike a colour, where
// -1 reads as 0xFFFFFFFF.
TEST(ColorText, IntegerFromTextTakesEveryFormElseRaises) {
  EXPECT_EQ(IntegerFromText("9"), 9);
  EXPECT_EQ(IntegerFromText("$16"), 22);
  EXPECT_EQ(IntegerFromText("-3"), -3);
  try {
    IntegerFromText("nine");
    FAIL() << "no error for nine";
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "'nine' is not a valid integer value");
  }
}

}  // namespace
}  // namespace lumavant
