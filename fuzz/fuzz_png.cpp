// Any bytes into the PNG decoder, at full size and for a small screen: a picture of the size
// promised or a PictureError, nothing else.
#include <cstddef>
#include <cstdint>

#include "components/pictures/PngDecoder.h"
#include "components/pictures/Resample.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const lumavant::ByteView bytes(data, size);
  const lumavant::Size screen{64, 48};
  try {
    const lumavant::Bitmap full = lumavant::DecodePng(bytes);
    const lumavant::Bitmap shown = lumavant::DecodePng(bytes, screen);
    const lumavant::Size expected = lumavant::ShrinkToScreen({full.Width, full.Height}, screen);
    if (!lumavant::ProbePng(bytes) ||
        full.Pixels.size() != std::size_t(full.Width) * std::size_t(full.Height) ||
        shown.Width != expected.Width || shown.Height != expected.Height ||
        shown.Pixels != lumavant::ShrinkPictureToScreen(full, screen).Pixels) {
      __builtin_trap();
    }
  } catch (const lumavant::PictureError&) {
  }
  return 0;
}
