/*
 * Reads and writes settings through the rows of kSettings and kNumberedSettings, so callers pass
 * an id instead of a section, key and default. A read by id first goes through Expect or
 * ExpectNumbered, which throw std::logic_error when the row has another form than the method
 * serves; a write goes through ExpectWritten, which also demands a WriteOrder. The row then
 * supplies the arguments of the TIniFile32 call, and the method converts the result. MusicFiles
 * has no row and lists a whole section. Reader and writer keep only a reference to the ini object,
 * so it must outlive them.
 */
#include "settings/SettingsSchema.h"

#include <stdexcept>

#include "package/IniFile32.h"
#include "settings/ColorText.h"

namespace lumavant {

namespace {

std::string_view FormName(ValueForm form) {
  switch (form) {
    case ValueForm::Text:
      return "text";
    case ValueForm::Integer:
      return "integer";
    case ValueForm::Flag:
      return "flag";
    case ValueForm::OneOnlyFlag:
      return "one-only flag";
    case ValueForm::Color:
      return "colour";
    case ValueForm::StrictInteger:
      return "strict integer";
    case ValueForm::FileName:
      return "file name";
  }
  // Reached only by a value outside the enumeration, as each enumerator returns above.
  return "unknown form";
}

// A reader asking for the wrong form would silently apply the wrong default or conversion.
const Setting& Expect(SettingId id, ValueForm form) {
  // Must come before SettingOf, which indexes the table unchecked. SettingId::Count equals the
  // table size, so it is refused too.
  if (std::size_t(id) >= kSettings.size())
    throw std::logic_error("unknown setting id");
  const Setting& s = SettingOf(id);
  if (s.Form != form) {
    throw std::logic_error(std::string(s.Section) + " " + std::string(s.Key) + " is a " +
                           std::string(FormName(s.Form)) + ", not read or written as a " +
                           std::string(FormName(form)));
  }
  return s;
}

const Setting& ExpectWritten(SettingId id, ValueForm form) {
  const Setting& s = Expect(id, form);
  // MainCaption, for example, passes Expect as a Text but has WriteOrder 0 and is refused here.
  if (s.WriteOrder == 0) {
    throw std::logic_error(std::string(s.Section) + " " + std::string(s.Key) +
                           " is not a key the options dialog saves");
  }
  return s;
}

const NumberedSetting& ExpectNumbered(SettingFamily family, ValueForm form) {
  if (std::size_t(family) >= kNumberedSettings.size())
    throw std::logic_error("unknown numbered setting");
  const NumberedSetting& n = NumberedSettingOf(family);
  if (n.Form != form) {
    // The k in the message stands for any item number, as in "Media File_k".
    throw std::logic_error(std::string(n.Section) + " " + std::string(n.KeyPrefix) +
                           "k is not read as a " + std::string(FormName(form)));
  }
  return n;
}

}  // namespace

// Does not check the family, so the readers call ExpectNumbered first. MediaFile with k = 12 gives
// "File_12".
std::string NumberedKey(SettingFamily family, int k) {
  return std::string(NumberedSettingOf(family).KeyPrefix) + std::to_string(k);
}

SettingsReader::SettingsReader(const TIniFile32& ini, std::string workFolder)
    : ini_(ini), workFolder_(std::move(workFolder)) {}

std::string SettingsReader::Text(SettingId id) const {
  const Setting& s = Expect(id, ValueForm::Text);
  return ini_.ReadString(s.Section, s.Key, s.TextDefault);
}

std::int32_t SettingsReader::Integer(SettingId id) const {
  const Setting& s = Expect(id, ValueForm::Integer);
  return ini_.ReadInteger(s.Section, s.Key, s.NumberDefault);
}

bool SettingsReader::Flag(SettingId id) const {
  const Setting& s = Expect(id, ValueForm::Flag);
  return ini_.ReadBool(s.Section, s.Key, s.NumberDefault != 0);
}

bool SettingsReader::OneOnlyFlag(SettingId id) const {
  const Setting& s = Expect(id, ValueForm::OneOnlyFlag);
  // Only the low half counts: 65537 is 0x10001 and is on, while 2 and -1 are off, though a Flag
  // would take both as on.
  return Low16(ini_.ReadInteger(s.Section, s.Key, s.NumberDefault)) == 1;
}

std::uint32_t SettingsReader::Color(SettingId id) const {
  const Setting& s = Expect(id, ValueForm::Color);
  // The default takes the same conversion as text from the file, so a row's TextDefault must
  // itself be a valid colour text.
  return ColorFromText(ini_.ReadString(s.Section, s.Key, s.TextDefault));
}

std::int32_t SettingsReader::StrictInteger(SettingId id) const {
  const Setting& s = Expect(id, ValueForm::StrictInteger);
  // Read as text so that a malformed value reaches the conversion and throws, where Integer would
  // give the default.
  return IntegerFromText(ini_.ReadString(s.Section, s.Key, s.TextDefault));
}

std::string SettingsReader::FileName(SettingId id) const {
  const Setting& s = Expect(id, ValueForm::FileName);
  // An empty name gives the working folder's path alone, not an empty string.
  return workFolder_ + ini_.ReadString(s.Section, s.Key, s.TextDefault);
}

std::string SettingsReader::NumberedText(SettingFamily family, int k) const {
  const NumberedSetting& n = ExpectNumbered(family, ValueForm::Text);
  return ini_.ReadString(n.Section, NumberedKey(family, k), n.TextDefault);
}

std::string SettingsReader::NumberedFileName(SettingFamily family, int k) const {
  const NumberedSetting& n = ExpectNumbered(family, ValueForm::FileName);
  return workFolder_ + ini_.ReadString(n.Section, NumberedKey(family, k), n.TextDefault);
}

std::vector<std::string> SettingsReader::MusicFiles() const {
  std::vector<std::string> names;
  // The file names are the section's keys; the values are not read.
  ini_.ReadSection(section::kMusicFile, &names);
  for (std::string& name : names)
    name.insert(0, workFolder_);
  return names;
}

void SettingsWriter::Flag(SettingId id, bool value) {
  const Setting& s = ExpectWritten(id, ValueForm::Flag);
  ini_.WriteBool(s.Section, s.Key, value);
}

void SettingsWriter::Integer(SettingId id, std::int32_t value) {
  const Setting& s = ExpectWritten(id, ValueForm::Integer);
  ini_.WriteInteger(s.Section, s.Key, value);
}

void SettingsWriter::Color(SettingId id, std::uint32_t value) {
  const Setting& s = ExpectWritten(id, ValueForm::Color);
  ini_.WriteString(s.Section, s.Key, ColorToText(value));
}

void SettingsWriter::Text(SettingId id, std::string_view value) {
  const Setting& s = ExpectWritten(id, ValueForm::Text);
  ini_.WriteString(s.Section, s.Key, value);
}

}  // namespace lumavant
