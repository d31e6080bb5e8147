/*
 * Converts between what the dialog's boxes hold and what the program uses: spin box text becomes a
 * number in range, file contents become CR LF lines.
 */
#include "dialogs/OptionValues.h"

#include <algorithm>

#include "dialogs/OptionLayout.h"
#include "package/IniFile32.h"

namespace lumavant {

int ClampToSpinRange(long long value) {
  return int(std::clamp<long long>(value, kSpinMinimum, kSpinMaximum));
}

std::optional<std::int32_t> SpinBoxNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return std::nullopt;
  const std::size_t last = text.find_last_not_of(" \t");
  return ParseIniInteger(text.substr(first, last - first + 1));
}

// "5000" gives 1000 and "0" gives 1; text that spells no number also gives 1.
int SpinBoxValue(std::string_view text) {
  const std::optional<std::int32_t> number = SpinBoxNumber(text);
  return number ? ClampToSpinRange(*number) : kSpinMinimum;
}

std::string TextForMultiLineBox(std::string_view fileContents) {
  // Without a zero byte, find returns npos and substr keeps everything.
  fileContents = fileContents.substr(0, fileContents.find('\0'));
  std::string text;
  text.reserve(fileContents.size() + fileContents.size() / 16);
  for (std::size_t i = 0; i < fileContents.size(); ++i) {
    const char c = fileContents[i];
    if (c == '\r' || c == '\n') {
      text += "\r\n";
      // Skips the LF of a CR LF pair, which would otherwise count as a second line break.
      if (c == '\r' && i + 1 < fileContents.size() && fileContents[i + 1] == '\n')
        ++i;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace lumavant
