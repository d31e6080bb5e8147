/*
 * Decodes a PCX picture line by line: the header gives size and layout, a reader unpacks one scan
 * line with its planes one after another, and that line is turned into pixels directly or through
 * a palette. The layout and line length are checked before any pixel is converted, because the
 * conversion indexes the line without checks of its own. The reader keeps its state between lines,
 * so they must be read from top to bottom.
 */
#include "components/pictures/PcxDecoder.h"

#include <algorithm>
#include <array>
#include <vector>

namespace lumavant {
namespace {

constexpr char kFormat[] = "PCX";
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kVgaPaletteSize = 1 + 256 * 3;  // marker byte 12, then RGB triples
constexpr std::uint8_t kVgaPaletteMarker = 12;

struct PcxHeader {
  int Encoding = 0;
  int BitsPerPixel = 0;
  int Planes = 0;
  std::int64_t Width = 0;
  std::int64_t Height = 0;
  std::size_t BytesPerLine = 0;
};

// Needs at least kHeaderSize bytes, which ProbePcx makes sure of before calling.
PcxHeader ReadHeader(ByteView bytes) {
  const std::uint8_t* h = bytes.data();
  PcxHeader header;
  header.Encoding = h[2];
  header.BitsPerPixel = h[3];
  // The header stores the first and last column, both inclusive: 0 and 639 make a width of 640.
  // Signed 64-bit arithmetic lets reversed edges give zero or a negative number instead of
  // wrapping.
  header.Width = std::int64_t(ReadLe16(h + 8)) - ReadLe16(h + 4) + 1;
  header.Height = std::int64_t(ReadLe16(h + 10)) - ReadLe16(h + 6) + 1;
  header.Planes = h[65];
  header.BytesPerLine = ReadLe16(h + 66);
  return header;
}

bool IsSupportedLayout(int bits, int planes) {
  switch (bits) {
    case 1:
      return planes >= 1 && planes <= 4;
    case 2:
    case 4:
      return planes == 1;
    case 8:
      return planes == 1 || planes == 3 || planes == 4;
    default:
      return false;
  }
}

// The palette that indexed pixels of this file use.
std::array<Pixel, 256> ReadPalette(ByteView bytes, const PcxHeader& header) {
  std::array<Pixel, 256> palette{};
  if (header.BitsPerPixel == 1 && header.Planes == 1) {
    // Monochrome files leave the header palette unset as often as not.
    palette[0] = MakePixel(0, 0, 0);
    palette[1] = MakePixel(255, 255, 255);
  } else if (header.BitsPerPixel * header.Planes <= 4) {
    // Layouts of up to 4 bits per pixel find their 16 colours in the header itself, from byte 16
    // on.
    for (int i = 0; i < 16; ++i) {
      const std::uint8_t* rgb = bytes.data() + 16 + 3 * i;
      palette[i] = MakePixel(rgb[0], rgb[1], rgb[2]);
    }
  } else if (bytes.size() >= kHeaderSize + kVgaPaletteSize &&
             bytes[bytes.size() - kVgaPaletteSize] == kVgaPaletteMarker) {
    // The 256-colour palette is located from the end of the file, since the length of packed
    // picture data is not known beforehand.
    const std::uint8_t* rgb = bytes.data() + bytes.size() - kVgaPaletteSize + 1;
    for (int i = 0; i < 256; ++i) {
      palette[i] = MakePixel(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    }
  } else {
    // Some grey-scale writers omit the palette.
    for (int i = 0; i < 256; ++i) {
      palette[i] = MakePixel(i, i, i);
    }
  }
  return palette;
}

// Fills one scan line (all planes) from the data stream; runs may cross scan lines.
class ScanLineReader {
 public:
  ScanLineReader(ByteView bytes, bool runLength) : reader_(bytes, kHeaderSize), rle_(runLength) {}

  void Read(std::vector<std::uint8_t>& line) {
    std::size_t filled = 0;
    while (filled < line.size()) {
      // What is left of an earlier run goes out before new bytes are read. With lines of 8 bytes,
      // a run of 12 fills one line and leaves 4 for the start of the next.
      if (pendingCount_ > 0) {
        const std::size_t n = std::min(pendingCount_, line.size() - filled);
        std::fill_n(line.begin() + std::ptrdiff_t(filled), n, pendingValue_);
        filled += n;
        pendingCount_ -= n;
        continue;
      }
      std::uint8_t value = 0;
      if (!reader_.Byte(value)) {
        ThrowPictureError(kFormat, "the picture data ends early");
      }
      // In packed data the two top bits mark a run and the lower six give its length: 0xC5
      // followed by 7 means five bytes of 7. A length of 0 uses up its value byte and adds
      // nothing. Unpacked files take such bytes as plain values.
      if (rle_ && (value & 0xC0) == 0xC0) {
        pendingCount_ = value & 0x3F;
        if (!reader_.Byte(pendingValue_)) {
          ThrowPictureError(kFormat, "the picture data ends early");
        }
      } else {
        line[filled++] = value;
      }
    }
  }

 private:
  ByteReader reader_;
  bool rle_;
  std::size_t pendingCount_ = 0;
  std::uint8_t pendingValue_ = 0;
};

// Expects a line of BytesPerLine times Planes bytes, with plane p starting at p * BytesPerLine.
// Padding beyond the width is ignored.
void ConvertLine(const std::vector<std::uint8_t>& line, const PcxHeader& header,
                 const std::array<Pixel, 256>& palette, Pixel* out, int width) {
  const std::size_t bpl = header.BytesPerLine;
  if (header.BitsPerPixel == 8 && header.Planes >= 3) {
    const bool alpha = header.Planes == 4;
    for (int x = 0; x < width; ++x) {
      out[x] =
          MakePixel(line[x], line[bpl + x], line[2 * bpl + x], alpha ? line[3 * bpl + x] : 255);
    }
  } else if (header.BitsPerPixel == 8) {
    for (int x = 0; x < width; ++x) {
      out[x] = palette[line[x]];
    }
  } else if (header.BitsPerPixel == 1) {
    for (int x = 0; x < width; ++x) {
      int index = 0;
      for (int p = 0; p < header.Planes; ++p) {
        // The leftmost pixel sits in the highest bit: x = 10 is bit 5 of byte 1.
        const int bit = (line[p * bpl + std::size_t(x) / 8] >> (7 - x % 8)) & 1;
        // Plane 0 gives the lowest bit of the index, so a pixel set in planes 0 and 2 has colour
        // 5.
        index |= bit << p;
      }
      out[x] = palette[index];
    }
  } else {
    const int bits = header.BitsPerPixel;
    const int mask = (1 << bits) - 1;
    for (int x = 0; x < width; ++x) {
      const std::size_t bitPos = std::size_t(x) * bits;
      // At 2 bits per pixel, x = 5 starts at bit 10, that is byte 1 with a shift of 8 - 2 - 2 = 4.
      const int shift = 8 - bits - int(bitPos % 8);
      out[x] = palette[(line[bitPos / 8] >> shift) & mask];
    }
  }
}

}  // namespace

bool ProbePcx(ByteView bytes) {
  // The size test has to come first, as the rest and ReadHeader read bytes of the header.
  if (bytes.size() < kHeaderSize || bytes[0] != 0x0A || bytes[1] > 5 || bytes[2] > 1) {
    return false;
  }
  const PcxHeader header = ReadHeader(bytes);
  return IsSupportedLayout(header.BitsPerPixel, header.Planes);
}

Bitmap DecodePcx(ByteView bytes) {
  if (!ProbePcx(bytes)) {
    ThrowPictureError(kFormat,
                      bytes.size() < kHeaderSize
                          ? "the file is shorter than its header"
                          : "not a PCX file, or a layout of bits and planes not supported");
  }
  const PcxHeader header = ReadHeader(bytes);
  CheckPictureSize(kFormat, header.Width, header.Height);
  // Rounds up to whole bytes: 10 pixels of 1 bit need (10 + 7) / 8 = 2. A shorter line would make
  // ConvertLine read into the next plane or past the buffer.
  const std::uint64_t minLine = (std::uint64_t(header.Width) * header.BitsPerPixel + 7) / 8;
  if (header.BytesPerLine < minLine) {
    ThrowPictureError(kFormat, "the line length " + std::to_string(header.BytesPerLine) +
                                   " is too short for the width " + std::to_string(header.Width));
  }
  const std::size_t lineSize = header.BytesPerLine * std::size_t(header.Planes);
  // For 640 x 480 at 8 bits and one plane with lines of 640 bytes the total is 307200, so packed
  // data needs at least 2 * 4876 = 9752 bytes.
  const std::uint64_t total = std::uint64_t(lineSize) * std::uint64_t(header.Height);
  // A run codes at most 63 bytes in 2, so a shorter file cannot hold the picture.
  CheckEnoughData(kFormat, header.Encoding == 1 ? 2 * (total / 63) : total,
                  bytes.size() - kHeaderSize);

  const std::array<Pixel, 256> palette = ReadPalette(bytes, header);
  const int width = int(header.Width);
  const int height = int(header.Height);
  Bitmap bitmap(width, height);
  std::vector<std::uint8_t> line(lineSize);
  // One reader serves the whole picture, because a run begun in one line may end in a later one.
  ScanLineReader reader(bytes, header.Encoding == 1);
  for (int y = 0; y < height; ++y) {
    reader.Read(line);
    ConvertLine(line, header, palette, bitmap.Row(y), width);
  }
  return bitmap;
}

}  // namespace lumavant
