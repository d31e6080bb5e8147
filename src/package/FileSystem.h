#pragma once
// The few file operations the core needs, with the sharing rules of the program: the program
// file is read shared; the settings file is replaced atomically. InputFile and OutputFile
// buffer their reads and writes (a 256 MiB entry copied in 4097-byte steps must not cost a
// system call per step); the unbuffered calls are NativeFile's. FileSystem_win.cpp implements
// the rest with the ANSI Win32 calls, FileSystem_posix.cpp with POSIX for the native build.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumavant {

// Path separator of the build's platform; core path rules append it where Windows uses "\".
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ShareMode {
  ReadOnly,   // others may read, not write
  ReadWrite,  // others may read and write
};

// A file opened for reading. Throws FileError when it cannot be opened.
class InputFile {
 public:
  InputFile(const std::string& path, ShareMode share);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Reads up to count bytes; returns how many were read (0 at the end).
  std::size_t Read(void* buffer, std::size_t count);
  void Seek(std::int64_t position);
  std::int64_t Position() const;
  std::int64_t Size() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A file created (or cut to nothing) for writing. Throws FileError on failure.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(const void* data, std::size_t count);
  // Waits until the data is on the disk, so that a rename after it cannot expose a file whose
  // blocks were never written.
  void Sync();
  void Close();  // throws when the data could not be written

 private:
  void Flush();
  struct State;
  std::unique_ptr<State> state_;
};

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// The size of a file, or -1 when there is none.
std::int64_t FileSize(const std::string& path);
// Creates one folder level; false when it could not be created.
bool CreateFolder(const std::string& path);
// Deletions whose outcome nobody looks at.
void DeleteFileQuietly(const std::string& path);
void RemoveFolderQuietly(const std::string& path);
// Reads the whole file (shared for reading). Throws FileError when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Writes contents beside path and swaps it in, so that path holds either its old contents or
// the new ones, never a part. Throws FileError when the new file could not be written or moved.
void ReplaceFileAtomically(const std::string& path, std::string_view contents);

enum class ExistingFile {
  Replace,  // the new file takes the place of whatever stands at the path
  Keep,     // a file that stands at the path by the time the new one is whole stays
};

// Deletes the temporaries of path (TemporaryPathBeside) that a process which no longer runs left
// behind: one killed while writing (by a file-size limit, a crash, a power cut) could not.
void RemoveStaleTemporaries(const std::string& path);

// Writes a new file through write() beside path under a name of its own, waits until it is on
// the disk and moves it to path: path holds its old contents (or nothing) or all of the new
// ones, never a part. When write() or the move fails, the new file is deleted, path is left as
// it was, and the error goes on (FileError for a failed move). Returns false when existing is
// Keep and a file stood at path, which then stays. Stale temporaries of path go first
// (RemoveStaleTemporaries).
bool WriteFileAtomically(const std::string& path, const std::function<void(OutputFile&)>& write,
                         ExistingFile existing);

// What makes a file itself whatever its path is spelt like (device and inode; on Windows the
// volume serial number and the file index): two paths name one file when these are equal.
struct FileIdentity {
  std::uint64_t Volume = 0;
  std::uint64_t Index = 0;
  bool operator==(const FileIdentity&) const = default;
};
// Nothing when the path names no file or folder that can be looked at.
std::optional<FileIdentity> IdentityOf(const std::string& path);
// True when both paths name one existing file (also through other spellings and hard links).
bool IsSameFile(const std::string& a, const std::string& b);
// The full form of a path (relative parts resolved against the current folder).
std::string FullPathName(const std::string& path);

}  // namespace lumavant
