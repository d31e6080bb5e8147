/*
 * Feeds small PNM files, written out as string literals, to ProbePnm and DecodePnm. One table
 * pairs files with the size and pixels they must give, the other pairs broken files with a part of
 * the expected PictureError message. Each table entry becomes a test of its own, so a new case
 * needs only a new entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/pictures/PnmDecoder.h"

namespace lumavant {
namespace {

using namespace std::string_literals;

using Bytes = std::vector<std::uint8_t>;

// Copies by the string's length, so zero bytes inside binary pixel data survive.
Bytes ToBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

constexpr Pixel kBlack = MakePixel(0, 0, 0);
constexpr Pixel kWhite = MakePixel(255, 255, 255);
constexpr Pixel Grey(int v) {
  return MakePixel(v, v, v);
}

struct PnmCase {
  // Becomes part of the test's name, so it must be unique in its table and use only letters,
  // digits and underscores.
  const char* Name;
  // A std::string rather than a char pointer: literals with the s suffix keep embedded zeros,
  // where a plain one would end at the first \x00.
  std::string File;
  int Width;
  int Height;
  std::vector<Pixel> Pixels;
};

class PnmCases : public testing::TestWithParam<PnmCase> {};

TEST_P(PnmCases, Decodes) {
  const PnmCase& c = GetParam();
  const Bytes file = ToBytes(c.File);
  // The probe must accept every file that is then decoded; a failure here ends the case.
  ASSERT_TRUE(ProbePnm(file));
  const Bitmap bitmap = DecodePnm(file);
  ASSERT_EQ(bitmap.Width, c.Width);
  ASSERT_EQ(bitmap.Height, c.Height);
  EXPECT_EQ(bitmap.Pixels, c.Pixels);
}

// Samples are scaled to 255 and rounded: 5 of 15 gives 85, and 500 of 1000 (bytes 01 F4) gives
// 127.5, hence 128. A maximum above 255 means two bytes a sample, high byte first. In P1 and P4 a
// 1 is black: 0xA5 is 10100101, so its row starts black, white, black, and only the top two bits
// of 0xC0 belong to the picture.
INSTANTIATE_TEST_SUITE_P(
    Pnm, PnmCases,
    testing::Values(
        PnmCase{"P1WithComments",
                "P1\n# a comment\n3 2 # another\n1 0 1\n0 1 0\n",
                3,
                2,
                {kBlack, kWhite, kBlack, kWhite, kBlack, kWhite}},
        PnmCase{"P1DigitsRunTogether",
                "P1 3 2 101010",
                3,
                2,
                {kBlack, kWhite, kBlack, kWhite, kBlack, kWhite}},
        PnmCase{"P2Maxval15",
                "P2 2 2 15 0 15\n5 16",
                2,
                2,  // 16 above the maximum clamps
                {Grey(0), Grey(255), Grey(85), Grey(255)}},
        PnmCase{"P3",
                "P3\n2 1\n255\n255 0 0   0 128 255\n",
                2,
                1,
                {MakePixel(255, 0, 0), MakePixel(0, 128, 255)}},
        PnmCase{"P3Maxval65535", "P3 1 1 65535 65535 32768 0", 1, 1, {MakePixel(255, 128, 0)}},
        // 10 wide: each row is two bytes, the second padded.
        PnmCase{
            "P4", "P4\n10 2\n\xA5\xC0\x00\x40"s, 10, 2, {kBlack, kWhite, kBlack, kWhite, kWhite,
                                                         kBlack, kWhite, kBlack, kBlack, kBlack,
                                                         kWhite, kWhite, kWhite, kWhite, kWhite,
                                                         kWhite, kWhite, kWhite, kWhite, kBlack}},
        PnmCase{"P5", "P5 3 1 255\n\x00\x80\xFF"s, 3, 1, {Grey(0), Grey(128), Grey(255)}},
        PnmCase{"P5Wide", "P5 2 1 1000\n\x03\xE8\x01\xF4"s, 2, 1, {Grey(255), Grey(128)}},
        PnmCase{"P6",
                "P6 2 1 255\n\x01\x02\x03\xFA\xFB\xFC"s,
                2,
                1,
                {MakePixel(1, 2, 3), MakePixel(250, 251, 252)}},
        PnmCase{
            "P6Wide", "P6 1 1 65535\n\xFF\xFF\x00\x00\x80\x00"s, 1, 1, {MakePixel(255, 0, 128)}},
        // A binary header ends with one white-space byte, even when the data starts with one.
        PnmCase{"P5DataStartsWithSpace", "P5 2 1 255\n\x20\x0A"s, 2, 1, {Grey(32), Grey(10)}}),
    [](const testing::TestParamInfo<PnmCase>& info) { return std::string(info.param.Name); });

struct BrokenPnm {
  const char* Name;
  std::string File;
  const char* MessagePart;
};

class PnmRefusals : public testing::TestWithParam<BrokenPnm> {};

TEST_P(PnmRefusals, ThrowsPictureError) {
  // Decoding without an exception fails the test, and so does an exception of another type, which
  // is not caught here.
  try {
    DecodePnm(ToBytes(GetParam().File));
    FAIL() << "decoded a broken file";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().MessagePart), std::string::npos) << e.what();
  }
}

// The sizes are chosen to fall just short. BinaryCut needs 2 * 2 * 3 = 12 bytes and has 11;
// WideBinaryCut needs 4, as a maximum of 256 takes two bytes a sample, and has 3; TextCut has 5 of
// 6 numbers. MoreThanTheFileHolds asks for 192 million samples and must be reported as truncated,
// not as a bad sample.
INSTANTIATE_TEST_SUITE_P(
    Pnm, PnmRefusals,
    testing::Values(BrokenPnm{"NoSignature", "P7 1 1 255\n", "signature"},
                    BrokenPnm{"NoHeight", "P2 3\n", "height"},
                    BrokenPnm{"LetterForWidth", "P2 x 3 255\n", "width"},
                    BrokenPnm{"HugeNumber", "P2 99999999999 1 255\n", "too large"},
                    BrokenPnm{"ZeroMaxval", "P2 1 1 0 0", "maximum sample"},
                    BrokenPnm{"MaxvalTooBig", "P5 1 1 70000 xx", "maximum sample"},
                    BrokenPnm{"ZeroWidth", "P5 0 1 255\n", "empty size"},
                    BrokenPnm{"Absurd", "P6 100000 100000 255\n", "beyond the limit"},
                    BrokenPnm{"AbsurdPixelCount", "P6 16384 16384 255\n", "beyond the limit"},
                    BrokenPnm{"NoSpaceAfterHeader", "P5 1 1 255", "no white space"},
                    BrokenPnm{"BinaryCut", "P6 2 2 255\nabcdefghijk", "truncated"},
                    BrokenPnm{"WideBinaryCut", "P5 2 1 256\nabc", "truncated"},
                    BrokenPnm{"TextCut", "P3 2 1 255 1 2 3 4 5", "sample"},
                    BrokenPnm{"TextGarbage", "P2 2 1 255 1 z", "sample"},
                    BrokenPnm{"BitGarbage", "P1 2 1 1 2", "not 0 or 1"},
                    BrokenPnm{"MoreThanTheFileHolds", "P3 16000 4000 255 1 2 3", "truncated"}),
    [](const testing::TestParamInfo<BrokenPnm>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace lumavant
