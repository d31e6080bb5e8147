#include "package/FileNames.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "package/AsciiText.h"
#include "package/Extraction.h"

namespace lumavant {

namespace {

// The digits Windows takes after COM and LPT: 0 to 9 and the superscripts 1, 2 and 3, which are
// the bytes B9, B2 and B3 in the ANSI code page.
bool IsPortDigit(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= '0' && c <= '9') || byte == 0xB9 || byte == 0xB2 || byte == 0xB3;
}

// Device names hold in every folder and with any extension; Windows drops the blanks before the
// extension, so "CON .txt" is the console too.
bool IsReservedDeviceName(const std::string& name) {
  std::string stem = AsciiUpper(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ')
    stem.pop_back();
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN",    "AUX",
                                                               "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view device : kDevices)
    if (stem == device)
      return true;
  if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")))
    return IsPortDigit(stem[3]);
  return false;
}

void AppendEscaped(std::string& out, unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", unsigned(byte));
  out += text;
}

// The length of the well-formed UTF-8 sequence at the start of text that encodes a printable
// character (U+00A0 and up), or 0.
std::size_t PrintableUtf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, code = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, code = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, code = lead & 0x07;
  if (length == 0 || text.size() < length)
    return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80)
      return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  const std::uint32_t smallest[] = {0, 0, 0xA0, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

std::uint32_t Fnv1a(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength)
    return false;
  for (unsigned char c : name) {
    if (c < 32)
      return false;
    if (std::string_view("\\/:*?\"<>|").find(char(c)) != std::string_view::npos)
      return false;
  }
  // Windows drops trailing dots and blanks, so "..", ". ." and "..." all name a folder.
  if (name.find_first_not_of(". ") == std::string::npos)
    return false;
  return !IsReservedDeviceName(name);
}

bool IsPlainFolderName(const std::string& name) {
  return IsPlainFileName(name) && name.back() != '.' && name.back() != ' ';
}

bool FitsInFolder(const std::string& folder, const std::string& name) {
  return folder.size() + name.size() <= kMaxPathLength;
}

std::string PrintableName(const std::string& name, TerminalText terminal) {
  std::string out;
  const std::string_view text(name);
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) {
      AppendEscaped(out, byte);
      ++at;
    } else if (byte < 0x80 || terminal == TerminalText::Ansi) {
      out += char(byte);
      ++at;
    } else if (const std::size_t length = PrintableUtf8Length(text.substr(at))) {
      out.append(text.substr(at, length));
      at += length;
    } else {
      AppendEscaped(out, byte);
      ++at;
    }
  }
  return out;
}

std::string SaverFolderName(const std::string& programFile) {
  const std::string fileName = FileNameOf(programFile);
  const std::string stem = ChangeExtension(fileName, "");
  if (IsPlainFolderName(stem))
    return stem;
  char standIn[32];
  std::snprintf(standIn, sizeof standIn, "Lumavant-%08X", unsigned(Fnv1a(fileName)));
  return standIn;
}

}  // namespace lumavant
