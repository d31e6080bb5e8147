/*
 * Checks setting texts against a table of ranges and puts into words what happens to a value that
 * is not acted on. ValueProblem trims the text and branches on the setting's form: words are
 * compared with a list, colours are tried through ColorFromText, and numbers are parsed and passed
 * to NumberProblem. RangeOf links a setting to its table row; without a row, any well-formed value
 * is accepted. TransitionProblem does the same job for transition names without using the table.
 * An empty optional means there is nothing to report.
 */
#include "settings/SettingRanges.h"

#include <array>

#include "components/transitions/EffectNames.h"
#include "package/IniFile32.h"
#include "settings/ColorText.h"

namespace lumavant {
namespace {

// clang-format off
constexpr std::array<SettingRange, 16> kRanges = {{
  {SettingId::MainMediaFile, 0, 32767, true, "", "the show takes the low 16 bits as a signed number of items"},
  {SettingId::GeneralCaptionPosition, 0, 5, false, "", "no caption is shown"},
  {SettingId::GeneralOrder, 0, 1, false, "", "the show keeps presenting the first item"},
  {SettingId::BannerAllowBanner, 0, 1, true, "", "only 1 counts as on: the banner is off"},
  {SettingId::PreviewAllowPreview, 0, 1, true, "", "only 1 counts as on: the preview shows the icon"},
  {SettingId::BackgroundType, 1, 3, true, "", "the window keeps its own look"},
  {SettingId::BackgroundRandomColor, 0, 1, true, "", "only 1 counts as on: the colour is not random"},
  {SettingId::BackgroundGradientDirection, 0, 22, false, "", "the gradient is drawn in a style of no direction (radial)"},
  {SettingId::BackgroundImageKeep, 0, 1, true, "", "only 1 counts as on: the picture's proportions are not kept"},
  {SettingId::BackgroundImageStyle, 0, 2, false, "", "the background picture is tiled"},
  {SettingId::ImageIntervalTime, 1, 1000, false, "", "the show waits at least 1 second and the options dialog pulls the value into 1 to 1000"},
  {SettingId::ImageImagePosition, 0, 0, false, "Center|Random|Fit|Stretch", "pictures keep the picture area's place"},
  {SettingId::FlashDisplaySize, 0, 6, false, "", "a movie keeps the size it has"},
  {SettingId::FlashFlipTimeInterval, 1, 1000, false, "", "the options dialog pulls the value into 1 to 1000"},
  {SettingId::VideoDisplaySize, 0, 6, false, "", "a video keeps the size it has"},
  {SettingId::MusicPlayingMode, 0, 0, false, "Complete|Random", "no music is played"},
}};
// clang-format on

// Built by appending: GCC 12 warns falsely (-Wrestrict) about a literal + string + literal.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

// Compares whole words and letter case: in "Center|Random|Fit|Stretch", "Fit" matches but "fit"
// and "Center|Random" do not. An empty list matches nothing.
bool IsOneOfWords(std::string_view words, std::string_view text) {
  while (!words.empty()) {
    const std::size_t bar = words.find('|');
    if (words.substr(0, bar) == text)
      return true;
    // After the last word the rest is set to empty, which ends the loop.
    words = bar == std::string_view::npos ? std::string_view() : words.substr(bar + 1);
  }
  return false;
}

// For messages: "Complete|Random" becomes "Complete, Random".
std::string WordList(std::string_view words) {
  std::string list;
  for (char c : words)
    list += c == '|' ? std::string(", ") : std::string(1, c);
  return list;
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Text made only of spaces and tabs has no first character to cut from, so it becomes empty
  // here.
  if (first == std::string_view::npos)
    return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::optional<std::string> NumberProblem(const Setting& setting, std::int32_t value) {
  const SettingRange* range = RangeOf(setting.Id);
  // Rows with words carry 0 to 0 as their limits; comparing a number with those would refuse
  // everything but 0.
  if (range == nullptr || !range->Words.empty())
    return std::nullopt;
  // The check applies to the number as the player reads it. For a range of 0 to 1, 65537 has the
  // low half 1 and passes, while 65535 is read as -1 and is reported.
  const std::int32_t read = range->ReadAsLow16 ? Low16(value) : value;
  if (read >= range->Min && read <= range->Max)
    return std::nullopt;
  std::string problem = std::to_string(value) + " is outside " + std::to_string(range->Min) +
                        " to " + std::to_string(range->Max) + ": ";
  // Without this the message could be puzzling, because the number written and the number judged
  // differ.
  if (read != value)
    problem += "read as " + std::to_string(read) + ", ";
  return problem + std::string(range->Otherwise);
}

}  // namespace

// The pointer leads into the constant table and stays valid for the whole run.
const SettingRange* RangeOf(SettingId id) {
  for (const SettingRange& range : kRanges)
    if (range.Id == id)
      return &range;
  return nullptr;
}

std::optional<std::string> ValueProblem(const Setting& setting, std::string_view text) {
  const std::string value = Trimmed(text);
  if (value.empty())
    return std::nullopt;
  switch (setting.Form) {
    case ValueForm::Text:
    case ValueForm::FileName: {
      const SettingRange* range = RangeOf(setting.Id);
      // A text setting can be judged only by a word list; without one, any text is accepted.
      if (range == nullptr || range->Words.empty() || IsOneOfWords(range->Words, value))
        return std::nullopt;
      return Quoted(value) + " is none of " + WordList(range->Words) +
             " (letter case counts): " + std::string(range->Otherwise);
    }
    case ValueForm::Integer:
    case ValueForm::Flag:
    case ValueForm::OneOnlyFlag: {
      const std::optional<std::int32_t> number = ParseIniInteger(value);
      // These forms fall back to a default on a text such as "abc", so the message names that
      // default. StrictInteger below differs only in this case; the range check is the same.
      if (!number)
        return Quoted(value) + " is not an integer: the player uses the default " +
               std::to_string(setting.NumberDefault);
      return NumberProblem(setting, *number);
    }
    case ValueForm::Color:
      // The colour itself is not needed: the conversion runs only to see whether it throws.
      try {
        ColorFromText(value);
        return std::nullopt;
      } catch (const std::exception&) {
        return Quoted(value) + " is neither a colour name nor an integer: the show stops its " +
               "set-up with an error message";
      }
    case ValueForm::StrictInteger: {
      const std::optional<std::int32_t> number = ParseIniInteger(value);
      if (!number)
        return Quoted(value) + " is not an integer: the show stops its set-up with an error " +
               "message";
      return NumberProblem(setting, *number);
    }
  }
  // Every case above returns, so this is reached only by a form that no case names.
  return std::nullopt;
}

std::optional<std::string> TransitionProblem(std::string_view text) {
  const std::string value = Trimmed(text);
  // The two fixed words must match exactly, letter case included; a negative FindEffect result
  // means that no effect has this name.
  if (value.empty() || value == "None" || value == "Random" || FindEffect(value) >= 0)
    return std::nullopt;
  return Quoted(value) + " is no transition's name: the item keeps the transition before it";
}

}  // namespace lumavant
