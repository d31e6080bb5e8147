/*
 * Picks a decoder for a picture from its first bytes, and falls back on the extension when no
 * signature matches. The order of the tests matters: the TGA branch comes after the signature
 * probes, so a PNG named ".tga" still goes to the PNG decoder.
 */
#include "components/pictures/PortablePictures.h"

#include "components/pictures/PcxDecoder.h"
#include "components/pictures/PngDecoder.h"
#include "components/pictures/PnmDecoder.h"
#include "components/pictures/TgaDecoder.h"

namespace lumavant {
namespace {

bool IsPnmExtension(std::string_view extension) {
  return extension == ".pbm" || extension == ".pgm" || extension == ".ppm" || extension == ".pnm";
}

}  // namespace

bool IsPortablePictureExtension(std::string_view extension) {
  return extension == ".png" || extension == ".pcx" || extension == ".tga" ||
         IsPnmExtension(extension);
}

Bitmap DecodePortablePicture(std::string_view extension, ByteView bytes,
                             std::optional<Size> screen) {
  if (ProbePng(bytes)) {
    return DecodePng(bytes, screen);
  }
  if (ProbePnm(bytes)) {
    return DecodePnm(bytes);
  }
  if (ProbePcx(bytes)) {
    return DecodePcx(bytes);
  }
  if (extension == ".tga") {
    return DecodeTga(bytes);
  }
  if (extension == ".png") {
    return DecodePng(bytes);  // for its error message
  }
  if (extension == ".pcx") {
    return DecodePcx(bytes);  // for its error message
  }
  // ProbePnm has already failed here and DecodePnm repeats that test, so this call throws the
  // error that names the missing signature.
  if (IsPnmExtension(extension)) {
    return DecodePnm(bytes);
  }
  throw PictureError("no decoder for pictures of the kind \"" + std::string(extension) + "\"");
}

}  // namespace lumavant
