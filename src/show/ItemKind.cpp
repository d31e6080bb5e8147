/*
 * Sorts a file into Flash movie, video or picture by comparing its extension with two fixed lists.
 */
#include "show/ItemKind.h"

#include <array>
#include <string_view>

#include "package/Extraction.h"

namespace lumavant {

ItemKind ItemKindOf(const std::string& file) {
  static constexpr std::array<std::string_view, 2> kFlash = {".swf", ".fla"};
  static constexpr std::array<std::string_view, 12> kVideo = {".mpg", ".mpeg", ".mpe", ".asf",
                                                              ".avi", ".wmv",  ".mov", ".qt",
                                                              ".mp4", ".m4v",  ".mkv", ".webm"};
  // The list entries need their leading dot and lower case to match; a file found in neither list
  // falls through to Picture.
  const std::string extension = LowerExtension(file);
  for (std::string_view e : kFlash)
    if (extension == e)
      return ItemKind::FlashMovie;
  for (std::string_view e : kVideo)
    if (extension == e)
      return ItemKind::Video;
  return ItemKind::Picture;
}

}  // namespace lumavant
