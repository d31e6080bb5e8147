/*
 * Checks the two steps that bring a photo upright: ReadExifOrientation finds the flag in the bytes
 * of a JPEG, and ApplyOrientation rearranges the pixels by it. Besides real photos, the tests use
 * files built in layers: MakeTiff writes the directory with the flag, ExifPayload puts the Exif
 * signature before it, and MakeJpeg wraps that in segments. A result of 0 stands for no usable
 * orientation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SharedTestData.h"
#include "components/pictures/ExifOrientation.h"

namespace lumavant {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Photos by others, kept beside the repository.
std::filesystem::path PhotoFolder() {
  return lumavant::test_support::SharedTestData() / "exif-orientation";
}

// A file that cannot be opened gives an empty vector, which the caller has to check for.
Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ReadExifOrientation, ReadsTheFlagOfEveryTestPhoto) {
  const auto folder = PhotoFolder();
  // One photo stands for the whole set: without it the test is skipped, but once it is there any
  // other missing photo is a failure.
  if (!std::filesystem::exists(folder / "Landscape_1.jpg")) {
    GTEST_SKIP() << "test photos not found in " << folder;
  }
  for (const char* shape : {"Landscape", "Portrait"}) {
    for (int flag = 0; flag <= 8; ++flag) {
      const auto path = folder / (std::string(shape) + "_" + std::to_string(flag) + ".jpg");
      const Bytes photo = ReadFile(path);
      ASSERT_FALSE(photo.empty()) << path;
      // Flag 0 is no orientation at all, which reads as 0 like a missing one.
      EXPECT_EQ(ReadExifOrientation(photo), flag) << path;
    }
  }
}

// Appends the low 16 bits of the value: 0x0112 becomes 01 12 in big-endian order and 12 01 in
// little-endian.
void Put16(Bytes& b, bool big, int v) {
  if (big) {
    b.insert(b.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
  } else {
    b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
  }
}
// The halves change places along with the bytes inside them, so 8 becomes 00 00 00 08 or 08 00 00
// 00.
void Put32(Bytes& b, bool big, std::uint32_t v) {
  Put16(b, big, int(big ? v >> 16 : v & 0xFFFF));
  Put16(b, big, int(big ? v & 0xFFFF : v >> 16));
}

// A TIFF structure whose first directory holds a few tags, the orientation among them.
Bytes MakeTiff(bool big, int orientation, int directoryOffset = 8) {
  Bytes t = big ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
  Put16(t, big, 42);
  Put32(t, big, std::uint32_t(directoryOffset));
  // The header takes 2 + 2 + 4 = 8 bytes, so the default offset adds nothing and 40 adds 32 zeros.
  // An offset below 8 would cut into the header.
  t.resize(std::size_t(directoryOffset), 0);
  Put16(t, big, 3);
  const int tags[3][2] = {{0x010F, 2}, {0x0112, 3}, {0x011A, 5}};  // make, orientation, x dpi
  for (const auto& tag : tags) {
    Put16(t, big, tag[0]);
    Put16(t, big, tag[1]);
    Put32(t, big, 1);
    // A 16-bit value sits in the first two bytes of the four-byte value field in either byte
    // order, so the padding follows it. Writing it with Put32 would misplace it in big-endian
    // files.
    if (tag[0] == 0x0112) {
      Put16(t, big, orientation);
      Put16(t, big, 0);
    } else {
      Put32(t, big, 0);
    }
  }
  // A zero offset to the next directory marks this one as the last.
  Put32(t, big, 0);
  return t;
}

void AppendSegment(Bytes& jpeg, std::uint8_t marker, const Bytes& payload) {
  jpeg.insert(jpeg.end(), {0xFF, marker});
  // The length counts its own two bytes but not the marker, and is big-endian whatever order the
  // TIFF part uses. The 14-byte JFIF payload gives 16, stored as 00 10. A payload may hold at most
  // 65533 bytes.
  const std::size_t length = payload.size() + 2;
  jpeg.insert(jpeg.end(), {std::uint8_t(length >> 8), std::uint8_t(length)});
  jpeg.insert(jpeg.end(), payload.begin(), payload.end());
}

Bytes ExifPayload(const Bytes& tiff) {
  Bytes payload{'E', 'x', 'i', 'f', 0, 0};
  payload.insert(payload.end(), tiff.begin(), tiff.end());
  return payload;
}

Bytes MakeJpeg(const Bytes& tiff) {
  Bytes jpeg{0xFF, 0xD8};
  AppendSegment(jpeg, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  AppendSegment(jpeg, 0xE1, {'h', 't', 't', 'p', ':', 0, '<', 'x', '/', '>'});  // XMP first
  AppendSegment(jpeg, 0xE1, ExifPayload(tiff));
  // Start of the scan, behind which no orientation is looked for.
  AppendSegment(jpeg, 0xDA, {0, 0, 0});
  jpeg.insert(jpeg.end(), {0x12, 0x34, 0xFF, 0xD9});
  return jpeg;
}

TEST(ReadExifOrientation, ReadsBothByteOrders) {
  for (int orientation = 1; orientation <= 8; ++orientation) {
    EXPECT_EQ(ReadExifOrientation(MakeJpeg(MakeTiff(false, orientation))), orientation);
    EXPECT_EQ(ReadExifOrientation(MakeJpeg(MakeTiff(true, orientation))), orientation);
  }
  EXPECT_EQ(ReadExifOrientation(MakeJpeg(MakeTiff(true, 6, 40))), 6);  // directory further on
}

TEST(ReadExifOrientation, EveryTruncationReadsNothingOrTheRightValue) {
  const Bytes whole = MakeJpeg(MakeTiff(true, 6));
  // The flag is stored here as 00 06, and a cut at any point, even between those two bytes, must
  // not produce a third value.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const int read = ReadExifOrientation(std::span(whole.data(), size));
    EXPECT_TRUE(read == 0 || read == 6) << "cut at " << size << " read " << read;
  }
}

TEST(ReadExifOrientation, NonsenseReadsAsNoOrientation) {
  // Takes the TIFF by value, so each case damages a fresh copy in a single byte.
  const auto withTiff = [](Bytes tiff, std::size_t at, std::uint8_t value) {
    tiff[at] = value;
    return MakeJpeg(tiff);
  };
  EXPECT_EQ(ReadExifOrientation(Bytes{}), 0);
  EXPECT_EQ(ReadExifOrientation(Bytes{0x89, 'P', 'N', 'G'}), 0);
  EXPECT_EQ(ReadExifOrientation(MakeJpeg(MakeTiff(false, 9))), 0);
  EXPECT_EQ(ReadExifOrientation(MakeJpeg(MakeTiff(false, 0))), 0);
  EXPECT_EQ(ReadExifOrientation(withTiff(MakeTiff(false, 6), 0, 'X')), 0);   // byte order
  EXPECT_EQ(ReadExifOrientation(withTiff(MakeTiff(false, 6), 2, 43)), 0);    // magic number
  // Byte 7 is the highest of the little-endian directory offset, which turns 8 into 0x7F000008.
  EXPECT_EQ(ReadExifOrientation(withTiff(MakeTiff(false, 6), 7, 0x7F)), 0);  // directory far away
  // A directory that claims 65535 entries but holds three.
  Bytes tiff = MakeTiff(false, 6);
  // The entry count stands at byte 8, right behind the header.
  tiff[8] = 0xFF, tiff[9] = 0xFF;
  // Keeps the header, the count and the first entry, 22 bytes in all; the orientation would have
  // been the second entry.
  tiff.resize(8 + 2 + 12);  // the orientation entry is cut off
  EXPECT_EQ(ReadExifOrientation(MakeJpeg(tiff)), 0);
  // A segment length that runs past the end of the file.
  Bytes jpeg{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f', 0, 0};
  EXPECT_EQ(ReadExifOrientation(jpeg), 0);
  // The orientation after the scan does not count.
  Bytes late{0xFF, 0xD8};
  AppendSegment(late, 0xDA, {0, 0, 0});
  AppendSegment(late, 0xE1, ExifPayload(MakeTiff(false, 6)));
  EXPECT_EQ(ReadExifOrientation(late), 0);
}

// A 3 x 2 picture:  a b c
//                   d e f
Bitmap Letters() {
  // Six different values make every pixel traceable, and they fit a char, so the result can be
  // compared as text.
  Bitmap b(3, 2);
  b.Pixels = {'a', 'b', 'c', 'd', 'e', 'f'};
  return b;
}

struct OrientationCase {
  int Orientation;
  int Width;
  int Height;
  const char* Rows;  // the upright picture, row after row
};

class Orientations : public testing::TestWithParam<OrientationCase> {};

TEST_P(Orientations, TurnsThePictureUpright) {
  const OrientationCase& c = GetParam();
  const Bitmap upright = ApplyOrientation(Letters(), c.Orientation);
  ASSERT_EQ(upright.Width, c.Width);
  ASSERT_EQ(upright.Height, c.Height);
  const std::string rows(upright.Pixels.begin(), upright.Pixels.end());
  EXPECT_EQ(rows, c.Rows) << "orientation " << c.Orientation;
}

// Orientations 5 to 8 swap width and height. For 6 the first row is "da", the left column read
// upwards, which is a quarter turn clockwise. The value 9 lies outside the range and leaves the
// picture as it is, like 0.
INSTANTIATE_TEST_SUITE_P(
    Exif, Orientations,
    testing::Values(OrientationCase{0, 3, 2, "abcdef"}, OrientationCase{1, 3, 2, "abcdef"},
                    OrientationCase{2, 3, 2, "cbafed"}, OrientationCase{3, 3, 2, "fedcba"},
                    OrientationCase{4, 3, 2, "defabc"}, OrientationCase{5, 2, 3, "adbecf"},
                    OrientationCase{6, 2, 3, "daebfc"}, OrientationCase{7, 2, 3, "fcebda"},
                    OrientationCase{8, 2, 3, "cfbead"}, OrientationCase{9, 3, 2, "abcdef"}));

}  // namespace
}  // namespace lumavant
