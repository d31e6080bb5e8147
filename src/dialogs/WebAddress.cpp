#include "dialogs/WebAddress.h"

#include <array>

#include "package/AsciiText.h"

namespace lumavant {

namespace {

constexpr std::array<std::string_view, 3> kOpenableSchemes = {"http", "https", "mailto"};
constexpr std::string_view kWebHostPrefix = "www.";

// The cast keeps bytes from 0x80 up from turning negative where char is signed and passing as
// blanks.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// A percent sign is left alone, so an escape already in the address, such as "%20", is not encoded
// twice.
bool NeedsEncoding(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' || byte == 0x7F || c == '"';
}

bool HasOpenableScheme(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos)
    return false;
  // The whole text before the first colon must match: "C:\a.exe" yields "c" and is refused.
  const std::string scheme = AsciiLower(std::string(address.substr(0, colon)));
  for (std::string_view allowed : kOpenableSchemes)
    if (scheme == allowed)
      return true;
  return false;
}

}  // namespace

std::optional<std::string> OpenableWebAddress(std::string_view address) {
  while (!address.empty() && IsBlank(address.front()))
    address.remove_prefix(1);
  while (!address.empty() && IsBlank(address.back()))
    address.remove_suffix(1);
  // The shell opens "www.maker.example" as a web address; given to it with its scheme, it opens
  // only as one.
  const bool webHost =
      address.size() > kWebHostPrefix.size() &&
      AsciiLower(std::string(address.substr(0, kWebHostPrefix.size()))) == kWebHostPrefix;
  if (!webHost && !HasOpenableScheme(address))
    return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result = webHost ? "http://" : "";
  for (char c : address) {
    if (NeedsEncoding(c)) {
      const auto byte = static_cast<unsigned char>(c);
      // High half first: a space, 0x20, becomes "%20".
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
