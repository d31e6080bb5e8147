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

// A text as the string methods index it: UTF-16 code units from UTF-8 (SWF 6 and later; a
// byte that is no UTF-8 stands for itself), or one unit a byte (earlier movies).
std::u16string ToUnits(std::string_view text, bool utf8);
// Back to the machine's form; a surrogate without its pair becomes U+FFFD.
std::string FromUnits(std::u16string_view units, bool utf8);
// The length in units without building them.
std::size_t UnitLength(std::string_view text, bool utf8);

}  // namespace lumavant::avm1
