#include "components/pictures/PngDecoder.h"

#include <utility>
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

// The passes of an interlaced picture each cover the whole picture, so each pass's pixels go
// straight to where the shown picture takes them: the same pixels as decoding the picture whole
// and shrinking it, with one row of a pass in memory.
Bitmap DecodeInterlaced(const PngInfo& info, PngDataStream& data, Size shown) {
  const PngHeader& header = info.Header;
  const std::vector<int> xs = NearestSourceIndices(header.Width, shown.Width);
  const std::vector<int> ys = NearestSourceIndices(header.Height, shown.Height);
  // Shown no larger than the file, each file row is taken by one shown row at most.
  std::vector<int> shownRow(std::size_t(header.Height), -1);
  for (int t = 0; t < shown.Height; ++t) {
    shownRow[std::size_t(ys[std::size_t(t)])] = t;
  }
  Bitmap picture(shown.Width, shown.Height);
  PngRowReader rows(header, data);
  std::vector<Pixel> line;
  std::vector<std::pair<int, int>> columns;  // shown column, pass column
  for (const PngPass& pass : kAdam7) {
    const Size size = PassSize(header, pass);
    if (size.Width == 0 || size.Height == 0) {
      continue;
    }
    columns.clear();
    for (int c = 0; c < shown.Width; ++c) {
      const int x = xs[std::size_t(c)] - pass.StartX;
      if (x >= 0 && x % pass.StepX == 0) {
        columns.emplace_back(c, x / pass.StepX);
      }
    }
    rows.StartPass(size.Width);
    line.resize(std::size_t(size.Width));
    for (int j = 0; j < size.Height; ++j) {
      const std::uint8_t* row = rows.NextRow();
      const int target = shownRow[std::size_t(pass.StartY + j * pass.StepY)];
      if (target < 0 || columns.empty()) {
        continue;
      }
      ConvertRow(info, row, size.Width, line.data());
      Pixel* out = picture.Row(target);
      for (const auto& [shownColumn, passColumn] : columns) {
        out[shownColumn] = line[std::size_t(passColumn)];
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
  const Size shown = screen ? ShrinkToScreen(full, *screen) : full;
  Bitmap picture =
      info.Header.Interlaced ? DecodeInterlaced(info, data, shown) : DecodeRows(info, data, shown);
  data.Finish();
  return picture;
}

}  // namespace lumavant
