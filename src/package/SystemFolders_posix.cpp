// The native stand-ins of the system folders, for tools and tests that run on Linux.

#include "package/SystemFolders.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "package/FileSystem.h"

namespace lumavant {

namespace {

// An empty folder becomes "/", and one that already ends with a slash is returned unchanged.
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  return folder;
}

// A variable that is set but empty counts as unset. The result is a copy, so the fallback needs to
// live only as long as the call.
std::string EnvironmentOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

}  // namespace

std::string TempDirectory() {
  return WithSlash(EnvironmentOr("TMPDIR", "/tmp"));
}

std::string SystemDirectory() {
  return WithSlash(EnvironmentOr("LUMAVANT_SYSTEM_DIR", "/etc"));
}

std::string ShortPathName(const std::string& path) {
  return path;
}

std::string LongPathName(const std::string& path) {
  return path;
}

std::string ProgramFilePath() {
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length. A
  // failure (-1) gives an empty path.
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, std::size_t(length)) : std::string();
}

std::string ProgramFilePathUtf8() {
  return ProgramFilePath();
}

bool IsProgramFile(const std::string& path) {
  return IsSameFile(path, ProgramFilePath());
}

std::string UserSettingsDirectory() {
  // With XDG_CONFIG_HOME unset and HOME=/home/user this gives /home/user/.config/lumavant/.
  return WithSlash(EnvironmentOr("XDG_CONFIG_HOME",
                                 (EnvironmentOr("HOME", "/tmp") + "/.config").c_str())) +
         "lumavant/";
}

}  // namespace lumavant
