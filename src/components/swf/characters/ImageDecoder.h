#pragma once

#include <cstddef>
#include <cstdint>

#include "components/Bitmap.h"

namespace lumavant::swf {

// Turns the compressed picture bytes a movie embeds (JPEG, PNG or GIF) into pixels. The player
// hands a complete JPEG stream (tables already merged), or the PNG or GIF file as stored.
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // Returns the picture with straight (not premultiplied) alpha, 255 where the format has none;
  // throws any std::exception when the bytes cannot be decoded.
  virtual Bitmap Decode(const std::uint8_t* data, std::size_t size) = 0;
  // Asked before each of the movie's tags while it loads: true when the host no longer wants the
  // movie (it was replaced, or the host is closing), which ends the load with SwfError.
  virtual bool LoadCalledOff() { return false; }
};

}  // namespace lumavant::swf
