/*
 * Builds whole TGA files in memory from a short description of a variant, decodes them and
 * compares each pixel with a formula. PictureAt gives the expected colour and StoredPixel turns
 * that same colour into file bytes, so the two must change together. MakeTga lays down header,
 * identification, colour map and pixels in that order, passing the pixels through AppendRunLength
 * for the compressed variants. The refusal tests start from a valid file, damage it in one way
 * each and look for a matching part of the PictureError text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "components/pictures/TgaDecoder.h"

namespace lumavant {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the low byte first and overwrites in place, so the vector must already reach at + 1. A
// value of 16000, which is 0x3E80, becomes 0x80, 0x3E.
void PutLe16(Bytes& b, std::size_t at, int v) {
  b[at] = std::uint8_t(v & 0xFF);
  b[at + 1] = std::uint8_t(v >> 8);
}

enum class Kind { Mapped, True, Grey };

struct TgaVariant {
  const char* Name;
  Kind Type;
  int Bits;
  bool RunLength;
  bool TopDown;
  bool RightToLeft;
  int AlphaBits;
};

// The colour the test picture has at (x, y) in its upright form; values that every variant can
// store exactly (multiples of 8 for 15/16 bits, grey for grey, palette entries for mapped).
Pixel PictureAt(const TgaVariant& v, int x, int y) {
  // Each step right moves one colour on and each step down moves two, so neighbouring pixels
  // differ and a swapped axis or a flipped line shows up. Row 0 of a width of 7 reads 0 1 2 3 4 0
  // 1, and row 1 starts at 2.
  const int i = (x + 2 * y) % 5;  // few colours, so the run-length coder finds runs
  switch (v.Type) {
    case Kind::Grey:
      // Alpha varies only when the header declares alpha bits; otherwise the pixel must come out
      // opaque. With i at most 4, grey stays within 160 and alpha within 120.
      return MakePixel(40 * i, 40 * i, 40 * i, v.Bits == 16 && v.AlphaBits ? 30 * i : 255);
    case Kind::Mapped:
      return MakePixel(50 * i, 200 - 30 * i, 10 + i);
    default:
      if (v.Bits <= 16) {
        // Widens five bits to eight by repeating the top three bits at the bottom, so 31 gives 255
        // and 6 gives 49. The decoder has to widen in the same way for the exact comparison to
        // hold.
        const auto expand = [](int c) { return (c << 3) | (c >> 2); };
        // A single alpha bit can say only clear or opaque: odd colours are clear, even ones
        // opaque.
        return MakePixel(expand(6 * i), expand(31 - 5 * i), expand(3 * i),
                         v.Bits == 16 && v.AlphaBits && i % 2 ? 0 : 255);
      }
      return MakePixel(50 * i, 200 - 30 * i, 10 + i, v.Bits == 32 && v.AlphaBits ? 60 * i : 255);
  }
}

Bytes StoredPixel(const TgaVariant& v, int x, int y) {
  const int i = (x + 2 * y) % 5;
  const Pixel p = PictureAt(v, x, y);
  switch (v.Type) {
    case Kind::Grey:
      return v.Bits == 8 ? Bytes{std::uint8_t(PixelRed(p))}
                         : Bytes{std::uint8_t(PixelRed(p)), std::uint8_t(p >> 24)};
    case Kind::Mapped:
      // The index must agree with the first entry that MakeTga writes in the header; colour 4 is
      // stored as 7, the last entry of the map.
      return Bytes{std::uint8_t(i + 3)};  // the map starts at entry 3
    default:
      if (v.Bits <= 16) {
        // Red, green and blue take five bits each from bit 10 downwards, and the top bit is set
        // for an opaque pixel. For i = 1 the colour bits are 6, 26 and 3, giving 0x1B43, stored as
        // 0x43, 0x1B when the pixel is clear.
        const int word = (6 * i) << 10 | (31 - 5 * i) << 5 | (3 * i) | ((p >> 24) ? 0x8000 : 0);
        return Bytes{std::uint8_t(word & 0xFF), std::uint8_t(word >> 8)};
      }
      if (v.Bits == 24) {
        return Bytes{std::uint8_t(PixelBlue(p)), std::uint8_t(PixelGreen(p)),
                     std::uint8_t(PixelRed(p))};
      }
      // Without alpha bits in the header the fourth byte is not alpha, whatever it holds.
      return Bytes{std::uint8_t(PixelBlue(p)), std::uint8_t(PixelGreen(p)),
                   std::uint8_t(PixelRed(p)), std::uint8_t(v.AlphaBits ? p >> 24 : 0)};
  }
}

// Works on the flat list of pixels in file order and knows nothing of line ends, so a packet may
// span lines. An empty list adds nothing.
void AppendRunLength(Bytes& out, const std::vector<Bytes>& pixels) {
  for (std::size_t i = 0; i < pixels.size();) {
    std::size_t run = 1;
    // A packet counts at most 128 pixels because its length is stored less one in seven bits.
    while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 128) {
      ++run;
    }
    if (run > 1) {
      // The high bit marks a run: six equal pixels give 0x85 followed by one pixel.
      out.push_back(std::uint8_t(0x80 | (run - 1)));
      out.insert(out.end(), pixels[i].begin(), pixels[i].end());
    } else {
      std::size_t raw = 1;  // a raw packet up to the next repeat
      // Stops before a pixel that equals its successor, leaving that pair to the next run. For A B
      // C C the raw packet is 0x01 A B and the run is 0x81 C.
      while (i + raw < pixels.size() && raw < 128 &&
             (i + raw + 1 >= pixels.size() || pixels[i + raw] != pixels[i + raw + 1])) {
        ++raw;
      }
      out.push_back(std::uint8_t(raw - 1));
      for (std::size_t k = 0; k < raw; ++k) {
        out.insert(out.end(), pixels[i + k].begin(), pixels[i + k].end());
      }
      run = raw;
    }
    i += run;
  }
}

Bytes MakeTga(const TgaVariant& v, int width, int height) {
  Bytes out(18, 0);
  out[0] = 3;  // an identification field the decoder must skip
  out[1] = v.Type == Kind::Mapped ? 1 : 0;
  // Types 1, 2 and 3 are mapped, true colour and grey; adding 8 gives the run-length form, so
  // compressed true colour is 10.
  out[2] = std::uint8_t((v.Type == Kind::Mapped ? 1
                         : v.Type == Kind::True ? 2
                                                : 3) +
                        (v.RunLength ? 8 : 0));
  // The header declares a first entry of 3, five entries and 24 bits per entry, which must match
  // the 15 map bytes appended further down.
  if (v.Type == Kind::Mapped) {
    PutLe16(out, 3, 3);
    PutLe16(out, 5, 5);
    out[7] = 24;
  }
  PutLe16(out, 12, width);
  PutLe16(out, 14, height);
  out[16] = std::uint8_t(v.Bits);
  // The low bits hold the number of alpha bits, 0x10 means lines run right to left and 0x20 means
  // the top line comes first.
  out[17] = std::uint8_t(v.AlphaBits | (v.RightToLeft ? 0x10 : 0) | (v.TopDown ? 0x20 : 0));
  out.insert(out.end(), {'i', 'd', '!'});
  if (v.Type == Kind::Mapped) {
    for (int i = 0; i < 5; ++i) {
      const Pixel p = MakePixel(50 * i, 200 - 30 * i, 10 + i);
      out.insert(out.end(), {std::uint8_t(PixelBlue(p)), std::uint8_t(PixelGreen(p)),
                             std::uint8_t(PixelRed(p))});
    }
  }
  std::vector<Bytes> pixels;
  for (int line = 0; line < height; ++line) {
    // Lines are emitted in file order, so a bottom-up file of height 4 starts with y = 3.
    const int y = v.TopDown ? line : height - 1 - line;
    for (int column = 0; column < width; ++column) {
      pixels.push_back(StoredPixel(v, v.RightToLeft ? width - 1 - column : column, y));
    }
  }
  if (v.RunLength) {
    AppendRunLength(out, pixels);
  } else {
    for (const Bytes& p : pixels) {
      out.insert(out.end(), p.begin(), p.end());
    }
  }
  return out;
}

class TgaVariants : public testing::TestWithParam<TgaVariant> {};

TEST_P(TgaVariants, DecodesEveryPixelUpright) {
  const TgaVariant& v = GetParam();
  const Bytes file = MakeTga(v, 7, 4);
  ASSERT_TRUE(ProbeTga(file));
  const Bitmap bitmap = DecodeTga(file);
  ASSERT_EQ(bitmap.Width, 7);
  ASSERT_EQ(bitmap.Height, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 7; ++x) {
      ASSERT_EQ(bitmap.At(x, y), PictureAt(v, x, y)) << "at " << x << ", " << y;
    }
  }
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Tga, TgaVariants,
    testing::Values(TgaVariant{"True24BottomUp", Kind::True, 24, false, false, false, 0},
                    TgaVariant{"True24TopDown", Kind::True, 24, false, true, false, 0},
                    TgaVariant{"True24RightToLeft", Kind::True, 24, false, true, true, 0},
                    TgaVariant{"True32Alpha", Kind::True, 32, false, false, false, 8},
                    TgaVariant{"True32AlphaIgnored", Kind::True, 32, false, false, false, 0},
                    TgaVariant{"True16Alpha", Kind::True, 16, false, true, false, 1},
                    TgaVariant{"True15", Kind::True, 15, false, false, false, 0},
                    TgaVariant{"Mapped8", Kind::Mapped, 8, false, false, false, 0},
                    TgaVariant{"Grey8", Kind::Grey, 8, false, true, false, 0},
                    TgaVariant{"Grey16Alpha", Kind::Grey, 16, false, false, false, 8},
                    TgaVariant{"Rle24", Kind::True, 24, true, false, false, 0},
                    TgaVariant{"Rle32TopDownRightToLeft", Kind::True, 32, true, true, true, 8},
                    TgaVariant{"Rle16", Kind::True, 16, true, false, false, 1},
                    TgaVariant{"RleMapped", Kind::Mapped, 8, true, true, false, 0},
                    TgaVariant{"RleGrey", Kind::Grey, 8, true, false, true, 0}),
    [](const testing::TestParamInfo<TgaVariant>& info) { return std::string(info.param.Name); });

TEST(TgaDecoder, RunsMayCrossLines) {
  Bytes file = MakeTga({"", Kind::Grey, 8, true, true, false, 0}, 3, 2);
  // Keeps the header and the three identification bytes and drops the pixels made by MakeTga; a
  // grey file has no map in between.
  file.resize(18 + 3);
  file.insert(file.end(), {0x85, 99});  // one run of six pixels for both lines
  const Bitmap bitmap = DecodeTga(file);
  EXPECT_EQ(bitmap.At(0, 0), MakePixel(99, 99, 99));
  EXPECT_EQ(bitmap.At(2, 1), MakePixel(99, 99, 99));
}

TEST(TgaDecoder, MapIndexOutsideTheMapIsBlack) {
  // Uncompressed, top-down and one byte per pixel, so the last two bytes of the file are the
  // pixels at x = 5 and x = 6 of the bottom line.
  Bytes file = MakeTga({"", Kind::Mapped, 8, false, true, false, 0}, 7, 4);
  file[file.size() - 1] = 200;  // last pixel: entry 200 of a map of entries 3 to 7
  file[file.size() - 2] = 1;    // below the first entry
  const Bitmap bitmap = DecodeTga(file);
  EXPECT_EQ(bitmap.At(6, 3), MakePixel(0, 0, 0));
  EXPECT_EQ(bitmap.At(5, 3), MakePixel(0, 0, 0));
}

struct BrokenTga {
  const char* Name;
  std::function<void(Bytes&)> Break;
  const char* MessagePart;
};

class TgaRefusals : public testing::TestWithParam<BrokenTga> {};

TEST_P(TgaRefusals, ThrowsPictureError) {
  // The compressed mapped form gives every breakage something to hit: identification, map and
  // packets are all present.
  Bytes file = MakeTga({"", Kind::Mapped, 8, true, false, false, 0}, 30, 20);
  GetParam().Break(file);
  try {
    DecodeTga(file);
    FAIL() << "decoded a broken file";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().MessagePart), std::string::npos) << e.what();
  }
}

// Each size is chosen to end inside one part: 19 bytes leave one of three identification bytes,
// and 28 leave 7 of the 15 map bytes. The last case asks for 64 million pixels, which need at
// least 500,000 packets, and expects its own message rather than the one for an excessive size.
INSTANTIATE_TEST_SUITE_P(
    Tga, TgaRefusals,
    testing::Values(
        BrokenTga{"CutInTheData", [](Bytes& b) { b.resize(b.size() - 2); }, "ends early"},
        BrokenTga{"CutInTheMap", [](Bytes& b) { b.resize(18 + 3 + 7); }, "colour map"},
        BrokenTga{"CutInTheId", [](Bytes& b) { b.resize(19); }, "identification"},
        BrokenTga{"ShortHeader", [](Bytes& b) { b.resize(10); }, "shorter than its header"},
        BrokenTga{"UnknownType", [](Bytes& b) { b[2] = 5; }, "not supported"},
        BrokenTga{"MappedWithoutMap", [](Bytes& b) { b[1] = 0; }, "not supported"},
        BrokenTga{"OddDepth", [](Bytes& b) { b[16] = 12; }, "not supported"},
        BrokenTga{"ZeroWidth", [](Bytes& b) { PutLe16(b, 12, 0); }, "empty size"},
        BrokenTga{"Absurd", [](Bytes& b) { PutLe16(b, 12, 65535); }, "beyond the limit"},
        BrokenTga{"MoreThanTheFileHolds",
                  [](Bytes& b) { PutLe16(b, 12, 16000), PutLe16(b, 14, 4000); }, "truncated"}),
    [](const testing::TestParamInfo<BrokenTga>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace lumavant
