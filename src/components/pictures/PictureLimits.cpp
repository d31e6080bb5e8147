/*
 * Turns bad picture claims into PictureError, with the format's name leading the message. Both
 * checks return silently when the numbers are acceptable, so decoders call them before they
 * allocate or decode.
 */
#include "components/pictures/PictureLimits.h"

namespace lumavant {

void ThrowPictureError(const char* format, const std::string& what) {
  throw PictureError(std::string(format) + " picture: " + what);
}

void CheckPictureSize(const char* format, std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) {
    ThrowPictureError(format,
                      "empty size " + std::to_string(width) + " x " + std::to_string(height));
  }
  // The sides are tested first, which keeps the product within 2^28. The limits are inclusive:
  // 16384 x 4096 is exactly 64 Mi pixels and passes, 16384 x 4097 does not.
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
    ThrowPictureError(format, "size " + std::to_string(width) + " x " + std::to_string(height) +
                                  " is beyond the limit of " + std::to_string(kMaxPictureSide) +
                                  " pixels a side and " + std::to_string(kMaxPicturePixels) +
                                  " pixels");
  }
}

void CheckEnoughData(const char* format, std::uint64_t needed, std::uint64_t available) {
  if (available < needed) {
    ThrowPictureError(format, "the file is truncated (" + std::to_string(available) +
                                  " bytes of picture data, at least " + std::to_string(needed) +
                                  " needed)");
  }
}

}  // namespace lumavant
