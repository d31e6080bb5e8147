/*
 * Finds the package inside a program file and walks its entries. PackageOffset looks for the
 * marker and reads the offset behind it; PackageReader seeks there and alternates between a
 * header, parsed by Next, and its data, which CopyData copies or SkipData passes over.
 * dataPending_ tells whether the current entry's data is still ahead, and ended_ stops the walk
 * for good.
 */
#include "package/Package.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lumavant {

namespace {

// Built byte by byte, so neither the machine's byte order nor alignment matters; FF FF FF FF gives
// -1.
std::int32_t ReadInt32(const unsigned char* bytes) {
  std::uint32_t value = std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
                        (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
  return std::int32_t(value);
}

}  // namespace

std::int32_t FileSizeOf(const std::string& fileName) {
  std::int64_t size = FileSize(FullPathName(fileName));
  if (size < 0)
    return 0;
  return std::int32_t(std::uint32_t(std::uint64_t(size) & 0xFFFFFFFFu));
}

int FindMarker(const std::string& marker, const std::string& fileName, int count) {
  // A missing file has size 0, so with a positive count it gives -1 here and is never opened.
  if (count > FileSizeOf(fileName) || marker.empty())
    return -1;
  std::vector<char> bytes(static_cast<std::size_t>(count));
  {
    InputFile file(fileName, ShareMode::ReadWrite);
    // Cut to what was read, so that the search covers only bytes from the file.
    bytes.resize(file.Read(bytes.data(), bytes.size()));
  }
  auto found = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
  return found == bytes.end() ? -1 : int(found - bytes.begin());
}

bool IsUnpatchedStub(const std::string& programFile) {
  return FindMarker("This", programFile, kMarkerSearchLength) != -1;
}

std::int64_t PackageOffset(const std::string& programFile) {
  const std::int64_t fileSize = FileSizeOf(programFile);
  const int sizeMarker = FindMarker("Size", programFile, kMarkerSearchLength);
  if (sizeMarker < 0)
    return fileSize;

  unsigned char bytes[4] = {};
  {
    InputFile file(programFile, ShareMode::ReadWrite);
    // The offset follows the marker's four letters: a marker at 78 has it in bytes 82 to 85. A
    // marker at 1020 has it just past the searched range, hence the separate read.
    file.Seek(sizeMarker + 4);
    if (file.Read(bytes, 4) < 4)
      return fileSize;
  }
  const std::int32_t offset = ReadInt32(bytes);
  if (offset < 0 || offset > fileSize)
    return fileSize;
  return offset;
}

EntryHeader ParseEntryHeader(const unsigned char* bytes) {
  EntryHeader header;
  // A name without a terminating zero takes all 261 bytes.
  const void* zero = std::memchr(bytes, 0, kEntryNameSize);
  std::size_t nameLength =
      zero ? std::size_t(static_cast<const unsigned char*>(zero) - bytes) : kEntryNameSize;
  header.Name.assign(reinterpret_cast<const char*>(bytes), nameLength);
  header.Size = ReadInt32(bytes + kEntrySizeOffset);
  return header;
}

std::int64_t CopyEntryData(InputFile& source, std::int32_t size, OutputFile& target) {
  if (size <= 0)
    return 0;
  std::vector<char> buffer(kCopyBufferSize);
  std::int64_t copied = 0;
  // For 10000 bytes this makes 2 full chunks (8194 bytes) and leaves 1806 for the last read.
  for (std::int32_t chunk = 0; chunk < size / std::int32_t(kCopyBufferSize); ++chunk) {
    std::size_t got = source.Read(buffer.data(), kCopyBufferSize);
    target.Write(buffer.data(), got);
    copied += std::int64_t(got);
    if (got < kCopyBufferSize)
      return copied;
  }
  const std::size_t rest = std::size_t(size - copied);
  if (rest > 0) {
    const std::size_t got = source.Read(buffer.data(), rest);
    target.Write(buffer.data(), got);
    copied += std::int64_t(got);
  }
  return copied;
}

// file_ is declared before fileSize_, so the file is open when its size is taken. An empty package
// starts at the end of the file, where Next stops at once.
PackageReader::PackageReader(const std::string& programFile)
    : file_(programFile, ShareMode::ReadOnly), fileSize_(file_.Size()) {
  file_.Seek(std::min(PackageOffset(programFile), fileSize_));
}

std::optional<EntryHeader> PackageReader::Next() {
  // Must come before the check of ended_, which SkipData may set.
  if (dataPending_)
    SkipData();
  if (ended_ || file_.Position() >= fileSize_)
    return std::nullopt;

  unsigned char bytes[kEntryHeaderSize];
  if (file_.Read(bytes, sizeof bytes) < sizeof bytes) {
    ended_ = damaged_ = true;
    return std::nullopt;
  }
  EntryHeader header = ParseEntryHeader(bytes);
  if (header.Size < 0) {
    ended_ = damaged_ = true;
    return std::nullopt;
  }
  dataPosition_ = file_.Position();
  dataSize_ = header.Size;
  dataPending_ = true;
  return header;
}

std::int64_t PackageReader::CopyData(OutputFile& target) {
  if (!dataPending_)
    return 0;
  // Cleared before the copy, so that Next does not skip this data again even when the copy throws.
  dataPending_ = false;
  const std::int64_t next = dataPosition_ + dataSize_;
  std::int64_t copied = 0;
  try {
    copied = CopyEntryData(file_, dataSize_, target);
  } catch (...) {
    // The failed copy stopped somewhere inside the data; moving to the next header lets the caller
    // go on with the following entries.
    file_.Seek(std::min(next, fileSize_));
    if (next >= fileSize_)
      ended_ = true;
    throw;
  }
  if (copied < dataSize_)
    ended_ = damaged_ = true;
  file_.Seek(std::min(next, fileSize_));
  return copied;
}

void PackageReader::SkipData() {
  if (!dataPending_)
    return;
  dataPending_ = false;
  const std::int64_t next = dataPosition_ + dataSize_;
  // In a file of 1000 bytes with data at 900, size 100 ends the walk normally, while size 150 also
  // marks the package damaged.
  if (next >= fileSize_)
    ended_ = true;
  if (next > fileSize_)
    damaged_ = true;
  file_.Seek(std::min(next, fileSize_));
}

}  // namespace lumavant
