#pragma once
// The values of each setting that the player acts on, and what it does with any other value.
// The packer writes only values in range and its check names every value out of range with
// what the player will do instead; each "otherwise" text is the reader's or the show's rule.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/SettingsSchema.h"

namespace lumavant {

struct SettingRange {
  SettingId Id;
  std::int32_t Min;
  std::int32_t Max;
  bool ReadAsLow16;            // the value's low 16 bits are read as a signed 16-bit number
  std::string_view Words;      // for text keys: the words acted on, separated by '|'
  std::string_view Otherwise;  // what the player does with a value out of range
};

// The range of a setting, or nothing when every value of its form is acted on.
const SettingRange* RangeOf(SettingId id);

// Why the player will not take the text as written for a key of this setting, and what it does
// instead; nothing when the text is in range (or absent, which gives the default).
std::optional<std::string> ValueProblem(const Setting& setting, std::string_view text);

// The same for a show item's transition name: "None", "Random" or an effect's name.
std::optional<std::string> TransitionProblem(std::string_view text);

}  // namespace lumavant
