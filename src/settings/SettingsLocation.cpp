#include "settings/SettingsLocation.h"

#include "package/FileSystem.h"

namespace lumavant {

namespace {

std::string ParentFolder(const std::string& path) {
  // Windows takes either slash in a path.
  std::size_t slash = path.find_last_of(kPathSeparator == '\\' ? "\\/" : "/");
  if (slash == std::string::npos || slash == 0)
    return {};
  return path.substr(0, slash);
}

// Creates every missing level of folder; true when it exists afterwards.
bool CreateFolders(const std::string& folder) {
  if (folder.empty() || FolderExists(folder))
    return true;
  std::string parent = ParentFolder(folder);
  if (parent.size() < folder.size() && !CreateFolders(parent))
    return false;
  return CreateFolder(folder);
}

// Tries a file of its own beside the path rather than the path itself: creating (and deleting)
// the settings path could cut a settings file that another window of the same screen saver
// writes at this moment.
bool CanCreateFileAt(const std::string& path) {
  if (FolderExists(path))
    return false;
  const std::string probe = path + ".probe";
  try {
    OutputFile file(probe);
    file.Close();
  } catch (const FileError&) {
    return false;
  }
  DeleteFileQuietly(probe);
  return true;
}

}  // namespace

std::string ChooseSettingsPath(const std::string& systemPath, const std::string& userPath) {
  if (FileExists(systemPath) || CanCreateFileAt(systemPath))
    return systemPath;
  if (FileExists(userPath))
    return userPath;
  if (!CreateFolders(ParentFolder(userPath)))
    return systemPath;
  return userPath;
}

}  // namespace lumavant
