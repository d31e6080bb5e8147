/*
 * Turns the bytes of a picture into a 32-bit bitmap, choosing the format by the first four bytes:
 * PNG and GIF are known by their signatures, and everything else goes to libjpeg. libjpeg reports
 * fatal errors through a callback, so a long jump carries them back into ReadJpeg, which returns
 * false, and Decode then throws SwfError from ordinary C++ code. PNG failures throw SwfError
 * directly, after the libpng image is released.
 */
#include "components/swf/SystemImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "components/pictures/GifDecoder.h"

namespace lumavant::swf {
namespace {

// Longest side accepted for PNG and JPEG; 8192 x 8192 pixels at 4 bytes each already take 256 MiB.
constexpr int kMaxSide = 8192;

struct JpegError {
  // Must stay the first member: OnJpegError casts the pointer to it back to the whole JpegError to
  // reach Jump.
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

void OnJpegError(j_common_ptr info) {
  // libjpeg does not expect error_exit to return, so control leaves by the jump.
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->Jump, 1);
}

void SilenceJpegWarning(j_common_ptr, int) {}

// Fills pixels (width * height, allocated by the caller after the header) or returns false.
// Kept free of objects with destructors because of the long jump.
bool ReadJpeg(const std::uint8_t* data, std::size_t size, int* width, int* height, Bitmap* out) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = OnJpegError;
  error.Manager.emit_message = SilenceJpegWarning;
  // A fatal error in one of the libjpeg calls below comes back here with 1.
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Set between reading the header, which picks default colours, and starting the decompression,
  // which fixes them; four bytes per pixel let rows go straight into the bitmap.
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  *width = int(info.output_width);
  *height = int(info.output_height);
  if (*width <= 0 || *height <= 0 || *width > kMaxSide || *height > kMaxSide) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  out->Width = *width;
  out->Height = *height;
  out->Pixels.assign(std::size_t(*width) * std::size_t(*height), 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out->Row(int(info.output_scanline)));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

Bitmap DecodePng(const std::uint8_t* data, std::size_t size) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    throw SwfError("The PNG data cannot be read.");
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    throw SwfError("The PNG data has an unplayable size.");
  }
  image.format = PNG_FORMAT_BGRA;
  Bitmap bitmap(int(image.width), int(image.height));
  if (!png_image_finish_read(&image, nullptr, bitmap.Pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    throw SwfError("The PNG data cannot be decoded.");
  }
  return bitmap;
}

}  // namespace

Bitmap SystemImageDecoder::Decode(const std::uint8_t* data, std::size_t size) {
  if (size >= 4 && std::memcmp(data, "\x89PNG", 4) == 0) {
    return DecodePng(data, size);
  }
  if (size >= 4 && std::memcmp(data, "GIF8", 4) == 0) {
    return DecodeGif(ByteView(data, size));
  }
  Bitmap bitmap;
  int width = 0, height = 0;
  if (!ReadJpeg(data, size, &width, &height, &bitmap)) {
    throw SwfError("The JPEG data cannot be decoded.");
  }
  // JPEG carries no alpha, so each pixel is made opaque: 0x00123456 becomes 0xFF123456.
  for (Pixel& p : bitmap.Pixels) {
    p |= 0xFF000000u;
  }
  return bitmap;
}

}  // namespace lumavant::swf
