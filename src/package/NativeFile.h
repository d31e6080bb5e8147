#pragma once
// An open file without buffering, by the platform's own calls (NativeFile_win.cpp,
// NativeFile_posix.cpp). InputFile and OutputFile buffer on top of it.

#include <cstdint>
#include <string>
#include <vector>

#include "package/FileSystem.h"

namespace lumavant {

class NativeFile {
 public:
  // Throw FileError naming the path when the file cannot be opened or created.
  static NativeFile OpenForReading(const std::string& path, ShareMode share);
  static NativeFile CreateForWriting(const std::string& path);

  NativeFile(NativeFile&& other) noexcept;
  NativeFile& operator=(NativeFile&& other) noexcept;
  NativeFile(const NativeFile&) = delete;
  NativeFile& operator=(const NativeFile&) = delete;
  ~NativeFile();

  std::size_t Read(void* buffer, std::size_t count);  // up to count; 0 at the end
  void Write(const void* data, std::size_t count);    // all of it, or FileError
  void Seek(std::int64_t position);
  std::int64_t Size() const;
  void Sync();
  void Close();  // FileError when the system reports the data lost
  const std::string& Path() const { return path_; }

 private:
  // The closed state: -1 is both an invalid descriptor and INVALID_HANDLE_VALUE.
  static constexpr std::intptr_t kClosed = -1;

  NativeFile(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void CloseQuietly() noexcept;

  std::intptr_t handle_;  // a file descriptor or a HANDLE
  std::string path_;
};

// Renames from over to, replacing to; false when the system refuses (errno / last error set).
bool MoveReplacing(const std::string& from, const std::string& to);
// Renames from to to unless something stands at to already; false when it does or when the
// system refuses.
bool MoveWithoutReplacing(const std::string& from, const std::string& to);
// A path beside path that no other file and no other call of this process uses:
// path + "." + process id + "-" + count + ".tmp".
std::string TemporaryPathBeside(const std::string& path);
// The names (without folder) of the files in folder whose names start with prefix.
std::vector<std::string> FileNamesStartingWith(const std::string& folder,
                                               const std::string& prefix);
// Whether a process of that id runs now (ids are reused: true may be another program).
bool ProcessRuns(std::uint32_t processId);

}  // namespace lumavant
