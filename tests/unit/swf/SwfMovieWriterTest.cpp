// The SWF writer that tests and the demo make their movies with: the header fields and a tag
// walk that ends exactly at the file's end.

#include "SwfMovieWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace lumavant::swf {
namespace {

std::uint32_t Le(const std::string& s, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | std::uint8_t(s[at + std::size_t(i)]);
  return v;
}

// Where the frame rate starts: after the 8-byte head and the stage RECT.
std::size_t AfterRect(const std::string& movie) {
  const unsigned bits = std::uint8_t(movie[8]) >> 3;
  return 8 + (5 + 4 * bits + 7) / 8;
}

struct TagSeen {
  std::uint16_t Code;
  std::size_t Length;
};

// Walks the tags from `at` to the End tag; fails the test when a length runs past the end.
std::vector<TagSeen> WalkTags(const std::string& movie, std::size_t at) {
  std::vector<TagSeen> tags;
  while (at + 2 <= movie.size()) {
    const std::uint32_t head = Le(movie, at, 2);
    at += 2;
    std::size_t length = head & 0x3F;
    if (length == 0x3F) {
      length = Le(movie, at, 4);
      at += 4;
    }
    tags.push_back({std::uint16_t(head >> 6), length});
    EXPECT_LE(at + length, movie.size()) << "tag " << (head >> 6) << " runs past the end";
    at += length;
    if (head >> 6 == kTagEnd)
      break;
  }
  EXPECT_EQ(at, movie.size()) << "bytes after the End tag";
  return tags;
}

TEST(SwfMovieWriter, HeaderAndTagsOfAMovie) {
  MovieWriter movie(8, 550, 400, 24);
  movie.BackgroundColor({1, 2, 3});
  ShapeBuilder shape;
  shape.Rectangle({0, 2000, 0, 1000}, shape.SolidFill({255, 0, 0}));
  // A long tag body (over 62 bytes) takes the long header form.
  for (int i = 0; i < 12; ++i)
    shape.CurveTo(i * 100, 5000, i * 200, 0);
  const std::uint16_t id = movie.DefineShape(shape);
  movie.Timeline().Place(Placement::New(1, id, Matrix::Rotate(0.5, 100, -100)));
  movie.Timeline().ShowFrame();
  movie.Timeline().Place(Placement::Moved(1, Matrix::Scale(2, 0.5)));
  movie.Timeline().ShowFrame();
  const std::string bytes = movie.Bytes();

  ASSERT_GE(bytes.size(), 30u);
  EXPECT_EQ(bytes.substr(0, 3), "FWS");
  EXPECT_EQ(std::uint8_t(bytes[3]), 8);
  EXPECT_EQ(Le(bytes, 4, 4), bytes.size());
  const std::size_t afterRect = AfterRect(bytes);
  EXPECT_EQ(afterRect, 8u + 9u) << "15-bit fields: 5 + 60 bits";
  EXPECT_EQ(Le(bytes, afterRect, 2), 24u * 256) << "frame rate in 8.8";
  EXPECT_EQ(Le(bytes, afterRect + 2, 2), 2u) << "frame count";
  const std::vector<TagSeen> tags = WalkTags(bytes, afterRect + 4);
  std::vector<std::uint16_t> codes;
  for (const TagSeen& t : tags)
    codes.push_back(t.Code);
  EXPECT_EQ(codes,
            (std::vector<std::uint16_t>{kTagSetBackgroundColor, kTagDefineShape3, kTagPlaceObject2,
                                        kTagShowFrame, kTagPlaceObject2, kTagShowFrame, kTagEnd}));
  EXPECT_GT(tags[1].Length, 62u);
}

TEST(SwfMovieWriter, SpritesAndBitmapsNestWholeTags) {
  MovieWriter movie(8, 10, 10, 12);
  const std::uint16_t bitmap = movie.DefineBitmap(2, 1, {0xFF00FF00, 0x80FF0000});
  TagList sprite;
  sprite.Label("spin").ShowFrame().ShowFrame().ShowFrame();
  const std::uint16_t spriteId = movie.DefineSprite(sprite);
  EXPECT_NE(bitmap, spriteId);
  const std::string bytes = movie.Bytes(7);
  const std::size_t afterRect = AfterRect(bytes);
  EXPECT_EQ(Le(bytes, afterRect + 2, 2), 7u) << "a frame count given overrides the frames";
  const std::vector<TagSeen> tags = WalkTags(bytes, afterRect + 4);
  ASSERT_EQ(tags.size(), 3u);
  EXPECT_EQ(tags[0].Code, kTagDefineBitsLossless2);
  EXPECT_EQ(tags[1].Code, kTagDefineSprite);
  // The sprite's body: id, frame count 3, then its own tags ending with End.
  const std::string& movieBytes = bytes;
  std::size_t body = afterRect + 4;
  body += 2 + (tags[0].Length >= 0x3F ? 4 : 0) + tags[0].Length;
  body += 2 + (tags[1].Length >= 0x3F ? 4 : 0);
  EXPECT_EQ(Le(movieBytes, body + 2, 2), 3u);
  EXPECT_EQ(movieBytes.substr(body + tags[1].Length - 2, 2), std::string(2, '\0'));
}

TEST(SwfMovieWriter, BitFieldsAreMostSignificantFirst) {
  BitWriter w;
  w.Unsigned(0b101, 3);
  w.Signed(-1, 4);
  w.Unsigned(1, 1);
  w.Unsigned(0x3, 2);
  EXPECT_EQ(w.Bytes(), std::string("\xBF\xC0", 2));
  EXPECT_EQ(BitWriter::SignedBits(0), 1u);
  EXPECT_EQ(BitWriter::SignedBits(1), 2u);
  EXPECT_EQ(BitWriter::SignedBits(-1), 1u);
  EXPECT_EQ(BitWriter::SignedBits(-2), 2u);
  EXPECT_EQ(BitWriter::SignedBits(11000), 15u);
  EXPECT_EQ(BitWriter::UnsignedBits(0), 0u);
  EXPECT_EQ(BitWriter::UnsignedBits(4), 3u);
}

}  // namespace
}  // namespace lumavant::swf
