/*
 * Makes the small preview picture in two steps: DecodeForPreview reads a file into a Bitmap, and
 * PreviewBmp shrinks that and writes it as the bytes of a BMP file. A file that cannot be decoded
 * gives nothing instead of an exception, so the caller can try another picture.
 */
#include "authoring/PreviewPicture.h"

#include <exception>

#include "components/pictures/AreaAverage.h"
#include "components/pictures/ExifOrientation.h"
#include "components/pictures/PictureFormats.h"
#include "components/pictures/PictureProbe.h"
#include "components/pictures/PngDecoder.h"
#include "components/pictures/PortablePictures.h"
#include "components/pictures/Resample.h"
#include "package/Extraction.h"
#include "package/FileSystem.h"

namespace lumavant {
namespace {

// Lowest byte first, as BMP wants it: 3780 is 0x0EC4 and gives C4 0E 00 00. At most 4 bytes, since
// a 32-bit value may not be shifted by 32.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += char((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::optional<Bitmap> DecodeForPreview(const std::string& path, swf::ImageDecoder* systemPictures) {
  const std::string extension = LowerExtension(path);
  const PictureDecoder decoder = PictureDecoderFor(extension);
  // Both tests need no more than the name and the size, so a file that fails here is not read.
  if (decoder == PictureDecoder::None || FileSize(path) > kMaxPictureFileBytes)
    return std::nullopt;
  try {
    const std::string bytes = ReadWholeFile(path);
    const ByteView view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    RefuseOversizedPicture(view);
    // The same choice as in the check: the portable kinds and whatever is PNG by content. This
    // branch works without a system decoder.
    if (decoder == PictureDecoder::Portable || ProbePng(view))
      return DecodePortablePicture(extension, view, kPreviewSize);
    if (systemPictures == nullptr || decoder == PictureDecoder::EnhancedMetafile ||
        decoder == PictureDecoder::WindowsMetafile)
      return std::nullopt;
    Bitmap picture = systemPictures->Decode(view.data(), view.size());
    // The system's decoder gives the pixels as stored, so a photo taken upright would lie on its
    // side without this turn.
    if (decoder == PictureDecoder::SystemJpeg)
      picture = ApplyOrientation(std::move(picture), ReadExifOrientation(view));
    return picture;
  } catch (const std::exception&) {
    return std::nullopt;  // the check names the picture; the preview takes the next one
  }
}

std::string PreviewBmp(const Bitmap& picture) {
  const Size size = ShrinkToScreen({picture.Width, picture.Height}, kPreviewSize);
  // A picture that already fits is copied as it is and not resampled.
  const Bitmap small = size == Size{picture.Width, picture.Height}
                           ? picture
                           : ResampleAreaAverage(picture, size.Width, size.Height);
  // BMP rows end on a multiple of 4 bytes. At 150 pixels a row holds 450 bytes of colour: 453 with
  // its low two bits cleared is 452, so 2 bytes are padding.
  const std::uint32_t rowBytes = (std::uint32_t(small.Width) * 3 + 3) & ~3u;
  const std::uint32_t dataBytes = rowBytes * std::uint32_t(small.Height);
  std::string bmp = "BM";
  // The pixels start at 54, after a file header of 14 bytes and an info header of 40. A 160 x 120
  // picture has rows of 480 bytes, 57600 in all, and a file of 57654.
  PutLe(bmp, 54 + dataBytes, 4);
  PutLe(bmp, 0, 4);
  PutLe(bmp, 54, 4);
  PutLe(bmp, 40, 4);  // BITMAPINFOHEADER
  PutLe(bmp, std::uint32_t(small.Width), 4);
  PutLe(bmp, std::uint32_t(small.Height), 4);  // bottom-up rows
  // One plane, then 24 bits per pixel.
  PutLe(bmp, 1, 2);
  PutLe(bmp, 24, 2);
  PutLe(bmp, 0, 4);  // BI_RGB
  PutLe(bmp, dataBytes, 4);
  PutLe(bmp, 3780, 4);  // 96 DPI in pixels per metre
  PutLe(bmp, 3780, 4);
  PutLe(bmp, 0, 4);
  PutLe(bmp, 0, 4);
  // The positive height above promises the bottom row first, so the rows are written from the last
  // to the first.
  for (int y = small.Height - 1; y >= 0; --y) {
    const Pixel* row = small.Row(y);
    for (int x = 0; x < small.Width; ++x) {
      // BMP stores blue, green, red.
      bmp += char(PixelBlue(row[x]));
      bmp += char(PixelGreen(row[x]));
      bmp += char(PixelRed(row[x]));
    }
    // Fills the row up to rowBytes; without it each later row would start at the wrong place.
    bmp.append(rowBytes - std::uint32_t(small.Width) * 3, '\0');
  }
  return bmp;
}

}  // namespace lumavant
