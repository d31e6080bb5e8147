/*
 * Does NativeFile's work with Win32 calls on a HANDLE, which handle_ keeps as an integer and
 * AsHandle turns back for each call. Failures end in Fail, which must run right after the failing
 * call because it reads the thread's last error. Size and CloseQuietly report no error.
 */
#include "package/NativeFile.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace lumavant {

namespace {

HANDLE AsHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  // Read before anything else, since later calls may overwrite it.
  DWORD code = GetLastError();
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string reason = text;
  // System messages end in a line break, which would split the error text. If no message was
  // found, text stays empty and the error ends after the path.
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
    reason.pop_back();
  throw FileError(what + " \"" + path + "\"" + (reason.empty() ? "." : ". " + reason));
}

}  // namespace

NativeFile NativeFile::OpenForReading(const std::string& path, ShareMode share) {
  // ReadOnly keeps others from writing while the file is open, and the open fails if someone
  // already has it open for writing.
  const DWORD shareFlags =
      share == ShareMode::ReadOnly ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, shareFlags, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    Fail("Cannot open file", path);
  return NativeFile(reinterpret_cast<std::intptr_t>(file), path);
}

NativeFile NativeFile::CreateForWriting(const std::string& path) {
  // An existing file is emptied; others may read it meanwhile, but not write.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    Fail("Cannot create file", path);
  return NativeFile(reinterpret_cast<std::intptr_t>(file), path);
}

void NativeFile::CloseQuietly() noexcept {
  if (handle_ != kClosed)
    CloseHandle(AsHandle(handle_));
  handle_ = kClosed;
}

std::size_t NativeFile::Read(void* buffer, std::size_t count) {
  DWORD got = 0;
  // ReadFile counts in 32 bits: a count of 4 GiB would be cut to 0 and look like the end of the
  // file. Larger requests therefore return at most 1 GiB.
  const DWORD chunk = DWORD(std::min<std::size_t>(count, 1u << 30));
  if (!ReadFile(AsHandle(handle_), buffer, chunk, &got, nullptr))
    Fail("Cannot read file", path_);
  return got;
}

void NativeFile::Write(const void* data, std::size_t count) {
  const auto* in = static_cast<const char*>(data);
  while (count > 0) {
    DWORD written = 0;
    const DWORD chunk = DWORD(std::min<std::size_t>(count, 1u << 30));
    // A write that succeeds with 0 bytes would repeat this loop forever, so it counts as a
    // failure.
    if (!WriteFile(AsHandle(handle_), in, chunk, &written, nullptr) || written == 0)
      Fail("Cannot write file", path_);
    in += written;
    count -= written;
  }
}

void NativeFile::Seek(std::int64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = position;
  if (!SetFilePointerEx(AsHandle(handle_), to, nullptr, FILE_BEGIN))
    Fail("Cannot seek in file", path_);
}

std::int64_t NativeFile::Size() const {
  LARGE_INTEGER size{};
  return GetFileSizeEx(AsHandle(handle_), &size) ? size.QuadPart : 0;
}

void NativeFile::Sync() {
  if (!FlushFileBuffers(AsHandle(handle_)))
    Fail("Cannot write file", path_);
}

void NativeFile::Close() {
  if (handle_ == kClosed)
    return;
  // Marked closed first, so that the destructor does not close the handle again when Fail throws.
  HANDLE file = AsHandle(std::exchange(handle_, kClosed));
  if (!CloseHandle(file))
    Fail("Cannot write file", path_);
}

}  // namespace lumavant
