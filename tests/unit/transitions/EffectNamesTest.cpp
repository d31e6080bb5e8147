// The effect-name table, the show's transition names and the choice of an effect from a name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/transitions/EffectNames.h"

namespace lumavant {
namespace {

// Serves as the random source for names that must resolve without one. A call records a failure
// but still returns 0, so the remaining cases run.
int NoRandom(int) {
  ADD_FAILURE() << "no random number expected";
  return 0;
}

// Numbers 18 and 33 share a name, as do 25 and 34, so a name alone does not identify an effect.
// Number 128 is one past the table and gives an empty string.
TEST(EffectNames, TableHasBothCopiesOfTheDoubledNames) {
  EXPECT_EQ(EffectName(0), "Swap");
  EXPECT_EQ(EffectName(18), "Expand from bottom");
  EXPECT_EQ(EffectName(33), "Expand from bottom");
  EXPECT_EQ(EffectName(25), "Expand in from top");
  EXPECT_EQ(EffectName(34), "Expand in from top");
  EXPECT_EQ(EffectName(76), "Unven shred from bottom");
  EXPECT_EQ(EffectName(116), "Starburst clockwise from center");
  EXPECT_EQ(EffectName(127), "Random squares appear");
  EXPECT_EQ(EffectName(128), "");
  int named = 0;
  for (int i = 0; i < kEffectCount; ++i) {
    named += EffectName(i).empty() ? 0 : 1;
  }
  EXPECT_EQ(named, 128);
}

TEST(EffectNames, TransitionNamesAreNoneRandomThenTheSortedNames) {
  const std::vector<std::string>& names = TransitionNames();
  // 128 effect names without "Random squares appear" leave 127, and "None" and "Random" in front
  // make 129.
  ASSERT_EQ(names.size(), 129u);
  EXPECT_EQ(names[0], "None");
  EXPECT_EQ(names[1], "Random");
  EXPECT_EQ(names[2], "Appear and Contract to bottom left");
  EXPECT_EQ(names[128], "Unven shred from bottom");
  std::vector<std::string> lowered;
  for (std::size_t i = 2; i < names.size(); ++i) {
    std::string l = names[i];
    for (char& c : l) {
      // The cast matters because std::tolower is undefined for negative char values.
      c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    lowered.push_back(l);
    EXPECT_NE(names[i], "Random squares appear");
  }
  EXPECT_TRUE(std::is_sorted(lowered.begin(), lowered.end()));
  EXPECT_EQ(std::count(names.begin(), names.end(), "Expand from bottom"), 2);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Expand in from top"), 2);
  // "Bars from top" sorts before "Bars from top and bottom", and "(" (40) before letters.
  const auto at = [&](const char* n) {
    return std::find(names.begin(), names.end(), n) - names.begin();
  };
  EXPECT_LT(at("Bars from top"), at("Bars from top and bottom"));
  EXPECT_LT(at("Expand in to middle"), at("Expand in to middle (horiz)"));
  EXPECT_LT(at("Reveal from left"), at("Reveal from middle (horiz)"));
}

// "Expand from bottom" stands at 18 and 33 and must give 33. The previous number 77 is no expected
// result, so a name that fails to match shows up.
TEST(TransitionChoice, NamesGiveTheirLastMatchingNumber) {
  struct Case {
    const char* Name;
    int Expected;
  } cases[] = {
      {"fade", 118},
      {"FADE", 118},
      {"Expand from bottom", 33},
      {"Expand in from top", 34},
      {"expand IN from top", 34},
      {"Random squares appear", 127},
      {"Swap", 0},
      {"None", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseEffect(c.Name, 77, NoRandom), c.Expected) << c.Name;
  }
}

// "None" and "Random" count only in this exact spelling, while effect names match in any case.
// Trailing spaces are not trimmed, so "Fade " is unknown too.
TEST(TransitionChoice, UnknownNamesKeepThePreviousNumber) {
  for (const char* name : {"none", "NONE", "random", "", "Fade ", "Tile"}) {
    EXPECT_EQ(ChooseEffect(name, 42, NoRandom), 42) << '"' << name << '"';
  }
}

// The picked value indexes the names after the two fixed entries: 0 means names[2] and 126 means
// names[128]. Hence fade - 2 below.
TEST(TransitionChoice, RandomPicksOneOfTheListedNames) {
  std::vector<int> asked;
  auto pick = [&](int value) {
    return [&asked, value](int n) {
      asked.push_back(n);
      return value;
    };
  };
  EXPECT_EQ(ChooseEffect("Random", 5, pick(0)), 48);    // "Appear and Contract to bottom left"
  EXPECT_EQ(ChooseEffect("Random", 5, pick(126)), 76);  // "Unven shred from bottom"
  const auto& names = TransitionNames();
  const int fade = int(std::find(names.begin(), names.end(), "Fade") - names.begin());
  EXPECT_EQ(ChooseEffect("Random", 5, pick(fade - 2)), 118);
  // One request per choice, with 127 as the count to pick from.
  EXPECT_EQ(asked, (std::vector<int>{127, 127, 127}));
}

}  // namespace
}  // namespace lumavant
