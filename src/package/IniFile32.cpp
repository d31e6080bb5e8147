#include "package/IniFile32.h"

#include "package/FileSystem.h"

namespace lumavant {

namespace {

bool IsTrimmed(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsTrimmed(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsTrimmed(text.back()))
    text.remove_suffix(1);
  return text;
}

// Upper-case letters of Windows-1252 mapped to their lower-case forms.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z')
    return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
    return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A:  // S caron
    case 0x8C:  // OE
    case 0x8E:  // Z caron
      return static_cast<unsigned char>(c + 16);
    case 0x9F:  // Y diaeresis
      return 0xFF;
    default:
      return c;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::optional<std::int32_t> ParseHex(std::string_view digits) {
  if (digits.empty())
    return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    int digit = HexDigit(c);
    if (digit < 0)
      return std::nullopt;
    value = value * 16 + std::uint64_t(digit);
    if (value > 0xFFFFFFFFu)
      return std::nullopt;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty())
    return std::nullopt;
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + std::uint64_t(c - '0');
    if (value > limit)
      return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                            : static_cast<std::int64_t>(value));
}

}  // namespace

std::optional<std::int32_t> ParseIniInteger(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X"))
    return ParseHex(text.substr(2));
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
    return ParseHex(text.substr(1));
  return ParseDecimal(text);
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

TIniFile32::TIniFile32(std::string fileName) : fileName_(std::move(fileName)) {
  if (FileExists(fileName_))
    LoadFile();
}

void TIniFile32::LoadFile() {
  lines_ = SplitLines(ReadWholeFile(fileName_));
}

// A line ends at CR LF, LF or CR; a break at the very end opens no further line, and a zero
// byte ends the text as it would a C string.
std::vector<std::string> TIniFile32::SplitLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos)
      end = text.size();
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size() && text[pos] == '\r')
      ++pos;
    if (pos < text.size() && text[pos] == '\n')
      ++pos;
  }
  return lines;
}

bool TIniFile32::IsSectionLine(std::string_view line) {
  std::string_view trimmed = Trim(line);
  return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

std::string_view TIniFile32::LineKey(std::string_view line) {
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return {};
  return Trim(line.substr(0, equals));
}

std::string_view TIniFile32::LineValue(std::string_view line) {
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return {};
  return Trim(line.substr(equals + 1));
}

// Only a header standing alone on its line, without blanks, is found by its name.
std::ptrdiff_t TIniFile32::SectionIndex(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::string_view line = lines_[i];
    if (line.size() == section.size() + 2 && line.front() == '[' && line.back() == ']' &&
        SameTextIgnoringCase(line.substr(1, section.size()), section))
      return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

std::size_t TIniFile32::SectionEnd(std::size_t headerIndex) const {
  std::size_t i = headerIndex + 1;
  while (i < lines_.size() && !IsSectionLine(lines_[i]))
    ++i;
  return i;
}

std::string TIniFile32::ReadString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  std::ptrdiff_t header = SectionIndex(section);
  if (key.empty() || header < 0)
    return std::string(defaultValue);
  std::size_t end = SectionEnd(std::size_t(header));
  for (std::size_t i = std::size_t(header) + 1; i < end; ++i) {
    if (LineKey(lines_[i]) != key)
      continue;
    // The first line with the key decides, even when its value is empty.
    std::string_view value = LineValue(lines_[i]);
    return std::string(value.empty() ? defaultValue : value);
  }
  return std::string(defaultValue);
}

std::int32_t TIniFile32::ReadInteger(std::string_view section, std::string_view key,
                                     std::int32_t defaultValue) const {
  return ParseIniInteger(ReadString(section, key, "")).value_or(defaultValue);
}

bool TIniFile32::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile32::ReadSection(std::string_view section, std::vector<std::string>* strings) const {
  if (strings == nullptr)
    throw IniAssertionError();
  strings->clear();
  std::ptrdiff_t header = SectionIndex(section);
  if (header < 0)
    return;
  std::size_t end = SectionEnd(std::size_t(header));
  for (std::size_t i = std::size_t(header) + 1; i < end; ++i) {
    std::string_view key = LineKey(lines_[i]);
    if (!key.empty())
      strings->emplace_back(key);
  }
}

void TIniFile32::WriteString(std::string_view section, std::string_view key,
                             std::string_view value) {
  std::string keyLine = std::string(key) + "=" + std::string(value);
  std::ptrdiff_t header = SectionIndex(section);
  if (header < 0) {
    lines_.emplace_back();
    // Appending to a string, not "[" + string: GCC 12 warns falsely (-Wrestrict) about the latter.
    std::string headerLine = "[";
    headerLine.append(section).append("]");
    lines_.push_back(std::move(headerLine));
    if (!key.empty())
      lines_.push_back(std::move(keyLine));
  } else if (!key.empty()) {
    std::size_t end = SectionEnd(std::size_t(header));
    std::size_t i = std::size_t(header) + 1;
    while (i < end && LineKey(lines_[i]) != key)
      ++i;
    if (i < end) {
      lines_[i] = std::move(keyLine);
    } else {
      // Behind any blank or comment lines that close the section, right before the next header.
      lines_.insert(lines_.begin() + std::ptrdiff_t(end), std::move(keyLine));
    }
  }
  UpdateFile();
}

void TIniFile32::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile32::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile32::UpdateFile() const {
  std::size_t size = 0;
  for (const std::string& line : lines_)
    size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines_) {
    text += line;
    text += "\r\n";
  }
  ReplaceFileAtomically(fileName_, text);
}

}  // namespace lumavant
