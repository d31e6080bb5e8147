// The size a picture file claims, read from its header before any decoder runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/pictures/PictureProbe.h"

namespace lumavant {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Highest byte first, as PNG stores numbers: 20000 is written as 0, 0, 0x4E, 0x20.
void PutBig32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    b.push_back(std::uint8_t(v >> shift));
}
// Only the low 16 bits are written; anything above them is dropped.
void PutLittle16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void PutLittle32(Bytes& b, std::uint32_t v) {
  PutLittle16(b, v & 0xFFFF);
  PutLittle16(b, v >> 16);
}

Bytes Png(std::uint32_t width, std::uint32_t height) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The length 13 counts the two sides and the five bytes after them, not the chunk's name or CRC.
  PutBig32(b, 13);
  b.insert(b.end(), {'I', 'H', 'D', 'R'});
  PutBig32(b, width);
  PutBig32(b, height);
  // The CRC stays zero and no image data follows, so the size has to be found without either.
  b.insert(b.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0});  // depth, colour type, ..., CRC
  return b;
}

// A JPEG with an APP0 segment, a fill byte and a restart marker before its baseline frame.
Bytes Jpeg(std::uint8_t frameMarker, std::uint16_t width, std::uint16_t height) {
  // The length 6 counts its own two bytes and the four letters. The restart marker 0xD0 has no
  // length, so a reader that expected one would lose its place.
  Bytes b{0xFF, 0xD8, 0xFF, 0xE0, 0, 6, 'J', 'F', 'I', 'F', 0xFF, 0xFF, 0xD0};
  // Marker 0xC4 lies among the frame markers' numbers but starts a Huffman table, so it must not
  // be taken for a frame.
  b.insert(b.end(), {0xFF, 0xC4, 0, 3, 0});  // a table before the frame
  // A frame stores the height before the width, after its length and sample precision.
  b.insert(b.end(), {0xFF, frameMarker, 0, 11, 8, std::uint8_t(height >> 8), std::uint8_t(height),
                     std::uint8_t(width >> 8), std::uint8_t(width), 1, 1, 0x11, 0});
  return b;
}

Bytes Bmp(std::int32_t width, std::int32_t height) {
  Bytes b{'B', 'M'};
  PutLittle32(b, 0);
  PutLittle32(b, 0);
  PutLittle32(b, 54);
  PutLittle32(b, 40);
  PutLittle32(b, std::uint32_t(width));
  // The cast keeps the bits of a negative height, which marks a picture stored from the top down.
  PutLittle32(b, std::uint32_t(height));
  b.resize(54, 0);
  return b;
}

Bytes Gif(std::uint16_t width, std::uint16_t height) {
  Bytes b{'G', 'I', 'F', '8', '9', 'a'};
  PutLittle16(b, width);
  PutLittle16(b, height);
  b.insert(b.end(), {0, 0, 0});
  return b;
}

// A little-endian TIFF whose first directory holds a SHORT width and a LONG height.
Bytes Tiff(std::uint16_t width, std::uint32_t height) {
  Bytes b{'I', 'I', 42, 0};
  PutLittle32(b, 8);
  PutLittle16(b, 2);
  for (auto [tag, type, value] :
       {std::tuple{256u, 3u, std::uint32_t(width)}, std::tuple{257u, 4u, height}}) {
    PutLittle16(b, tag);
    PutLittle16(b, type);
    PutLittle32(b, 1);
    // In little-endian order a SHORT fills the first two bytes of the four-byte value field, so
    // writing 32 bits suits both types.
    PutLittle32(b, value);
  }
  PutLittle32(b, 0);
  return b;
}

// An icon of a 32 x 32 picture and a second picture stored as a PNG of the given size.
Bytes IconWithPng(std::uint32_t width, std::uint32_t height) {
  // The 6-byte header and two 16-byte entries end at byte 38, where the first picture begins. Its
  // 40 bytes put the PNG at 78.
  Bytes b{0, 0, 1, 0, 2, 0};
  const Bytes png = Png(width, height);
  b.insert(b.end(), {32, 32, 0, 0, 1, 0, 32, 0});
  PutLittle32(b, 40);
  PutLittle32(b, 38);
  // The zero width and height bytes do not give the PNG's real size, so it must come from the
  // PNG's own header.
  b.insert(b.end(), {0, 0, 0, 0, 1, 0, 32, 0});
  PutLittle32(b, std::uint32_t(png.size()));
  PutLittle32(b, 78);
  // The first picture's 40 bytes are all zero, so its 32 x 32 can come only from the directory
  // entry.
  b.resize(78, 0);
  b.insert(b.end(), png.begin(), png.end());
  return b;
}

Bytes CutShort(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// An empty Expected means that the probe must report no size.
struct ProbeCase {
  const char* Name;
  Bytes File;
  std::optional<Size> Expected;
};

class Probe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(Probe, ReadsTheClaimedSize) {
  const std::optional<Size> size = ProbePictureSize(GetParam().File);
  // Stopping here on a mismatch makes it valid to read Expected below whenever a size was found.
  ASSERT_EQ(size.has_value(), GetParam().Expected.has_value());
  if (size) {
    EXPECT_EQ(*size, *GetParam().Expected) << size->Width << " x " << size->Height;
  }
}

// A PNG side above INT32_MAX is expected to be clamped to it. Cutting the PNG at 20 bytes leaves
// the width but no height. An icon reports its largest picture, so a 16 x 16 PNG loses to the 32 x
// 32 entry.
INSTANTIATE_TEST_SUITE_P(
    Formats, Probe,
    ::testing::Values(
        ProbeCase{"Png", Png(20000, 20000), Size{20000, 20000}},
        ProbeCase{"PngSidesBeyondInt", Png(0x80000001u, 3), Size{INT32_MAX, 3}},
        ProbeCase{"PngCutShort", CutShort(Png(5, 5), 20), std::nullopt},
        ProbeCase{"JpegBaseline", Jpeg(0xC0, 20000, 300), Size{20000, 300}},
        ProbeCase{"JpegProgressive", Jpeg(0xC2, 640, 480), Size{640, 480}},
        ProbeCase{"JpegWithoutFrame", Bytes{0xFF, 0xD8, 0xFF, 0xD9, 0, 0}, std::nullopt},
        ProbeCase{"BmpBottomUp", Bmp(30000, 2), Size{30000, 2}},
        ProbeCase{"BmpTopDown", Bmp(4, -17000), Size{4, 17000}},
        ProbeCase{"Gif", Gif(65535, 2), Size{65535, 2}},
        ProbeCase{"Tiff", Tiff(300, 70000), Size{300, 70000}},
        ProbeCase{"IconHoldingALargePng", IconWithPng(20000, 20000), Size{20000, 20000}},
        ProbeCase{"IconHoldingASmallPng", IconWithPng(16, 16), Size{32, 32}},
        ProbeCase{"NotAPicture", Bytes{'h', 'e', 'l', 'l', 'o'}, std::nullopt},
        ProbeCase{"Empty", Bytes{}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Probe, OversizedPicturesAreRefusedBeforeDecoding) {
  // A side of 16384 passes in the second list, so 16384 x 16384 is refused for its area, while
  // 16385 x 10 is refused for its side.
  for (const Bytes& file : {Png(20000, 20000), Png(16384, 16384), Jpeg(0xC0, 16385, 10),
                            Bmp(10, -16385), IconWithPng(20000, 20000)})
    EXPECT_THROW(RefuseOversizedPicture(file), PictureError);
  // 16384 x 4096 and 8192 x 8192 both have 67108864 pixels and must pass. A size of zero and
  // unrecognised data pass too, as this check refuses only what claims to be too large.
  for (const Bytes& file : {Png(16384, 4096), Png(8192, 8192), Jpeg(0xC0, 0, 0), Bytes{1, 2, 3}})
    EXPECT_NO_THROW(RefuseOversizedPicture(file));
}

}  // namespace
}  // namespace lumavant
