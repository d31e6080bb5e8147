// Feeds arbitrary bytes to the INI store as a settings file: load, every read on the sections
// and keys the bytes name, a write into the file, and a reload that must see the same lines.
// The colour text reader gets the same bytes. Run:
//   fuzz_ini -max_total_time=600 corpus/
// A crash, a sanitizer report or a broken property aborts.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "package/FileSystem.h"
#include "package/IniFile32.h"
#include "settings/ColorText.h"

namespace {

using lumavant::TIniFile32;

void Check(bool condition) {
  if (!condition)
    std::abort();
}

const std::string& TempPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/fuzz_ini_" + std::to_string(getpid()) +
           ".ini";
  }();
  return path;
}

void WriteRaw(const std::string& path, std::string_view bytes) {
  lumavant::OutputFile out(path);
  out.Write(bytes.data(), bytes.size());
  out.Close();
}

// Every read that the bytes make meaningful: each header's name, each key of each section.
void ReadEverything(const TIniFile32& ini) {
  std::vector<std::string> keys;
  for (const std::string& line : ini.Lines()) {
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
      continue;
    const std::string section = line.substr(1, line.size() - 2);
    ini.ReadSection(section, &keys);
    for (const std::string& key : keys) {
      const std::string value = ini.ReadString(section, key, "\x01");
      Check(!value.empty());
      const std::int32_t number = ini.ReadInteger(section, key, 0);
      Check(ini.ReadBool(section, key, false) == (number != 0));
      // Values are trimmed, so the default "\x01" never stands for a stored value.
      Check(lumavant::ParseIniInteger(value).value_or(0) == number);
      try {
        lumavant::ColorFromText(value);
      } catch (const lumavant::ConvertError&) {
      }
    }
  }
}

void ColorRoundTrip(std::string_view text) {
  std::uint32_t color = 0;
  try {
    color = lumavant::ColorFromText(text);
  } catch (const lumavant::ConvertError&) {
    return;
  }
  Check(lumavant::ColorFromText(lumavant::ColorToText(color)) == color);
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
    text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
    text.remove_suffix(1);
  return text;
}

bool PlainText(std::string_view text) {
  for (char c : text) {
    if (c == '\0' || c == '\r' || c == '\n')
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ColorRoundTrip(bytes);

  const std::string& path = TempPath();
  WriteRaw(path, bytes);
  TIniFile32 ini(path);
  ReadEverything(ini);

  // The last bytes choose a section, key and value to write; the rest is the file.
  const std::size_t cut = size / 2;
  const std::string_view tail = bytes.substr(cut);
  const std::string section(tail.substr(0, tail.size() / 3));
  const std::string key(tail.substr(tail.size() / 3, tail.size() / 3));
  const std::string value(tail.substr(2 * (tail.size() / 3)));
  ini.WriteString(section, key, value);
  // A key that its line gives back unchanged reads back what was written, trimmed.
  const bool plain = PlainText(section) && PlainText(key) && PlainText(value);
  if (plain && !key.empty() && Trim(key) == key && key.find('=') == std::string::npos &&
      key.front() != '[') {
    const std::string_view stored = Trim(value);
    Check(ini.ReadString(section, key, "\x01") == (stored.empty() ? "\x01" : stored));
  }
  ini.WriteInteger(section, key + "I", static_cast<std::int32_t>(size) - 1000);
  ini.WriteBool(section, key + "B", size % 2 == 0);

  // Lines hold no breaks, so the file written reloads to the same lines while the written
  // texts hold none either.
  if (plain) {
    TIniFile32 reloaded(path);
    Check(reloaded.Lines() == ini.Lines());
    ReadEverything(reloaded);
  }
  lumavant::DeleteFileQuietly(path);
  return 0;
}
