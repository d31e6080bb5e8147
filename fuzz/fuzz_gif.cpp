// Any bytes into the GIF decoder: a picture or a PictureError, nothing else.
#include <cstddef>
#include <cstdint>

#include "components/pictures/GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const lumavant::ByteView bytes(data, size);
  const bool probed = lumavant::ProbeGif(bytes);
  try {
    const lumavant::Bitmap bitmap = lumavant::DecodeGif(bytes);
    if (!probed || bitmap.Pixels.size() != std::size_t(bitmap.Width) * bitmap.Height) {
      __builtin_trap();
    }
  } catch (const lumavant::PictureError&) {
  }
  return 0;
}
