#pragma once
// The picture decoders the packer has, the player's own where it can: the Windows packer
// decodes through the player's WIC loader, the native one through the system libraries that the
// native builds give the SWF player (JPEG, PNG, GIF).

#include "components/swf/SwfPlayer.h"
#ifdef _WIN32
#include "win32/pictures/WicPictureLoader.h"
#else
#include "components/swf/SystemImageDecoder.h"
#endif

namespace lumavant {

#ifdef _WIN32
// COM on the calling thread for the owner's lifetime.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool started_;
};

class WicImageDecoder final : public swf::ImageDecoder {
 public:
  Bitmap Decode(const std::uint8_t* data, std::size_t size) override;

 private:
  ComApartment com_;  // first made, last gone: the loader's factory is released before it
  WicPictureLoader loader_;
};
#endif

class PackDecoders {
 public:
  // Decodes the pictures inside movies, and JPEG, PNG and GIF files in full.
  swf::ImageDecoder& Pictures() { return decoder_; }

 private:
#ifdef _WIN32
  WicImageDecoder decoder_;
#else
  swf::SystemImageDecoder decoder_;
#endif
};

}  // namespace lumavant
