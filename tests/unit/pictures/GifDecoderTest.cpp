/*
 * Builds GIF files in memory with the writer from GifTestFiles.h, decodes them with DecodeGif and
 * compares the bitmap with the indices and colours the file was made from. The layout tests vary
 * signature, table, interlacing and coding, while the single tests cover screen placement,
 * transparency, extensions and missing colours. Broken inputs start mostly from one small valid
 * file, which is patched, cut or given raw codes at known offsets. Those must end in a
 * PictureError whose text names the problem, and a truncated file must not yield a partial
 * picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GifTestFiles.h"
#include "components/pictures/GifDecoder.h"

namespace lumavant {
namespace {

using gif_test::Bytes;
using gif_test::Coding;
using gif_test::GifFile;
using gif_test::GifImage;
using gif_test::Rgb;
using gif_test::WriteGif;

// The view is built from the vector's pointer and length. A temporary passed here lives to the end
// of the full expression, which is enough for DecodeGif(View(WriteGif(file))), but a view of a
// temporary must not be kept in a variable.
ByteView View(const Bytes& b) {
  return {b.data(), b.size()};
}

// Entry i of a table of n colours: (i, 255 - i, 3 i), so every entry differs from the others.
std::vector<Rgb> Table(int n, int offset = 0) {
  std::vector<Rgb> table;
  for (int i = 0; i < n; ++i) {
    // The offset shifts the whole table and wraps at 256, so the same index gets another colour:
    // entry 0 is (0, 255, 0) without an offset and (100, 155, 44) with an offset of 100.
    const int v = (i + offset) & 0xFF;
    table.push_back({std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t((3 * v) & 0xFF)});
  }
  return table;
}

// There is no range check: index must be below the table's size, so a test with indices outside
// the table has to name the expected colour itself.
Pixel Color(const std::vector<Rgb>& table, int index) {
  return MakePixel(table[index][0], table[index][1], table[index][2]);
}

// Runs of equal indices (so the compressing coder finds strings) that change from row to row.
GifImage Pattern(int width, int height, int colours) {
  GifImage image;
  image.Width = width;
  image.Height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // For example, x = 2, y = 1 with 4 colours gives (0 + 7 + 2) % 4 = 1. The remainder keeps
      // each index inside a table of that many colours.
      image.Indices.push_back(std::uint8_t((x / 3 + y * 7 + (x * y) % 5) % colours));
    }
  }
  return image;
}

// Indices are in top-to-bottom order even for an interlaced image, because WriteGif reorders the
// rows only while writing. The expected pixels are opaque, so this does not suit images with a
// transparent index.
void ExpectImage(const Bitmap& b, const GifImage& image, const std::vector<Rgb>& table,
                 const std::string& label) {
  // A wrong size leaves this helper at once, before At() is called with coordinates the bitmap may
  // not have. The calling test goes on.
  ASSERT_EQ(b.Width, image.Width) << label;
  ASSERT_EQ(b.Height, image.Height) << label;
  int wrong = 0;
  // Reporting stops after five wrong pixels, since one decoding error usually spoils all that
  // follows it.
  for (int y = 0; y < image.Height && wrong < 5; ++y) {
    for (int x = 0; x < image.Width && wrong < 5; ++x) {
      const Pixel expected = Color(table, image.Indices[std::size_t(y) * image.Width + x]);
      if (b.At(x, y) != expected) {
        ADD_FAILURE() << label << ": pixel " << x << "," << y;
        ++wrong;
      }
    }
  }
}

// The colour counts used below are powers of two from 2 to 256, so WriteGif has no padding entries
// to add to the tables.
struct GifLayout {
  const char* Name;
  const char* Signature;
  int Width, Height, Colours;
  bool Local;  // a local table (and a different global one) or the global table
  bool Interlaced;
  Coding Code;
};

class GifLayouts : public ::testing::TestWithParam<GifLayout> {};

TEST_P(GifLayouts, DecodesEveryPixel) {
  const GifLayout& l = GetParam();
  GifImage image = Pattern(l.Width, l.Height, l.Colours);
  image.Interlaced = l.Interlaced;
  image.Code = l.Code;
  // TableBits(n) + 1 is the number of bits an index needs: 4 for 16 colours, 8 for 256. Two
  // colours would give 1, but the smallest code size in GIF is 2.
  image.MinCodeSize = std::max(2, gif_test::TableBits(std::size_t(l.Colours)) + 1);
  GifFile file;
  file.Signature = l.Signature;
  file.ScreenWidth = l.Width;
  file.ScreenHeight = l.Height;
  // With a local table the global one is shifted by 100, so a decoder that takes the wrong table
  // gets wrong colours. The expected colours are Table(l.Colours) in both cases.
  file.GlobalTable = Table(l.Colours, l.Local ? 100 : 0);
  if (l.Local) {
    image.LocalTable = Table(l.Colours);
  }
  file.Images = {image};
  ExpectImage(DecodeGif(View(WriteGif(file))), image, Table(l.Colours), l.Name);
}

// The small interlaced heights leave passes empty: one row uses only the first pass, and three
// rows are stored as 0, 2, 1 with nothing in the second. The 6000 literals of the full-table
// layouts are enough because, from 258, the table reaches 4096 after 3839 codes. The names become
// test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    All, GifLayouts,
    ::testing::Values(
        GifLayout{"Gif87aGlobal", "GIF87a", 13, 7, 4, false, false, Coding::Compressed},
        GifLayout{"LocalOverGlobal", "GIF89a", 9, 5, 16, true, false, Coding::Compressed},
        GifLayout{"TwoColours", "GIF89a", 17, 3, 2, false, false, Coding::Literal},
        GifLayout{"Full256", "GIF89a", 40, 30, 256, false, false, Coding::Compressed},
        GifLayout{"Interlaced11Rows", "GIF89a", 6, 11, 8, false, true, Coding::Compressed},
        GifLayout{"InterlacedOneRow", "GIF89a", 5, 1, 4, false, true, Coding::Literal},
        GifLayout{"InterlacedThreeRows", "GIF89a", 5, 3, 4, true, true, Coding::Literal},
        GifLayout{"InterlacedLarge", "GIF89a", 64, 67, 64, false, true, Coding::Compressed},
        // Both fill the 4096-entry table: cleared, or kept full and used as it is.
        GifLayout{"LiteralsThroughAFullTable", "GIF89a", 100, 60, 256, false, false,
                  Coding::Literal},
        GifLayout{"FullTableNeverCleared", "GIF89a", 100, 60, 256, false, false,
                  Coding::LiteralNoClear},
        GifLayout{"LongCompressed", "GIF89a", 300, 200, 32, false, false, Coding::Compressed}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(GifDecoder, RepeatedPixelsUseStringsThatAreStillBeingDefined) {
  // A run of one index gives the codes for strings of length 1, 2, 3, ... each defined by the
  // very code that first uses it.
  GifImage image;
  image.Width = 200;
  image.Height = 3;
  image.Indices.assign(600, 1);
  // One different pixel halfway ends the run. The 300 equal pixels before it take just 24 codes,
  // as 1 + 2 + ... + 24 = 300.
  image.Indices[300] = 2;
  image.MinCodeSize = 2;
  GifFile file{"GIF89a", 200, 3, Table(4), {image}};
  const Bytes bytes = WriteGif(file);
  // Guards the test itself: one 3-bit code per pixel would already need 225 bytes, so a file this
  // small proves that the growing strings were really used.
  EXPECT_LT(bytes.size(), 100u) << "the coder compressed the run";
  ExpectImage(DecodeGif(View(bytes)), image, Table(4), "run");
}

TEST(GifDecoder, ImageIsPlacedOnItsScreenWithTransparentIndexAndMargins) {
  // A 3 x 2 image at 2, 1 of a 6 x 4 screen; index 1 is transparent.
  GifImage image;
  image.Left = 2;
  image.Top = 1;
  image.Width = 3;
  image.Height = 2;
  image.Indices = {0, 1, 2, 3, 0, 1};
  image.MinCodeSize = 2;
  image.Transparent = 1;
  GifFile file{"GIF89a", 6, 4, Table(4), {image}};
  const Bitmap b = DecodeGif(View(WriteGif(file)));
  ASSERT_EQ(b.Width, 6);
  ASSERT_EQ(b.Height, 4);
  const std::vector<Rgb> t = Table(4);
  // Margins and transparent pixels are both expected as the pixel value 0. Index 1 occurs twice in
  // the image, which leaves holes at (3, 1) and (4, 2) of the screen.
  const std::vector<Pixel> expected = {0, 0, 0,           0,           0,           0,  //
                                       0, 0, Color(t, 0), 0,           Color(t, 2), 0,  //
                                       0, 0, Color(t, 3), Color(t, 0), 0,           0,  //
                                       0, 0, 0,           0,           0,           0};
  EXPECT_EQ(b.Pixels, expected);
  EXPECT_EQ(b.At(2, 1) >> 24, 255u) << "opaque";
}

TEST(GifDecoder, ScreenEdgesCutTheImageAndAnEmptyScreenTakesItsExtent) {
  GifImage image = Pattern(4, 3, 4);
  image.Left = 3;
  image.Top = 2;
  image.MinCodeSize = 2;
  const std::vector<Rgb> t = Table(4);
  // Only image columns 0 and 1 and rows 0 and 1 fit on the 5 x 4 screen. Screen pixel (4, 3) is
  // therefore image pixel (1, 1), which is index 1 * 4 + 1.
  const Bitmap cut = DecodeGif(View(WriteGif({"GIF89a", 5, 4, t, {image}})));
  ASSERT_EQ(cut.Width, 5);
  ASSERT_EQ(cut.Height, 4);
  EXPECT_EQ(cut.At(4, 3), Color(t, image.Indices[4 + 1]));
  EXPECT_EQ(cut.At(2, 3), 0u);

  // A 0 x 0 screen grows to the image's far corner, 3 + 4 by 2 + 3. The last pixel, (6, 4), is
  // image pixel (3, 2), index 2 * 4 + 3 = 11, and the margin before the image stays 0.
  const Bitmap extent = DecodeGif(View(WriteGif({"GIF89a", 0, 0, t, {image}})));
  ASSERT_EQ(extent.Width, 7);
  ASSERT_EQ(extent.Height, 5);
  EXPECT_EQ(extent.At(6, 4), Color(t, image.Indices[11]));
  EXPECT_EQ(extent.At(0, 0), 0u);
}

TEST(GifDecoder, OnlyTheFirstImageAndItsOwnControlBlockCount) {
  const std::vector<Rgb> t = Table(4);
  GifImage first;
  first.Width = 2;
  first.Indices = {0, 1};
  first.MinCodeSize = 2;
  // Comment and application extensions are passed over.
  first.ExtensionsBefore = {0x21, 0xFE, 3,   'a', 'b', 'c', 0,   0x21, 0xFF, 11, 'N', 'E', 'T',
                            'S',  'C',  'A', 'P', 'E', '2', '.', '0',  3,    1,  0,   0,   0};
  GifImage second = first;
  second.Indices = {2, 2};
  // If this control block were applied to the first image, its pixel of index 0 would vanish and
  // the comparison below would fail.
  second.Transparent = 0;
  second.ExtensionsBefore.clear();
  const Bitmap b = DecodeGif(View(WriteGif({"GIF89a", 2, 1, t, {first, second}})));
  EXPECT_EQ(b.Pixels, (std::vector<Pixel>{Color(t, 0), Color(t, 1)}));

  // A control block without the transparency flag makes no index transparent.
  first.ExtensionsBefore = {0x21, 0xF9, 4, 0, 0, 0, 1, 0};
  // The block's flags byte is 0 although its index byte names colour 1, so a decoder that looked
  // at the index alone would lose the second pixel.
  EXPECT_EQ(DecodeGif(View(WriteGif({"GIF89a", 2, 1, t, {first}}))).Pixels,
            (std::vector<Pixel>{Color(t, 0), Color(t, 1)}));
}

TEST(GifDecoder, IndicesWithoutAColourAreBlack) {
  GifImage image;
  image.Width = 3;
  image.Indices = {0, 5, 1};
  // Index 5 needs three bits, so the code size is larger than the two-colour table calls for. That
  // is how an index without a colour gets into a well-formed code stream.
  image.MinCodeSize = 3;
  const std::vector<Rgb> t = Table(2);
  EXPECT_EQ(DecodeGif(View(WriteGif({"GIF89a", 3, 1, t, {image}}))).Pixels,
            (std::vector<Pixel>{Color(t, 0), MakePixel(0, 0, 0), Color(t, 1)}));
  EXPECT_EQ(DecodeGif(View(WriteGif({"GIF89a", 3, 1, {}, {image}}))).Pixels,
            std::vector<Pixel>(3, MakePixel(0, 0, 0)))
      << "no colour table at all";
}

TEST(GifDecoder, DataAfterTheLastPixelIsNotNeeded) {
  GifImage image = Pattern(8, 4, 4);
  image.MinCodeSize = 2;
  // Without the end code and the trailer, the file stops after the zero that closes the
  // sub-blocks. The decoder has to finish on having all 32 pixels, not on a marker.
  image.EndCode = false;
  GifFile file{"GIF89a", 8, 4, Table(4), {image}};
  file.Trailer = false;
  ExpectImage(DecodeGif(View(WriteGif(file))), image, Table(4), "no end code, no trailer");
}

TEST(GifDecoder, ProbeLooksForBothSignatures) {
  // Six bytes are enough for a match and bytes after them do not matter, while five bytes or
  // another version number are refused.
  EXPECT_TRUE(ProbeGif(View(Bytes{'G', 'I', 'F', '8', '7', 'a'})));
  EXPECT_TRUE(ProbeGif(View(Bytes{'G', 'I', 'F', '8', '9', 'a', 0})));
  EXPECT_FALSE(ProbeGif(View(Bytes{'G', 'I', 'F', '8', '8', 'a'})));
  EXPECT_FALSE(ProbeGif(View(Bytes{'G', 'I', 'F', '8', '9'})));
  EXPECT_FALSE(ProbeGif(View(Bytes{0x89, 'P', 'N', 'G', '\r', '\n'})));
}

// A small valid file, and where its parts begin.
GifFile SmallFile() {
  GifImage image = Pattern(8, 4, 4);
  image.MinCodeSize = 2;
  return {"GIF89a", 8, 4, Table(4), {image}};
}
// The 13 bytes are the 6-byte signature and the 7-byte screen descriptor. The image separator is
// thus at byte 25, the position the unknown block message must name.
constexpr std::size_t kSmallImageAt = 13 + 12;  // header, screen, four colours
// Ten bytes lie between: the separator, four 16-bit numbers and the flags byte. This holds only as
// long as SmallFile has no local table and no extensions.
constexpr std::size_t kSmallCodeSizeAt = kSmallImageAt + 10;

// Overwrites bytes in place and keeps the length, so at plus the number of values must not pass
// the end.
Bytes Patched(Bytes b, std::size_t at, std::initializer_list<std::uint8_t> values) {
  std::copy(values.begin(), values.end(), b.begin() + std::ptrdiff_t(at));
  return b;
}

// The size must not exceed that of the input, because resize would then append zeros instead of
// cutting.
Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

// Image data of raw codes (each 3 bits wide: minimum code size 2, clear 4, end 5).
Bytes WithCodes(const std::vector<int>& codes) {
  // Keeps the file up to and including the minimum code size byte; the raw codes replace the rest.
  // For {4, 5} the new tail is 1, 0x2C, 0, 0x3B, since 4 + (5 << 3) = 0x2C.
  Bytes b = Cut(WriteGif(SmallFile()), kSmallCodeSizeAt + 1);
  gif_test::CodeWriter w;
  for (int code : codes) {
    // The fixed width is right only for short lists: after the third index or string code
    // following a clear, the table reaches 8 entries and codes become 4 bits wide.
    w.Put(code, 3);
  }
  const Bytes data = w.Finish();
  // All codes go into one sub-block, whose length byte limits them to 255 bytes.
  b.push_back(std::uint8_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  b.insert(b.end(), {0, 0x3B});
  return b;
}

struct BrokenGif {
  const char* Name;
  Bytes File;
  const char* Message;  // a part of the error's text
};

TEST(GifDecoder, BrokenFilesGiveClearErrors) {
  const Bytes good = WriteGif(SmallFile());
  // WriteGif accepts fewer indices than pixels, so this claims 65535 x 65535 pixels with a single
  // one stored. With no screen size the claim itself is over the limit; on a 10 x 10 screen it is
  // the lack of data that must be noticed.
  GifImage huge;
  huge.Width = 65535;
  huge.Height = 65535;
  huge.Indices = {0};
  huge.Code = Coding::Literal;
  Bytes extensionCut = Cut(good, 25);
  // The extension announces a block of 10 bytes, but only one follows.
  extensionCut.insert(extensionCut.end(), {0x21, 0xFE, 10, 'a'});
  // In the last case the table holds 6 entries after code 1, so code 6 would be the string just
  // being defined, while 7 is beyond it. In the case before, code 6 directly follows a clear and
  // has no earlier string to build on.
  const BrokenGif cases[] = {
      {"empty", {}, "shorter than its signature"},
      {"another signature", Patched(good, 3, {'9', '0'}), "not a GIF file"},
      {"screen descriptor cut", Cut(good, 10), "inside the screen descriptor"},
      {"colour table cut", Cut(good, 20), "inside a colour table"},
      {"nothing after the table", Cut(good, 25), "before its first image"},
      {"trailer first", Patched(good, kSmallImageAt, {0x3B}), "holds no image"},
      {"unknown block", Patched(good, kSmallImageAt, {0x99}), "unknown block 0x99 at byte 25"},
      {"extension cut", extensionCut, "inside an extension block"},
      {"image descriptor cut", Cut(good, kSmallImageAt + 5), "inside an image descriptor"},
      {"empty image", Patched(good, kSmallImageAt + 5, {0, 0}), "is empty (0 x 4)"},
      {"screen too wide", Patched(good, 6, {0x20, 0x4E}), "beyond the limit"},
      {"image too large for its data", WriteGif({"GIF89a", 0, 0, Table(4), {huge}}),
       "beyond the limit"},
      {"image too large for its data on a small screen",
       WriteGif({"GIF89a", 10, 10, Table(4), {huge}}), "truncated"},
      {"code size 0", Patched(good, kSmallCodeSizeAt, {0}), "code size 0"},
      {"code size 12", Patched(good, kSmallCodeSizeAt, {12}), "code size 12"},
      {"no code size", Cut(good, kSmallCodeSizeAt), "before the image data"},
      {"data cut", Cut(good, good.size() - 6), "the image data ends after"},
      {"end code first", WithCodes({4, 5}), "the end code comes after 0 of 32 pixels"},
      {"table code first", WithCodes({4, 6, 5}), "code 6 stands for no string"},
      {"code beyond the table", WithCodes({4, 1, 7, 5}), "code 7 is beyond the table of 6"},
  };
  for (const BrokenGif& c : cases) {
    try {
      DecodeGif(View(c.File));
      // This does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << c.Name << ": decoded";
    } catch (const PictureError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
          << c.Name << ": " << e.what();
      // Searching backwards from position 0 can match only at the start, so this checks the
      // prefix.
      EXPECT_EQ(std::string(e.what()).rfind("GIF picture: ", 0), 0u) << e.what();
    }
  }
}

TEST(GifDecoder, EveryCutOfAFileIsAnErrorOrTheWholePicture) {
  GifImage image = Pattern(20, 9, 16);
  image.Interlaced = true;
  image.MinCodeSize = 4;
  image.Transparent = 3;
  const Bytes good = WriteGif({"GIF89a", 22, 10, Table(16), {image}});
  const Bitmap whole = DecodeGif(View(good));
  int decoded = 0;
  for (std::size_t size = 0; size < good.size(); ++size) {
    try {
      // A cut that decodes must give the same pixels as the whole file, so a picture with its
      // missing part left blank fails. When DecodeGif throws, the count below is skipped.
      EXPECT_EQ(DecodeGif(View(Cut(good, size))).Pixels, whole.Pixels) << size;
      ++decoded;
    } catch (const PictureError&) {
    }
  }
  // Only the end code's byte, the sub-block terminator and the trailer are not needed.
  EXPECT_LE(decoded, 3);
}

}  // namespace
}  // namespace lumavant
