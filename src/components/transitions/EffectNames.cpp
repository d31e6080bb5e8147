/*
 * Turns the transition name of a show item into an effect number. ChooseEffect settles "None"
 * itself, swaps "Random" for a name drawn from TransitionNames, and passes what it then has to
 * FindEffect, which searches the effect table ignoring ASCII case. The sorted list is built on
 * first use and shared from then on.
 */
#include "components/transitions/EffectNames.h"

#include <algorithm>

namespace lumavant {
namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
  return lower;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

std::vector<std::string> MakeTransitionNames() {
  std::vector<std::string> sorted;
  // Stops one short of the table: effect 127 is neither listed nor drawn at random, though
  // FindEffect still finds it by name.
  for (int number = 0; number < kEffectCount - 1; ++number) {
    sorted.emplace_back(EffectName(number));
  }
  // Compared as unsigned bytes, so that character codes above 127 sort after ASCII.
  std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    const std::string la = LowerCase(a);
    const std::string lb = LowerCase(b);
    return std::lexicographical_compare(
        la.begin(), la.end(), lb.begin(), lb.end(), [](char x, char y) {
          return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
  });
  std::vector<std::string> names{"None", "Random"};
  names.insert(names.end(), sorted.begin(), sorted.end());
  return names;
}

}  // namespace

const std::vector<std::string>& TransitionNames() {
  static const std::vector<std::string> names = MakeTransitionNames();
  return names;
}

int FindEffect(const std::string& name) {
  int found = -1;
  for (int number = 0; number < kEffectCount; ++number) {
    if (EqualIgnoringCase(name, EffectName(number))) {
      // The search goes on after a match: "Expand from bottom" stands at 18 and at 33, and 33 must
      // win.
      found = number;
    }
  }
  return found;
}

int ChooseEffect(const std::string& transition, int previous,
                 const std::function<int(int)>& random) {
  if (transition == "None") {
    return 0;
  }
  std::string name = transition;
  if (transition == "Random") {
    const auto& names = TransitionNames();
    // Keeps the index inside the 129 names whatever random returns: 0 picks names[2] and 126 picks
    // names[128], the last.
    const int pick = std::clamp(random(127), 0, 126);
    name = names[std::size_t(pick) + 2];
  }
  const int found = FindEffect(name);
  return found >= 0 ? found : previous;
}

}  // namespace lumavant
