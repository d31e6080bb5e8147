// The native side of the file operations, for the unit tests, the packer and the tools.

#include "package/FileSystem.h"
#include "package/NativeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lumavant {

bool FileExists(const std::string& path) {
  // stat follows links, so a dangling link counts as no file; anything but a folder, such as a
  // device, counts as one.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return -1;
  return std::int64_t(st.st_size);
}

bool CreateFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0755) == 0 || FolderExists(path);
}

void DeleteFileQuietly(const std::string& path) {
  ::unlink(path.c_str());
}

void RemoveFolderQuietly(const std::string& path) {
  ::rmdir(path.c_str());
}

bool MoveReplacing(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
  // The kernel tests and renames in one step, so no file can appear at the target in between. Only
  // EINVAL and ENOSYS lead on to the hard link; other errors, an existing target included, end in
  // false.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  // File systems without that rename still refuse a hard link onto an existing name.
  if (::link(from.c_str(), to.c_str()) != 0)
    return false;
  ::unlink(from.c_str());
  return true;
}

std::string TemporaryPathBeside(const std::string& path) {
  // The process id keeps other processes' names apart, the count this process's own calls.
  static std::atomic<unsigned> count{0};
  // In process 1234 the first call, for "a.ini", gives "a.ini.1234-1.tmp"; TemporaryOwner in
  // FileSystem.cpp reads the id back from this form.
  return path + "." + std::to_string(::getpid()) + "-" + std::to_string(++count) + ".tmp";
}

std::vector<std::string> FileNamesStartingWith(const std::string& folder,
                                               const std::string& prefix) {
  std::vector<std::string> names;
  // An empty folder means the current one; a folder that cannot be opened gives an empty list.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir)
    return names;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
      names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return names;
}

bool ProcessRuns(std::uint32_t processId) {
  // Signal 0 only asks whether the process exists, and EPERM means that it does but may not be
  // signalled. Id 0 and ids above INT_MAX are refused first, because kill takes 0 and negative
  // numbers as groups of processes.
  return processId != 0 && processId <= std::uint32_t(INT_MAX) &&
         (::kill(pid_t(processId), 0) == 0 || errno == EPERM);
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return std::nullopt;
  return FileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

std::string FullPathName(const std::string& path) {
  if (!path.empty() && path[0] == '/')
    return path;
  // The parts are only joined: ".." and links stay in the result.
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer))
    return path;
  return std::string(buffer) + "/" + path;
}

}  // namespace lumavant
