#pragma once
// Letter case of the ASCII letters only: the program's texts are single-byte ANSI, and the
// rules that fold case (command-line words, file extensions, device names) fold just a to z.
// Hexadecimal digits are read the same way.

#include <string>

namespace lumavant {

inline std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z')
      c = char(c - 'a' + 'A');
  return text;
}

inline std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
  return text;
}

// The value of a hexadecimal digit, either letter case; -1 for any other character.
inline int AsciiHexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

}  // namespace lumavant
