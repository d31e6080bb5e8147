#pragma once
// Building a screen saver: the player program, its stub marker, and the package of files.
//
// The screen saver is written beside the output under a name of its own and moved into place
// only once every input was read whole and checked, so a failure never touches the file that
// stood at the output (which may be the user's earlier screen saver), and an output that is one
// of the inputs is refused before anything is written.

#include <string>
#include <vector>

namespace lumavant {

struct PackageSource {
  std::string Name;  // the entry's name: a plain file name
  std::string Path;  // where its data comes from
};

// Writes output = player + package of the sources, in their order, and puts the stub marker
// over the first "This" in the player's first 1024 bytes. Throws std::runtime_error (or
// FileError) when the player has no "This" there, a name is not a plain file name, the output
// is the same file as an input, a file is larger than the format allows, or a file did not give
// exactly the bytes its size promised (it changed while it was read, or its size is not real).
void WritePackagedProgram(const std::string& player, const std::vector<PackageSource>& sources,
                          const std::string& output);

// Writes output = player + the package of an existing screen saver, entry by entry. Throws
// when the output is one of the inputs or the package is damaged (an entry name that is not a
// plain file name, a negative size, a header or data cut short).
void MovePackage(const std::string& packagedProgram, const std::string& player,
                 const std::string& output);

}  // namespace lumavant
