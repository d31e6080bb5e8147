#pragma once
// What a folder of media makes as a screen saver: the show's items (pictures any decoder of the
// player knows, Flash movies and videos) and the music list, each in natural name order, and
// the options dialog's texts and banner, taken by their names.

#include <optional>
#include <string>
#include <vector>

namespace lumavant {

enum class FolderRole { Item, Music, About, Readme, Banner, Ignored };

// The role of a file in a new saver, by its name alone.
FolderRole RoleOf(const std::string& name);

// True for the audio kinds the music player opens: ".mp3", ".wav", ".wma", ".mid" and the like.
bool IsMusicFile(const std::string& name);

struct FolderShow {
  std::vector<std::string> Items;  // file names, in show order
  std::vector<std::string> Music;
  std::optional<std::string> About, Readme, Banner;
  std::vector<std::string> Ignored;  // with the reason, "name: reason"
};

// Sorts names (plain file names of one folder) into a show. A name that a settings file cannot
// hold (not a plain file name, or a music name with '=' or ';' in it) is ignored with its reason.
FolderShow ShowFromNames(std::vector<std::string> names);

// The plain files directly in folder (no sub-folders), by name. Throws FileError when the
// folder cannot be read.
std::vector<std::string> FilesInFolder(const std::string& folder);

// The caption a file name gives: the name without its extension, '_' as a blank.
std::string CaptionFromFileName(const std::string& name);

}  // namespace lumavant
