/*
 * Writes PCX files in memory, decodes them and checks each pixel against a formula. Sample gives
 * the value stored in each plane, MakePcx packs those values into a file, and Expected joins them
 * again into the colour the decoder should return, so these three must change together. The
 * refusal tests damage one valid file in a single way each and look for a part of the error's
 * text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "components/pictures/PcxDecoder.h"

namespace lumavant {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Overwrites two bytes that must already exist, low byte first. Values up to 65535 fit.
void PutLe16(Bytes& b, std::size_t at, int v) {
  b[at] = std::uint8_t(v & 0xFF);
  b[at + 1] = std::uint8_t(v >> 8);
}

// The palette the tests give 16-colour files: entry i is (16 i, 255 - 16 i, 7 i).
Pixel SmallPaletteColor(int i) {
  // Only 0 to 15 keep the channels within a byte; entry 15 is (240, 15, 105).
  return MakePixel(16 * i, 255 - 16 * i, 7 * i);
}

// Bits is the depth of one plane, so a palette index has Bits * Planes bits: 1 x 4 gives 16
// colours, as does 4 x 1.
struct PcxLayout {
  const char* Name;
  int Bits;
  int Planes;
  bool RunLength;
  bool VgaPalette;  // 8-bit files: palette at the end, or none (grey)
};

// Value of plane p at (x, y) for the test picture; indices for palette layouts, channel values
// for the colour planes.
int Sample(const PcxLayout& layout, int x, int y, int plane) {
  if (layout.Bits == 8 && layout.Planes >= 3) {
    // The 60 per plane makes the channels of a pixel differ, so planes read in the wrong order
    // show up.
    return (x * 37 + y * 91 + plane * 60) & 0xFF;
  }
  const int colours = 1 << (layout.Bits * layout.Planes);
  const int index = (x * 3 + y * 5) % colours;
  // With 1-bit planes each plane carries one bit of the index, plane 0 the lowest. At (2, 1) with
  // 4 planes the index is 11, so planes 0 to 3 hold 1, 1, 0, 1.
  return layout.Bits == 1 ? (index >> plane) & 1 : index;
}

Pixel Expected(const PcxLayout& layout, int x, int y) {
  if (layout.Bits == 8 && layout.Planes >= 3) {
    // A fourth plane is expected as alpha; with three planes the pixel is opaque.
    return MakePixel(Sample(layout, x, y, 0), Sample(layout, x, y, 1), Sample(layout, x, y, 2),
                     layout.Planes == 4 ? Sample(layout, x, y, 3) : 255);
  }
  int index = 0;
  for (int p = 0; p < layout.Planes; ++p) {
    index |= layout.Bits == 1 ? Sample(layout, x, y, p) << p : Sample(layout, x, y, p);
  }
  // One-bit pictures with one plane are expected in black and white, although MakePcx fills in the
  // header palette for them too.
  if (layout.Bits == 1 && layout.Planes == 1) {
    return index ? MakePixel(255, 255, 255) : MakePixel(0, 0, 0);
  }
  if (layout.Bits == 8) {
    // These colours must match the 256 entries MakePcx appends. Without that palette the index
    // itself is the grey level.
    return layout.VgaPalette ? MakePixel(index, 255 - index, index / 2)
                             : MakePixel(index, index, index);
  }
  return SmallPaletteColor(index);
}

void AppendRunLength(Bytes& out, const Bytes& data) {
  for (std::size_t i = 0; i < data.size();) {
    std::size_t run = 1;
    // A count has only the low six bits of its byte, so a run ends at 63 and a longer one is
    // split.
    while (i + run < data.size() && data[i + run] == data[i] && run < 63) {
      ++run;
    }
    // A byte of 0xC0 or more would be read as a count, so even a single one needs a count of 1
    // before it. The data 5, 5, 5, 0xC8 becomes 0xC3, 5, 0xC1, 0xC8.
    if (run > 1 || data[i] >= 0xC0) {
      out.push_back(std::uint8_t(0xC0 | run));
    }
    out.push_back(data[i]);
    i += run;
  }
}

Bytes MakePcx(const PcxLayout& layout, int width, int height) {
  // At 8 bits, 13 pixels need 13 bytes and are padded to 14; at 1 bit they need 2, which is even
  // already.
  const int bytesPerLine = ((width * layout.Bits + 7) / 8 + 1) & ~1;  // even, as writers pad
  Bytes out(128, 0);
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = layout.RunLength ? 1 : 0;
  out[3] = std::uint8_t(layout.Bits);
  PutLe16(out, 4, 10);  // a window that does not start at 0
  PutLe16(out, 6, 20);
  // The window's end is inclusive: 13 columns starting at 10 end at 22.
  PutLe16(out, 8, 10 + width - 1);
  PutLe16(out, 10, 20 + height - 1);
  for (int i = 0; i < 16; ++i) {
    const Pixel c = SmallPaletteColor(i);
    out[16 + 3 * i] = std::uint8_t(PixelRed(c));
    out[17 + 3 * i] = std::uint8_t(PixelGreen(c));
    out[18 + 3 * i] = std::uint8_t(PixelBlue(c));
  }
  out[65] = std::uint8_t(layout.Planes);
  PutLe16(out, 66, bytesPerLine);
  Bytes data;
  for (int y = 0; y < height; ++y) {
    // Each row is stored plane after plane, with a full padded line for each one.
    for (int p = 0; p < layout.Planes; ++p) {
      Bytes line(std::size_t(bytesPerLine), 0);
      for (int x = 0; x < width; ++x) {
        const int bitPos = x * layout.Bits;
        // The leftmost pixel takes the highest bits. With 2 bits, pixel 1 starts at bit 2 and is
        // shifted left by 8 - 2 - 2 = 4.
        line[std::size_t(bitPos / 8)] |=
            std::uint8_t(Sample(layout, x, y, p) << (8 - layout.Bits - bitPos % 8));
      }
      data.insert(data.end(), line.begin(), line.end());
    }
  }
  if (layout.RunLength) {
    // The picture is encoded as one stream, so a run may go on from one line or plane into the
    // next.
    AppendRunLength(out, data);
  } else {
    out.insert(out.end(), data.begin(), data.end());
  }
  if (layout.VgaPalette) {
    // The marker byte 12 and 768 colour bytes make up the last 769 bytes of the file.
    out.push_back(12);
    for (int i = 0; i < 256; ++i) {
      out.push_back(std::uint8_t(i));
      out.push_back(std::uint8_t(255 - i));
      out.push_back(std::uint8_t(i / 2));
    }
  }
  return out;
}

class PcxLayouts : public testing::TestWithParam<PcxLayout> {};

TEST_P(PcxLayouts, DecodesEveryPixel) {
  const PcxLayout& layout = GetParam();
  // 13 wide: lines of 1-bit planes end inside a byte and are padded.
  const Bytes file = MakePcx(layout, 13, 6);
  // Each layout has to pass the probe as well as the decoder.
  ASSERT_TRUE(ProbePcx(file));
  const Bitmap bitmap = DecodePcx(file);
  ASSERT_EQ(bitmap.Width, 13);
  ASSERT_EQ(bitmap.Height, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 13; ++x) {
      ASSERT_EQ(bitmap.At(x, y), Expected(layout, x, y)) << "at " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pcx, PcxLayouts,
    testing::Values(
        PcxLayout{"Mono", 1, 1, true, false}, PcxLayout{"Ega4Planes", 1, 4, true, false},
        PcxLayout{"Ega3Planes", 1, 3, true, false}, PcxLayout{"Packed2Bit", 2, 1, true, false},
        PcxLayout{"Packed4Bit", 4, 1, true, false}, PcxLayout{"Vga256", 8, 1, true, true},
        PcxLayout{"GreyWithoutPalette", 8, 1, true, false}, PcxLayout{"Rgb24", 8, 3, true, false},
        PcxLayout{"Rgba32", 8, 4, true, false}, PcxLayout{"Rgb24Plain", 8, 3, false, false},
        PcxLayout{"Vga256Plain", 8, 1, false, true}),
    [](const testing::TestParamInfo<PcxLayout>& info) { return std::string(info.param.Name); });

TEST(PcxDecoder, RunsMayCrossLines) {
  // One run of 2 x 4 bytes fills both lines of a 4 x 2 grey picture.
  Bytes file = MakePcx({"", 8, 1, true, false}, 4, 2);
  // Keeps only the 128-byte header and replaces the data. 0xC8 is 0xC0 + 8, a run of eight bytes
  // for two lines of four.
  file.resize(128);
  file.push_back(0xC8);
  file.push_back(77);
  const Bitmap bitmap = DecodePcx(file);
  EXPECT_EQ(bitmap.At(0, 0), MakePixel(77, 77, 77));
  EXPECT_EQ(bitmap.At(3, 1), MakePixel(77, 77, 77));
}

// Break changes a valid file in place, and MessagePart must occur somewhere in the text of the
// resulting error.
struct BrokenPcx {
  const char* Name;
  std::function<void(Bytes&)> Break;
  const char* MessagePart;
};

class PcxRefusals : public testing::TestWithParam<BrokenPcx> {};

TEST_P(PcxRefusals, ThrowsPictureError) {
  // The starting file is valid, 40 x 30 with three 8-bit planes, so the one change made to it is
  // what causes the refusal.
  Bytes file = MakePcx({"", 8, 3, true, false}, 40, 30);
  GetParam().Break(file);
  try {
    DecodePcx(file);
    FAIL() << "decoded a broken file";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().MessagePart), std::string::npos) << e.what();
  }
}

// The window starts at (10, 20), so an end column of 0 lies before it, and a line length of 10 is
// too short for 40 pixels of 8 bits.
INSTANTIATE_TEST_SUITE_P(
    Pcx, PcxRefusals,
    testing::Values(
        BrokenPcx{"CutInTheData", [](Bytes& b) { b.resize(b.size() - 20); }, "ends early"},
        BrokenPcx{"OnlyHalfAHeader", [](Bytes& b) { b.resize(60); }, "shorter than its header"},
        BrokenPcx{"NotPcx", [](Bytes& b) { b[0] = 'P'; }, "not a PCX"},
        BrokenPcx{"TwoPlanesOf8Bits", [](Bytes& b) { b[65] = 2; }, "not supported"},
        BrokenPcx{"LineTooShort", [](Bytes& b) { PutLe16(b, 66, 10); }, "line length"},
        BrokenPcx{"EndBeforeStart", [](Bytes& b) { PutLe16(b, 8, 0); }, "empty size"},
        BrokenPcx{"Absurd", [](Bytes& b) { PutLe16(b, 8, 65535), PutLe16(b, 10, 65535); },
                  "beyond the limit"},
        // Within the limits, but a few hundred bytes cannot hold 16000 x 4000 pixels.
        BrokenPcx{"MoreThanTheFileHolds",
                  [](Bytes& b) {
                    // The line length has to grow with the window; otherwise the line length check
                    // could refuse the file before the lack of data is noticed.
                    PutLe16(b, 4, 0), PutLe16(b, 6, 0), PutLe16(b, 8, 15999), PutLe16(b, 10, 3999),
                        PutLe16(b, 66, 16000);
                  },
                  "truncated"}),
    [](const testing::TestParamInfo<BrokenPcx>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace lumavant
