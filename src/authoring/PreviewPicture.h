#pragma once
// The preview picture of a new saver: its first picture made small, as the display settings'
// miniature shows it (stretched over about 150 x 110 pixels), stored as a 24-bit BMP.

#include <optional>
#include <string>

#include "components/Bitmap.h"
#include "components/Geometry.h"
#include "components/swf/SwfPlayer.h"

namespace lumavant {

inline constexpr Size kPreviewSize{160, 120};

// The picture at path decoded by our portable decoders, or by systemPictures for the kinds it
// reads (JPEG, PNG, GIF); nothing when neither can.
std::optional<Bitmap> DecodeForPreview(const std::string& path, swf::ImageDecoder* systemPictures);

// The picture shrunk to fit kPreviewSize (proportions kept; a small one as it is), as BMP bytes.
std::string PreviewBmp(const Bitmap& picture);

}  // namespace lumavant
