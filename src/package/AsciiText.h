#pragma once
// Letter case of the ASCII letters only: the program's texts are single-byte ANSI, and the
// rules that fold case (command-line words, file extensions, device names) fold just a to z.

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

}  // namespace lumavant
