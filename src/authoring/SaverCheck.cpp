/*
 * Compares a saver's settings file with the entries of its package and lists what the player would
 * ignore, skip or not find. CheckSaver runs one Checker, which goes through the keys, the show's
 * items, the music list and the files named by single keys. Each step adds to the same report and
 * marks the entries it finds in use. The last step reports the entries that nobody marked, so it
 * depends on all the steps before it.
 */
#include "authoring/SaverCheck.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "package/AsciiText.h"
#include "package/IniFile32.h"
#include "settings/SettingRanges.h"
#include "settings/SettingsSchema.h"
#include "show/Playlist.h"

namespace lumavant {
namespace {

// These two entries are found by their fixed names and not through a key, so CheckNamedFiles looks
// for them itself.
constexpr std::string_view kAboutFile = "About.txt";
constexpr std::string_view kReadmeFile = "Readme.txt";

bool SameText(std::string_view a, std::string_view b) {
  return AsciiLower(std::string(a)) == AsciiLower(std::string(b));
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) about a literal + string + literal.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

// Gives "[Main] MediaFile" for the section Main and the key MediaFile.
std::string KeyPlace(std::string_view section, std::string_view key) {
  std::string place(1, '[');
  place.append(section);
  place += "] ";
  place.append(key);
  return place;
}

// Edit distance with adjacent transpositions, without regard to letter case.
int EditDistance(std::string a, std::string b) {
  a = AsciiLower(std::move(a));
  b = AsciiLower(std::move(b));
  // d[i][j] is the least number of edits that turns the first i letters of a into the first j of
  // b. The extra row and column stand for the empty beginning.
  std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i)
    d[i][0] = int(i);
  for (std::size_t j = 0; j <= b.size(); ++j)
    d[0][j] = int(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const int change = a[i - 1] == b[j - 1] ? 0 : 1;
      // The cheapest of dropping a letter, adding one, or changing one, which costs nothing when
      // the letters agree.
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // Two neighbours in the wrong order cost one edit, not two: "Tiem" is 1 away from "Time".
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

struct KnownKey {
  std::string Section, Key;
};

// Every key the schema knows; the numbered families with the number the unknown key ends in.
std::vector<KnownKey> KnownKeys(const std::string& key) {
  std::vector<KnownKey> keys;
  for (const Setting& s : kSettings)
    keys.push_back({std::string(s.Section), std::string(s.Key)});
  // For a key of digits only, npos + 1 wraps to 0 and the whole key is the number. "Fil_12" gives
  // 4 and "12", so it is compared with "File_12" and the number adds nothing to the distance. A
  // key without a number is compared with item 1.
  const std::size_t digits = key.find_last_not_of("0123456789") + 1;
  const std::string number = digits < key.size() ? key.substr(digits) : "1";
  for (const NumberedSetting& n : kNumberedSettings)
    keys.push_back({std::string(n.Section), std::string(n.KeyPrefix) + number});
  return keys;
}

// The show item number of a numbered key ("File_12" with prefix "File_" is 12), or nothing.
std::optional<int> ItemNumber(std::string_view key, std::string_view prefix) {
  // The key must be longer than the prefix, so at least one character is left for front() below.
  if (key.size() <= prefix.size() || !SameText(key.substr(0, prefix.size()), prefix))
    return std::nullopt;
  const std::string_view digits = key.substr(prefix.size());
  // Five digits at most keep stoi within an int. A leading zero makes another key, so "File_01"
  // and "File_0" give nothing.
  if (digits.size() > 5 || digits.front() == '0' ||
      digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  return std::stoi(std::string(digits));
}

std::string SectionName(std::string_view line) {
  // The line must have passed IsSectionLine, since the brackets are not tested here. "[ Main ]"
  // gives "Main", and a section of blanks gives an empty name.
  const std::size_t open = line.find('[');
  const std::size_t close = line.rfind(']');
  std::string name(line.substr(open + 1, close - open - 1));
  const std::size_t first = name.find_first_not_of(" \t");
  if (first == std::string::npos)
    return "";
  return name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

// The state of one check. Run may be called once only, as it moves the report out, and the saver
// and inspector must outlive the object.
class Checker {
 public:
  Checker(const SaverFiles& saver, const MediaInspector& inspector)
      : saver_(saver),
        inspector_(inspector),
        ini_(saver.SettingsFile),
        settings_(ini_, saver.Folder) {}

  CheckReport Run() {
    // Read first, because CheckKeys and CheckItems both compare with it. CheckUnnamedEntries must
    // stay last, when all marks are set. The order of the calls is also the order of the problems
    // in the report.
    itemCount_ = ShowItemCount(settings_);
    CheckKeys();
    CheckItems();
    CheckMusic();
    CheckNamedFiles();
    CheckUnnamedEntries();
    return std::move(report_);
  }

 private:
  void Problem(std::string where, std::string what) {
    report_.Problems.push_back({std::move(where), std::move(what)});
  }

  // The entry's name as the package holds it, matched as Windows matches file names.
  std::optional<std::string> Entry(std::string_view name) const {
    for (const std::string& entry : saver_.Entries)
      if (SameText(entry, name))
        return entry;
    return std::nullopt;
  }

  // Kept in lower case, the form in which CheckUnnamedEntries looks the names up.
  void Use(const std::string& name) { used_.push_back(AsciiLower(name)); }

  void CheckKeys() {
    std::string section;
    // Goes over the lines and not over the schema, since only the lines show keys that the schema
    // lacks. The section holds until the next section line.
    for (const std::string& line : ini_.Lines()) {
      if (TIniFile32::IsSectionLine(line)) {
        section = SectionName(line);
        continue;
      }
      const std::string key(TIniFile32::LineKey(line));
      // Lines before the first section have no place to be looked up, and in the music list the
      // keys are file names, which CheckMusic looks at.
      if (key.empty() || section.empty() || SameText(section, section::kMusicFile))
        continue;
      CheckKey(section, key, TIniFile32::LineValue(line));
    }
  }

  // Looks among the single settings first, then among the numbered families. A key that matches
  // neither is unknown and gets a suggestion.
  void CheckKey(const std::string& section, const std::string& key, std::string_view value) {
    for (const Setting& s : kSettings) {
      if (SameText(s.Section, section) && SameText(s.Key, key)) {
        if (auto problem = ValueProblem(s, value))
          Problem(KeyPlace(section, key), *problem);
        return;
      }
    }
    for (const NumberedSetting& n : kNumberedSettings) {
      if (!SameText(n.Section, section))
        continue;
      // A key that does not fit this family falls through to the next one. With 10 items, File_12
      // is a known key that nothing reads, so it is reported as such and not as a misspelling.
      if (const std::optional<int> k = ItemNumber(key, n.KeyPrefix)) {
        if (*k > itemCount_)
          Problem(KeyPlace(section, key),
                  "never read: [Main] MediaFile gives " + std::to_string(itemCount_) + " items");
        else if (n.Family == SettingFamily::ItemTransition)
          if (auto problem = TransitionProblem(value))
            Problem(KeyPlace(section, key), *problem);
        return;
      }
    }
    const std::string nearest = NearestKnownKey(section, key);
    Problem(KeyPlace(section, key),
            "the player knows no such key" +
                (nearest.empty() ? std::string() : " (did you mean " + nearest + "?)") +
                ": it is ignored");
  }

  void CheckItems() {
    if (itemCount_ <= 0)
      Problem("[Main] MediaFile", "the show has no items");
    const bool captions = settings_.Flag(SettingId::GeneralAllowShowCaption);
    for (int k = 1; k <= itemCount_; ++k) {
      CheckedItem item;
      item.Number = k;
      const NumberedSetting& file = NumberedSettingOf(SettingFamily::MediaFile);
      item.File =
          ini_.ReadString(file.Section, NumberedKey(SettingFamily::MediaFile, k), file.TextDefault);
      // With captions off the caption stays empty, so the report shows only what the show would
      // show.
      if (captions)
        item.Caption = settings_.NumberedText(SettingFamily::ItemCaption, k);
      item.Transition = settings_.NumberedText(SettingFamily::ItemTransition, k);
      // The entry's own spelling is used for the path below, because the match ignores case but
      // the file system may not.
      const std::optional<std::string> entry = Entry(item.File);
      if (entry) {
        // Marked before it is inspected, so a broken file is reported once and not again as
        // unused.
        Use(*entry);
        // The folder and the name are joined as they are, so Folder must end in a separator.
        item.Facts = inspector_.Inspect(saver_.Folder + *entry);
      } else {
        // Bytes stays 0 here, so the text report knows such an item by its kind.
        item.Facts.Kind = "missing";
        item.Facts.Problem =
            "the playlist names it but the package does not hold it: the show "
            "skips the item";
      }
      if (item.Facts.Problem)
        Problem("item " + std::to_string(k) + " " + Quoted(item.File), *item.Facts.Problem);
      // The item is moved away, so the problem above must be taken from it first.
      report_.Items.push_back(std::move(item));
    }
  }

  void CheckMusic() {
    std::vector<std::string> names;
    ini_.ReadSection(section::kMusicFile, &names);
    for (const std::string& name : names) {
      // Listed even when the package lacks the file, so the report shows the music list as the
      // settings have it.
      report_.Music.push_back(name);
      if (const std::optional<std::string> entry = Entry(name))
        Use(*entry);
      else
        Problem("music " + Quoted(name),
                "the music list names it but the package does not hold it: the list moves on");
    }
  }

  // A file named by a key the player reads only when the key's switch is on.
  void CheckNamedFile(bool on, SettingId id) {
    const Setting& s = SettingOf(id);
    const std::string name = ini_.ReadString(s.Section, s.Key, s.TextDefault);
    // With the switch off the entry is not marked here, so unless something else uses it, it comes
    // up later as one the player never uses.
    if (!on || name.empty())
      return;
    if (const std::optional<std::string> entry = Entry(name))
      Use(*entry);
    else
      Problem(KeyPlace(s.Section, s.Key), Quoted(name) + " is not in the package");
  }

  void CheckNamedFiles() {
    CheckNamedFile(settings_.OneOnlyFlag(SettingId::BannerAllowBanner), SettingId::BannerBannerPic);
    CheckNamedFile(settings_.OneOnlyFlag(SettingId::PreviewAllowPreview),
                   SettingId::PreviewPicFile);
    // The background's picture file counts only when the type is 3.
    CheckNamedFile(Low16(settings_.Integer(SettingId::BackgroundType)) == 3,
                   SettingId::BackgroundPicFile);
    CheckNamedFile(settings_.Flag(SettingId::SplashAllowSplash), SettingId::SplashSplashPic);
    if (const std::optional<std::string> about = Entry(kAboutFile))
      Use(*about);
    // A Readme that is switched off gets its own message here, which is why CheckUnnamedEntries
    // passes over that name.
    if (const std::optional<std::string> readme = Entry(kReadmeFile)) {
      if (settings_.Flag(SettingId::ReadmeAllowReadme))
        Use(*readme);
      else
        Problem("entry " + Quoted(*readme),
                "[Readme] AllowReadme is off: the options dialog shows no Readme page");
    }
  }

  void CheckUnnamedEntries() {
    for (const std::string& entry : saver_.Entries) {
      const std::string lower = AsciiLower(entry);
      if (std::find(used_.begin(), used_.end(), lower) != used_.end() ||
          SameText(entry, kReadmeFile))
        continue;
      Problem("entry " + Quoted(entry),
              "no key of the settings names it: the player never uses it");
    }
  }

  const SaverFiles& saver_;
  const MediaInspector& inspector_;
  // Must stand before settings_, which the constructor builds from it: members are set up in the
  // order they are declared.
  TIniFile32 ini_;
  SettingsReader settings_;
  int itemCount_ = 0;
  std::vector<std::string> used_;
  CheckReport report_;
};

}  // namespace

std::string NearestKnownKey(const std::string& section, const std::string& key) {
  // A third of the key's length, but at least 2: "RandomPosition" has 14 letters and may be 4
  // edits off, a key of 4 letters 2. Beyond that no suggestion is made.
  const int limit = std::max(2, int(key.size()) / 3);
  // The key's own section first: "RandomPosition" in [Flash] means [Flash] RandomPostion, not
  // [Video] RandomPosition.
  for (const bool ownSection : {true, false}) {
    std::optional<std::pair<int, std::string>> best;
    for (const KnownKey& known : KnownKeys(key)) {
      if (SameText(known.Section, section) != ownSection)
        continue;
      const int distance = EditDistance(key, known.Key);
      // Of two equally near keys the first in the schema stays, as only a smaller distance
      // replaces it.
      if (distance > limit || (best && best->first <= distance))
        continue;
      // The section is named only when it differs from the one the key stands in. A correct key in
      // the wrong section has distance 0 in the second round and so is found with its right place,
      // unless the first round found something near.
      best = {distance, ownSection ? known.Key : KeyPlace(known.Section, known.Key)};
    }
    if (best)
      return best->second;
  }
  // Empty when nothing is near enough; CheckKey then leaves the question out of its message.
  return "";
}

CheckReport CheckSaver(const SaverFiles& saver, const MediaInspector& inspector) {
  return Checker(saver, inspector).Run();
}

}  // namespace lumavant
