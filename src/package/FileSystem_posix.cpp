// The native side of the file operations, for the unit tests, the packer and the tools.

#include "package/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace lumavant {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw FileError(what + " \"" + path + "\": " + std::strerror(errno));
}

}  // namespace

struct InputFile::Handle {
  int fd = -1;
};

InputFile::InputFile(const std::string& path, ShareMode) : handle_(std::make_unique<Handle>()) {
  handle_->fd = ::open(path.c_str(), O_RDONLY);
  if (handle_->fd < 0) Fail("Cannot open file", path);
  struct stat st{};
  if (::fstat(handle_->fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(handle_->fd);
    errno = EISDIR;
    Fail("Cannot open file", path);
  }
}

InputFile::~InputFile() {
  if (handle_ && handle_->fd >= 0) ::close(handle_->fd);
}

std::size_t InputFile::Read(void* buffer, std::size_t count) {
  std::size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t n = ::read(handle_->fd, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(std::string("Read error: ") + std::strerror(errno));
    if (n == 0) break;
    done += std::size_t(n);
  }
  return done;
}

void InputFile::Seek(std::int64_t position) {
  if (::lseek(handle_->fd, off_t(position), SEEK_SET) < 0)
    throw FileError(std::string("Seek error: ") + std::strerror(errno));
}

std::int64_t InputFile::Position() const { return ::lseek(handle_->fd, 0, SEEK_CUR); }

std::int64_t InputFile::Size() const {
  struct stat st{};
  return ::fstat(handle_->fd, &st) == 0 ? std::int64_t(st.st_size) : 0;
}

struct OutputFile::Handle {
  int fd = -1;
  std::string path;
};

OutputFile::OutputFile(const std::string& path) : handle_(std::make_unique<Handle>()) {
  handle_->path = path;
  handle_->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (handle_->fd < 0) Fail("Cannot create file", path);
}

OutputFile::~OutputFile() {
  if (handle_ && handle_->fd >= 0) ::close(handle_->fd);
}

void OutputFile::Write(const void* data, std::size_t count) {
  const auto* in = static_cast<const char*>(data);
  while (count > 0) {
    ssize_t n = ::write(handle_->fd, in, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("Cannot write file", handle_->path);
    in += n;
    count -= std::size_t(n);
  }
}

void OutputFile::Close() {
  if (handle_->fd < 0) return;
  int fd = handle_->fd;
  handle_->fd = -1;
  // The data must be on disk before a rename makes it the file's contents.
  bool ok = ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) Fail("Cannot write file", handle_->path);
}

bool FileExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t FileSize(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return std::int64_t(st.st_size);
}

bool CreateFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0755) == 0 || FolderExists(path);
}

void DeleteFileQuietly(const std::string& path) { ::unlink(path.c_str()); }

void RemoveFolderQuietly(const std::string& path) { ::rmdir(path.c_str()); }

std::string ReadWholeFile(const std::string& path) {
  InputFile file(path, ShareMode::ReadOnly);
  std::string text;
  char buffer[65536];
  while (std::size_t n = file.Read(buffer, sizeof buffer)) text.append(buffer, n);
  return text;
}

void ReplaceFileAtomically(const std::string& path, std::string_view contents) {
  const std::string temp = path + ".new";
  {
    OutputFile out(temp);
    try {
      out.Write(contents.data(), contents.size());
      out.Close();
    } catch (...) {
      DeleteFileQuietly(temp);
      throw;
    }
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    DeleteFileQuietly(temp);
    errno = saved;
    Fail("Cannot replace file", path);
  }
}

std::string FullPathName(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) return path;
  return std::string(buffer) + "/" + path;
}

}  // namespace lumavant
