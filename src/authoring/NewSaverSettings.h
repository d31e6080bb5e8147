#pragma once
// The settings file of a saver made from a folder: the show's items with their captions and
// transitions, the music list, and the dialog's texts, banner and preview. Every key comes from
// the settings schema and every value is in its range.

#include <optional>
#include <string>

#include "authoring/FolderShow.h"

namespace lumavant {

struct NewSaverOptions {
  std::string Title = "Lumavant";
  int IntervalSeconds = 8;  // 1 to 1000
  bool Captions = true;
  std::optional<std::string> PreviewName;  // the preview entry's name; none shows the icon
};

// Throws std::invalid_argument when an option is out of its range.
void CheckNewSaverOptions(const NewSaverOptions& options);

// The settings file's text, CR LF line ends, sections in the schema's order.
std::string NewSaverSettingsText(const FolderShow& show, const NewSaverOptions& options);

}  // namespace lumavant
