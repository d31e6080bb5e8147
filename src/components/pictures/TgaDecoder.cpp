/*
 * Decodes TGA pictures into a Bitmap. DecodeTga validates the 18-byte header, then moves one
 * ByteReader through the identification field, the colour map and the pixel data, which must
 * happen in that order because each part starts where the one before it ends. PixelStream takes
 * packets from the reader and has PixelConverter turn stored pixels into Pixel values. DecodeTga
 * then places each line according to the origin flags.
 */
#include "components/pictures/TgaDecoder.h"

#include <algorithm>
#include <vector>

namespace lumavant {
namespace {

constexpr char kFormat[] = "TGA";
constexpr std::size_t kHeaderSize = 18;

// The first three are alternatives, while kRunLength is a flag added to them: type 10 is 8 + 2,
// run-length coded true colour.
enum ImageType { kColorMapped = 1, kTrueColor = 2, kGrey = 3, kRunLength = 8 };

struct TgaHeader {
  int IdLength = 0;
  int ColorMapType = 0;
  int ImageType = 0;
  int MapFirst = 0;
  int MapLength = 0;
  int MapEntryBits = 0;
  int Width = 0;
  int Height = 0;
  int PixelBits = 0;
  int AlphaBits = 0;
  bool TopDown = false;
  bool RightToLeft = false;

  int BaseType() const { return ImageType & ~kRunLength; }
  bool RunLength() const { return (ImageType & kRunLength) != 0; }
  // Rounds up to whole bytes, so 15-bit pixels take 2.
  std::size_t PixelBytes() const { return std::size_t(PixelBits + 7) / 8; }
  std::size_t MapEntryBytes() const { return std::size_t(MapEntryBits + 7) / 8; }
};

// Reads up to byte 17 without a length check, so callers must first make sure that kHeaderSize
// bytes are there.
TgaHeader ReadHeader(ByteView bytes) {
  const std::uint8_t* h = bytes.data();
  TgaHeader header;
  header.IdLength = h[0];
  header.ColorMapType = h[1];
  header.ImageType = h[2];
  header.MapFirst = ReadLe16(h + 3);
  header.MapLength = ReadLe16(h + 5);
  header.MapEntryBits = h[7];
  header.Width = ReadLe16(h + 12);
  header.Height = ReadLe16(h + 14);
  header.PixelBits = h[16];
  // The low four bits of the last byte count the alpha bits; the two flags above them say from
  // which corner the lines are stored.
  header.AlphaBits = h[17] & 0x0F;
  header.RightToLeft = (h[17] & 0x10) != 0;
  header.TopDown = (h[17] & 0x20) != 0;
  return header;
}

bool IsColorBits(int bits) {
  return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

bool IsValidHeader(const TgaHeader& header) {
  // Lets types 0 to 3 and 8 to 11 through. Types 0 and 8, which have no base type, fall to the
  // default case below.
  if (header.ColorMapType > 1 || (header.ImageType & ~(kRunLength | 3)) != 0) {
    return false;
  }
  // Applies to true colour and grey pictures too, since ReadColorMap must work out the size of
  // their map to step over it.
  if (header.ColorMapType == 1 && !IsColorBits(header.MapEntryBits)) {
    return false;
  }
  switch (header.BaseType()) {
    case kColorMapped:
      return header.ColorMapType == 1 && (header.PixelBits == 8 || header.PixelBits == 16);
    case kTrueColor:
      return IsColorBits(header.PixelBits);
    case kGrey:
      return header.PixelBits == 8 || header.PixelBits == 16;
    default:
      return false;
  }
}

// Turns one stored colour (little-endian, B G R order) into a pixel.
Pixel ColorFromBytes(const std::uint8_t* p, int bits, bool useAlpha) {
  switch (bits) {
    case 15:
    case 16: {
      const int v = ReadLe16(p);
      // Repeats the top bits in the low ones so that 5 bits cover the full 8-bit range: 31 becomes
      // 248 | 7 = 255 and 16 becomes 128 | 4 = 132.
      const auto expand = [](int c) { return (c << 3) | (c >> 2); };
      // The top bit counts as alpha only when the pixel has 16 bits and the header declares alpha
      // bits; otherwise the pixel is opaque.
      const int alpha = (useAlpha && bits == 16) ? ((v & 0x8000) ? 255 : 0) : 255;
      return MakePixel(expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31), alpha);
    }
    case 24:
      return MakePixel(p[2], p[1], p[0]);
    default:
      return MakePixel(p[2], p[1], p[0], useAlpha ? p[3] : 255);
  }
}

// Turns one stored pixel into a Pixel. The pointer it is given must have PixelBytes() readable
// bytes behind it.
class PixelConverter {
 public:
  PixelConverter(const TgaHeader& header, std::vector<Pixel> map)
      : header_(header), map_(std::move(map)), useAlpha_(header.AlphaBits > 0) {}

  Pixel operator()(const std::uint8_t* p) const {
    switch (header_.BaseType()) {
      case kColorMapped: {
        // The map holds entries from MapFirst on. With MapFirst at 16, a stored 20 means entry 4,
        // and a stored 10 gives -6 and shows as black.
        const int index = (header_.PixelBits == 8 ? p[0] : ReadLe16(p)) - header_.MapFirst;
        // An index outside the map is a writer's slip, not worth refusing the picture for.
        return index >= 0 && std::size_t(index) < map_.size() ? map_[std::size_t(index)]
                                                              : MakePixel(0, 0, 0);
      }
      case kGrey:
        return MakePixel(p[0], p[0], p[0], header_.PixelBits == 16 && useAlpha_ ? p[1] : 255);
      default:
        return ColorFromBytes(p, header_.PixelBits, useAlpha_);
    }
  }

 private:
  TgaHeader header_;
  std::vector<Pixel> map_;
  bool useAlpha_;
};

// Delivers pixels in file order; runs may cross lines.
class PixelStream {
 public:
  PixelStream(ByteReader& reader, const TgaHeader& header, const PixelConverter& convert)
      : reader_(reader),
        pixelBytes_(header.PixelBytes()),
        rle_(header.RunLength()),
        convert_(convert) {}

  void ReadLine(Pixel* out, int width) {
    int x = 0;
    while (x < width) {
      // At most one of the two counters is above zero, so a new packet starts only when the
      // previous one is used up. Both outlive the call, which lets a packet continue on the next
      // line.
      if (runLeft_ == 0 && rawLeft_ == 0) {
        StartPacket();
      }
      if (runLeft_ > 0) {
        // A run of 128 pixels on lines of 100 fills the first line and leaves 28 for the next.
        const int n = std::min(runLeft_, width - x);
        std::fill_n(out + x, n, runPixel_);
        x += n;
        runLeft_ -= n;
      } else {
        const int n = std::min(rawLeft_, width - x);
        for (int i = 0; i < n; ++i) {
          out[x++] = convert_(Take(pixelBytes_));
        }
        rawLeft_ -= n;
      }
    }
  }

 private:
  void StartPacket() {
    if (!rle_) {
      // Uncompressed data is treated as one very long raw packet without a packet byte. Should it
      // run out, ReadLine simply starts another.
      rawLeft_ = 1 << 30;
      return;
    }
    const std::uint8_t packet = *Take(1);
    // The high bit marks a run and the low seven bits hold the length less one: 0x83 repeats one
    // stored pixel 4 times, while 0x03 is followed by 4 separate pixels.
    if (packet & 0x80) {
      runLeft_ = (packet & 0x7F) + 1;
      runPixel_ = convert_(Take(pixelBytes_));
    } else {
      rawLeft_ = packet + 1;
    }
  }
  const std::uint8_t* Take(std::size_t count) {
    const std::uint8_t* p = reader_.Take(count);
    if (p == nullptr) {
      ThrowPictureError(kFormat, "the picture data ends early");
    }
    return p;
  }

  // The reader and the converter are held by reference and must outlive the stream.
  ByteReader& reader_;
  std::size_t pixelBytes_;
  bool rle_;
  const PixelConverter& convert_;
  int runLeft_ = 0;
  int rawLeft_ = 0;
  Pixel runPixel_ = 0;
};

std::vector<Pixel> ReadColorMap(ByteReader& reader, const TgaHeader& header) {
  std::vector<Pixel> map;
  if (header.ColorMapType != 1) {
    return map;
  }
  const std::size_t entryBytes = header.MapEntryBytes();
  // The map's bytes are taken even when the pixels do not use them, because the pixel data starts
  // after the map. The returned map is then empty.
  const std::uint8_t* data = reader.Take(entryBytes * std::size_t(header.MapLength));
  if (data == nullptr) {
    ThrowPictureError(kFormat, "the colour map ends early");
  }
  if (header.BaseType() == kColorMapped) {
    map.reserve(std::size_t(header.MapLength));
    for (int i = 0; i < header.MapLength; ++i) {
      map.push_back(ColorFromBytes(data + entryBytes * std::size_t(i), header.MapEntryBits,
                                   header.AlphaBits > 0));
    }
  }
  return map;
}

}  // namespace

bool ProbeTga(ByteView bytes) {
  if (bytes.size() < kHeaderSize) {
    return false;
  }
  const TgaHeader header = ReadHeader(bytes);
  return IsValidHeader(header) && header.Width > 0 && header.Height > 0;
}

Bitmap DecodeTga(ByteView bytes) {
  if (bytes.size() < kHeaderSize) {
    ThrowPictureError(kFormat, "the file is shorter than its header");
  }
  const TgaHeader header = ReadHeader(bytes);
  if (!IsValidHeader(header)) {
    ThrowPictureError(kFormat, "image type " + std::to_string(header.ImageType) + " with " +
                                   std::to_string(header.PixelBits) +
                                   " bits a pixel is not supported");
  }
  CheckPictureSize(kFormat, header.Width, header.Height);
  ByteReader reader(bytes, kHeaderSize);
  if (!reader.Skip(std::size_t(header.IdLength))) {
    ThrowPictureError(kFormat, "the file ends inside its identification field");
  }
  const PixelConverter convert(header, ReadColorMap(reader, header));

  const std::uint64_t pixels = std::uint64_t(header.Width) * std::uint64_t(header.Height);
  // A run packet codes at most 128 pixels in one pixel and its packet byte.
  const std::uint64_t needed = header.RunLength() ? (pixels / 128) * (1 + header.PixelBytes())
                                                  : pixels * header.PixelBytes();
  // For run-length data this is only a lower bound: 640 by 480 at 24 bits gives 2400 * 4 = 9600
  // bytes, and raw packets need more. PixelStream therefore still checks each read.
  CheckEnoughData(kFormat, needed, reader.Remaining());

  Bitmap bitmap(header.Width, header.Height);
  PixelStream stream(reader, header, convert);
  for (int line = 0; line < header.Height; ++line) {
    Pixel* row = bitmap.Row(header.TopDown ? line : header.Height - 1 - line);
    stream.ReadLine(row, header.Width);
    // Mirrored only once the line is complete, since ReadLine fills from left to right.
    if (header.RightToLeft) {
      std::reverse(row, row + header.Width);
    }
  }
  return bitmap;
}

}  // namespace lumavant
