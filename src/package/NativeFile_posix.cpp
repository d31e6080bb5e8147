/*
 * Does NativeFile's work with POSIX calls on the descriptor kept in handle_, which the object owns
 * from opening until it is closed. A failed call ends in Fail, which reads errno, so nothing that
 * could change errno may come between the two. Size and CloseQuietly report no error.
 */
#include "package/NativeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace lumavant {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw FileError(what + " \"" + path + "\": " + std::strerror(errno));
}

}  // namespace

// The share mode has no effect here.
NativeFile NativeFile::OpenForReading(const std::string& path, ShareMode) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    Fail("Cannot open file", path);
  struct stat st {};
  // Opening a directory with O_RDONLY succeeds, so directories are turned away here, not at the
  // first read.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    // Set after close, which may itself change errno.
    errno = EISDIR;
    Fail("Cannot open file", path);
  }
  return NativeFile(fd, path);
}

NativeFile NativeFile::CreateForWriting(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    Fail("Cannot create file", path);
  return NativeFile(fd, path);
}

void NativeFile::CloseQuietly() noexcept {
  if (handle_ != kClosed)
    ::close(int(handle_));
  handle_ = kClosed;
}

std::size_t NativeFile::Read(void* buffer, std::size_t count) {
  while (true) {
    ssize_t n = ::read(int(handle_), buffer, count);
    if (n >= 0)
      return std::size_t(n);
    // A read that a signal interrupts is tried again.
    if (errno != EINTR)
      Fail("Cannot read file", path_);
  }
}

void NativeFile::Write(const void* data, std::size_t count) {
  const auto* in = static_cast<const char*>(data);
  while (count > 0) {
    ssize_t n = ::write(int(handle_), in, count);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      Fail("Cannot write file", path_);
    in += n;
    // The system may take fewer bytes than asked: if 60 of 100 go out, the next pass sends the
    // other 40.
    count -= std::size_t(n);
  }
}

void NativeFile::Seek(std::int64_t position) {
  if (::lseek(int(handle_), off_t(position), SEEK_SET) < 0)
    Fail("Cannot seek in file", path_);
}

std::int64_t NativeFile::Size() const {
  struct stat st {};
  return ::fstat(int(handle_), &st) == 0 ? std::int64_t(st.st_size) : 0;
}

void NativeFile::Sync() {
  if (::fsync(int(handle_)) != 0)
    Fail("Cannot write file", path_);
}

void NativeFile::Close() {
  if (handle_ == kClosed)
    return;
  // Marked closed first, so that when Fail throws, the destructor does not close the same number
  // again, which another open may hold by then.
  int fd = int(std::exchange(handle_, kClosed));
  if (::close(fd) != 0)
    Fail("Cannot write file", path_);
}

}  // namespace lumavant
