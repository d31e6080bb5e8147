#pragma once
// Building a screen saver: the player program, its stub marker, and the package of files.

#include <string>
#include <vector>

namespace lumavant {

struct PackageSource {
  std::string Name;  // the entry's name: a plain file name
  std::string Path;  // where its data comes from
};

// Writes output = player + package of the sources, in their order, and puts the stub marker
// over the first "This" in the player's first 1024 bytes. Throws std::runtime_error (or
// FileError) when the player has no "This" there, a name is not a plain file name or too long,
// or a file is larger than the format allows.
void WritePackagedProgram(const std::string& player, const std::vector<PackageSource>& sources,
                          const std::string& output);

// Writes output = player + the package of an existing screen saver, entry by entry.
void MovePackage(const std::string& packagedProgram, const std::string& player,
                 const std::string& output);

}  // namespace lumavant
