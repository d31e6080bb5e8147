#pragma once
// The picture decoder of the native builds (tools and tests): JPEG through libjpeg, PNG through
// libpng. GIF data inside a movie is refused here. The Windows program brings its own decoder.

#include "components/swf/SwfPlayer.h"

namespace lumavant::swf {

class SystemImageDecoder : public ImageDecoder {
 public:
  Bitmap Decode(const std::uint8_t* data, std::size_t size) override;
};

}  // namespace lumavant::swf
