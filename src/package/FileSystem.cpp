/*
 * Puts a buffer over NativeFile for reading and writing, and builds whole-file reading and atomic
 * replacement on top. A replacement runs in a fixed order: temporaries left by ended processes go,
 * the caller fills an OutputFile beside the target, the data is synced and closed, and a rename
 * puts it in place. TemporaryOwner takes apart the names that TemporaryPathBeside makes, so the
 * two must change together. InputFile and OutputFile keep their buffers without a lock, so threads
 * must not share one object unguarded.
 */
#include "package/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "package/NativeFile.h"

namespace lumavant {

namespace {
constexpr std::size_t kBufferSize = 1 << 20;
}  // namespace

// The buffer holds the file's bytes from bufferStart up to bufferStart + filled, and the native
// file stands at the end of that window. The caller's position is bufferStart + next, with next at
// most filled.
struct InputFile::State {
  NativeFile file;
  // Sized by the file on the first read and not zero-filled: most files opened are small or
  // read for a few bytes (the marker, one header), and a whole buffer each time cost more than
  // the reads.
  std::unique_ptr<char[]> buffer;
  std::size_t capacity = 0;
  std::int64_t bufferStart = 0;  // file position of buffer[0]
  std::size_t filled = 0;
  std::size_t next = 0;  // index of the next byte to hand out
};

InputFile::InputFile(const std::string& path, ShareMode share)
    : state_(
          std::make_unique<State>(State{NativeFile::OpenForReading(path, share), {}, 0, 0, 0, 0})) {
}

InputFile::~InputFile() = default;

std::size_t InputFile::Read(void* buffer, std::size_t count) {
  State& s = *state_;
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    if (s.next < s.filled) {
      const std::size_t n = std::min(count - done, s.filled - s.next);
      std::memcpy(out + done, s.buffer.get() + s.next, n);
      s.next += n;
      done += n;
      continue;
    }
    s.bufferStart += std::int64_t(s.filled);
    s.filled = s.next = 0;
    if (count - done >= kBufferSize) {  // large reads go straight through
      const std::size_t n = s.file.Read(out + done, count - done);
      if (n == 0)
        break;
      s.bufferStart += std::int64_t(n);
      done += n;
      continue;
    }
    if (!s.buffer) {
      constexpr std::int64_t kSmallest = 4096;
      // Counts from the window's start to the file's end: a 10,000-byte file read from 0 gets
      // 10,001 bytes, a 100-byte file 4096 and a 256 MiB file 1,048,576.
      s.capacity = std::size_t(std::clamp<std::int64_t>(s.file.Size() - s.bufferStart + 1,
                                                        kSmallest, std::int64_t(kBufferSize)));
      s.buffer = std::make_unique_for_overwrite<char[]>(s.capacity);
    }
    s.filled = s.file.Read(s.buffer.get(), s.capacity);
    if (s.filled == 0)
      break;
  }
  return done;
}

void InputFile::Seek(std::int64_t position) {
  State& s = *state_;
  // The window's end counts as inside: next then equals filled, and the following Read refills
  // from where the native file already stands.
  if (position >= s.bufferStart && position <= s.bufferStart + std::int64_t(s.filled)) {
    s.next = std::size_t(position - s.bufferStart);
    return;
  }
  s.file.Seek(position);
  s.bufferStart = position;
  s.filled = s.next = 0;
}

std::int64_t InputFile::Position() const {
  return state_->bufferStart + std::int64_t(state_->next);
}

std::int64_t InputFile::Size() const {
  return state_->file.Size();
}

struct OutputFile::State {
  NativeFile file;
  std::vector<char> buffer;
  bool closed = false;
};

OutputFile::OutputFile(const std::string& path)
    : state_(std::make_unique<State>(State{NativeFile::CreateForWriting(path), {}, false})) {}

OutputFile::~OutputFile() {
  if (state_ && !state_->closed) {
    try {
      Flush();
    } catch (...) {
      // A destructor reached by an earlier error must not raise another.
    }
  }
}

void OutputFile::Write(const void* data, std::size_t count) {
  State& s = *state_;
  // Buffered bytes must reach the file before a block that goes straight through, or their order
  // would change. With 1,000,000 bytes buffered, another 100,000 would exceed 1,048,576, so the
  // buffer is flushed first.
  if (s.buffer.size() + count > kBufferSize)
    Flush();
  if (count >= kBufferSize) {
    s.file.Write(data, count);
    return;
  }
  const auto* in = static_cast<const char*>(data);
  s.buffer.insert(s.buffer.end(), in, in + count);
}

void OutputFile::Flush() {
  State& s = *state_;
  if (s.buffer.empty())
    return;
  s.file.Write(s.buffer.data(), s.buffer.size());
  s.buffer.clear();
}

void OutputFile::Sync() {
  Flush();
  state_->file.Sync();
}

void OutputFile::Close() {
  if (state_->closed)
    return;
  // Set before Flush, so that when Flush throws, the destructor does not try the same bytes again.
  state_->closed = true;
  Flush();
  state_->file.Close();
}

std::string ReadWholeFile(const std::string& path) {
  InputFile file(path, ShareMode::ReadOnly);
  std::string text;
  char buffer[65536];
  while (std::size_t n = file.Read(buffer, sizeof buffer))
    text.append(buffer, n);
  return text;
}

void ReplaceFileAtomically(const std::string& path, std::string_view contents) {
  WriteFileAtomically(
      path, [&](OutputFile& out) { out.Write(contents.data(), contents.size()); },
      ExistingFile::Replace);
}

namespace {

std::string_view FileNameOfPath(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The id of the process that made name as a temporary of the file named target
// (TemporaryPathBeside), or nothing when name is no such temporary.
std::optional<std::uint32_t> TemporaryOwner(std::string_view name, std::string_view target) {
  constexpr std::string_view kSuffix = ".tmp";
  if (!name.starts_with(target) || name.size() < target.size() + 1 || name[target.size()] != '.' ||
      !name.ends_with(kSuffix))
    return std::nullopt;
  // For the target "a.ini", the name "a.ini.1234-5.tmp" leaves "1234-5" and so the owner 1234. For
  // "a.ini.tmp" the length wraps to npos and the middle is "tmp", which has no dash and is
  // refused.
  const std::string_view middle =
      name.substr(target.size() + 1, name.size() - target.size() - 1 - kSuffix.size());
  const std::size_t dash = middle.find('-');
  const auto digits = [](std::string_view text) {
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (dash == std::string_view::npos || !digits(middle.substr(0, dash)) ||
      !digits(middle.substr(dash + 1)))
    return std::nullopt;
  const std::uint64_t id = std::stoull(std::string(middle.substr(0, dash)));
  return id <= 0xFFFFFFFFu ? std::optional<std::uint32_t>(std::uint32_t(id)) : std::nullopt;
}

}  // namespace

void RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = path.substr(0, path.size() - FileNameOfPath(path).size());
  const std::string target(FileNameOfPath(path));
  for (const std::string& name : FileNamesStartingWith(folder, target + ".")) {
    const std::optional<std::uint32_t> owner = TemporaryOwner(name, target);
    // This process's own temporaries stay as well, since it runs, so a parallel write of the same
    // path keeps its file.
    if (owner && !ProcessRuns(*owner))
      DeleteFileQuietly(folder + name);
  }
}

bool WriteFileAtomically(const std::string& path, const std::function<void(OutputFile&)>& write,
                         ExistingFile existing) {
  RemoveStaleTemporaries(path);
  const std::string temp = TemporaryPathBeside(path);
  try {
    // out lives inside the try block, so its destructor has run before the handler deletes temp.
    OutputFile out(temp);
    write(out);
    out.Sync();
    out.Close();
  } catch (...) {
    DeleteFileQuietly(temp);
    throw;
  }
  if (existing == ExistingFile::Replace) {
    if (MoveReplacing(temp, path))
      return true;
    DeleteFileQuietly(temp);
    throw FileError("Cannot replace file \"" + path + "\".");
  }
  if (MoveWithoutReplacing(temp, path))
    return true;
  DeleteFileQuietly(temp);
  // The failed move does not tell why: a file at path is the case Keep allows for, anything else,
  // such as a folder there, is an error.
  if (FileExists(path))
    return false;
  throw FileError("Cannot create file \"" + path + "\".");
}

bool IsSameFile(const std::string& a, const std::string& b) {
  const std::optional<FileIdentity> first = IdentityOf(a);
  // Without the test of first, two missing paths would compare equal as two empty optionals.
  return first && first == IdentityOf(b);
}

}  // namespace lumavant
