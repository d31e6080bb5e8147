/*
 * Checks how an outside value is quoted for a message: whole up to kExcerptLength characters,
 * otherwise cut so that the kept start and the three dots together fill exactly that limit. The
 * second test compares the messages of two throwing parsers with the same excerpt, so a message
 * built from the raw value fails there.
 */
#include "settings/ValueExcerpt.h"

#include <gtest/gtest.h>

#include "settings/ColorText.h"
#include "startup/CommandLine.h"

namespace lumavant {
namespace {

TEST(QuotedExcerpt, ShortValuesWholeLongOnesCutToTheLimitWithAnEllipsis) {
  const std::string sixty(kExcerptLength, 'a');
  struct Case {
    std::string value;
    std::string quoted;
  };
  const Case cases[] = {
      {"", "''"},
      {"sea green", "'sea green'"},
      {sixty, "'" + sixty + "'"},
      {sixty + "b", "'" + std::string(kExcerptLength - 3, 'a') + "...'"},
      {std::string(100 * 1024, 'x'), "'" + std::string(kExcerptLength - 3, 'x') + "...'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QuotedExcerpt(c.value), c.quoted) << c.value.size() << " characters";
}

// A 100 KB value once reached the message box whole, which the system's box code cannot show.
TEST(QuotedExcerpt, MessagesOfOutsideValuesStayShort) {
  const std::string huge(100 * 1024, '7');
  const std::string bad = huge + "x";
  // Both start empty, so a parser that throws nothing fails the comparison below instead of
  // passing unnoticed.
  std::string colorMessage, handleMessage;
  try {
    ColorFromText(bad);
  } catch (const ConvertError& error) {
    colorMessage = error.what();
  }
  try {
    ParseWindowHandle(bad);
  } catch (const CommandLineError& error) {
    handleMessage = error.what();
  }
  EXPECT_EQ(colorMessage, QuotedExcerpt(bad) + " is not a valid integer value");
  EXPECT_EQ(handleMessage, QuotedExcerpt(bad) + " is not a valid window handle.");
}

}  // namespace
}  // namespace lumavant
