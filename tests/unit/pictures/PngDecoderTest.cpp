/*
 * Sends pictures through a small PNG writer and DecodePng, then compares the bitmap with pixels
 * worked out separately from the same samples. TestPicture or CoordinatePicture supplies samples,
 * a PngLayout picks filters, interlacing and chunk splitting, WritePng builds the file in memory,
 * and ExpectPixels checks the result against Expected. Files broken on purpose are cut or edited
 * at byte offsets that rest on the writer's exact layout, so a change in the writer moves what
 * those cases hit. Decoding for a screen is held to a full decode followed by
 * ShrinkPictureToScreen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PngTestFiles.h"
#include "components/pictures/PngDecoder.h"
#include "components/pictures/PortablePictures.h"
#include "components/pictures/Resample.h"

namespace lumavant {
namespace {

using namespace png_test;

// The view points into the vector's own storage. Passing a temporary, as in View(WritePng(p)),
// works because the temporary lives until the full expression, the DecodePng call included, has
// ended.
ByteView View(const Bytes& bytes) {
  return {bytes.data(), bytes.size()};
}

PngLayout WithFilter(int filter) {
  PngLayout layout;
  layout.Filter = filter;
  return layout;
}

// A picture whose samples differ from pixel to pixel and channel to channel; palette pictures
// get a palette of every index their depth allows.
PngPicture TestPicture(int colourType, int depth, int width, int height) {
  PngPicture p{width, height, colourType, depth, {}, {}, {}};
  const unsigned range = 1u << depth;
  // Samples are appended by row, then pixel, then channel, the order in which PackRow and Expected
  // index them.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < p.Channels(); ++c) {
        // The multipliers are odd, so the lowest bit changes along the first row, down the first
        // column and between channels. Even a 1-bit picture therefore varies: its top left 2 x 2
        // grey samples are 0 1 above 1 1.
        p.Samples.push_back(unsigned(x * 2671 + y * 7309 + c * 1237 + x * y * 97) % range);
      }
    }
  }
  // Palette depths stop at 8 bits, so i fits a byte. The third value wraps (index 86 gives 258,
  // stored as 2), but the first one alone already tells all entries apart.
  if (colourType == 3) {
    for (unsigned i = 0; i < range; ++i) {
      p.Palette.insert(p.Palette.end(),
                       {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3)});
    }
  }
  return p;
}

// What the pixel at (x, y) must be: samples scaled to 8 bits (16-bit ones by their high byte).
Pixel Expected(const PngPicture& p, int x, int y) {
  // In a 13 pixel wide RGB picture, channel 1 of pixel (2, 1) is sample (13 + 2) * 3 + 1 = 46.
  const auto sample = [&](int c) {
    return p.Samples[(std::size_t(y) * p.Width + x) * p.Channels() + c];
  };
  const auto scaled = [&](int c) {
    const unsigned s = sample(c);
    // The division is exact, as 255 is a multiple of 1, 3, 15 and 255: the 2-bit sample 2 becomes
    // 510 / 3 = 170.
    return p.BitDepth == 16 ? int(s >> 8) : int(s * 255 / ((1u << p.BitDepth) - 1));
  };
  // Transparency is not looked at, so pictures with a tRNS chunk need their pixels written out by
  // hand, as TransparencyChunk does.
  switch (p.ColourType) {
    case 0:
      return MakePixel(scaled(0), scaled(0), scaled(0));
    case 2:
      return MakePixel(scaled(0), scaled(1), scaled(2));
    case 3: {
      // The index is used unscaled and without a bounds check: the palette must hold every index
      // in the samples.
      const unsigned i = sample(0);
      return MakePixel(p.Palette[3 * i], p.Palette[3 * i + 1], p.Palette[3 * i + 2]);
    }
    case 4:
      return MakePixel(scaled(0), scaled(0), scaled(0), scaled(1));
    default:
      return MakePixel(scaled(0), scaled(1), scaled(2), scaled(3));
  }
}

// A failed ASSERT leaves only this helper, so the caller goes on to its next case. The size checks
// come first because At would otherwise be asked for pixels the bitmap may not have.
void ExpectPixels(const PngPicture& p, const Bitmap& decoded, const std::string& what) {
  ASSERT_EQ(decoded.Width, p.Width) << what;
  ASSERT_EQ(decoded.Height, p.Height) << what;
  for (int y = 0; y < p.Height; ++y) {
    for (int x = 0; x < p.Width; ++x) {
      ASSERT_EQ(decoded.At(x, y), Expected(p, x, y)) << what << " at " << x << "," << y;
    }
  }
}

struct Kind {
  int ColourType;
  int Depth;
};

// These are the 15 pairs of colour type and bit depth that PNG allows; BrokenFilesAreRefused tries
// pairs outside the list.
const Kind kEveryKind[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                           {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

std::string Describe(const Kind& k) {
  return "colour type " + std::to_string(k.ColourType) + ", " + std::to_string(k.Depth) + " bits";
}

// 13 pixels a row leaves a part byte at the end of rows of small depths.
TEST(PngDecoder, EveryColourTypeAndBitDepth) {
  for (const Kind& k : kEveryKind) {
    // Seven rows are enough for filters 0, 1, 2, 3, 4, 0, 1, so each kind meets every filter. At 1
    // bit a row takes 13 bits, hence two bytes with three bits of padding.
    const PngPicture p = TestPicture(k.ColourType, k.Depth, 13, 7);
    ExpectPixels(p, DecodePng(View(WritePng(p, WithFilter(kEachFilterInTurn)))), Describe(k));
  }
}

// Strides of one byte (small depths), two, three, six and eight bytes.
TEST(PngDecoder, EveryRowFilterUndone) {
  const Kind kinds[] = {{0, 1}, {0, 4}, {4, 8}, {2, 8}, {2, 16}, {6, 16}};
  // The same filter also applies to the first row, where the row above counts as zeros, and to the
  // first pixel of each row, where the bytes to the left do.
  for (int filter = 0; filter <= 4; ++filter) {
    for (const Kind& k : kinds) {
      const PngPicture p = TestPicture(k.ColourType, k.Depth, 11, 6);
      ExpectPixels(p, DecodePng(View(WritePng(p, WithFilter(filter)))),
                   "filter " + std::to_string(filter) + ", " + Describe(k));
    }
  }
}

// The Paeth predictor's ties: left (20) against upper left, then above (20) against upper left.
TEST(PngDecoder, PaethTiesGoLeftThenAbove) {
  for (const std::vector<unsigned>& samples :
       {std::vector<unsigned>{10, 5, 20, 77}, std::vector<unsigned>{10, 20, 5, 77}}) {
    // In the first picture the last pixel has left 20, above 5 and upper left 10. The estimate is
    // 20 + 5 - 10 = 15, which is 5 away from both 20 and 10, and left must win. The file then
    // stores 77 - 20 = 57, so a decoder that took upper left would show 67.
    const PngPicture p{2, 2, 0, 8, samples, {}, {}};
    ExpectPixels(p, DecodePng(View(WritePng(p, WithFilter(4)))), "Paeth");
  }
}

// Sizes smaller than the first pass's block leave passes empty; those have no rows in the file.
TEST(PngDecoder, InterlacedPictures) {
  // In a 2 x 2 picture only passes 1, 6 and 7 hold pixels; 17 x 3 has no third pass, which starts
  // at row 4. An empty pass adds no bytes at all, not even a filter byte, so a decoder that
  // expects one loses its place.
  const Size sizes[] = {{1, 1}, {2, 2}, {3, 5}, {8, 8}, {9, 9}, {17, 3}, {1, 13}, {13, 1}};
  const Kind kinds[] = {{6, 8}, {3, 2}, {0, 16}, {2, 8}};
  for (const Size& size : sizes) {
    for (const Kind& k : kinds) {
      const PngPicture p = TestPicture(k.ColourType, k.Depth, size.Width, size.Height);
      // The filters keep turning across passes, so a pass may open with a filter that refers to
      // the row above. That row must count as zeros again, not as the last row of the pass before.
      PngLayout layout = WithFilter(kEachFilterInTurn);
      layout.Interlaced = true;
      ExpectPixels(
          p, DecodePng(View(WritePng(p, layout))),
          std::to_string(size.Width) + "x" + std::to_string(size.Height) + " " + Describe(k));
    }
  }
}

TEST(PngDecoder, TransparencyChunk) {
  struct Case {
    const char* Name;
    PngPicture Picture;
    std::vector<Pixel> Pixels;
  };
  // For grey and RGB the chunk holds two bytes per sample, high byte first, whatever the depth. In
  // the 16-bit case both samples shrink to 0x12, yet only 0x1234 is the key, so matching must come
  // before the reduction to 8 bits. Likewise the 2-bit key is 1, not the scaled 85.
  const Case cases[] = {
      {"grey 8: the key sample",
       {2, 1, 0, 8, {7, 8}, {}, {0, 7}},
       {MakePixel(7, 7, 7, 0), MakePixel(8, 8, 8)}},
      {"grey 16: all 16 bits must match",
       {2, 1, 0, 16, {0x1234, 0x12FF}, {}, {0x12, 0x34}},
       {MakePixel(0x12, 0x12, 0x12, 0), MakePixel(0x12, 0x12, 0x12)}},
      {"grey 2: the sample before scaling",
       {2, 1, 0, 2, {1, 2}, {}, {0, 1}},
       {MakePixel(85, 85, 85, 0), MakePixel(170, 170, 170)}},
      {"RGB 8: all three samples",
       {2, 1, 2, 8, {1, 2, 3, 1, 2, 4}, {}, {0, 1, 0, 2, 0, 3}},
       {MakePixel(1, 2, 3, 0), MakePixel(1, 2, 4)}},
      {"palette: alpha of the first entries, the rest opaque",
       {3, 1, 3, 2, {0, 1, 2}, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {0x80, 0}},
       {MakePixel(10, 20, 30, 0x80), MakePixel(40, 50, 60, 0), MakePixel(70, 80, 90)}},
      {"palette: entries beyond the palette ignored",
       {1, 1, 3, 8, {0}, {1, 2, 3}, {5, 6, 7}},
       {MakePixel(1, 2, 3, 5)}},
      {"grey with a tRNS of the wrong size: ignored",
       {1, 1, 0, 8, {7}, {}, {0, 7, 0}},
       {MakePixel(7, 7, 7)}},
      {"RGBA: tRNS ignored",
       {1, 1, 6, 8, {1, 2, 3, 4}, {}, {0, 1, 0, 2, 0, 3}},
       {MakePixel(1, 2, 3, 4)}},
  };
  for (const Case& c : cases) {
    const Bitmap decoded = DecodePng(View(WritePng(c.Picture)));
    ASSERT_EQ(decoded.Pixels, c.Pixels) << c.Name;
  }
}

TEST(PngDecoder, DataSplitAcrossManyChunksAmongOthers) {
  const PngPicture p = TestPicture(2, 8, 40, 30);
  // Chunks that must be passed over: gamma, colour space and one of no known kind.
  const Bytes others = [] {
    Bytes b = Chunk("gAMA", {0, 0, 0x27, 0x10});  // gamma 0.1: would change every pixel
    const Bytes srgb = Chunk("sRGB", {0});
    // A lower-case first letter marks a chunk as ancillary, which lets a decoder that does not
    // know it skip it.
    const Bytes unknown = Chunk("zzZz", {1, 2, 3});
    b.insert(b.end(), srgb.begin(), srgb.end());
    b.insert(b.end(), unknown.begin(), unknown.end());
    return b;
  }();
  // With size 1 every IDAT chunk carries a single compressed byte, so the inflater's state must
  // carry over from chunk to chunk.
  const std::size_t chunkSizes[] = {1, 7, 1000};
  for (const std::size_t size : chunkSizes) {
    // The writer puts an empty IDAT chunk before each one with data, so the very first data chunk
    // is empty too and must not be taken for the end of the data.
    for (const bool empty : {false, true}) {
      PngLayout layout = WithFilter(kEachFilterInTurn);
      layout.ChunkSize = size;
      layout.EmptyChunks = empty;
      layout.ChunksBeforeData = others;
      ExpectPixels(p, DecodePng(View(WritePng(p, layout))),
                   "chunks of " + std::to_string(size) + (empty ? " with empty ones" : ""));
    }
  }
}

// Red and green give the column and row (below 256), so a wrong choice of either shows.
PngPicture CoordinatePicture(int width, int height) {
  // Sixteen bits a sample with the value in the high byte: the decoder keeps just that byte, so
  // the coordinates come through unchanged.
  PngPicture p{width, height, 2, 16, {}, {}, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Blue tells apart columns and rows that lie 256 apart. Pixel (300, 20) gives red 44, green
      // 20, blue 1, while (44, 20) gives blue 0.
      p.Samples.insert(p.Samples.end(), {unsigned(x % 256) << 8, unsigned(y % 256) << 8,
                                         unsigned(x / 256 + 16 * (y / 256)) << 8});
    }
  }
  return p;
}

// Interlaced pictures too, whose passes are each spread over the shown picture.
TEST(PngDecoder, DecodedForAScreenAsTheFullPictureShrunk) {
  struct Case {
    Size Picture;
    Size Screen;
  };
  // Wide, tall and one-pixel-thin pictures, then two that already fit (64 x 48 and 63 x 20) and
  // must keep their size.
  const Case cases[] = {
      {{300, 40}, {64, 48}}, {{40, 300}, {64, 48}}, {{257, 129}, {64, 48}},
      {{1, 500}, {10, 10}},  {{500, 1}, {10, 10}},  {{1000, 3}, {640, 480}},
      {{64, 48}, {64, 48}},  {{63, 20}, {64, 48}},  {{129, 97}, {7, 5}},
  };
  for (const Case& c : cases) {
    for (const bool interlaced : {false, true}) {
      const PngPicture p = CoordinatePicture(c.Picture.Width, c.Picture.Height);
      PngLayout layout = WithFilter(kEachFilterInTurn);
      layout.Interlaced = interlaced;
      const Bytes file = WritePng(p, layout);
      const Bitmap shown = DecodePng(View(file), c.Screen);
      const std::string what = std::to_string(c.Picture.Width) + "x" +
                               std::to_string(c.Picture.Height) + " on " +
                               std::to_string(c.Screen.Width) + "x" +
                               std::to_string(c.Screen.Height) + (interlaced ? ", interlaced" : "");
      ExpectPixels(p, DecodePng(View(file)), what + ", full size");
      // The extra parentheses keep the macro from splitting its arguments at the comma inside the
      // braces.
      EXPECT_EQ((Size{shown.Width, shown.Height}), ShrinkToScreen(c.Picture, c.Screen)) << what;
      // The pixels must be identical, not merely close, so decoding for a screen has to pick the
      // same source pixels as shrinking the whole picture.
      EXPECT_EQ(shown.Pixels, ShrinkPictureToScreen(DecodePng(View(file)), c.Screen).Pixels)
          << what;
    }
  }
}

// Faults a decoder can meet in a file; each must throw, naming the fault, before or while the
// data is read.
TEST(PngDecoder, BrokenFilesAreRefused) {
  // Three RGB pixels make a row of 1 + 9 = 10 bytes, so the four rows inflate to 40 bytes with
  // filter bytes at 0, 10, 20 and 30. The edits and cuts below depend on this size.
  const PngPicture good = TestPicture(2, 8, 3, 4);
  const Bytes file = WritePng(good);
  const Bytes compressed = Compress(RawData(good, {}));
  // Keeps the 8 signature bytes and writes its own chunks with correct CRCs, so only the header or
  // the data can be at fault. Empty data still gives an IDAT chunk, of length zero.
  const auto withHeader = [&](const Bytes& ihdr, const Bytes& data) {
    Bytes f(file.begin(), file.begin() + 8);
    for (const Bytes& chunk : {Chunk("IHDR", ihdr), Chunk("IDAT", data), Chunk("IEND", {})}) {
      f.insert(f.end(), chunk.begin(), chunk.end());
    }
    return f;
  };
  // Compresses the altered rows afresh: the zlib stream is sound and the fault shows only after
  // inflating.
  const auto withRaw = [&](Bytes raw) { return PngFile(good, {}, Compress(raw)); };
  const auto withCompressed = [&](Bytes data) { return PngFile(good, {}, data); };
  // Takes the data by value, so the shared raw and compressed bytes stay whole for the other
  // cases.
  const auto edited = [](Bytes data, std::size_t at, std::uint8_t value) {
    data[at] = value;
    return data;
  };
  PngPicture palette = TestPicture(3, 2, 3, 4);
  // The writer leaves out PLTE when the palette is empty. The other two variants have a length
  // that is no multiple of 3, and one entry more than a byte can index.
  PngPicture noPalette = palette;
  noPalette.Palette.clear();
  PngPicture shortPalette = palette;
  shortPalette.Palette.resize(4);
  PngPicture longPalette = palette;
  longPalette.Palette.resize(257 * 3);
  // Each full IDAT chunk then takes 12 + 5 = 17 bytes, after 8 bytes of signature and 25 of header
  // chunk. A cut at 33 + 17 * 2 + 3 falls inside the length field of the third one.
  PngLayout cutAcrossChunks;
  cutAcrossChunks.ChunkSize = 5;
  const Bytes manyChunks = WritePng(good, cutAcrossChunks);
  const Bytes raw = RawData(good, {});

  struct Case {
    const char* Name;
    Bytes File;
    const char* Message;
  };
  // Header byte 10 is the compression method. Cutting 16 bytes off the end removes the 12-byte
  // IEND chunk and the CRC of the only IDAT chunk. Byte 2 of the compressed data is the first
  // after the zlib header; 0xFF there announces a reserved block type. The huge picture would need
  // 16384 * 4 * 4096 bytes, 256 MiB, but its data inflates to 40.
  const Case cases[] = {
      {"another format", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "signature"},
      {"the signature alone", Bytes(file.begin(), file.begin() + 8), "header chunk"},
      {"cut inside the header", Bytes(file.begin(), file.begin() + 20), "header chunk"},
      {"header of 12 bytes", withHeader(Bytes(12, 1), compressed), "header chunk"},
      {"no width", withHeader(Header(0, 4, 8, 2, 0), compressed), "empty size"},
      {"beyond the side limit", withHeader(Header(20000, 20000, 8, 2, 0), compressed), "limit"},
      {"height of 2^31", withHeader(Header(3, 0x80000000u, 8, 2, 0), compressed), "limit"},
      {"RGB of 4 bits", withHeader(Header(3, 4, 4, 2, 0), compressed), "not a PNG picture kind"},
      {"colour type 5", withHeader(Header(3, 4, 8, 5, 0), compressed), "not a PNG picture kind"},
      {"grey of 3 bits", withHeader(Header(3, 4, 3, 0, 0), compressed), "not a PNG picture kind"},
      {"interlace method 2", withHeader(Header(3, 4, 8, 2, 2), compressed), "interlace method"},
      {"compression method 1", withHeader(edited(Header(3, 4, 8, 2, 0), 10, 1), compressed),
       "compression"},
      {"palette picture without a palette", WritePng(noPalette), "no palette"},
      {"palette of 4 bytes", WritePng(shortPalette), "palette has 4 bytes"},
      {"palette of 257 entries", WritePng(longPalette), "palette has 771 bytes"},
      {"no data chunk", withHeader(Header(3, 4, 8, 2, 0), {}), "ends early"},
      {"the end chunk before any data", Bytes(file.begin(), file.begin() + 33), "ends before"},
      {"the first data chunk cut", Bytes(file.begin(), file.end() - 16), "ends before"},
      {"a later data chunk cut", Bytes(manyChunks.begin(), manyChunks.begin() + 33 + 17 * 2 + 3),
       "ends early"},
      {"filter 5", withRaw(edited(raw, 10, 5)), "row filter 5"},
      {"filter 255 on the last row", withRaw(edited(raw, 30, 255)), "row filter 255"},
      {"rows missing", withRaw(Bytes(raw.begin(), raw.begin() + 20)), "ends early"},
      {"deflate data damaged", withCompressed(edited(compressed, 2, 0xFF)), "damaged"},
      {"wrong Adler-32",
       withCompressed(edited(compressed, compressed.size() - 1, compressed.back() ^ 1)), "damaged"},
      {"not zlib", withCompressed(Bytes(compressed.size(), 0x55)), "damaged"},
      {"a huge picture from a few bytes", withHeader(Header(16384, 4096, 8, 6, 0), compressed),
       "truncated"},
  };
  for (const Case& c : cases) {
    // ADD_FAILURE does not end the test, so the remaining cases still run. An exception of another
    // type is not caught here and fails the test.
    try {
      DecodePng(View(c.File));
      ADD_FAILURE() << c.Name << ": decoded";
    } catch (const PictureError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
          << c.Name << ": " << e.what();
      // rfind with position 0 can only match at the start, so this demands the prefix itself.
      EXPECT_EQ(std::string(e.what()).rfind("PNG picture: ", 0), 0u) << c.Name;
    }
  }
}

// Flaws that leave every pixel readable, as picture viewers take them.
TEST(PngDecoder, FlawsThatLeaveThePixelsWhole) {
  const PngPicture p = TestPicture(2, 8, 3, 4);
  const Bytes file = WritePng(p);
  Bytes raw = RawData(p, {});
  Bytes compressed = Compress(raw);
  // Length, type and CRC of 4 bytes each, with no data.
  const std::size_t iendSize = 12;
  Bytes badCrc = file;
  badCrc[file.size() - iendSize - 1] ^= 0xFF;  // the IDAT chunk's CRC
  // Must follow the Compress call above: compressed holds the exact rows, while raw now runs 100
  // bytes past them.
  raw.insert(raw.end(), 100, 0);
  struct Case {
    const char* Name;
    Bytes File;
  };
  // Dropping the last 4 compressed bytes removes just the Adler-32 checksum, so all rows can still
  // be inflated. A checksum that is present but wrong is refused in BrokenFilesAreRefused.
  const Case cases[] = {
      {"wrong CRC", badCrc},
      {"no end chunk", Bytes(file.begin(), file.end() - long(iendSize))},
      {"data cut after the last row",
       PngFile(p, {}, Bytes(compressed.begin(), compressed.end() - 4))},
      {"data beyond the last row", PngFile(p, {}, Compress(raw))},
  };
  for (const Case& c : cases) {
    ExpectPixels(p, DecodePng(View(c.File)), c.Name);
  }
  // Index 1 has no palette entry and must come out as opaque black. The pixels are spelled out
  // because Expected would read past the end of this palette.
  PngPicture outside{2, 1, 3, 8, {0, 1}, {9, 9, 9}, {}};
  EXPECT_EQ(DecodePng(View(WritePng(outside))).Pixels,
            (std::vector<Pixel>{MakePixel(9, 9, 9), MakePixel(0, 0, 0)}))
      << "an index beyond the palette";
}

TEST(PortablePictures, PngByItsSignatureWhateverTheName) {
  const PngPicture p = CoordinatePicture(200, 100);
  const Bytes file = WritePng(p);
  EXPECT_TRUE(IsPortablePictureExtension(".png"));
  // The file is a PNG under another format's extension, so the content has to decide.
  ExpectPixels(p, DecodePortablePicture(".pcx", View(file)), "named .pcx");
  const Bitmap shrunk = DecodePortablePicture(".png", View(file), Size{50, 50});
  EXPECT_EQ(shrunk.Pixels, ShrinkPictureToScreen(DecodePng(View(file)), {50, 50}).Pixels);
  // The reverse case: a .png name does not help data that starts with another signature.
  const Bytes gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
  EXPECT_THROW(DecodePortablePicture(".png", View(gif)), PictureError);
}

}  // namespace
}  // namespace lumavant
