/*
 * Keeps an INI file in memory as its lines and reads and writes single values in it. Loading
 * splits the text into lines_ and indexes them; reads find section and key through index_ and then
 * take the value from the line itself. Each write changes or adds lines, rebuilds the index and
 * replaces the whole file, so comments and unknown lines survive. index_ refers to lines by
 * number, so it must be rebuilt whenever lines are added or moved.
 */
#include "package/IniFile32.h"

#include <algorithm>

#include "package/AsciiText.h"
#include "package/FileSystem.h"

namespace lumavant {

namespace {

bool IsTrimmed(char c) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and such letters
  // would be trimmed as blanks.
  return static_cast<unsigned char>(c) <= 32;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsTrimmed(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsTrimmed(text.back()))
    text.remove_suffix(1);
  return text;
}

std::optional<std::int32_t> ParseHex(std::string_view digits) {
  if (digits.empty())
    return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    int digit = AsciiHexDigit(c);
    if (digit < 0)
      return std::nullopt;
    value = value * 16 + std::uint64_t(digit);
    // Tested after each digit, so value cannot overflow 64 bits however long the text is. All 32
    // bits may be used: "FFFFFFFF" gives -1.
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
  // The negative range reaches one further: "-2147483648" is taken, "2147483648" is not. The sign
  // is applied in 64 bits, where 2147483648 still fits.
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
  // Hex numbers take no sign: "-0x10" goes to ParseDecimal and fails at the "x".
  if (text.starts_with("0x") || text.starts_with("0X"))
    return ParseHex(text.substr(2));
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
    return ParseHex(text.substr(1));
  return ParseDecimal(text);
}

TIniFile32::TIniFile32(std::string fileName) : fileName_(std::move(fileName)) {
  // A missing file leaves no lines, so reads give their defaults; one that cannot be read lets the
  // FileError of ReadWholeFile through.
  if (FileExists(fileName_))
    LoadFile();
}

void TIniFile32::LoadFile() {
  lines_ = SplitLines(ReadWholeFile(fileName_));
  IndexLines();
}

// A line ends at CR LF, LF or CR; a break at the very end opens no further line, and a zero
// byte ends the text as it would a C string.
std::vector<std::string> TIniFile32::SplitLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  lines.reserve(std::size_t(std::count(text.begin(), text.end(), '\n')) + 1);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
      ++end;
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end;
    // CR is tested before LF, so CR LF is one break, while LF CR is two and yields an empty line
    // between them.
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
  // The first "=" divides: "a=b=c" has the key "a" and, in LineValue, the value "b=c". A line
  // without "=" gives an empty key, which ReadSection skips.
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

std::string TIniFile32::ReadString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  const std::optional<IniIndex::Section> found = index_.FindSection(section);
  const std::optional<std::size_t> line =
      found && !key.empty() ? index_.FindKey(lines_, *found, key) : std::nullopt;
  if (!line)
    return std::string(defaultValue);
  // The first line with the key decides, even when its value is empty.
  std::string_view value = LineValue(lines_[*line]);
  return std::string(value.empty() ? defaultValue : value);
}

std::int32_t TIniFile32::ReadInteger(std::string_view section, std::string_view key,
                                     std::int32_t defaultValue) const {
  // The empty default makes a missing key, an empty value and a text that is no number all end at
  // defaultValue.
  return ParseIniInteger(ReadString(section, key, "")).value_or(defaultValue);
}

bool TIniFile32::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile32::ReadSection(std::string_view section, std::vector<std::string>* strings) const {
  if (strings == nullptr)
    throw IniAssertionError();
  strings->clear();
  const std::optional<IniIndex::Section> found = index_.FindSection(section);
  if (!found)
    return;
  for (std::size_t i = found->Header + 1; i < found->End; ++i) {
    std::string_view key = LineKey(lines_[i]);
    if (!key.empty())
      strings->emplace_back(key);
  }
}

void TIniFile32::WriteString(std::string_view section, std::string_view key,
                             std::string_view value) {
  std::string keyLine = std::string(key) + "=" + std::string(value);
  const std::optional<IniIndex::Section> found = index_.FindSection(section);
  // A new section goes to the end, behind a blank line. An empty key adds just the header, or
  // changes no line when the section exists; the file is rewritten all the same.
  if (!found) {
    lines_.emplace_back();
    // Appending to a string, not "[" + string: GCC 12 warns falsely (-Wrestrict) about the latter.
    std::string headerLine = "[";
    headerLine.append(section).append("]");
    lines_.push_back(std::move(headerLine));
    if (!key.empty())
      lines_.push_back(std::move(keyLine));
  } else if (!key.empty()) {
    if (const std::optional<std::size_t> line = index_.FindKey(lines_, *found, key)) {
      lines_[*line] = std::move(keyLine);
    } else {
      // Behind any blank or comment lines that close the section, right before the next header.
      lines_.insert(lines_.begin() + std::ptrdiff_t(found->End), std::move(keyLine));
    }
  }
  // Runs before UpdateFile, so that index_ fits lines_ even when writing the file throws; the new
  // value then stays in memory.
  IndexLines();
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
  // Two more bytes for the CR LF that ends each line, also in a file that was read with LF alone.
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
