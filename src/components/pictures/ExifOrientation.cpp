/*
 * Finds the orientation by walking a JPEG's marker segments up to the first Exif block, then
 * searching the first directory of the TIFF structure inside it. Damaged or cut-off data ends the
 * search with 0, which ApplyOrientation treats as nothing to do. Mirrorings and the half turn are
 * done in place, while the orientations that swap the sides build a new bitmap.
 */
#include "components/pictures/ExifOrientation.h"

#include <algorithm>
#include <cstring>

namespace lumavant {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;

// Reads numbers in the byte order the TIFF header names. U16 and U32 do not check bounds, so a
// caller must first have made sure, by Fits or a size test, that the bytes are there.
class TiffView {
 public:
  TiffView(ByteView bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

  bool Fits(std::uint64_t offset, std::uint64_t count) const {
    // Subtracting after the first test cannot wrap, whereas offset + count could overflow for huge
    // values.
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  std::uint16_t U16(std::size_t offset) const {
    const std::uint8_t* p = bytes_.data() + offset;
    return bigEndian_ ? ReadBe16(p) : ReadLe16(p);
  }
  std::uint32_t U32(std::size_t offset) const {
    const std::uint32_t a = U16(offset);
    const std::uint32_t b = U16(offset + 2);
    return bigEndian_ ? (a << 16) | b : (b << 16) | a;
  }

 private:
  ByteView bytes_;
  bool bigEndian_;
};

// The orientation from the first directory of a TIFF structure; 0 when it is not there.
int OrientationFromTiff(ByteView tiff) {
  if (tiff.size() < 8) {
    return 0;
  }
  bool bigEndian = false;
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    bigEndian = false;
  } else if (tiff[0] == 'M' && tiff[1] == 'M') {
    bigEndian = true;
  } else {
    return 0;
  }
  const TiffView view(tiff, bigEndian);
  if (view.U16(2) != 42) {
    return 0;
  }
  // Offsets in a TIFF structure count from its own first byte, not from the start of the JPEG.
  const std::uint32_t directory = view.U32(4);
  if (!view.Fits(directory, 2)) {
    return 0;
  }
  const int count = view.U16(directory);
  for (int i = 0; i < count; ++i) {
    // Entries are 12 bytes each after the 2-byte count. The sum is taken in 64 bits because the
    // offset comes from the file and may lie close to the 32-bit limit.
    const std::uint64_t entry = std::uint64_t(directory) + 2 + 12 * std::uint64_t(i);
    if (!view.Fits(entry, 12)) {
      return 0;
    }
    if (view.U16(std::size_t(entry)) != kOrientationTag) {
      continue;
    }
    const std::uint16_t type = view.U16(std::size_t(entry) + 2);
    std::uint32_t value = 0;
    if (type == kTypeShort) {
      // A short fills only the first two bytes of the 4-byte value field. Read as a long in a
      // big-endian file, orientation 6 would come out as 6 << 16.
      value = view.U16(std::size_t(entry) + 8);
    } else if (type == kTypeLong) {
      value = view.U32(std::size_t(entry) + 8);
    }
    // The first orientation entry decides. An entry of another type leaves value at 0 and so gives
    // 0 too.
    return value >= 1 && value <= 8 ? int(value) : 0;
  }
  return 0;
}

bool IsExifBlock(ByteView payload) {
  static constexpr std::uint8_t kExifId[] = {'E', 'x', 'i', 'f', 0, 0};
  return payload.size() >= sizeof kExifId &&
         std::memcmp(payload.data(), kExifId, sizeof kExifId) == 0;
}

// Pixel of the stored picture that lands at (x, y) of the upright one of size (w, h).
template <typename SourceOf>
Bitmap Remap(const Bitmap& source, int width, int height, SourceOf sourceOf) {
  Bitmap target(width, height);
  for (int y = 0; y < height; ++y) {
    Pixel* out = target.Row(y);
    for (int x = 0; x < width; ++x) {
      const Point s = sourceOf(x, y);
      out[x] = source.At(s.X, s.Y);
    }
  }
  return target;
}

}  // namespace

int ReadExifOrientation(ByteView jpeg) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) {
    return 0;
  }
  std::size_t position = 2;
  while (position + 4 <= jpeg.size()) {
    if (jpeg[position] != 0xFF) {
      return 0;
    }
    const std::uint8_t marker = jpeg[position + 1];
    if (marker == 0xFF) {
      ++position;  // fill byte
      continue;
    }
    position += 2;
    if (marker == 0xDA || marker == 0xD9) {
      return 0;  // the metadata blocks all come before the scan
    }
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      continue;  // markers without a length
    }
    const std::size_t length = ReadBe16(jpeg.data() + position);
    // The length counts its own two bytes, so less than 2 is invalid; this also keeps length - 2
    // below from wrapping.
    if (length < 2 || length > jpeg.size() - position) {
      return 0;
    }
    const ByteView payload = jpeg.subspan(position + 2, length - 2);
    // Other data, such as XMP, may also use marker 0xE1, so the identifier is checked and a block
    // without it is skipped.
    if (marker == 0xE1 && IsExifBlock(payload)) {
      return OrientationFromTiff(payload.subspan(6));
    }
    position += length;
  }
  return 0;
}

Bitmap ApplyOrientation(Bitmap picture, int orientation) {
  const int w = picture.Width;
  const int h = picture.Height;
  if (picture.Empty()) {
    return picture;
  }
  switch (orientation) {
    case 2:
      for (int y = 0; y < h; ++y) {
        std::reverse(picture.Row(y), picture.Row(y) + w);
      }
      return picture;
    case 3:
      // Reversing the whole pixel array swaps both the row order and the order within each row,
      // which is a half turn.
      std::reverse(picture.Pixels.begin(), picture.Pixels.end());
      return picture;
    case 4:
      // Stops at half the height, as going on would swap the rows back; the middle row of an odd
      // height stays put.
      for (int y = 0; y < h / 2; ++y) {
        std::swap_ranges(picture.Row(y), picture.Row(y) + w, picture.Row(h - 1 - y));
      }
      return picture;
    case 5:
      return Remap(picture, h, w, [](int x, int y) { return Point{y, x}; });
    case 6:
      // With a stored picture of 3 x 2, the upright one is 2 x 3: its (0, 0) comes from the stored
      // bottom left (0, 1) and its (1, 0) from the stored top left (0, 0).
      return Remap(picture, h, w, [h](int x, int y) { return Point{y, h - 1 - x}; });
    case 7:
      return Remap(picture, h, w, [w, h](int x, int y) { return Point{w - 1 - y, h - 1 - x}; });
    case 8:
      return Remap(picture, h, w, [w](int x, int y) { return Point{w - 1 - y, x}; });
    default:
      return picture;
  }
}

}  // namespace lumavant
