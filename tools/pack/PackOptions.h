#pragma once
// The packer's command-line options, shared by its commands.

#include <string>
#include <vector>

namespace lumavant {

struct PackOptions {
  std::string player, settings, preview, output, from, title, interval;
  bool noCaptions = false;
  bool json = false;
  std::vector<std::string> files;  // the arguments that are no options, in order
};

// Throws std::runtime_error for an unknown option or one without its value.
PackOptions ParsePackOptions(const std::vector<std::string>& args);

void RequireOption(const std::string& value, const char* what);

// "lumavant-pack new": a saver from a folder; packerPath finds the default player.
int NewSaverCommand(const PackOptions& options, const std::string& packerPath);

// "lumavant-pack check": what the player will do with a saver; 0 when nothing is skipped.
int CheckSaverCommand(const PackOptions& options);

}  // namespace lumavant
