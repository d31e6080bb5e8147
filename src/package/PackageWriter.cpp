/*
 * Lays out one file as a player program followed by entries, each a fixed-size header with its
 * data right behind it. The two entry points differ in where the entries come from: source files
 * on disk, or a PackageReader walking an existing program. Checks that need no output come first;
 * the rest runs in the callback given to WriteFileAtomically, and a failure there leaves it as an
 * exception. A 64-bit running total starts at the player's size and is checked before each header
 * is written, which keeps the sizes within their 32-bit fields.
 */
#include "package/PackageWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "package/FileNames.h"
#include "package/FileSystem.h"
#include "package/Package.h"

namespace lumavant {

namespace {

// Shifting puts the lowest byte first whatever the host's byte order: 1000 (0x3E8) is stored as E8
// 03 00 00. The casts keep only the low 32 bits, so callers must have checked the range before.
void PutInt32(unsigned char* at, std::int64_t value) {
  auto bits = std::uint32_t(std::int32_t(value));
  for (int i = 0; i < 4; ++i)
    at[i] = (unsigned char)(bits >> (8 * i));
}

void CheckEntryName(const std::string& name) {
  if (!IsPlainFileName(name))
    throw std::runtime_error("'" + PrintableName(name) +
                             "' is not a plain file name (or longer than 255 characters)");
}

// Both sides spelt differently may still be one file: only the file's identity tells.
void CheckNotAnInput(const std::string& output, const std::string& input) {
  if (IsSameFile(output, input))
    throw std::runtime_error("the output '" + output + "' is the same file as the input '" + input +
                             "'");
}

void WriteEntryHeader(OutputFile& out, const std::string& name, std::int64_t size) {
  // Zeroed first, so the rest of the name field after a short name holds zeros, not stack
  // contents.
  unsigned char header[kEntryHeaderSize] = {};
  std::memcpy(header, name.data(), std::min(name.size(), std::size_t(kEntryNameSize)));
  PutInt32(header + kEntrySizeOffset, size);
  out.Write(header, sizeof header);
}

// Writes the player with the marker "Size" + package offset over its first "This".
std::int64_t WritePlayer(const std::string& player, OutputFile& out) {
  std::string bytes = ReadWholeFile(player);
  // The match must lie wholly inside the searched part: with 1024 bytes, 1020 is the last position
  // where "This" is found. A shorter file is searched to its end.
  const std::size_t at = bytes.substr(0, kMarkerSearchLength).find("This");
  if (at == std::string::npos)
    throw std::runtime_error("'" + player +
                             "' has no \"This\" in its first 1024 bytes: not an unpacked player");
  if (bytes.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
    throw std::runtime_error("'" + player + "' is too large");
  std::memcpy(bytes.data() + at, "Size", 4);
  // Patching overwrites bytes and inserts none, so the player's length is also the offset where
  // the first entry header will stand. A player of 300000 bytes (0x493E0) stores E0 93 04 00.
  PutInt32(reinterpret_cast<unsigned char*>(bytes.data() + at + 4), std::int64_t(bytes.size()));
  out.Write(bytes.data(), bytes.size());
  return std::int64_t(bytes.size());
}

// Callers add the next entry to the total before calling this and write it only afterwards.
// Exactly 2147483647 still passes.
void CheckTotal(std::int64_t total) {
  if (total > std::numeric_limits<std::int32_t>::max())
    throw std::runtime_error("the screen saver would be larger than 2 GiB - 1 byte");
}

// Copies exactly the size that the entry's header states. A file cut while it is read gives
// fewer bytes, one that grows (or whose reported size is not real, as in /proc) gives more:
// either would leave a header that does not match its data.
void CopySource(InputFile& in, const std::string& path, std::int64_t size, OutputFile& out,
                std::vector<char>& buffer) {
  std::int64_t copied = 0;
  while (copied < size) {
    // Never asks for more than the header promised. With a 1048576-byte buffer, a size of 2500000
    // is asked for as 1048576, 1048576 and 402848 bytes; a shorter read just adds another round.
    const std::size_t want = std::size_t(std::min<std::int64_t>(size - copied, buffer.size()));
    const std::size_t got = in.Read(buffer.data(), want);
    if (got == 0)
      throw std::runtime_error("'" + path + "' gave " + std::to_string(copied) + " of its " +
                               std::to_string(size) + " bytes: it changed while it was read");
    out.Write(buffer.data(), got);
    copied += std::int64_t(got);
  }
  // The loop stops at the promised size and cannot notice further data, so one more byte is asked
  // for and must not come. A source of size 0 skips the loop and is still checked here.
  char extra = 0;
  if (in.Read(&extra, 1) != 0)
    throw std::runtime_error("'" + path + "' holds more than its size of " + std::to_string(size) +
                             " bytes: it changed while it was read");
}

}  // namespace

void WritePackagedProgram(const std::string& player, const std::vector<PackageSource>& sources,
                          const std::string& output) {
  for (const PackageSource& source : sources)
    CheckEntryName(source.Name);
  CheckNotAnInput(output, player);
  for (const PackageSource& source : sources)
    CheckNotAnInput(output, source.Path);
  WriteFileAtomically(
      output,
      [&](OutputFile& out) {
        std::int64_t total = WritePlayer(player, out);
        // One 1 MiB buffer serves all the sources in turn.
        std::vector<char> buffer(1 << 20);
        for (const PackageSource& source : sources) {
          InputFile in(source.Path, ShareMode::ReadOnly);
          // Asked for once: the total, the header and the copy must all work from the same number,
          // even if the file changes meanwhile.
          const std::int64_t size = in.Size();
          total += kEntryHeaderSize + size;
          CheckTotal(total);
          WriteEntryHeader(out, source.Name, size);
          CopySource(in, source.Path, size, out, buffer);
        }
      },
      ExistingFile::Replace);
}

void MovePackage(const std::string& packagedProgram, const std::string& player,
                 const std::string& output) {
  CheckNotAnInput(output, packagedProgram);
  CheckNotAnInput(output, player);
  const std::string damaged = "the package of '" + packagedProgram + "' is damaged: ";
  WriteFileAtomically(
      output,
      [&](OutputFile& out) {
        std::int64_t total = WritePlayer(player, out);
        PackageReader package(packagedProgram);
        // Counts from 1 and goes up before the name check, so a bad first name is reported as
        // entry 1.
        int entries = 0;
        while (auto entry = package.Next()) {
          ++entries;
          // These names come out of an existing file, so they have to pass the same rule as names
          // given by a caller.
          if (!IsPlainFileName(entry->Name))
            throw std::runtime_error(damaged + "entry " + std::to_string(entries) + " is named '" +
                                     PrintableName(entry->Name) + "', not a plain file name");
          total += kEntryHeaderSize + entry->Size;
          CheckTotal(total);
          WriteEntryHeader(out, entry->Name, entry->Size);
          // The header is already written when the data turns out short. That is harmless only
          // because the exception leaves the callback before the output is put in place.
          if (package.CopyData(out) != entry->Size)
            throw std::runtime_error(damaged + "it ends inside its entry '" +
                                     PrintableName(entry->Name) + "'");
        }
        // Next() gives nothing both at the proper end and at a header it cannot use; only
        // Damaged() tells the two apart, so it has to be asked after the loop. A bad first header
        // is reported as "after entry 0".
        if (package.Damaged())
          throw std::runtime_error(damaged + "after entry " + std::to_string(entries) +
                                   " comes a header cut short or with a negative size");
      },
      ExistingFile::Replace);
}

}  // namespace lumavant
