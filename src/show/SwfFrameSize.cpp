/*
 * Reads the bytes of the frame RECT from the file and picks two packed bit fields out of them. The
 * first five bits give the width of the four fields that follow, so the position of Xmax and Ymax
 * depends on the data. Width and height each read the file anew and share nothing.
 */
#include "show/SwfFrameSize.h"

#include "package/NativeFile.h"

namespace lumavant {

namespace {

constexpr std::uint32_t kTwipsPerPixel = 20;

// Bits are taken most significant first: bit i is bit 7 - i % 8 of byte i / 8.
std::uint32_t ReadBits(const SwfRectBytes& bytes, unsigned first, unsigned count) {
  std::uint32_t value = 0;
  for (unsigned i = first; i < first + count; ++i)
    value = (value << 1) | ((bytes[i / 8] >> (7 - i % 8)) & 1u);
  return value;
}

unsigned FieldBits(const SwfRectBytes& rect) {
  return rect[0] >> 3;
}

}  // namespace

SwfRectBytes ReadSwfRectBytes(const std::string& fileName) {
  NativeFile file = NativeFile::OpenForReading(fileName, ShareMode::ReadWrite);
  file.Seek(std::int64_t(kSwfRectOffset));
  SwfRectBytes rect{};
  std::size_t got = 0;
  // A read may return fewer bytes than asked for, so the loop goes on until the array is full; 0
  // means the file has ended.
  while (got < rect.size()) {
    const std::size_t n = file.Read(rect.data() + got, rect.size() - got);
    if (n == 0)
      throw FileError("Cannot read the frame size of " + fileName + ": the file is too short.");
    got += n;
  }
  return rect;
}

std::uint32_t SwfRectXmax(const SwfRectBytes& rect) {
  const unsigned n = FieldBits(rect);
  // Skips the 5 count bits and the first field: with n = 15, Xmax is bits 20 to 34 and Ymax, two
  // fields later, bits 50 to 64.
  return ReadBits(rect, 5 + n, n);
}

std::uint32_t SwfRectYmax(const SwfRectBytes& rect) {
  const unsigned n = FieldBits(rect);
  return ReadBits(rect, 5 + 3 * n, n);
}

std::int32_t SwfFrameWidth(const std::string& fileName) {
  // 11000 twips give 550 pixels. A field has at most 31 bits, so the cast cannot turn negative.
  return std::int32_t(SwfRectXmax(ReadSwfRectBytes(fileName)) / kTwipsPerPixel);
}

std::int32_t SwfFrameHeight(const std::string& fileName) {
  return std::int32_t(SwfRectYmax(ReadSwfRectBytes(fileName)) / kTwipsPerPixel);
}

}  // namespace lumavant
