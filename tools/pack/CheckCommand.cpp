// "lumavant-pack check": what the player will do with a saver, from the saver itself (its
// package extracted into a temporary folder) or from a settings file and a folder.

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "PackDecoders.h"
#include "PackOptions.h"
#include "authoring/CheckReportText.h"
#include "authoring/FolderShow.h"
#include "authoring/SaverCheck.h"
#include "package/FileNames.h"
#include "package/FileSystem.h"
#include "package/IniFile32.h"
#include "package/Package.h"
#include "package/SystemFolders.h"
#include "settings/SettingsSchema.h"

namespace lumavant {
namespace {

// A folder of its own under the temp directory, removed with its files at the end.
class ScratchFolder {
 public:
  // The path ends with a separator, so that callers can append a file name directly. When the
  // folder cannot be created the constructor throws; the destructor then never runs and removes
  // nothing.
  ScratchFolder() {
    std::random_device random;
    path_ = TempDirectory() + "lumavant-check-" + std::to_string(random()) + kPathSeparator;
    if (!CreateFolder(path_))
      throw FileError("cannot create the folder '" + PrintableName(path_) + "'");
  }
  ~ScratchFolder() {
    // With an error code remove_all reports a failure instead of throwing it. An exception leaving
    // the destructor would end the program, for instance while an error from ExtractSaver is on
    // its way out.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::u8path(path_), ignored);
  }
  // A copy would remove the same folder, while the other object may still be using it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void Extract(PackageReader& package, const std::string& path) {
  OutputFile out(path);
  package.CopyData(out);
  out.Close();
}

// The package's entries as the player extracts them: the first is the settings file, the
// second the preview (saved under the settings' PicFile), the rest under their own names.
SaverFiles ExtractSaver(const std::string& saver, const std::string& folder,
                        std::vector<CheckProblem>& problems) {
  SaverFiles files{folder + "settings.ini", folder, {}};
  // The preview's real name stands in the settings, which are read only after all entries are out,
  // so it waits under this name.
  const std::string previewCopy = folder + "preview.entry";
  PackageReader package(saver);
  int index = 0;
  while (auto entry = package.Next()) {
    ++index;
    if (index == 1) {
      Extract(package, files.SettingsFile);
    } else if (index == 2) {
      // The second entry's own name is not looked at; only later entries have theirs checked.
      Extract(package, previewCopy);
    } else if (!IsPlainFileName(entry->Name)) {
      // A refused name is reported and its data passed over, so the loop goes on to the entries
      // behind it.
      problems.push_back(
          {"entry '" + entry->Name + "'", "not a plain file name: the player does not extract it"});
      package.SkipData();
    } else {
      Extract(package, folder + entry->Name);
      files.Entries.push_back(entry->Name);
    }
  }
  if (package.Damaged())
    problems.push_back({"package", "damaged: an entry is cut short or has a negative size"});
  // Without an entry there are no settings to check, so this ends the command instead of adding a
  // problem to the report.
  if (index == 0)
    throw std::runtime_error("'" + PrintableName(saver) + "' holds no package");
  const TIniFile32 ini(files.SettingsFile);
  const SettingsReader settings(ini, folder);
  const Setting& picFile = SettingOf(SettingId::PreviewPicFile);
  const std::string previewName = ini.ReadString(picFile.Section, picFile.Key, "");
  // The preview gets its name only if the settings allow it and no later entry has taken that
  // name. With PicFile "a.jpg" and an entry "a.jpg" in the package, the entry stays and the copy
  // remains unlisted as preview.entry.
  if (index >= 2 && settings.OneOnlyFlag(SettingId::PreviewAllowPreview) &&
      IsPlainFileName(previewName) && !FileExists(folder + previewName)) {
    std::filesystem::rename(std::filesystem::u8path(previewCopy),
                            std::filesystem::u8path(folder + previewName));
    files.Entries.push_back(previewName);
  }
  return files;
}

}  // namespace

// Returns 0 when the report passes and 1 when it does not; unusable arguments throw.
int CheckSaverCommand(const PackOptions& o) {
  PackDecoders decoders;
  const MediaInspector inspector(decoders.Pictures(), &decoders.Pictures());
  std::vector<CheckProblem> packageProblems;
  CheckReport report;
  if (o.files.size() == 1) {
    // The folder goes at the end of this block, so CheckSaver has to run inside it while the files
    // exist.
    const ScratchFolder scratch;
    report = CheckSaver(ExtractSaver(o.files[0], scratch.Path(), packageProblems), inspector);
  } else if (o.files.size() == 2) {
    if (!FileExists(o.files[0]))
      throw std::runtime_error("no settings file '" + PrintableName(o.files[0]) + "'");
    std::string folder = o.files[1];
    // Names are joined to the folder by plain appending. An empty folder stays empty, as a lone
    // separator would mean the root.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
      folder += kPathSeparator;
    std::vector<std::string> entries = FilesInFolder(folder);
    // The settings file may lie in the folder itself. It is no entry of the show, and ExtractSaver
    // does not list it either.
    std::erase_if(entries,
                  [&](const std::string& name) { return IsSameFile(folder + name, o.files[0]); });
    report = CheckSaver({o.files[0], folder, entries}, inspector);
  } else {
    throw std::runtime_error("check takes a saver, or a settings file and a folder");
  }
  // Problems of the package come first, ahead of those CheckSaver found in its contents.
  report.Problems.insert(report.Problems.begin(), packageProblems.begin(), packageProblems.end());
  const std::string text = o.json ? CheckReportAsJson(report) : CheckReportAsText(report);
  std::fputs(text.c_str(), stdout);
  return report.Passed() ? 0 : 1;
}

}  // namespace lumavant
