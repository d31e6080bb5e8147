#pragma once
// Builds program files with a stub and a package byte by byte, including broken ones that the
// packer would refuse to write.

#include <cstdint>
#include <string>

namespace lumavant::testing {

inline void PutInt32(std::string& bytes, std::size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = char((std::uint32_t(value) >> (8 * i)) & 0xFF);
}

// A stand-in for the linked program: an "MZ" header, the stub text at byte 80, some code.
inline std::string UnpatchedProgram(std::size_t size = 2048) {
  std::string bytes(size, '\x90');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  const std::string text = "This program cannot be run in DOS mode.\r\r\n$";
  bytes.replace(80, text.size(), text);
  return bytes;
}

inline std::string EntryHeader(const std::string& name, std::int32_t size) {
  std::string header(268, '\0');
  header.replace(0, std::min<std::size_t>(name.size(), 261), name.substr(0, 261));
  PutInt32(header, 264, size);
  return header;
}

inline std::string Entry(const std::string& name, const std::string& data) {
  return EntryHeader(name, std::int32_t(data.size())) + data;
}

// The program with "Size" and the package offset at byte 80, followed by the package.
inline std::string PackagedProgram(const std::string& package, std::size_t programSize = 2048) {
  std::string bytes = UnpatchedProgram(programSize);
  bytes.replace(80, 4, "Size");
  PutInt32(bytes, 84, std::int32_t(bytes.size()));
  return bytes + package;
}

}  // namespace lumavant::testing
