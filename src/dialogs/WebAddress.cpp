#include "dialogs/WebAddress.h"

#include <array>

#include "package/AsciiText.h"

namespace lumavant {

namespace {

constexpr std::array<std::string_view, 3> kOpenableSchemes = {"http", "https", "mailto"};

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

bool NeedsEncoding(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' || byte == 0x7F || c == '"';
}

}  // namespace

std::optional<std::string> OpenableWebAddress(std::string_view address) {
  while (!address.empty() && IsBlank(address.front()))
    address.remove_prefix(1);
  while (!address.empty() && IsBlank(address.back()))
    address.remove_suffix(1);
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos)
    return std::nullopt;
  const std::string scheme = AsciiLower(std::string(address.substr(0, colon)));
  bool openable = false;
  for (std::string_view allowed : kOpenableSchemes)
    openable = openable || scheme == allowed;
  if (!openable)
    return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result;
  for (char c : address) {
    if (NeedsEncoding(c)) {
      const auto byte = static_cast<unsigned char>(c);
      result += '%';
      result += kHex[byte >> 4];
      result += kHex[byte & 0xF];
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace lumavant
