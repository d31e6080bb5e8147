// The limits on a movie's bitmaps that are checked from their headers, before any pixels are
// made: a decoder turns a whole picture into pixels before anyone can refuse it, and many
// bitmaps each under its own limit can still take gigabytes together.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "components/swf/characters/Definitions.h"
#include "components/swf/characters/Movie.h"
#include "swf/SwfTestSupport.h"

namespace lumavant::swf {
namespace {

constexpr std::uint16_t kDefineBitsJpeg2 = 21;
constexpr std::uint16_t kDefineBitsJpeg3 = 35;

std::string U16(int v) {
  return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}

std::string U32(std::uint32_t v) {
  return U16(int(v & 0xFFFF)) + U16(int(v >> 16));
}

// The start of a baseline JPEG: its frame header claims the size, nothing follows it.
std::string JpegHeader(int width, int height) {
  std::string jpeg = "\xFF\xD8\xFF\xC0";
  jpeg += std::string{0x00, 0x11, 0x08};
  jpeg += {char(height >> 8), char(height & 0xFF), char(width >> 8), char(width & 0xFF)};
  jpeg += std::string{0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00};
  return jpeg + "\xFF\xD9";
}

// A DefineBitsLossless2 that claims a size and carries only a few bytes of pixels.
std::string LosslessBody(int id, int width, int height) {
  return U16(id) + char(5) + U16(width) + U16(height) + std::string("\x78\x9C\x03\x00", 4);
}

// Counts the pictures it is asked to decode and gives each as one white pixel.
class CountingDecoder : public ImageDecoder {
 public:
  Bitmap Decode(const std::uint8_t*, std::size_t) override {
    ++calls;
    Bitmap bitmap(1, 1);
    bitmap.Pixels[0] = 0xFFFFFFFFu;
    return bitmap;
  }
  int calls = 0;
};

struct ClaimCase {
  const char* name;
  std::uint16_t code;
  std::string body;
  std::uint64_t pixels;
};

class ClaimedPixels : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(ClaimedPixels, AreReadFromTheHeaderAlone) {
  const ClaimCase& c = GetParam();
  core::Tag tag;
  tag.Code = c.code;
  tag.Data = reinterpret_cast<const std::uint8_t*>(c.body.data());
  tag.Size = c.body.size();
  EXPECT_EQ(core::ClaimedBitmapPixels(tag), c.pixels) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Tags, ClaimedPixels,
    ::testing::Values(
        ClaimCase{"lossless", kTagDefineBitsLossless2, LosslessBody(1, 8192, 4096), 8192ull * 4096},
        ClaimCase{"jpeg", kDefineBitsJpeg2, U16(1) + JpegHeader(16000, 4096), 16000ull * 4096},
        // Old authoring tools put an end and a start marker before the picture.
        ClaimCase{"jpeg_with_extra_markers", kDefineBitsJpeg2,
                  U16(1) + "\xFF\xD9\xFF\xD8" + JpegHeader(640, 480), 640ull * 480},
        ClaimCase{"jpeg_with_alpha", kDefineBitsJpeg3,
                  U16(1) + U32(std::uint32_t(JpegHeader(300, 200).size())) + JpegHeader(300, 200) +
                      "alpha",
                  300ull * 200},
        ClaimCase{"not_a_bitmap", kTagDefineShape, U16(1) + "shape", 0},
        ClaimCase{"unknown_picture", kDefineBitsJpeg2, U16(1) + "no picture here", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MovieBitmapBudget, RefusesAMovieWhoseBitmapsTogetherAreTooLarge) {
  // Nine bitmaps each at the largest size one may have: over the movie's total by a ninth.
  TagList tags;
  for (int id = 1; id <= 9; ++id) {
    tags.Tag(kTagDefineBitsLossless2, LosslessBody(id, 8192, 4096));
  }
  tags.ShowFrame();
  static_assert(9ull * 8192 * 4096 > core::kMaxMovieBitmapPixels);
  static_assert(8ull * 8192 * 4096 <= core::kMaxMovieBitmapPixels);
  EXPECT_THROW(testing::LoadBytes(testing::MovieBytes(100, 100, 12, 1, tags)), SwfError);
}

TEST(MovieBitmapBudget, AMovieOfManySmallBitmapsPlays) {
  TagList tags;
  for (int id = 1; id <= 200; ++id) {
    tags.Tag(kTagDefineBitsLossless2, LosslessBody(id, 64, 64));
  }
  tags.ShowFrame();
  EXPECT_NO_THROW(testing::LoadBytes(testing::MovieBytes(100, 100, 12, 1, tags)));
}

TEST(MovieBitmapLimits, AJpegLargerThanABitmapMayBeIsNeverDecoded) {
  TagList tags;
  tags.Tag(kDefineBitsJpeg2, U16(1) + JpegHeader(16000, 4096));
  tags.Tag(kDefineBitsJpeg2, U16(2) + JpegHeader(800, 600));
  tags.ShowFrame();
  const std::string bytes = testing::MovieBytes(100, 100, 12, 1, tags);
  CountingDecoder decoder;
  // The oversized picture is left out like any broken character; the movie still plays.
  EXPECT_NO_THROW(Player::Load(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), decoder));
  EXPECT_EQ(decoder.calls, 1) << "only the 800 x 600 picture should reach the decoder";
}

// A host that loads movies on a thread of its own calls a load off when the movie is no longer
// wanted: the pictures after that point are never decoded.
TEST(MovieLoad, EndsBeforeTheNextTagOnceTheHostCallsItOff) {
  class CallingOff : public CountingDecoder {
   public:
    bool LoadCalledOff() override { return calls >= 2; }
  };
  TagList tags;
  for (int id = 1; id <= 5; ++id) {
    tags.Tag(kDefineBitsJpeg2, U16(id) + JpegHeader(64, 64));
  }
  tags.ShowFrame();
  const std::string bytes = testing::MovieBytes(100, 100, 12, 1, tags);
  CallingOff decoder;
  EXPECT_THROW(Player::Load(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), decoder),
               SwfError);
  EXPECT_EQ(decoder.calls, 2);
}

// A bitmap of 2048 x 2048 inflates to 16 MiB, several slices: the load ends within it.
TEST(MovieLoad, EndsInsideALargeBitmapOnceTheHostCallsItOff) {
  class CallingOffAfterAsks : public CountingDecoder {
   public:
    bool LoadCalledOff() override { return ++asks > 2; }
    int asks = 0;
  };
  const std::string pixels(std::size_t(2048) * 2048 * 4, '\x40');
  uLongf packedSize = compressBound(uLong(pixels.size()));
  std::string packed(packedSize, '\0');
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                      reinterpret_cast<const Bytef*>(pixels.data()), uLong(pixels.size()), 1),
            Z_OK);
  packed.resize(packedSize);
  TagList tags;
  tags.Tag(kTagDefineBitsLossless2, U16(1) + char(5) + U16(2048) + U16(2048) + packed);
  tags.ShowFrame();
  const std::string bytes = testing::MovieBytes(100, 100, 12, 1, tags);
  CallingOffAfterAsks decoder;
  EXPECT_THROW(Player::Load(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), decoder),
               SwfError);
  // Before the tag, after the first and the second slice (which ends the bitmap), and before the
  // next tag, which ends the load; a load asked only between tags would have played.
  EXPECT_EQ(decoder.asks, 4);
}

}  // namespace
}  // namespace lumavant::swf
