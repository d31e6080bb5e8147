#pragma once
// The program's picture loader: Windows Imaging Component for the formats Windows decodes
// (JPEG, PNG, GIF, TIFF, BMP, icons, and JPEG 2000 or JPEG XR where a codec is installed), our
// own decoders for PCX, TGA and the portable bitmaps, and GDI for Windows metafiles. JPEG photos
// are turned upright by their EXIF orientation. COM must be initialised on the calling thread.

#include <windows.h>
#include <wincodec.h>

#include "ComPtr.h"
#include "components/PictureLoader.h"

namespace lumavant {

class WicPictureLoader : public PictureLoader {
 public:
  std::optional<Bitmap> Load(const std::string& path) override;
  // A picture in memory of a format WIC decodes (a Flash movie's JPEG, PNG and GIF data);
  // throws PictureError.
  Bitmap DecodeBytes(const std::string& bytes) { return DecodeWithWic(bytes, false); }

 private:
  Bitmap Decode(int decoderKind, const std::string& extension, std::string bytes);
  Bitmap DecodeWithWic(const std::string& bytes, bool largestFrame);
  IWICImagingFactory& Factory();

  ComPtr<IWICImagingFactory> factory_;
};

}  // namespace lumavant
