#pragma once
// GIF files written by the tests: screen, colour tables, extensions and images are the test's
// choice, and so is the LZW coding (real compression through the string table, or literal
// codes only, with or without clear codes when the table fills).

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumavant::gif_test {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<std::uint8_t, 3>;

enum class Coding {
  Compressed,      // greedy LZW; a clear code whenever the table is full
  Literal,         // one code per pixel; a clear code whenever the table is full
  LiteralNoClear,  // one code per pixel, and the full table is never cleared
};

struct GifImage {
  int Left = 0, Top = 0, Width = 1, Height = 1;
  bool Interlaced = false;
  std::vector<std::uint8_t> Indices;  // Width x Height, row after row from the top, or fewer
  std::vector<Rgb> LocalTable;        // 2, 4, ... 256 entries, or none
  int MinCodeSize = 8;
  Coding Code = Coding::Compressed;
  bool EndCode = true;
  std::optional<int> Transparent;  // a Graphic Control Extension before the image
  Bytes ExtensionsBefore;          // whole extension blocks written before the image
};

struct GifFile {
  const char* Signature = "GIF89a";
  int ScreenWidth = 1, ScreenHeight = 1;
  std::vector<Rgb> GlobalTable;
  std::vector<GifImage> Images;
  bool Trailer = true;
};

// Codes of growing width, least significant bit first.
class CodeWriter {
 public:
  void Put(int code, int bits) {
    buffer_ |= std::uint32_t(code) << count_;
    count_ += bits;
    while (count_ >= 8) {
      bytes_.push_back(std::uint8_t(buffer_));
      buffer_ >>= 8;
      count_ -= 8;
    }
  }
  Bytes Finish() {
    if (count_ > 0) {
      bytes_.push_back(std::uint8_t(buffer_));
    }
    return bytes_;
  }

 private:
  Bytes bytes_;
  std::uint32_t buffer_ = 0;
  int count_ = 0;
};

// The code width follows the decoder's table (one entry added after each code but the first
// since a clear), which the greedy encoder's own table runs one entry ahead of.
inline Bytes EncodeLzw(const std::vector<std::uint8_t>& indices, int minCodeSize, Coding coding,
                       bool endCode) {
  const int clear = 1 << minCodeSize;
  CodeWriter out;
  int bits = 0, decoderNext = 0, sinceClear = 0, encoderNext = 0;
  std::map<std::pair<int, std::uint8_t>, int> table;
  auto put = [&](int code) {
    out.Put(code, bits);
    if (sinceClear++ > 0 && decoderNext < 4096) {
      ++decoderNext;
      if (decoderNext == (1 << bits) && bits < 12) {
        ++bits;
      }
    }
  };
  auto clearTable = [&] {
    if (bits > 0) {
      out.Put(clear, bits);
    }
    bits = minCodeSize + 1;
    decoderNext = encoderNext = clear + 2;
    sinceClear = 0;
    table.clear();
  };
  clearTable();
  out.Put(clear, bits);
  if (coding != Coding::Compressed) {
    for (std::uint8_t index : indices) {
      put(index);
      if (coding == Coding::Literal && decoderNext == 4096) {
        clearTable();
      }
    }
  } else if (!indices.empty()) {
    int w = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
      const auto key = std::make_pair(w, indices[i]);
      const auto found = table.find(key);
      if (found != table.end()) {
        w = found->second;
        continue;
      }
      put(w);
      table[key] = encoderNext++;
      if (encoderNext == 4096) {
        clearTable();
      }
      w = indices[i];
    }
    put(w);
  }
  if (endCode) {
    out.Put(clear + 1, bits);
  }
  return out.Finish();
}

inline void PutLe16(Bytes& b, int v) {
  b.push_back(std::uint8_t(v & 0xFF));
  b.push_back(std::uint8_t((v >> 8) & 0xFF));
}

inline int TableBits(std::size_t entries) {
  int bits = 0;
  while ((2u << bits) < entries) {
    ++bits;
  }
  return bits;
}

inline void PutTable(Bytes& b, const std::vector<Rgb>& table) {
  for (const Rgb& rgb : table) {
    b.insert(b.end(), rgb.begin(), rgb.end());
  }
  for (std::size_t i = table.size(); i < (2u << TableBits(table.size())); ++i) {
    b.insert(b.end(), {0, 0, 0});
  }
}

// The rows of an image in the order the file stores them.
inline std::vector<int> StoredRows(const GifImage& image) {
  std::vector<int> rows;
  if (!image.Interlaced) {
    for (int y = 0; y < image.Height; ++y) {
      rows.push_back(y);
    }
    return rows;
  }
  const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = start[pass]; y < image.Height; y += step[pass]) {
      rows.push_back(y);
    }
  }
  return rows;
}

inline Bytes WriteGif(const GifFile& file) {
  Bytes b(file.Signature, file.Signature + 6);
  PutLe16(b, file.ScreenWidth);
  PutLe16(b, file.ScreenHeight);
  const bool global = !file.GlobalTable.empty();
  b.push_back(std::uint8_t((global ? 0x80 : 0) | 0x70 | TableBits(file.GlobalTable.size())));
  b.push_back(0);  // background colour index
  b.push_back(0);  // pixel aspect ratio
  if (global) {
    PutTable(b, file.GlobalTable);
  }
  for (const GifImage& image : file.Images) {
    b.insert(b.end(), image.ExtensionsBefore.begin(), image.ExtensionsBefore.end());
    if (image.Transparent) {
      b.insert(b.end(), {0x21, 0xF9, 4, 1, 0, 0, std::uint8_t(*image.Transparent), 0});
    }
    b.push_back(0x2C);
    PutLe16(b, image.Left);
    PutLe16(b, image.Top);
    PutLe16(b, image.Width);
    PutLe16(b, image.Height);
    const bool local = !image.LocalTable.empty();
    b.push_back(std::uint8_t((local ? 0x80 : 0) | (image.Interlaced ? 0x40 : 0) |
                             (local ? TableBits(image.LocalTable.size()) : 0)));
    if (local) {
      PutTable(b, image.LocalTable);
    }
    // An image with fewer indices than pixels (a truncated one) is written as it stands.
    std::vector<std::uint8_t> stored;
    if (image.Indices.size() < std::size_t(image.Width) * std::size_t(image.Height)) {
      stored = image.Indices;
    }
    for (int y : stored.empty() ? StoredRows(image) : std::vector<int>{}) {
      stored.insert(stored.end(), image.Indices.begin() + std::ptrdiff_t(y) * image.Width,
                    image.Indices.begin() + std::ptrdiff_t(y + 1) * image.Width);
    }
    b.push_back(std::uint8_t(image.MinCodeSize));
    const Bytes data = EncodeLzw(stored, image.MinCodeSize, image.Code, image.EndCode);
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - at);
      b.push_back(std::uint8_t(n));
      b.insert(b.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n));
    }
    b.push_back(0);
  }
  if (file.Trailer) {
    b.push_back(0x3B);
  }
  return b;
}

// A 4 x 2 screen holding a 3 x 2 image at (1, 0): first, second and a transparent yellow in the
// rows {first, second, yellow} and {yellow, first, second}. Drawn whole, the screen shows
//   row 0: margin, first, second, see-through
//   row 1: margin, see-through, first, second
inline Bytes OffsetImageOnItsScreen(Rgb first, Rgb second) {
  GifImage image;
  image.Left = 1;
  image.Width = 3;
  image.Height = 2;
  image.Indices = {0, 1, 2, 2, 0, 1};
  image.MinCodeSize = 2;
  image.Transparent = 2;
  return WriteGif({"GIF89a", 4, 2, {first, second, {255, 255, 0}}, {image}});
}

}  // namespace lumavant::gif_test
