#pragma once
// How a message quotes a value from outside (a settings file, the command line): in single
// quotes and cut short, so that a value of any length gives a message box of a few lines. The
// system's message box code fails on texts of some tens of kilobytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace lumavant {

// The most characters of a value a message quotes, the ellipsis of a cut value included.
constexpr std::size_t kExcerptLength = 60;

// The value in single quotes; one longer than kExcerptLength is cut to its first characters and
// ends with "..." inside the quotes.
std::string QuotedExcerpt(std::string_view value);

}  // namespace lumavant
