#pragma once
// The program's picture loader: Windows Imaging Component for the formats Windows decodes
// (JPEG, GIF, TIFF, BMP, icons, and JPEG 2000 or JPEG XR where a codec is installed), our own
// decoders for PNG, PCX, TGA and the portable bitmaps, and GDI for Windows metafiles. JPEG photos
// are turned upright by their EXIF orientation. A file that claims a size beyond the picture
// limits is refused from its header, before a decoder that turns the whole file into pixels at
// once is given it. COM must be initialised on the calling thread.

#include <windows.h>
#include <wincodec.h>

#include "components/PictureLoader.h"
#include "win32/base/ComPtr.h"

namespace lumavant {

class WicPictureLoader : public PictureLoader {
 public:
  std::optional<Bitmap> Load(const std::string& path) override;
  // A picture in memory of a format WIC decodes (a Flash movie's JPEG, PNG and GIF data);
  // throws PictureError.
  Bitmap DecodeBytes(const std::string& bytes) { return DecodeWithWic(bytes, false, std::nullopt); }
  // Pictures that WIC decodes, and PNG pictures, are read a row at a time and only the rows and
  // columns the shrunk picture takes are kept, so one larger than the screen is never held whole.
  std::optional<Bitmap> LoadForScreen(const std::string& path, Size screen) override;

 private:
  std::optional<Bitmap> LoadAt(const std::string& path, std::optional<Size> screen);
  Bitmap Decode(int decoderKind, const std::string& extension, std::string bytes,
                std::optional<Size> screen);
  Bitmap DecodeWithWic(const std::string& bytes, bool largestFrame, std::optional<Size> screen);
  IWICImagingFactory& Factory();

  ComPtr<IWICImagingFactory> factory_;
};

}  // namespace lumavant
