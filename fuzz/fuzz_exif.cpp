// Any bytes as a JPEG file's metadata: an orientation of 0 to 8, and turning a picture by it
// keeps every pixel.
#include <cstddef>
#include <cstdint>

#include "components/pictures/ExifOrientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int orientation = lumavant::ReadExifOrientation(lumavant::ByteView(data, size));
  if (orientation < 0 || orientation > 8) {
    __builtin_trap();
  }
  lumavant::Bitmap picture(3, 2);
  for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
    picture.Pixels[i] = lumavant::Pixel(i);
  }
  const lumavant::Bitmap turned = lumavant::ApplyOrientation(picture, orientation);
  if (turned.Pixels.size() != picture.Pixels.size() || turned.Width * turned.Height != 6) {
    __builtin_trap();
  }
  return 0;
}
