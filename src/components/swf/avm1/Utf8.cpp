/*
 * Converts between the machine's byte strings and UTF-16 units, and counts, cuts and encodes UTF-8
 * characters. Decoding finds where a character ends by its continuation bytes, then checks that
 * length against the one its lead byte announces. Malformed input raises no error: a byte that
 * fits no sequence is taken as a character of its own. ToUnits and UnitLength share this decoding,
 * so their lengths agree.
 */
#include "components/swf/avm1/Utf8.h"

namespace lumavant::avm1 {

namespace {

// Continuation bytes have the form 10xxxxxx.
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

// The code point at offset and the byte after it; a byte that starts no valid sequence is itself.
std::uint32_t Decode(std::string_view text, std::size_t offset, std::size_t* next) {
  const std::size_t end = NextCharacter(text, offset);
  const std::uint32_t value = Utf8FirstCodePoint(text.substr(offset, end - offset));
  const auto lead = std::uint8_t(text[offset]);
  const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // A lead byte with too few or too many continuation bytes gives itself and moves on one byte, so
  // the loops over a text still reach its end.
  if (expected != end - offset) {
    *next = offset + 1;
    return lead;
  }
  *next = end;
  return value;
}

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (std::uint8_t(c) >= 0x80)
      return false;
  return true;
}

}  // namespace

std::u16string ToUnits(std::string_view text, bool utf8) {
  std::u16string units;
  // Enough for any text, as no character gives more units than it has bytes.
  units.reserve(text.size());
  if (!utf8 || IsAscii(text)) {
    for (char c : text)
      units.push_back(char16_t(std::uint8_t(c)));
    return units;
  }
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t code = Decode(text, i, &i);
    if (code >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600: the top ten bits, 0x3D, give D83D and the low ten, 0x200,
      // give DE00.
      units.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
      units.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      units.push_back(char16_t(code));
    }
  }
  return units;
}

std::string FromUnits(std::u16string_view units, bool utf8) {
  std::string text;
  text.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (!utf8) {
      // Only the low byte is kept, so units above 0xFF lose their upper half.
      text.push_back(char(unit & 0xFF));
    } else if (unit < 0x80) {
      // A zero unit has to be written here, because Utf8Encode gives an empty string for 0.
      text.push_back(char(unit));
    } else if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
               units[i + 1] < 0xE000) {
      text +=
          Utf8Encode(0x10000 + ((std::uint32_t(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      // The low surrogate went into the pair just written.
      ++i;
    } else {
      text += Utf8Encode(unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
    }
  }
  return text;
}

std::size_t UnitLength(std::string_view text, bool utf8) {
  if (!utf8 || IsAscii(text))
    return text.size();
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();)
    count += Decode(text, i, &i) >= 0x10000 ? 2 : 1;
  return count;
}

// Stray continuation bytes add nothing here, though UnitLength counts them.
std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (char c : text)
    if (!Continuation(c))
      ++count;
  return count;
}

// The counters are doubles, so a huge or infinite argument just stops at the text's end, and a
// negative or NaN one takes no steps.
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
  // The masks strip the length marker from the lead byte. E2 82 AC starts from 2 and gives 0x20AC
  // after two shifts by six.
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
  // Zero encodes to nothing, as do values from 0x110000 up, which match no branch below.
  if (codePoint == 0)
    return out;
  if (codePoint < 0x80) {
    out.push_back(char(codePoint));
  } else if (codePoint < 0x800) {
    // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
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
