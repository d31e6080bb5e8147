#pragma once
// Which decoder a picture file goes to, by its lower-case extension: the system's (WIC on
// Windows), our portable ones, or the metafile drawers. The show's loader and the packer's
// check ask the same table, so the check says what the show will do.

#include <cstdint>
#include <string_view>

namespace lumavant {

enum class PictureDecoder {
  None,  // no decoder knows the kind: the show keeps showing what it had
  System,
  SystemIcon,
  SystemJpeg,
  Portable,
  EnhancedMetafile,
  WindowsMetafile,
};

// The decoder for an extension such as ".jpg" (lower-case, dot included).
PictureDecoder PictureDecoderFor(std::string_view extension);

// Picture files beyond this are no screen saver's pictures; refusing them bounds the memory.
inline constexpr std::int64_t kMaxPictureFileBytes = std::int64_t(256) * 1024 * 1024;

}  // namespace lumavant
