#pragma once

// Characters of the UTF-8 texts of SWF 6 and later, for the multibyte string actions.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumavant::avm1 {

std::size_t Utf8Length(std::string_view text);
// The characters [from, from + count) of text; both are clamped to the text.
std::string Utf8Substring(std::string_view text, double from, double count);
std::uint32_t Utf8FirstCodePoint(std::string_view text);
std::string Utf8Encode(std::uint32_t codePoint);

}  // namespace lumavant::avm1
