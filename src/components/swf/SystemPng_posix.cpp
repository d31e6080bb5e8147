/*
 * Reads and writes whole PNG files through libpng's simplified API, which converts between the
 * file's own pixel format and the bitmap's BGRA in both directions. Failures throw
 * std::runtime_error with the path in the message.
 */
#include "components/swf/SystemPng.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace lumavant::swf {

Bitmap ReadPngFile(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw std::runtime_error("cannot read " + path);
  }
  image.format = PNG_FORMAT_BGRA;
  Bitmap bitmap(int(image.width), int(image.height));
  // A row stride of 0 tells libpng that rows lie tightly packed, as in Pixels.
  if (!png_image_finish_read(&image, nullptr, bitmap.Pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    throw std::runtime_error("cannot decode " + path);
  }
  return bitmap;
}

void WritePngFile(const std::string& path, const Bitmap& bitmap) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(bitmap.Width);
  image.height = png_uint_32(bitmap.Height);
  image.format = PNG_FORMAT_BGRA;
  // The first 0 keeps 8 bits per channel in the file; the second is again the packed stride.
  if (!png_image_write_to_file(&image, path.c_str(), 0, bitmap.Pixels.data(), 0, nullptr)) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace lumavant::swf
