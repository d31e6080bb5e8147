#pragma once
// The packer's check: what the player will do with a saver's settings file and files. One line
// per show item in show order, the music list, and every problem with its reason: items and
// music the package lacks, entries nothing names, pictures and movies the player refuses,
// unplayed video kinds, keys the schema does not know (with the key most likely meant), and
// values out of range (with what the player uses instead).

#include <string>
#include <vector>

#include "authoring/MediaInspector.h"

namespace lumavant {

struct CheckedItem {
  int Number = 0;  // k of "File_" + k
  std::string File;
  std::string Caption;
  std::string Transition;
  MediaFacts Facts;
};

struct CheckProblem {
  std::string Where;  // "item 3 'x.jpg'", "[Flash] RandomPosition", "entry 'y.png'"
  std::string What;
};

struct CheckReport {
  std::vector<CheckedItem> Items;
  std::vector<std::string> Music;
  std::vector<CheckProblem> Problems;
  bool Passed() const { return Problems.empty(); }
};

struct SaverFiles {
  std::string SettingsFile;          // the settings file's path
  std::string Folder;                // where the entries are, ending with the path separator
  std::vector<std::string> Entries;  // the package's entry names (the preview's as PicFile)
};

CheckReport CheckSaver(const SaverFiles& saver, const MediaInspector& inspector);

// The known key nearest to an unknown one (letter case aside, by edit distance with
// transpositions), in its own section first; empty when none is near.
std::string NearestKnownKey(const std::string& section, const std::string& key);

}  // namespace lumavant
