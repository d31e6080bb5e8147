#pragma once
// PNG files written by the tests, with every choice a decoder must handle left to the test:
// colour type, bit depth, samples, row filters, interlacing, how the data is split into chunks,
// extra chunks.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace lumavant::png_test {

using Bytes = std::vector<std::uint8_t>;

struct PngPicture {
  int Width = 1;
  int Height = 1;
  int ColourType = 6;
  int BitDepth = 8;
  std::vector<unsigned> Samples;  // Width x Height x channels, row after row, each < 2^BitDepth
  Bytes Palette;                  // PLTE data
  Bytes Transparency;             // tRNS data

  int Channels() const {
    const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
    return channels[ColourType];
  }
};

inline constexpr int kEachFilterInTurn = 5;

struct PngLayout {
  int Filter = 0;  // 0 to 4 on every row, or kEachFilterInTurn
  bool Interlaced = false;
  std::size_t ChunkSize = 1 << 20;  // the compressed data is split into IDAT chunks this long
  bool EmptyChunks = false;         // a zero-length IDAT chunk between any two
  Bytes ChunksBeforeData;           // whole chunks written after PLTE and tRNS
};

inline void PutBe32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(std::uint8_t(v >> shift));
  }
}

// A whole chunk: length, type, data and a correct CRC.
inline Bytes Chunk(const std::string& type, const Bytes& data) {
  Bytes out;
  PutBe32(out, std::uint32_t(data.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
  crc = crc32(crc, data.data(), uInt(data.size()));
  PutBe32(out, std::uint32_t(crc));
  return out;
}

// The samples of pixels (x0 + i * dx, y) for i < count, packed at the picture's depth.
inline Bytes PackRow(const PngPicture& p, int y, int x0, int dx, int count) {
  const int channels = p.Channels();
  Bytes row((std::size_t(count) * channels * p.BitDepth + 7) / 8, 0);
  std::size_t bit = 0;
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < channels; ++c) {
      const unsigned s = p.Samples[(std::size_t(y) * p.Width + x0 + i * dx) * channels + c];
      if (p.BitDepth == 16) {
        row[bit / 8] = std::uint8_t(s >> 8);
        row[bit / 8 + 1] = std::uint8_t(s);
      } else {
        row[bit / 8] |= std::uint8_t(s << (8 - p.BitDepth - bit % 8));
      }
      bit += std::size_t(p.BitDepth);
    }
  }
  return row;
}

inline int PaethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The row with its filter byte in front, each byte less the filter's prediction.
inline Bytes FilterRow(int filter, const Bytes& row, const Bytes& prior, std::size_t stride) {
  Bytes out{std::uint8_t(filter)};
  for (std::size_t i = 0; i < row.size(); ++i) {
    const int a = i >= stride ? row[i - stride] : 0;
    const int b = prior[i];
    const int c = i >= stride ? prior[i - stride] : 0;
    const int predictions[5] = {0, a, b, (a + b) / 2, PaethPredictor(a, b, c)};
    out.push_back(std::uint8_t(row[i] - predictions[filter]));
  }
  return out;
}

// The inflated picture data: every pass's rows, filtered.
inline Bytes RawData(const PngPicture& p, const PngLayout& layout) {
  struct Pass {
    int X0, Y0, Dx, Dy;
  };
  const std::vector<Pass> passes =
      layout.Interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                        : std::vector<Pass>{{0, 0, 1, 1}};
  const std::size_t stride = std::max(1, p.Channels() * p.BitDepth / 8);
  Bytes raw;
  int rowNumber = 0;
  for (const Pass& pass : passes) {
    const int columns = p.Width > pass.X0 ? (p.Width - pass.X0 + pass.Dx - 1) / pass.Dx : 0;
    if (columns == 0) {
      continue;
    }
    Bytes prior;
    for (int y = pass.Y0; y < p.Height; y += pass.Dy) {
      const Bytes row = PackRow(p, y, pass.X0, pass.Dx, columns);
      prior.resize(row.size(), 0);
      const int filter = layout.Filter == kEachFilterInTurn ? rowNumber++ % 5 : layout.Filter;
      const Bytes filtered = FilterRow(filter, row, prior, stride);
      raw.insert(raw.end(), filtered.begin(), filtered.end());
      prior = row;
    }
  }
  return raw;
}

inline Bytes Compress(const Bytes& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  Bytes out(size);
  compress2(out.data(), &size, raw.data(), uLong(raw.size()), 6);
  out.resize(size);
  return out;
}

inline Bytes Header(int width, int height, int depth, int colourType, int interlace) {
  Bytes ihdr;
  PutBe32(ihdr, std::uint32_t(width));
  PutBe32(ihdr, std::uint32_t(height));
  ihdr.insert(ihdr.end(),
              {std::uint8_t(depth), std::uint8_t(colourType), 0, 0, std::uint8_t(interlace)});
  return ihdr;
}

// A whole file around already compressed picture data.
inline Bytes PngFile(const PngPicture& p, const PngLayout& layout, const Bytes& compressed) {
  Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto append = [&file](const Bytes& chunk) {
    file.insert(file.end(), chunk.begin(), chunk.end());
  };
  append(Chunk("IHDR", Header(p.Width, p.Height, p.BitDepth, p.ColourType, layout.Interlaced)));
  if (!p.Palette.empty()) {
    append(Chunk("PLTE", p.Palette));
  }
  if (!p.Transparency.empty()) {
    append(Chunk("tRNS", p.Transparency));
  }
  append(layout.ChunksBeforeData);
  for (std::size_t at = 0; at < compressed.size(); at += layout.ChunkSize) {
    if (layout.EmptyChunks) {
      append(Chunk("IDAT", {}));
    }
    const std::size_t end = std::min(compressed.size(), at + layout.ChunkSize);
    append(Chunk("IDAT", Bytes(compressed.begin() + long(at), compressed.begin() + long(end))));
  }
  append(Chunk("IEND", {}));
  return file;
}

inline Bytes WritePng(const PngPicture& p, const PngLayout& layout = {}) {
  return PngFile(p, layout, Compress(RawData(p, layout)));
}

}  // namespace lumavant::png_test
