#pragma once
// The package that the authoring tool appends to the program file, and the stub marker in the
// DOS stub that says where it starts.
//
// Layout: the marker "Size" followed by the package offset (32-bit little-endian, signed)
// stands in the first 1024 bytes of a packaged program, over the stub's "This program ..."
// text. From the package offset to the end of the file follow entries: a 268-byte header
// (name, zero-terminated, in 261 bytes; 3 unused bytes; the data size, 32-bit little-endian,
// signed) and the data.

#include <cstdint>
#include <optional>
#include <string>

#include "package/FileSystem.h"

namespace lumavant {

constexpr int kMarkerSearchLength = 1024;
constexpr int kEntryHeaderSize = 268;
constexpr int kEntryNameSize = 261;
constexpr int kEntrySizeOffset = 264;
constexpr std::size_t kCopyBufferSize = 4097;

// The size of a file as a signed 32-bit number (its low 32 bits); 0 when there is no file.
std::int32_t FileSizeOf(const std::string& fileName);

// Offset of the first occurrence of marker within the first count bytes of the file; -1 when it
// does not occur or the file is shorter than count bytes.
int FindMarker(const std::string& marker, const std::string& fileName, int count);

// True when "This" still stands in the first 1024 bytes: the program as linked, no package.
bool IsUnpatchedStub(const std::string& programFile);

// Offset of the first entry header. An empty package (offset = file size) when the program has
// no marker, or when the marker's offset lies before the start or beyond the end of the file.
std::int64_t PackageOffset(const std::string& programFile);

struct EntryHeader {
  std::string Name;
  std::int32_t Size = 0;
};

// Walks the entries of a program file's package, one header at a time. After Next() the caller
// either copies the entry's data or skips it; the walk ends at the end of the file, at a header
// cut short, or at a negative entry size. A copy that fails leaves the walk at the next header.
class PackageReader {
 public:
  explicit PackageReader(const std::string& programFile);

  // The next entry's header, or nothing at the end of the walk. Skips the data of the previous
  // entry if the caller did not copy it.
  std::optional<EntryHeader> Next();
  // Copies the current entry's data through a 4097-byte buffer; a file that ends early ends the
  // copy after writing what could be read. Returns the number of bytes copied.
  std::int64_t CopyData(OutputFile& target);
  void SkipData();
  // The position of the current entry's first data byte.
  std::int64_t DataPosition() const { return dataPosition_; }
  // Whether the walk found the package broken: a header cut short, a negative size, or data
  // that reaches past the end of the file. Complete once Next() has returned nothing.
  bool Damaged() const { return damaged_; }

 private:
  InputFile file_;
  std::int64_t fileSize_;
  std::int64_t dataPosition_ = 0;
  std::int32_t dataSize_ = 0;
  bool dataPending_ = false;
  bool ended_ = false;
  bool damaged_ = false;
};

// Copies size bytes from the file's current position: size div 4097 chunks of up to 4097 bytes,
// then the remainder; a short read ends the copy after writing what it returned. Returns the
// number of bytes copied.
std::int64_t CopyEntryData(InputFile& source, std::int32_t size, OutputFile& target);

// Parses a 268-byte entry header.
EntryHeader ParseEntryHeader(const unsigned char* bytes);

}  // namespace lumavant
