#include "components/swf/avm1/Utf8.h"

namespace lumavant::avm1 {

namespace {

bool Continuation(char c) {
  return (std::uint8_t(c) & 0xC0) == 0x80;
}

// Byte offset of the character after the one at offset.
std::size_t NextCharacter(std::string_view text, std::size_t offset) {
  ++offset;
  while (offset < text.size() && Continuation(text[offset]))
    ++offset;
  return offset;
}

}  // namespace

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (char c : text)
    if (!Continuation(c))
      ++count;
  return count;
}

std::string Utf8Substring(std::string_view text, double from, double count) {
  std::size_t begin = 0;
  for (double i = 0; i < from && begin < text.size(); ++i)
    begin = NextCharacter(text, begin);
  std::size_t end = begin;
  for (double i = 0; i < count && end < text.size(); ++i)
    end = NextCharacter(text, end);
  return std::string(text.substr(begin, end - begin));
}

std::uint32_t Utf8FirstCodePoint(std::string_view text) {
  if (text.empty())
    return 0;
  const auto lead = std::uint8_t(text[0]);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  std::uint32_t value = extra == 3   ? lead & 0x07
                        : extra == 2 ? lead & 0x0F
                        : extra      ? lead & 0x1F
                                     : lead;
  for (int i = 1; i <= extra; ++i) {
    if (std::size_t(i) >= text.size() || !Continuation(text[i]))
      return lead;  // not UTF-8: the byte itself
    value = value << 6 | (std::uint8_t(text[i]) & 0x3F);
  }
  return value;
}

std::string Utf8Encode(std::uint32_t codePoint) {
  std::string out;
  if (codePoint == 0)
    return out;
  if (codePoint < 0x80) {
    out.push_back(char(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(char(0xC0 | codePoint >> 6));
    out.push_back(char(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(char(0xE0 | codePoint >> 12));
    out.push_back(char(0x80 | (codePoint >> 6 & 0x3F)));
    out.push_back(char(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x110000) {
    out.push_back(char(0xF0 | codePoint >> 18));
    out.push_back(char(0x80 | (codePoint >> 12 & 0x3F)));
    out.push_back(char(0x80 | (codePoint >> 6 & 0x3F)));
    out.push_back(char(0x80 | (codePoint & 0x3F)));
  }
  return out;
}

}  // namespace lumavant::avm1
