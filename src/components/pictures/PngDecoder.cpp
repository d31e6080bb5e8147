#include "components/pictures/PngDecoder.h"

#include <vector>

#include "components/pictures/PngStream.h"
#include "components/pictures/Resample.h"

namespace lumavant {
namespace {

// The sample at index in a row of samples of depth bits, as the file stores it.
unsigned RawSample(const std::uint8_t* row, std::size_t index, int depth) {
  switch (depth) {
    case 16:
      return unsigned(row[2 * index]) << 8 | row[2 * index + 1];
    case 8:
      return row[index];
    default: {
      const std::size_t bit = index * std::size_t(depth);
      const int shift = 8 - depth - int(bit % 8);  // the first sample is in the high bits
      return (row[bit / 8] >> shift) & ((1u << depth) - 1);
    }
  }
}

// The sample on the 8-bit scale: small depths by repeating their bits (1 -> 255, 2 -> 85 a step,
// 4 -> 17 a step), 16 bits by their high byte.
int ToByte(unsigned sample, int depth) {
  switch (depth) {
    case 16:
      return int(sample >> 8);
    case 8:
      return int(sample);
    case 4:
      return int(sample * 17);
    case 2:
      return int(sample * 85);
    default:
      return int(sample * 255);
  }
}

// One unfiltered row of width pixels to 0xAARRGGBB pixels.
void ConvertRow(const PngInfo& info, const std::uint8_t* row, int width, Pixel* out) {
  const int depth = info.Header.BitDepth;
  const auto sample = [&](std::size_t i) { return RawSample(row, i, depth); };
  const auto byte = [&](std::size_t i) { return ToByte(sample(i), depth); };
  const std::optional<std::array<std::uint16_t, 3>>& key = info.TransparentSamples;
  const std::size_t count = std::size_t(width);
  switch (info.Header.ColourType) {
    case kPngGrey:
      for (std::size_t x = 0; x < count; ++x) {
        const unsigned s = sample(x);
        const int g = ToByte(s, depth);
        out[x] = MakePixel(g, g, g, key && s == (*key)[0] ? 0 : 255);
      }
      return;
    case kPngRgb:
      for (std::size_t x = 0; x < count; ++x) {
        const unsigned r = sample(3 * x);
        const unsigned g = sample(3 * x + 1);
        const unsigned b = sample(3 * x + 2);
        const bool clear = key && r == (*key)[0] && g == (*key)[1] && b == (*key)[2];
        out[x] = MakePixel(ToByte(r, depth), ToByte(g, depth), ToByte(b, depth), clear ? 0 : 255);
      }
      return;
    case kPngPalette:
      for (std::size_t x = 0; x < count; ++x) {
        // An index beyond the palette is drawn black, as libpng does.
        const unsigned index = sample(x);
        out[x] = index < info.Palette.size() ? info.Palette[index] : MakePixel(0, 0, 0);
      }
      return;
    case kPngGreyAlpha:
      for (std::size_t x = 0; x < count; ++x) {
        const int g = byte(2 * x);
        out[x] = MakePixel(g, g, g, byte(2 * x + 1));
      }
      return;
    default:  // kPngRgba
      for (std::size_t x = 0; x < count; ++x) {
        out[x] = MakePixel(byte(4 * x), byte(4 * x + 1), byte(4 * x + 2), byte(4 * x + 3));
      }
      return;
  }
}

// A picture without interlacing at the size shown: each row is inflated and unfiltered as it
// comes, and converted only when the shown picture takes it.
Bitmap DecodeRows(const PngInfo& info, PngDataStream& data, Size shown) {
  const PngHeader& header = info.Header;
  PngRowReader rows(header, data);
  rows.StartPass(header.Width);
  int next = 0;  // the file's next row
  const auto readRow = [&](int y, Pixel* out) {
    for (; next < y; ++next) {
      rows.NextRow();
    }
    ConvertRow(info, rows.NextRow(), header.Width, out);
    ++next;
  };
  Bitmap picture;
  if (shown == Size{header.Width, header.Height}) {
    picture = Bitmap(header.Width, header.Height);
    for (int y = 0; y < header.Height; ++y) {
      readRow(y, picture.Row(y));
    }
  } else {
    picture =
        ResampleNearestByRows({header.Width, header.Height}, shown.Width, shown.Height, readRow);
  }
  // The rows below the last one shown, so that a damaged file fails at every size.
  for (; next < header.Height; ++next) {
    rows.NextRow();
  }
  return picture;
}

Bitmap DecodeInterlaced(const PngInfo& info, PngDataStream& data) {
  const PngHeader& header = info.Header;
  Bitmap picture(header.Width, header.Height);
  PngRowReader rows(header, data);
  std::vector<Pixel> line;
  for (const PngPass& pass : kAdam7) {
    const Size size = PassSize(header, pass);
    if (size.Width == 0 || size.Height == 0) {
      continue;
    }
    rows.StartPass(size.Width);
    line.resize(std::size_t(size.Width));
    for (int j = 0; j < size.Height; ++j) {
      ConvertRow(info, rows.NextRow(), size.Width, line.data());
      Pixel* out = picture.Row(pass.StartY + j * pass.StepY);
      for (int i = 0; i < size.Width; ++i) {
        out[pass.StartX + i * pass.StepX] = line[std::size_t(i)];
      }
    }
  }
  return picture;
}

}  // namespace

Bitmap DecodePng(ByteView bytes, std::optional<Size> screen) {
  const PngInfo info = ReadPngInfo(bytes);
  PngDataStream data(bytes, info.FirstDataChunk);
  const Size full{info.Header.Width, info.Header.Height};
  if (info.Header.Interlaced) {
    Bitmap picture = DecodeInterlaced(info, data);
    data.Finish();
    return screen ? ShrinkPictureToScreen(std::move(picture), *screen) : picture;
  }
  Bitmap picture = DecodeRows(info, data, screen ? ShrinkToScreen(full, *screen) : full);
  data.Finish();
  return picture;
}

}  // namespace lumavant
