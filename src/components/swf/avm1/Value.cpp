/*
 * Converts primitive values between numbers, strings and booleans by the rules of the movie's SWF
 * version, and compares values and names. StringToNumber judges the text as a whole from version 5
 * on, while ParseInt and ParseFloat read as far as the text makes sense and ignore the rest.
 * PrimitiveToNumber and ToBoolean build on StringToNumber, so a change there reaches both. Text
 * that holds no number gives NaN, or 0 in StringToNumber up to version 4.
 */
#include "components/swf/avm1/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace lumavant::avm1 {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int DigitValue(char c) {
  if (IsDigit(c))
    return c - '0';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z')
    return c - 'A' + 10;
  // Above any radix in use, so a single comparison with the radix rejects characters that are no
  // digits.
  return 99;
}

// Length of the longest prefix of text that is a decimal number: [+-]digits[.digits][e[+-]digits].
std::size_t DecimalPrefix(std::string_view text) {
  // Digits on either side of the point will do: "5." and ".5" both count in full, while "." or a
  // lone sign gives 0.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i]))
    ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i]))
      ++i, ++digits;
  }
  if (digits == 0)
    return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent is looked at ahead with j and taken only when a digit follows, so "2e" has a
    // prefix of length 1 and "1e+5" one of length 4.
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-'))
      ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j]))
        ++j;
      i = j;
    }
  }
  return i;
}

// The copy gives strtod its terminating zero. strtod also knows forms such as "inf", so callers
// pass only text that DecimalPrefix has measured.
double ParseDecimal(std::string_view text) {
  return std::strtod(std::string(text).c_str(), nullptr);
}

// Stops at the first character that is no digit of the radix; *any tells a real 0 from no digits
// at all. Long inputs lose precision instead of overflowing, as the sum is a double.
double ParseDigits(std::string_view text, int radix, bool* any) {
  double result = 0;
  *any = false;
  for (char c : text) {
    const int digit = DigitValue(c);
    if (digit >= radix)
      break;
    result = result * radix + digit;
    *any = true;
  }
  return result;
}

}  // namespace

double StringToNumber(std::string_view text, int version) {
  const double invalid = version <= 4 ? 0.0 : kNaN;
  // Past this check the text holds a character other than white space, so the loop below can call
  // front() without testing for the end.
  if (Trim(text).empty())
    return invalid;
  // White space may lead a number, never follow it.
  while (IsSpace(text.front()))
    text.remove_prefix(1);
  if (version <= 4) {
    // SWF 4 reads the number the text starts with, and 0 when it starts with none.
    const std::size_t length = DecimalPrefix(text);
    // "12abc" gives 12 here; from version 5 the same text gives NaN.
    return length == 0 ? 0.0 : ParseDecimal(text.substr(0, length));
  }
  if (version >= 6) {
    // From SWF 6, "0x" starts a hexadecimal number, which may have its sign after the "0x";
    // and a 0 before octal digits alone starts an octal one.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
      // "0x-1F" gives -31. With the sign in front, "-0x1F" does not get here and ends as NaN,
      // since its decimal prefix is only "-0".
      std::string_view digits = text.substr(2);
      const bool negative = !digits.empty() && digits[0] == '-';
      if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
        digits.remove_prefix(1);
      bool any = false;
      const double value = ParseDigits(digits, 16, &any);
      // ParseDigits stops quietly at a bad character, so "0x1G" would pass as 1 without this loop.
      for (char c : digits) {
        if (DigitValue(c) >= 16)
          return invalid;
      }
      return any ? (negative ? -value : value) : invalid;
    }
    std::string_view octal = text;
    const bool negative = octal[0] == '-';
    if (octal[0] == '-' || octal[0] == '+')
      octal.remove_prefix(1);
    // "-017" gives -15, while "019" has a digit that is not octal and is read as decimal 19. The
    // size check also covers a text that was only a sign.
    if (octal.size() > 1 && octal[0] == '0' &&
        octal.find_first_not_of("01234567") == std::string_view::npos) {
      bool any = false;
      const double value = ParseDigits(octal, 8, &any);
      return negative ? -value : value;
    }
  }
  // The number must fill the rest of the text, so "12 " with its trailing space is invalid.
  const std::size_t length = DecimalPrefix(text);
  if (length == 0 || length != text.size())
    return invalid;
  return ParseDecimal(text);
}

std::string NumberToString(double number) {
  if (std::isnan(number))
    return "NaN";
  if (std::isinf(number))
    return number > 0 ? "Infinity" : "-Infinity";
  // Negative zero is caught here too; printed below it would read "-0".
  if (number == 0)
    return "0";
  char buffer[40];
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
  std::snprintf(buffer, sizeof buffer, "%.15g", number);
  std::string text(buffer);
  // The exponent is written without leading zeros: 1e-5, 1e+20.
  const std::size_t e = text.find('e');
  if (e != std::string::npos) {
    // Skips the "e" and the sign that printf puts after it. The loop leaves at least one digit:
    // "1e-05" becomes "1e-5".
    std::size_t digits = e + 2;
    while (digits + 1 < text.size() && text[digits] == '0')
      text.erase(digits, 1);
  }
  return text;
}

std::string NumberToStringRadix(double number, int radix) {
  if (radix == 10 || radix < 2 || radix > 36 || !std::isfinite(number))
    return NumberToString(number);
  // The fraction is dropped, so 10.75 in radix 2 gives "1010".
  double whole = std::trunc(number);
  const bool negative = whole < 0;
  whole = std::fabs(whole);
  // Above 2^53 a double no longer holds every whole number, and the decimal form is given instead.
  // The bound also keeps the cast below within range.
  if (whole > 9007199254740992.0)
    return NumberToString(number);
  auto integer = static_cast<std::uint64_t>(whole);
  std::string digits;
  // The lowest digit comes out first, so each goes in at the front: 255 in radix 16 gives "f",
  // then "ff". The body runs once even for 0, which gives "0".
  do {
    digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[integer % radix]);
    integer /= radix;
  } while (integer != 0);
  return negative ? "-" + digits : digits;
}

double PrimitiveToNumber(const Value& value, int version) {
  switch (value.Kind()) {
    case ValueKind::Undefined:
    case ValueKind::Null:
      return version <= 6 ? 0.0 : kNaN;
    case ValueKind::Boolean:
      return value.AsBoolean() ? 1.0 : 0.0;
    case ValueKind::Number:
      return value.AsNumber();
    case ValueKind::String:
      return StringToNumber(value.AsString(), version);
    case ValueKind::Object:
      break;
  }
  // Objects are not converted here; one that arrives counts as no number.
  return version <= 4 ? 0.0 : kNaN;
}

std::string PrimitiveToString(const Value& value, int version) {
  switch (value.Kind()) {
    case ValueKind::Undefined:
      // Unlike undefined, null has the same text in all versions.
      return version <= 6 ? "" : "undefined";
    case ValueKind::Null:
      return "null";
    case ValueKind::Boolean:
      if (version <= 4)
        return value.AsBoolean() ? "1" : "0";
      return value.AsBoolean() ? "true" : "false";
    case ValueKind::Number:
      return NumberToString(value.AsNumber());
    case ValueKind::String:
      return value.AsString();
    case ValueKind::Object:
      break;
  }
  return "[object Object]";
}

bool ToBoolean(const Value& value, int version) {
  switch (value.Kind()) {
    case ValueKind::Undefined:
    case ValueKind::Null:
      return false;
    case ValueKind::Boolean:
      return value.AsBoolean();
    case ValueKind::Number:
      return value.AsNumber() != 0 && !std::isnan(value.AsNumber());
    case ValueKind::String: {
      if (version >= 7)
        return !value.AsString().empty();
      // Before version 7 a string is true only when it reads as a nonzero number, so "0" and "abc"
      // are both false; from 7 on both are true.
      const double number = StringToNumber(value.AsString(), version);
      return number != 0 && !std::isnan(number);
    }
    case ValueKind::Object:
      return true;
  }
  return false;
}

// The upper half of the unsigned range turns negative: 4294967295 gives -1.
std::int32_t ToInt32(double number) {
  return static_cast<std::int32_t>(ToUint32(number));
}

std::uint32_t ToUint32(double number) {
  if (!std::isfinite(number))
    return 0;
  // Reduced modulo 2^32 before the cast, because casting a double outside the target's range is
  // undefined. fmod keeps the sign, so -1 stays -1 and then becomes 4294967295.
  double whole = std::fmod(std::trunc(number), 4294967296.0);
  if (whole < 0)
    whole += 4294967296.0;
  return static_cast<std::uint32_t>(whole);
}

namespace {

void SkipSpaces(std::string_view& text) {
  while (!text.empty() && IsSpace(text.front()))
    text.remove_prefix(1);
}

// Removes either sign but returns true only for a minus.
bool TakeSign(std::string_view& text) {
  if (text.empty() || (text.front() != '+' && text.front() != '-'))
    return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

bool StartsWithHexPrefix(std::string_view text) {
  return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// Octal only when nothing but octal digits follow a leading 0.
bool IsOctalText(std::string_view text) {
  if (text.empty() || text.front() != '0')
    return false;
  for (char c : text) {
    if (c < '0' || c > '7')
      return false;
  }
  return true;
}

}  // namespace

double ParseInt(std::string_view text, int radix) {
  bool negative = false;
  if (StartsWithHexPrefix(text)) {
    // "0x" counts only at the very start (for any radix); spaces and a sign may follow it.
    text.remove_prefix(2);
    // An explicit radix stays even after "0x": "0x1F" in radix 10 reads the digits "1F" and gives
    // 1.
    radix = radix == 0 ? 16 : radix;
    SkipSpaces(text);
    negative = TakeSign(text);
  } else {
    // Must be noted before the spaces go, because a leading space turns off the octal guess: "010"
    // gives 8, " 010" gives 10.
    const bool leadingSpace = !text.empty() && IsSpace(text.front());
    SkipSpaces(text);
    negative = TakeSign(text);
    if (radix == 0)
      radix = !leadingSpace && IsOctalText(text) ? 8 : 10;
    // A sign straight before "0x" (no space): the Flash Player drops the sign, and gives NaN
    // when x is no digit of the radix.
    if (StartsWithHexPrefix(text) && !leadingSpace) {
      // Only a signed text gets here, as an unsigned "0x" took the first branch. "-0x1F" without a
      // radix has been set to 10 by now, and x counts as 33, so it gives NaN.
      if (DigitValue(text[1]) >= radix)
        return kNaN;
      negative = false;
    }
  }
  // Checked after a radix of 0 has been replaced, since 0 asks for the radix to be worked out from
  // the text.
  if (radix < 2 || radix > 36)
    return kNaN;
  bool any = false;
  // What follows the digits is ignored: "12px" gives 12.
  const double value = ParseDigits(text, radix, &any);
  if (!any)
    return kNaN;
  return negative ? -value : value;
}

namespace {

// The exponent of parseFloat: wraps around at 2^32 as the Flash Player's counter does.
std::int32_t ParseExponent(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Unsigned, so that overflow wraps instead of being undefined: "4294967297" ends as 1.
  std::uint32_t exponent = 0;
  for (char c : text) {
    if (!IsDigit(c))
      break;
    exponent = exponent * 10 + std::uint32_t(c - '0');
  }
  const std::int32_t value = std::int32_t(exponent);
  return negative ? -value : value;
}

}  // namespace

// As the Flash Player reads it: the significant digits scaled by a power of 0.1 (not correctly
// rounded), leading fraction zeros and the exponent by a power of 10; a second decimal point is
// skipped and leaves no exponent to read.
double ParseFloat(std::string_view text) {
  while (!text.empty() && IsSpace(text.front()))
    text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  double mantissa = 0;
  int points = 0, fraction = 0, zeros = 0;  // zeros: fraction digits before the first nonzero
  bool any = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      mantissa = mantissa * 10 + (c - '0');
      // Digits after a second point still count as fraction, so "1.2.3" has mantissa 123 and
      // fraction 2 and gives 1.23.
      fraction += points > 0 ? 1 : 0;
      zeros += points > 0 && mantissa == 0 ? 1 : 0;
      any = true;
    } else if (c == '.') {
      ++points;
    } else {
      break;
    }
  }
  if (!any)
    return kNaN;
  double exponent = -zeros;
  // Needs a character after the "e", so "5e" is simply 5.
  if (points <= 1 && i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E'))
    exponent += ParseExponent(text.substr(i + 1));
  // "0.05" has mantissa 5, fraction 2 and zeros 1: 5 times 0.1 is 0.5, and the exponent of -1 then
  // brings it to 0.05.
  double value = mantissa * std::pow(0.1, fraction - zeros);
  if (exponent != 0)
    value *= std::pow(10.0, exponent);
  return negative ? -value : value;
}

bool StrictEquals(const Value& a, const Value& b) {
  // Nothing is converted: the number 1 and the string "1" differ.
  if (a.Kind() != b.Kind())
    return false;
  switch (a.Kind()) {
    case ValueKind::Undefined:
    case ValueKind::Null:
      return true;
    case ValueKind::Boolean:
      return a.AsBoolean() == b.AsBoolean();
    case ValueKind::Number:
      // The Flash Player holds NaN identical to itself.
      return a.AsNumber() == b.AsNumber() || (std::isnan(a.AsNumber()) && std::isnan(b.AsNumber()));
    case ValueKind::String:
      return a.AsString() == b.AsString();
    case ValueKind::Object:
      // Objects are equal only when they are the same object, whatever they contain.
      return a.AsObject() == b.AsObject();
  }
  return false;
}

bool NamesEqual(std::string_view a, std::string_view b, bool caseSensitive) {
  if (a.size() != b.size())
    return false;
  if (caseSensitive)
    return a == b;
  // Only the letters A to Z are folded; other bytes, those of multibyte characters included, must
  // match exactly. Equal sizes, checked above, keep b[i] in range.
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z')
      x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
      y = char(y - 'A' + 'a');
    if (x != y)
      return false;
  }
  return true;
}

}  // namespace lumavant::avm1
