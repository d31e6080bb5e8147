#include "package/PackageWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "package/Extraction.h"
#include "package/FileSystem.h"
#include "package/Package.h"

namespace lumavant {

namespace {

void PutInt32(unsigned char* at, std::int64_t value) {
  auto bits = std::uint32_t(std::int32_t(value));
  for (int i = 0; i < 4; ++i)
    at[i] = (unsigned char)(bits >> (8 * i));
}

void CheckEntryName(const std::string& name) {
  if (!IsPlainFileName(name))
    throw std::runtime_error("'" + name + "' is not a plain file name");
  if (name.size() > std::size_t(kEntryNameSize))
    throw std::runtime_error("'" + name + "' is longer than 261 characters");
}

void WriteEntryHeader(OutputFile& out, const std::string& name, std::int64_t size) {
  unsigned char header[kEntryHeaderSize] = {};
  std::memcpy(header, name.data(), std::min(name.size(), std::size_t(kEntryNameSize)));
  PutInt32(header + kEntrySizeOffset, size);
  out.Write(header, sizeof header);
}

// Writes the player with the marker "Size" + package offset over its first "This".
std::int64_t WritePlayer(const std::string& player, OutputFile& out) {
  std::string bytes = ReadWholeFile(player);
  const std::size_t at = bytes.substr(0, kMarkerSearchLength).find("This");
  if (at == std::string::npos)
    throw std::runtime_error("'" + player +
                             "' has no \"This\" in its first 1024 bytes: not an unpacked player");
  if (bytes.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
    throw std::runtime_error("'" + player + "' is too large");
  std::memcpy(bytes.data() + at, "Size", 4);
  PutInt32(reinterpret_cast<unsigned char*>(bytes.data() + at + 4), std::int64_t(bytes.size()));
  out.Write(bytes.data(), bytes.size());
  return std::int64_t(bytes.size());
}

void CheckTotal(std::int64_t total) {
  if (total > std::numeric_limits<std::int32_t>::max())
    throw std::runtime_error("the screen saver would be larger than 2 GiB - 1 byte");
}

}  // namespace

void WritePackagedProgram(const std::string& player, const std::vector<PackageSource>& sources,
                          const std::string& output) {
  for (const PackageSource& source : sources)
    CheckEntryName(source.Name);
  OutputFile out(output);
  std::int64_t total = WritePlayer(player, out);
  std::vector<char> buffer(1 << 20);
  for (const PackageSource& source : sources) {
    InputFile in(source.Path, ShareMode::ReadOnly);
    const std::int64_t size = in.Size();
    total += kEntryHeaderSize + size;
    CheckTotal(total);
    WriteEntryHeader(out, source.Name, size);
    while (std::size_t n = in.Read(buffer.data(), buffer.size()))
      out.Write(buffer.data(), n);
  }
  out.Close();
}

void MovePackage(const std::string& packagedProgram, const std::string& player,
                 const std::string& output) {
  if (FullPathName(packagedProgram) == FullPathName(output))
    throw std::runtime_error("the output must not be the screen saver being read");
  OutputFile out(output);
  std::int64_t total = WritePlayer(player, out);
  PackageReader package(packagedProgram);
  while (auto entry = package.Next()) {
    CheckEntryName(entry->Name);
    total += kEntryHeaderSize + entry->Size;
    CheckTotal(total);
    WriteEntryHeader(out, entry->Name, entry->Size);
    if (package.CopyData(out) != entry->Size)
      throw std::runtime_error("the package of '" + packagedProgram + "' ends inside its entry '" +
                               entry->Name + "'");
  }
  out.Close();
}

}  // namespace lumavant
