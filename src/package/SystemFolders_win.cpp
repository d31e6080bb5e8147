#include "package/SystemFolders.h"

#include <windows.h>
#include <shlobj.h>

namespace lumavant {

std::string TempDirectory() {
  char buffer[1024];
  DWORD length = GetTempPathA(sizeof buffer, buffer);
  if (length == 0 || length >= sizeof buffer)
    return std::string();
  return std::string(buffer, length);
}

std::string SystemDirectory() {
  char buffer[MAX_PATH] = "";
  GetSystemDirectoryA(buffer, sizeof buffer);
  std::string folder = buffer;
  if (folder.empty() || folder.back() != '\\')
    folder += '\\';
  return folder;
}

std::string ShortPathName(const std::string& path) {
  char buffer[MAX_PATH];
  DWORD length = GetShortPathNameA(path.c_str(), buffer, MAX_PATH - 1);
  if (length == 0 || length >= MAX_PATH - 1)
    return std::string();
  return std::string(buffer, length);
}

std::string LongPathName(const std::string& path) {
  char buffer[MAX_PATH * 4];
  DWORD length = GetLongPathNameA(path.c_str(), buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer)
    return path;
  return std::string(buffer, length);
}

std::string ProgramFilePath() {
  char buffer[MAX_PATH * 4];
  DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  return LongPathName(std::string(buffer, length));
}

std::string UserSettingsDirectory() {
  char buffer[MAX_PATH] = "";
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer)))
    return std::string();
  std::string folder = buffer;
  if (folder.empty())
    return folder;
  if (folder.back() != '\\')
    folder += '\\';
  return folder + "Lumavant\\";
}

}  // namespace lumavant
