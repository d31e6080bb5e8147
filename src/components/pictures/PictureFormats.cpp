/*
 * Maps a picture file's extension to its decoder by comparing it with fixed lists, first match
 * wins. Whatever the lists lack is put to IsPortablePictureExtension, and None comes back when
 * that declines too.
 */
#include "components/pictures/PictureFormats.h"

#include <array>

#include "components/pictures/PortablePictures.h"

namespace lumavant {

PictureDecoder PictureDecoderFor(std::string_view e) {
  static constexpr std::array<std::string_view, 4> kJpeg = {".jpg", ".jpeg", ".jpe", ".jfif"};
  static constexpr std::array<std::string_view, 11> kSystem = {
      ".png", ".gif", ".tif", ".tiff", ".bmp", ".dib", ".jp2", ".j2k", ".wdp", ".hdp", ".jxr"};
  // Comparison is exact, so ".JPG" or "jpg" misses these lists.
  for (std::string_view known : kJpeg)
    if (e == known)
      return PictureDecoder::SystemJpeg;
  for (std::string_view known : kSystem)
    if (e == known)
      return PictureDecoder::System;
  if (e == ".ico" || e == ".cur")
    return PictureDecoder::SystemIcon;
  if (e == ".emf")
    return PictureDecoder::EnhancedMetafile;
  if (e == ".wmf")
    return PictureDecoder::WindowsMetafile;
  return IsPortablePictureExtension(e) ? PictureDecoder::Portable : PictureDecoder::None;
}

}  // namespace lumavant
