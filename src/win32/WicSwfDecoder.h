#pragma once
// The Windows program's decoder for the JPEG, PNG and GIF data inside Flash movies: the
// picture loader's WIC decoding from memory. COM must be initialised on the calling thread.

#include <cstddef>
#include <cstdint>
#include <string>

#include "WicPictureLoader.h"
#include "components/swf/SwfPlayer.h"

namespace lumavant {

class WicSwfDecoder : public swf::ImageDecoder {
 public:
  Bitmap Decode(const std::uint8_t* data, std::size_t size) override {
    return loader_.DecodeBytes(std::string(reinterpret_cast<const char*>(data), size));
  }

 private:
  WicPictureLoader loader_;
};

}  // namespace lumavant
