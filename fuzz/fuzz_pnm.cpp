// Any bytes into the portable bitmap decoder: a picture or a PictureError, nothing else.
#include <cstddef>
#include <cstdint>

#include "components/pictures/PnmDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const lumavant::ByteView bytes(data, size);
  const bool probed = lumavant::ProbePnm(bytes);
  try {
    const lumavant::Bitmap bitmap = lumavant::DecodePnm(bytes);
    if (!probed || bitmap.Pixels.size() != std::size_t(bitmap.Width) * bitmap.Height) {
      __builtin_trap();
    }
  } catch (const lumavant::PictureError&) {
  }
  return 0;
}
