/*
 * Decodes the six portable bitmap kinds into a Bitmap. DecodePnm checks the signature, reads the
 * header through a PnmReader and compares the bytes left with the least the raster could take, and
 * only then allocates the bitmap and fills it. The one reader is handed from step to step, so its
 * position after the header is where the raster starts. The text forms check for the end of the
 * data at each value, while the binary forms read without checks of their own and rely on that
 * size comparison.
 */
#include "components/pictures/PnmDecoder.h"

#include <algorithm>
#include <vector>

namespace lumavant {
namespace {

constexpr char kFormat[] = "PNM";

bool IsSpace(std::uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}

class PnmReader {
 public:
  explicit PnmReader(ByteView bytes) : bytes_(bytes) {}

  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return bytes_.size() - position_; }
  // Does not check the end. Callers must know that count bytes remain, since a position past the
  // end would make Remaining() wrap round to a huge value.
  void Advance(std::size_t count) { position_ += count; }
  const std::uint8_t* Here() const { return bytes_.data() + position_; }

  // Skips white space and comments that run to the end of their line (anywhere in the text
  // forms; binary data starts right after the header).
  void SkipSpace(bool comments) {
    while (position_ < bytes_.size()) {
      const std::uint8_t c = bytes_[position_];
      if (IsSpace(c)) {
        ++position_;
      } else if (comments && c == '#') {
        while (position_ < bytes_.size() && bytes_[position_] != '\n' &&
               bytes_[position_] != '\r') {
          ++position_;
        }
      } else {
        break;
      }
    }
  }

  // Stops at the first character that is not a digit and leaves it unread. ReadHeader needs this
  // to find the single white-space byte that ends a binary header.
  int Number(const char* what, bool comments) {
    SkipSpace(comments);
    if (position_ >= bytes_.size() || !IsDigit(bytes_[position_])) {
      ThrowPictureError(kFormat, std::string("expected a number for the ") + what);
    }
    std::int64_t value = 0;
    while (position_ < bytes_.size() && IsDigit(bytes_[position_])) {
      value = value * 10 + (bytes_[position_++] - '0');
      // Testing after each digit keeps the 64-bit value from overflowing however many digits
      // follow, and makes the cast to int below lossless.
      if (value > 0x7FFFFFFF) {
        ThrowPictureError(kFormat, std::string("the ") + what + " is too large");
      }
    }
    return int(value);
  }

  // One digit of a P1 raster, where white space between digits is optional.
  int Bit() {
    SkipSpace(true);
    if (position_ >= bytes_.size() || (bytes_[position_] != '0' && bytes_[position_] != '1')) {
      ThrowPictureError(kFormat, "the picture data ends early or holds something not 0 or 1");
    }
    // Takes a single character, so "101" gives three pixels here, where Number would read it as
    // one hundred and one.
    return bytes_[position_++] - '0';
  }

 private:
  ByteView bytes_;
  std::size_t position_ = 0;
};

struct PnmHeader {
  int Kind = 0;  // the digit after "P"
  int Width = 0;
  int Height = 0;
  // Stays 1 for bitmaps, whose header has no such field.
  int MaxValue = 1;

  bool Binary() const { return Kind >= 4; }
  bool Bitmap() const { return Kind == 1 || Kind == 4; }
  int Channels() const { return Kind == 3 || Kind == 6 ? 3 : 1; }
};

// Needs at least the two signature bytes in the reader, which ProbePnm has established before
// DecodePnm calls this.
PnmHeader ReadHeader(PnmReader& reader) {
  PnmHeader header;
  header.Kind = reader.Here()[1] - '0';
  reader.Advance(2);
  header.Width = reader.Number("width", true);
  header.Height = reader.Number("height", true);
  CheckPictureSize(kFormat, header.Width, header.Height);
  if (!header.Bitmap()) {
    header.MaxValue = reader.Number("maximum sample value", true);
    if (header.MaxValue < 1 || header.MaxValue > 65535) {
      ThrowPictureError(kFormat, "the maximum sample value " + std::to_string(header.MaxValue) +
                                     " is outside 1 to 65535");
    }
  }
  if (header.Binary()) {
    // Exactly one white-space byte separates the header from binary data.
    if (reader.Remaining() == 0 || !IsSpace(*reader.Here())) {
      ThrowPictureError(kFormat, "no white space after the header");
    }
    // Skips one byte and no more, because the first raster bytes may themselves have the value of
    // a space or line feed. SkipSpace would swallow them and shift the whole picture.
    reader.Advance(1);
  }
  return header;
}

// The fewest bytes the raster can occupy. For the binary kinds this is the exact size; for the
// text kinds it is a lower bound that ignores separators. P4 rows are padded to whole bytes, so 10
// pixels take (10 + 7) / 8 = 2 bytes.
std::uint64_t MinimumDataBytes(const PnmHeader& header) {
  const std::uint64_t w = std::uint64_t(header.Width);
  const std::uint64_t h = std::uint64_t(header.Height);
  if (header.Kind == 4) {
    return (w + 7) / 8 * h;
  }
  const std::uint64_t samples = w * h * std::uint64_t(header.Channels());
  if (header.Binary()) {
    return samples * (header.MaxValue > 255 ? 2 : 1);
  }
  return samples;  // at least one digit each
}

void DecodeBitmapRaster(PnmReader& reader, const PnmHeader& header, Bitmap& bitmap) {
  const Pixel black = MakePixel(0, 0, 0);
  const Pixel white = MakePixel(255, 255, 255);
  const std::size_t rowBytes = (std::size_t(header.Width) + 7) / 8;
  for (int y = 0; y < header.Height; ++y) {
    Pixel* row = bitmap.Row(y);
    if (header.Kind == 4) {
      const std::uint8_t* bits = reader.Here();
      for (int x = 0; x < header.Width; ++x) {
        // The leftmost pixel is the highest bit, and a set bit is black. Pixel 10 is bit 5 of the
        // row's second byte.
        row[x] = (bits[x / 8] >> (7 - x % 8)) & 1 ? black : white;
      }
      reader.Advance(rowBytes);
    } else {
      for (int x = 0; x < header.Width; ++x) {
        row[x] = reader.Bit() ? black : white;
      }
    }
  }
}

void DecodeSampleRaster(PnmReader& reader, const PnmHeader& header, Bitmap& bitmap) {
  // One entry for each possible sample, at most 65536, so that the division is done once per value
  // and not once per sample.
  std::vector<std::uint8_t> scale(std::size_t(header.MaxValue) + 1);
  for (int v = 0; v <= header.MaxValue; ++v) {
    // Adding half the maximum rounds to nearest: with a maximum of 31, sample 16 gives (4080 + 15)
    // / 31 = 132. The largest product, 65535 * 255, still fits an int.
    scale[std::size_t(v)] = std::uint8_t((v * 255 + header.MaxValue / 2) / header.MaxValue);
  }
  const bool wide = header.MaxValue > 255;
  const auto sample = [&]() -> std::uint8_t {
    int v = 0;
    if (!header.Binary()) {
      v = reader.Number("sample", true);
    } else if (wide) {
      v = ReadBe16(reader.Here());
      reader.Advance(2);
    } else {
      v = *reader.Here();
      reader.Advance(1);
    }
    // Samples above the maximum are a writer's slip; they show as the brightest value.
    return scale[std::size_t(std::min(v, header.MaxValue))];
  };
  for (int y = 0; y < header.Height; ++y) {
    Pixel* row = bitmap.Row(y);
    for (int x = 0; x < header.Width; ++x) {
      if (header.Channels() == 3) {
        // Red and green are read into variables first because C++ leaves the order in which
        // arguments are evaluated open. Three sample() calls inside MakePixel could swap the
        // channels.
        const int r = sample();
        const int g = sample();
        row[x] = MakePixel(r, g, sample());
      } else {
        const int grey = sample();
        row[x] = MakePixel(grey, grey, grey);
      }
    }
  }
}

}  // namespace

// The third byte must be white space or the start of a comment, so text that merely begins with
// "P5" is not taken for a picture.
bool ProbePnm(ByteView bytes) {
  return bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6' &&
         (IsSpace(bytes[2]) || bytes[2] == '#');
}

Bitmap DecodePnm(ByteView bytes) {
  if (!ProbePnm(bytes)) {
    ThrowPictureError(kFormat, "no P1 to P6 signature");
  }
  PnmReader reader(bytes);
  const PnmHeader header = ReadHeader(reader);
  CheckEnoughData(kFormat, MinimumDataBytes(header), reader.Remaining());
  Bitmap bitmap(header.Width, header.Height);
  if (header.Bitmap()) {
    DecodeBitmapRaster(reader, header, bitmap);
  } else {
    DecodeSampleRaster(reader, header, bitmap);
  }
  return bitmap;
}

}  // namespace lumavant
