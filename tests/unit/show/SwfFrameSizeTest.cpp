// The frame size read from a movie's header RECT.

#include "show/SwfFrameSize.h"

#include <gtest/gtest.h>

#include "SwfMovieWriter.h"
#include "TempFolder.h"
#include "package/FileSystem.h"

namespace lumavant::testing {
namespace {

// A RECT with its own field width, which may be wider than the values need.
std::string RectBits(unsigned bits, std::int32_t xmin, std::uint32_t xmax, std::int32_t ymin,
                     std::uint32_t ymax) {
  swf::BitWriter w;
  w.Unsigned(bits, 5);
  w.Signed(xmin, bits);
  w.Unsigned(xmax, bits);
  w.Signed(ymin, bits);
  w.Unsigned(ymax, bits);
  return w.Bytes();
}

struct FrameSizeCase {
  const char* Name;
  std::string Signature;  // the first three bytes
  std::string Rect;       // the bytes from offset 8
  std::size_t FileLength;
  int Width;
  int Height;
};

class SwfFrameSizeTest : public ::testing::TestWithParam<FrameSizeCase> {};

TEST_P(SwfFrameSizeTest, ReadsXmaxAndYmaxInPixels) {
  const FrameSizeCase& c = GetParam();
  std::string file = c.Signature + std::string("\x08\x00\x00\x00\x00", 5) + c.Rect;
  file.resize(c.FileLength, '\xAA');  // whatever follows the RECT must not count
  TempFolder folder;
  const std::string path = folder.Write("movie.swf", file);
  EXPECT_EQ(SwfFrameWidth(path), c.Width);
  EXPECT_EQ(SwfFrameHeight(path), c.Height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwfFrameSizeTest,
    ::testing::Values(
        FrameSizeCase{"Standard550x400", "FWS",
                      std::string("\x78\x00\x05\x5F\x00\x00\x0F\xA0\x00", 9), 40, 550, 400},
        FrameSizeCase{"XminAndYminDoNotCount", "FWS", RectBits(16, 1, 16000, 1, 12000), 40, 800,
                      600},
        FrameSizeCase{"NoBitsIsNothing", "FWS", std::string(1, '\0'), 30, 0, 0},
        // 5 + 4 x 31 bits end at bit 128, the first bit of the 17th byte: 25 bytes are enough.
        FrameSizeCase{"ThirtyOneBitsInTwentyFiveBytes", "FWS",
                      RectBits(31, 0, 0x40000000u, 0, 0x7FFFFFFFu), 25, 53687091, 107374182},
        // The sign bit is not interpreted: all ones is the largest size, not -1 twip.
        FrameSizeCase{"SignBitReadAsMagnitude", "FWS", RectBits(12, 0, 0xFFF, 0, 0x800), 40, 204,
                      102},
        FrameSizeCase{"FractionsDropped", "FWS", RectBits(8, 0, 19, 0, 39), 30, 0, 1},
        FrameSizeCase{"CompressedSignatureNotExamined", "CWS",
                      std::string("\x78\x00\x05\x5F\x00\x00\x0F\xA0\x00", 9), 40, 550, 400},
        FrameSizeCase{"NoMovieAtAll", "GIF", RectBits(10, 0, 1000, 0, 500), 40, 50, 25}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SwfFrameSize, ShortOrMissingFilesFail) {
  TempFolder folder;
  const std::string path = folder.Write("short.swf", std::string(24, '\x78'));
  EXPECT_THROW(ReadSwfRectBytes(path), FileError);
  EXPECT_THROW(SwfFrameWidth(path), FileError);
  EXPECT_THROW(SwfFrameHeight(path), FileError);
  EXPECT_THROW(SwfFrameWidth(folder / "missing.swf"), FileError);
  EXPECT_THROW(SwfFrameHeight(folder.Write("empty.swf", "")), FileError);
}

TEST(SwfFrameSize, ReadsTheSeventeenBytesFromOffsetEight) {
  TempFolder folder;
  std::string file;
  for (int i = 0; i < 30; ++i)
    file.push_back(char(i));
  const SwfRectBytes rect = ReadSwfRectBytes(folder.Write("counting.swf", file));
  for (std::size_t i = 0; i < rect.size(); ++i)
    EXPECT_EQ(rect[i], 8 + i) << "byte " << i;
}

// The writer's stage RECT is the one the reader expects.
TEST(SwfFrameSize, MoviesOfTheWriterGiveTheirStage) {
  TempFolder folder;
  const std::string movie = swf::MovieWriter(8, 550, 400, 12).Bytes();
  EXPECT_EQ(movie.substr(8, 9), std::string("\x78\x00\x05\x5F\x00\x00\x0F\xA0\x00", 9));
  swf::MovieWriter small(6, 1, 321, 24);
  small.BackgroundColor({1, 2, 3}).Timeline().ShowFrame();
  const std::string path = folder.Write("writer.swf", small.Bytes());
  EXPECT_EQ(SwfFrameWidth(path), 1);
  EXPECT_EQ(SwfFrameHeight(path), 321);
}

}  // namespace
}  // namespace lumavant::testing
