// Any bytes into the TGA decoder: a picture or a PictureError, nothing else.
#include <cstddef>
#include <cstdint>

#include "components/pictures/TgaDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const lumavant::ByteView bytes(data, size);
  const bool probed = lumavant::ProbeTga(bytes);
  try {
    const lumavant::Bitmap bitmap = lumavant::DecodeTga(bytes);
    if (!probed || bitmap.Pixels.size() != std::size_t(bitmap.Width) * bitmap.Height) {
      __builtin_trap();
    }
  } catch (const lumavant::PictureError&) {
  }
  return 0;
}
