#include "components/pictures/PictureProbe.h"

#include <algorithm>
#include <cstdint>

namespace lumavant {
namespace {

bool StartsWith(ByteView bytes, std::initializer_list<std::uint8_t> signature) {
  return bytes.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), bytes.begin());
}

std::uint32_t Big16(ByteView b, std::size_t at) {
  return std::uint32_t(b[at] << 8 | b[at + 1]);
}
std::uint32_t Big32(ByteView b, std::size_t at) {
  return Big16(b, at) << 16 | Big16(b, at + 2);
}
std::uint32_t Little16(ByteView b, std::size_t at) {
  return std::uint32_t(b[at] | b[at + 1] << 8);
}
std::uint32_t Little32(ByteView b, std::size_t at) {
  return Little16(b, at) | Little16(b, at + 2) << 16;
}

// Sides beyond the int range are clamped: they are refused by the limits all the same.
Size SizeOf(std::int64_t width, std::int64_t height) {
  const auto side = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, 0, INT32_MAX)); };
  return {side(width), side(height)};
}

std::optional<Size> ProbePng(ByteView b) {
  // Signature, then the IHDR chunk: length, type, width, height (big-endian).
  if (b.size() < 24 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R')
    return std::nullopt;
  return SizeOf(Big32(b, 16), Big32(b, 20));
}

bool IsStartOfFrame(std::uint8_t marker) {
  // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<Size> ProbeJpeg(ByteView b) {
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF)
      return std::nullopt;
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA)  // end of image, or scan data before any frame
      return std::nullopt;
    const std::uint32_t length = Big16(b, at + 2);
    if (IsStartOfFrame(marker)) {
      if (at + 9 > b.size())
        return std::nullopt;
      return SizeOf(Big16(b, at + 7), Big16(b, at + 5));  // precision, height, width
    }
    if (length < 2)
      return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

std::optional<Size> ProbeGif(ByteView b) {
  if (b.size() < 10)
    return std::nullopt;
  return SizeOf(Little16(b, 6), Little16(b, 8));  // the logical screen
}

std::optional<Size> ProbeBmp(ByteView b) {
  if (b.size() < 26)
    return std::nullopt;
  const std::uint32_t header = Little32(b, 14);
  if (header == 12)  // the OS/2 core header: 16-bit sides
    return SizeOf(Little16(b, 18), Little16(b, 20));
  const auto height = std::int32_t(Little32(b, 22));  // negative: rows stored top-down
  return SizeOf(std::int32_t(Little32(b, 18)), height < 0 ? -std::int64_t(height) : height);
}

std::optional<Size> ProbeTiff(ByteView b) {
  const bool little = b[0] == 'I';
  const auto u16 = [&](std::size_t at) { return little ? Little16(b, at) : Big16(b, at); };
  const auto u32 = [&](std::size_t at) { return little ? Little32(b, at) : Big32(b, at); };
  if (b.size() < 8)
    return std::nullopt;
  const std::size_t ifd = u32(4);
  if (ifd + 2 > b.size())
    return std::nullopt;
  const std::uint32_t entries = u16(ifd);
  std::int64_t width = -1;
  std::int64_t height = -1;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::size_t entry = ifd + 2 + std::size_t(i) * 12;
    if (entry + 12 > b.size())
      break;
    const std::uint32_t tag = u16(entry);
    const std::uint32_t type = u16(entry + 2);
    const std::int64_t value = type == 3 ? u16(entry + 8) : type == 4 ? u32(entry + 8) : -1;
    if (tag == 256)
      width = value;
    else if (tag == 257)
      height = value;
  }
  if (width < 0 || height < 0)
    return std::nullopt;
  return SizeOf(width, height);
}

std::optional<Size> ProbeIcon(ByteView b) {
  if (b.size() < 6)
    return std::nullopt;
  const std::uint32_t count = Little16(b, 4);
  std::optional<Size> largest;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + std::size_t(i) * 16;
    if (entry + 16 > b.size())
      break;
    // Sides of 256 are stored as 0; a picture stored as PNG carries its own size.
    Size size{b[entry] == 0 ? 256 : b[entry], b[entry + 1] == 0 ? 256 : b[entry + 1]};
    const std::size_t offset = Little32(b, entry + 12);
    if (offset < b.size()) {
      const ByteView image = b.subspan(offset);
      if (StartsWith(image, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        size = ProbePng(image).value_or(size);
    }
    if (!largest ||
        std::int64_t(size.Width) * size.Height > std::int64_t(largest->Width) * largest->Height)
      largest = size;
  }
  return largest;
}

}  // namespace

std::optional<Size> ProbePictureSize(ByteView bytes) {
  if (StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
    return ProbePng(bytes);
  if (StartsWith(bytes, {0xFF, 0xD8}))
    return ProbeJpeg(bytes);
  if (StartsWith(bytes, {'G', 'I', 'F', '8'}))
    return ProbeGif(bytes);
  if (StartsWith(bytes, {'B', 'M'}))
    return ProbeBmp(bytes);
  if (StartsWith(bytes, {'I', 'I', 42, 0}) || StartsWith(bytes, {'M', 'M', 0, 42}))
    return ProbeTiff(bytes);
  if (StartsWith(bytes, {0, 0, 1, 0}) || StartsWith(bytes, {0, 0, 2, 0}))
    return ProbeIcon(bytes);
  return std::nullopt;
}

void RefuseOversizedPicture(ByteView bytes) {
  // Only the upper limits: a side of 0 may be legal (a JPEG may give its height after the
  // scan), and the decoder judges it.
  const std::optional<Size> size = ProbePictureSize(bytes);
  if (size && (size->Width > kMaxPictureSide || size->Height > kMaxPictureSide ||
               std::int64_t(size->Width) * size->Height > kMaxPicturePixels))
    CheckPictureSize("picture", size->Width, size->Height);
}

}  // namespace lumavant
