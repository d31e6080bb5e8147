/*
 * Derives the paths of the settings file and working folder from the program's name, and unpacks
 * package entries into them. ExtractSettingsFile takes the first entry; ExtractMedia walks all
 * entries and writes those whose names pass its checks. RemoveWorkingFiles later reads the names
 * again and applies the same checks to choose what to delete, so the two must change together.
 */
#include "package/Extraction.h"

#include <algorithm>
#include <vector>

#include "package/AsciiText.h"
#include "package/FileSystem.h"
#include "package/Package.h"

namespace lumavant {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string WithTrailingSeparator(std::string folder) {
  if (folder.empty() || !IsSeparator(folder.back()))
    folder += kPathSeparator;
  return folder;
}

}  // namespace

// base() of the reverse iterator points just past the last separator, or to the start when there
// is none: "C:\a\b.scr" gives "b.scr", and FolderOf gives "C:\a\".
std::string FileNameOf(const std::string& path) {
  auto at = std::find_if(path.rbegin(), path.rend(), IsSeparator);
  return std::string(at.base(), path.end());
}

std::string FolderOf(const std::string& path) {
  auto at = std::find_if(path.rbegin(), path.rend(), IsSeparator);
  return std::string(path.begin(), at.base());
}

std::string ChangeExtension(const std::string& name, const std::string& extension) {
  const std::size_t dot = name.rfind('.');
  const std::size_t separator = name.find_last_of("\\/");
  // A dot before the last separator belongs to a folder: "a.b\c" with ".ini" becomes "a.b\c.ini".
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
    return name + extension;
  return name.substr(0, dot) + extension;
}

std::string LowerExtension(const std::string& path) {
  const std::string name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : AsciiLower(name.substr(dot));
}

std::string SettingsFilePath(const std::string& programFile, const std::string& folder) {
  return WithTrailingSeparator(folder) + SaverFolderName(programFile) + ".ini";
}

std::string WorkingFolder(const std::string& programFile, const std::string& tempDirectory) {
  return WithTrailingSeparator(tempDirectory) + SaverFolderName(programFile) + kPathSeparator;
}

void ExtractSettingsFile(const std::string& programFile, const std::string& target) {
  // An existing settings file stays as it is, and the package is not even opened.
  if (FileExists(target))
    return;
  PackageReader package(programFile);
  WriteFileAtomically(
      target,
      [&](OutputFile& out) {
        if (package.Next())
          package.CopyData(out);
      },
      ExistingFile::Keep);
}

void CreateWorkingFolder(const std::string& folder, const MessagePump& pump) {
  for (int attempt = 0; attempt < kFolderCreationAttempts; ++attempt) {
    // Runs before every attempt, the first included; an empty pump is allowed.
    if (pump)
      pump();
    if (CreateFolder(folder) && FolderExists(folder))
      return;
  }
  throw FileError("Cannot create the working folder \"" + folder + "\".");
}

bool IsDialogEntry(const std::string& name) {
  // The part before the first dot must be exactly "BannerPic", case included: "BannerPic.jpg"
  // passes, "BannerPic2.jpg" does not. The ".txt" test below looks at the last dot and ignores
  // case.
  const std::size_t firstDot = name.find('.');
  if (firstDot != std::string::npos && name.compare(0, firstDot, "BannerPic") == 0)
    return true;
  const std::size_t lastDot = name.rfind('.');
  return lastDot != std::string::npos && AsciiLower(name.substr(lastDot)) == ".txt";
}

void ExtractMedia(const std::string& programFile, const std::string& workFolder, bool all,
                  const MessagePump& pump) {
  // Must come before the folder is created, so a stub without a package leaves nothing behind.
  if (IsUnpatchedStub(programFile))
    return;
  CreateWorkingFolder(workFolder, pump);
  const std::string folder = WithTrailingSeparator(workFolder);
  PackageReader package(programFile);
  while (auto entry = package.Next()) {
    // The name is joined to the folder below, so it is checked first; a skipped entry's data is
    // simply not copied.
    if (!IsPlainFileName(entry->Name) || !FitsInFolder(folder, entry->Name))
      continue;
    if (!all && !IsDialogEntry(entry->Name))
      continue;
    const std::string path = folder + entry->Name;
    try {
      OutputFile out(path);
      package.CopyData(out);
      // Closed inside the try so that a FileError raised here also drops the entry. The handler
      // runs after out is destroyed.
      out.Close();
    } catch (const FileError&) {
      // A name Windows still refuses, a file another program holds, a full disk: the entry is
      // left out as a hostile name is, and the show goes on with the others.
      DeleteFileQuietly(path);
    }
  }
}

void RemoveWorkingFiles(const std::string& programFile, const std::string& systemDirectory,
                        const std::string& workFolder) {
  const std::string programFolder = WithTrailingSeparator(FolderOf(programFile));
  // The settings file beside the program is deleted unless the program stands in the system
  // directory; both sides get a trailing separator and one letter case to compare equal.
  if (AsciiUpper(programFolder) != AsciiUpper(WithTrailingSeparator(systemDirectory))) {
    const std::string besideProgram = SettingsFilePath(programFile, programFolder);
    if (FileExists(besideProgram))
      DeleteFileQuietly(besideProgram);
  }

  std::vector<std::string> names;
  {
    // The inner scope ends the reader before any working file is deleted.
    PackageReader package(programFile);
    while (auto entry = package.Next())
      names.push_back(entry->Name);
  }
  const std::string folder = WithTrailingSeparator(workFolder);
  for (const std::string& name : names)
    if (IsDialogEntry(name) && IsPlainFileName(name) && FitsInFolder(folder, name))
      DeleteFileQuietly(folder + name);
  // Comes last, once the dialog files are out of the folder.
  RemoveFolderQuietly(workFolder);
}

}  // namespace lumavant
