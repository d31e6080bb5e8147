#pragma once
// What kind of show item a file is, by its lower-cased extension.

#include <string>

namespace lumavant {

enum class ItemKind { Picture, FlashMovie, Video };

// ".swf" and ".fla" are Flash movies; ".mpg", ".mpeg", ".mpe", ".asf", ".avi", ".wmv", ".mov"
// and ".qt" videos, and so are today's containers ".mp4", ".m4v", ".mkv" and ".webm"; every
// other extension, and none, a picture.
ItemKind ItemKindOf(const std::string& file);

}  // namespace lumavant
