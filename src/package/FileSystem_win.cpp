// The Windows side of the file operations: ANSI Win32 calls, so that file names in the
// system's code page behave as everywhere else in the program.

#include "package/FileSystem.h"

#include <windows.h>

#include <algorithm>

namespace lumavant {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  DWORD code = GetLastError();
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string reason = text;
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
    reason.pop_back();
  throw FileError(what + " \"" + path + "\"" + (reason.empty() ? "" : ". " + reason));
}

DWORD ShareFlags(ShareMode share) {
  return share == ShareMode::ReadOnly ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
}

}  // namespace

struct InputFile::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
};

InputFile::InputFile(const std::string& path, ShareMode share) : handle_(std::make_unique<Handle>()) {
  handle_->file = CreateFileA(path.c_str(), GENERIC_READ, ShareFlags(share), nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle_->file == INVALID_HANDLE_VALUE) Fail("Cannot open file", path);
}

InputFile::~InputFile() {
  if (handle_ && handle_->file != INVALID_HANDLE_VALUE) CloseHandle(handle_->file);
}

std::size_t InputFile::Read(void* buffer, std::size_t count) {
  std::size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < count) {
    DWORD chunk = DWORD(std::min<std::size_t>(count - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(handle_->file, out + done, chunk, &got, nullptr)) Fail("Read error in", "file");
    if (got == 0) break;
    done += got;
  }
  return done;
}

void InputFile::Seek(std::int64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = position;
  if (!SetFilePointerEx(handle_->file, to, nullptr, FILE_BEGIN)) Fail("Seek error in", "file");
}

std::int64_t InputFile::Position() const {
  LARGE_INTEGER zero{}, now{};
  SetFilePointerEx(handle_->file, zero, &now, FILE_CURRENT);
  return now.QuadPart;
}

std::int64_t InputFile::Size() const {
  LARGE_INTEGER size{};
  return GetFileSizeEx(handle_->file, &size) ? size.QuadPart : 0;
}

struct OutputFile::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string path;
};

OutputFile::OutputFile(const std::string& path) : handle_(std::make_unique<Handle>()) {
  handle_->path = path;
  handle_->file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle_->file == INVALID_HANDLE_VALUE) Fail("Cannot create file", path);
}

OutputFile::~OutputFile() {
  if (handle_ && handle_->file != INVALID_HANDLE_VALUE) CloseHandle(handle_->file);
}

void OutputFile::Write(const void* data, std::size_t count) {
  const auto* in = static_cast<const char*>(data);
  while (count > 0) {
    DWORD chunk = DWORD(std::min<std::size_t>(count, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle_->file, in, chunk, &written, nullptr) || written == 0)
      Fail("Cannot write file", handle_->path);
    in += written;
    count -= written;
  }
}

void OutputFile::Close() {
  if (handle_->file == INVALID_HANDLE_VALUE) return;
  HANDLE file = handle_->file;
  handle_->file = INVALID_HANDLE_VALUE;
  bool ok = FlushFileBuffers(file) != 0;
  ok = CloseHandle(file) != 0 && ok;
  if (!ok) Fail("Cannot write file", handle_->path);
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::int64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (std::int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool CreateFolder(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) || FolderExists(path);
}

void DeleteFileQuietly(const std::string& path) { DeleteFileA(path.c_str()); }

void RemoveFolderQuietly(const std::string& path) { RemoveDirectoryA(path.c_str()); }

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
  if (!MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DWORD code = GetLastError();
    DeleteFileQuietly(temp);
    SetLastError(code);
    Fail("Cannot replace file", path);
  }
}

std::string FullPathName(const std::string& path) {
  char buffer[MAX_PATH * 4];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  if (n == 0 || n >= sizeof buffer) return path;
  return std::string(buffer, n);
}

}  // namespace lumavant
