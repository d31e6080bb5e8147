#pragma once
// The INI store every window reads its settings through. It keeps the whole file as lines in
// memory and parses them itself (never through the system's INI functions), so the rules in
// IniFile32.cpp are the ones every settings file is read by. Each write rewrites the whole file.
// The lines are indexed once per load (and again after each write), so a read costs the same
// however long the file is: a show of tens of thousands of items reads its list in linear time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "package/IniIndex.h"

namespace lumavant {

// Raised by ReadSection when the caller hands no list to fill; a programming error of the
// caller, reported with a fixed text.
class IniAssertionError : public std::logic_error {
 public:
  IniAssertionError() : std::logic_error("Param Strings must be assigned") {}
};

// The integer texts the store accepts: decimal with an optional sign (32-bit range), or one of
// the prefixes "$", "x", "X", "0x", "0X" and at least one hexadecimal digit whose value fits in
// 32 bits, taken as a 32-bit pattern ("$FFFFFFFF" is -1). Anything else, blanks included, is
// not an integer.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

class TIniFile32 {
 public:
  // Loads the file's lines when a file stands at fileName; otherwise starts empty. Throws
  // FileError when the file exists but cannot be read.
  explicit TIniFile32(std::string fileName);

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
  // Replaces the contents of *strings by the section's keys in file order, duplicates kept.
  // Throws IniAssertionError when strings is null.
  void ReadSection(std::string_view section, std::vector<std::string>* strings) const;

  // Each write changes the lines, then rewrites the file (UpdateFile). When the rewrite fails
  // the error propagates and the lines keep the change.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  // Writes every line followed by CR LF, swapping the new file in atomically so that a failure
  // leaves the previous file whole.
  void UpdateFile() const;

  const std::string& FileName() const { return fileName_; }
  const std::vector<std::string>& Lines() const { return lines_; }

  // The line rules, public so that the tests and the fuzzer can reach them directly.
  static std::vector<std::string> SplitLines(std::string_view text);
  static bool IsSectionLine(std::string_view line);
  static std::string_view LineKey(std::string_view line);
  static std::string_view LineValue(std::string_view line);

 private:
  void LoadFile();
  // Every change of lines_ is followed by a rebuild of index_.
  void IndexLines() { index_.Rebuild(lines_); }

  std::string fileName_;
  std::vector<std::string> lines_;
  IniIndex index_;
};

}  // namespace lumavant
