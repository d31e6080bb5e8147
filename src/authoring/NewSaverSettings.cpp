/*
 * Writes the settings file of a new saver from a FolderShow and the user's options.
 * NewSaverSettingsText tests the options and the item count first, then gives each setting to a
 * SettingsText, which collects the lines by section and joins them at the end. Section and key
 * names come from the schema, except in the music list, where the file names are the keys.
 */
#include "authoring/NewSaverSettings.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "settings/SettingRanges.h"
#include "settings/SettingsSchema.h"
#include "show/ItemKind.h"

namespace lumavant {
namespace {

// The lines of one settings file, grouped by section in the order sections were first named.
class SettingsText {
 public:
  void Set(SettingId id, std::string_view value) {
    const Setting& s = SettingOf(id);
    Line(s.Section, s.Key, value);
  }
  void Set(SettingId id, int value) { Set(id, std::to_string(value)); }
  void Numbered(SettingFamily family, int k, std::string_view value) {
    const NumberedSetting& n = NumberedSettingOf(family);
    Line(n.Section, NumberedKey(family, k), value);
  }
  // A section that already exists gets the line at its end, wherever the call comes. Each section
  // so appears once in the file, even when captions, transitions and single settings are set in
  // turns. Names are compared exactly, case included.
  void Line(std::string_view section, std::string_view key, std::string_view value) {
    for (Section& s : sections_) {
      if (s.Name == section) {
        s.Lines += std::string(key) + "=" + std::string(value) + "\r\n";
        return;
      }
    }
    sections_.push_back(
        {std::string(section), std::string(key) + "=" + std::string(value) + "\r\n"});
  }
  std::string Text() const {
    std::string text;
    // A blank line parts the sections, and the first one has none before it.
    for (const Section& s : sections_)
      text += (text.empty() ? "[" : "\r\n[") + s.Name + "]\r\n" + s.Lines;
    return text;
  }

 private:
  struct Section {
    std::string Name;
    std::string Lines;
  };
  std::vector<Section> sections_;
};

bool HasMovie(const FolderShow& show) {
  for (const std::string& item : show.Items)
    if (ItemKindOf(item) == ItemKind::FlashMovie)
      return true;
  return false;
}

// A caption or title holds one line; the settings file would end the value at a line break.
std::string OneLine(std::string text) {
  // Each break becomes one blank, so CR LF leaves two.
  for (char& c : text)
    if (c == '\r' || c == '\n')
      c = ' ';
  return text;
}

}  // namespace

void CheckNewSaverOptions(const NewSaverOptions& options) {
  // The pointer is used untested, so the schema must keep a range for this setting.
  const SettingRange* interval = RangeOf(SettingId::ImageIntervalTime);
  if (options.IntervalSeconds < interval->Min || options.IntervalSeconds > interval->Max)
    throw std::invalid_argument("--interval must be " + std::to_string(interval->Min) + " to " +
                                std::to_string(interval->Max) + " seconds");
}

std::string NewSaverSettingsText(const FolderShow& show, const NewSaverOptions& options) {
  CheckNewSaverOptions(options);
  const int count = int(show.Items.size());
  // The number in the message is written out and must be changed together with the range. A show
  // without items passes: the count is 0 and the loops below write nothing.
  if (count > RangeOf(SettingId::MainMediaFile)->Max)
    throw std::invalid_argument("a show holds at most 32767 items");
  // The order of the calls below is the order of the file: a section stands where its first
  // setting is made.
  SettingsText ini;
  ini.Set(SettingId::MainCaption, OneLine(options.Title));
  ini.Set(SettingId::MainFlashEnable, HasMovie(show) ? 1 : 0);
  ini.Set(SettingId::MainMediaFile, count);
  ini.Set(SettingId::GeneralAllowShowCaption, options.Captions ? 1 : 0);
  ini.Set(SettingId::GeneralOrder, 0);
  // The switches follow what the folder holds, so the saver does not turn on a page or banner it
  // has no file for.
  ini.Set(SettingId::ReadmeAllowReadme, show.Readme ? 1 : 0);
  ini.Set(SettingId::BannerAllowBanner, show.Banner ? 1 : 0);
  if (show.Banner)
    ini.Set(SettingId::BannerBannerPic, *show.Banner);
  ini.Set(SettingId::PreviewAllowPreview, options.PreviewName ? 1 : 0);
  if (options.PreviewName)
    ini.Set(SettingId::PreviewPicFile, *options.PreviewName);
  ini.Set(SettingId::ImageIntervalTime, options.IntervalSeconds);
  if (!show.Music.empty())
    ini.Set(SettingId::MusicPlayingMode, "Complete");
  // Keys count from 1 and the vector from 0. The number ties an item's file, caption and
  // transition together, so all three loops must run over the same range.
  for (int k = 1; k <= count; ++k)
    ini.Numbered(SettingFamily::MediaFile, k, show.Items[std::size_t(k - 1)]);
  // With captions on, "My_dog.jpg" gets the caption "My dog".
  if (options.Captions)
    for (int k = 1; k <= count; ++k)
      ini.Numbered(SettingFamily::ItemCaption, k,
                   OneLine(CaptionFromFileName(show.Items[std::size_t(k - 1)])));
  for (int k = 1; k <= count; ++k)
    ini.Numbered(SettingFamily::ItemTransition, k, "Random");
  // The value is empty because the name is the key: "song.mp3=". ShowFromNames has already kept
  // out names that would break such a line.
  for (const std::string& track : show.Music)
    ini.Line(section::kMusicFile, track, "");
  return ini.Text();
}

}  // namespace lumavant
