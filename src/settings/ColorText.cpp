/*
 * Converts between colour texts and 32-bit values by scanning kColorNames from the front in both
 * directions. A text that matches no name is read as an integer, and the ConvertError for a bad
 * one passes through ColorFromText to the caller.
 */
#include "settings/ColorText.h"

#include "package/IniFile32.h"
#include "settings/ValueExcerpt.h"

namespace lumavant {

namespace {

bool SameAsciiTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds only A to Z ('A' 65 + 32 = 'a' 97), so the locale has no influence.
    char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
    if (x != y)
      return false;
  }
  return true;
}

}  // namespace

ConvertError::ConvertError(std::string_view text)
    : std::runtime_error(QuotedExcerpt(text) + " is not a valid integer value") {}

std::int32_t IntegerFromText(std::string_view text) {
  std::optional<std::int32_t> value = ParseIniInteger(text);
  if (!value)
    throw ConvertError(text);
  return *value;
}

std::uint32_t ColorFromText(std::string_view text) {
  for (const ColorName& entry : kColorNames) {
    if (SameAsciiTextIgnoringCase(entry.Name, text))
      return entry.Value;
  }
  // A negative integer keeps its bit pattern: -1 becomes 0xFFFFFFFF.
  return static_cast<std::uint32_t>(IntegerFromText(text));
}

std::string ColorToText(std::uint32_t color) {
  for (const ColorName& entry : kColorNames) {
    if (entry.Value == color)
      return std::string(entry.Name);
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "$";
  // Goes from the highest four bits down and keeps leading zeros: 0x00123456 gives "$00123456".
  for (int shift = 28; shift >= 0; shift -= 4)
    text += kDigits[(color >> shift) & 0xF];
  return text;
}

}  // namespace lumavant
