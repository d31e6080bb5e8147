#pragma once
// Value rules of the options dialog's controls that do not depend on the window system.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumavant {

// A number pulled into the spin boxes' range.
int ClampToSpinRange(long long value);

// The integer a spin box's text spells, blanks around it allowed; nothing for other text.
std::optional<std::int32_t> SpinBoxNumber(std::string_view text);

// The number a spin box holds for the text in it: the integer the text spells (blanks around
// it allowed), pulled into the range; the range's lower end when the text is not a number.
int SpinBoxValue(std::string_view text);

// A text file's contents as a multi-line text box shows them: the text up to its first zero
// byte, with every line break (CR, LF or CR LF) made CR LF.
std::string TextForMultiLineBox(std::string_view fileContents);

}  // namespace lumavant
