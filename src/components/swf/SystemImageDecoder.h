#pragma once
// The picture decoder of the native builds (tools and tests): JPEG through libjpeg, PNG through
// libpng, GIF through our own decoder (the first image, its transparent index as alpha 0). The
// Windows program brings its own decoder.

#include "components/swf/SwfPlayer.h"

namespace lumavant::swf {

class SystemImageDecoder : public ImageDecoder {
 public:
  Bitmap Decode(const std::uint8_t* data, std::size_t size) override;
};

}  // namespace lumavant::swf
