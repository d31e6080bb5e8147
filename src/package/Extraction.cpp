#include "package/Extraction.h"

#include <algorithm>
#include <array>
#include <cctype>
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

// CON, PRN, AUX, NUL, COM1..9 and LPT1..9 name devices in every folder, with any extension.
bool IsReservedDeviceName(const std::string& name) {
  std::string stem = AsciiUpper(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ')
    stem.pop_back();
  static const std::array<const char*, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  for (const char* device : kDevices)
    if (stem == device)
      return true;
  if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")))
    return stem[3] >= '1' && stem[3] <= '9';
  return false;
}

}  // namespace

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
  return WithTrailingSeparator(folder) + ChangeExtension(FileNameOf(programFile), ".ini");
}

std::string WorkingFolder(const std::string& programFile, const std::string& tempDirectory) {
  return WithTrailingSeparator(tempDirectory) +
         ChangeExtension(FileNameOf(programFile), std::string(1, kPathSeparator));
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty())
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

void ExtractSettingsFile(const std::string& programFile, const std::string& target) {
  if (FileExists(target))
    return;
  PackageReader package(programFile);
  OutputFile out(target);
  if (package.Next())
    package.CopyData(out);
  out.Close();
}

void CreateWorkingFolder(const std::string& folder, const MessagePump& pump) {
  for (int attempt = 0; attempt < kFolderCreationAttempts; ++attempt) {
    if (pump)
      pump();
    if (CreateFolder(folder) && FolderExists(folder))
      return;
  }
  throw FileError("Cannot create the working folder \"" + folder + "\".");
}

bool IsDialogEntry(const std::string& name) {
  const std::size_t firstDot = name.find('.');
  if (firstDot != std::string::npos && name.compare(0, firstDot, "BannerPic") == 0)
    return true;
  const std::size_t lastDot = name.rfind('.');
  return lastDot != std::string::npos && AsciiLower(name.substr(lastDot)) == ".txt";
}

void ExtractMedia(const std::string& programFile, const std::string& workFolder, bool all,
                  const MessagePump& pump) {
  if (IsUnpatchedStub(programFile))
    return;
  CreateWorkingFolder(workFolder, pump);
  PackageReader package(programFile);
  while (auto entry = package.Next()) {
    if (!IsPlainFileName(entry->Name))
      continue;
    if (!all && !IsDialogEntry(entry->Name))
      continue;
    OutputFile out(WithTrailingSeparator(workFolder) + entry->Name);
    package.CopyData(out);
    out.Close();
  }
}

void RemoveWorkingFiles(const std::string& programFile, const std::string& systemDirectory,
                        const std::string& workFolder) {
  const std::string programFolder = WithTrailingSeparator(FolderOf(programFile));
  if (AsciiUpper(programFolder) != AsciiUpper(WithTrailingSeparator(systemDirectory))) {
    const std::string besideProgram = SettingsFilePath(programFile, programFolder);
    if (FileExists(besideProgram))
      DeleteFileQuietly(besideProgram);
  }

  std::vector<std::string> names;
  {
    PackageReader package(programFile);
    while (auto entry = package.Next())
      names.push_back(entry->Name);
  }
  for (const std::string& name : names)
    if (IsPlainFileName(name))
      DeleteFileQuietly(WithTrailingSeparator(workFolder) + name);
  RemoveFolderQuietly(workFolder);
}

}  // namespace lumavant
