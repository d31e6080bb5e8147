// contact-sheet: draws every transition effect at 25, 50 and 75 percent from two test pictures
// into one PNG, each group of three labelled with the effect's number, so that a person can look
// at all of them at once.
//
//   contact-sheet OUT.png [TILE_WIDTH TILE_HEIGHT] [FIRST LAST]

#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "components/Bitmap.h"
#include "components/transitions/Effects.h"

namespace {

using lumavant::Bitmap;
using lumavant::MakePixel;
using lumavant::Pixel;

// The old picture: warm horizontal gradient, a dark grid and a white disc left of centre.
Bitmap OldPicture(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The product is formed before the division, so the integer steps stay fine and below the
      // end value. At width 120 the last column has red 200 + 55 * 119 / 120 = 254 and green 40 +
      // 178 = 218, both within a byte.
      Pixel p = MakePixel(200 + 55 * x / w, 40 + 180 * x / w, 30);
      if (x % 16 == 0 || y % 16 == 0) {
        p = MakePixel(90, 30, 10);
      }
      const int dx = x - w / 3;
      const int dy = y - h / 2;
      // Squared distances avoid a root: h * h / 16 is the square of a radius of h / 4. A tile 80
      // high gets 400, a radius of 20 pixels.
      if (dx * dx + dy * dy < h * h / 16) {
        p = MakePixel(255, 255, 255);
      }
      b.At(x, y) = p;
    }
  }
  return b;
}

// The new picture: cool vertical gradient, light diagonal stripes and a black block at the top
// left, which shows where the picture's corner is while it moves.
Bitmap NewPicture(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Pixel p = MakePixel(20, 60 + 150 * y / h, 160 + 90 * y / h);
      if ((x + y) % 20 < 4) {
        p = MakePixel(200, 230, 255);
      }
      // Tested after the stripes so that the block covers them and its corner stays solid.
      if (x < w / 4 && y < h / 4) {
        p = MakePixel(0, 0, 0);
      }
      b.At(x, y) = p;
    }
  }
  return b;
}

// Digits of a 3 x 5 font, one row of three bits per number.
constexpr std::array<std::array<int, 5>, 10> kDigits = {{{7, 5, 5, 5, 7},
                                                         {2, 6, 2, 2, 7},
                                                         {7, 1, 7, 4, 7},
                                                         {7, 1, 7, 1, 7},
                                                         {5, 5, 7, 1, 1},
                                                         {7, 4, 7, 1, 7},
                                                         {7, 4, 7, 5, 7},
                                                         {7, 1, 1, 1, 1},
                                                         {7, 5, 7, 5, 7},
                                                         {7, 5, 7, 1, 7}}};

// Draws the number from its decimal text, one kDigits glyph per character. Each digit is three
// cells wide with one empty cell after it, so at scale 2 a digit is 6 x 10 pixels and the next
// starts 8 further right. The number must not be negative, since a minus sign has no glyph; Run
// refuses such a range.
void DrawNumber(Bitmap& sheet, int left, int top, int number, int scale) {
  const std::string text = std::to_string(number);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = kDigits[std::size_t(text[i] - '0')];
    for (int gy = 0; gy < 5; ++gy) {
      for (int gx = 0; gx < 3; ++gx) {
        // Bit 2 is the left cell and bit 0 the right one: a row of 4 lights the left cell only, a
        // row of 5 both outer ones.
        if ((glyph[std::size_t(gy)] >> (2 - gx) & 1) == 0) {
          continue;
        }
        for (int sy = 0; sy < scale; ++sy) {
          for (int sx = 0; sx < scale; ++sx) {
            const int x = left + int(i) * 4 * scale + gx * scale + sx;
            const int y = top + gy * scale + sy;
            // Clips at the right and bottom edges only, so left and top must not be negative.
            if (x < sheet.Width && y < sheet.Height) {
              sheet.At(x, y) = MakePixel(255, 255, 255);
            }
          }
        }
      }
    }
  }
}

// The CRC-32 that PNG asks for, worked out bit by bit without a table. Because the value is
// inverted on entry and on return, passing an earlier result as crc continues the sum over further
// data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) {
      // The subtraction gives all ones when the low bit is set and zero otherwise, so the
      // polynomial is mixed in only for a set bit, without a branch.
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return ~crc;
}

// Most significant byte first, as PNG wants its numbers and zlib its checksum: 0x01020304 goes out
// as 1, 2, 3, 4.
void PutBig(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(std::uint8_t(v >> shift));
  }
}

// The length counts the data alone, while the CRC covers the type and the data; that is why the
// two are joined in body first. The type must have at least four characters.
void Chunk(std::vector<std::uint8_t>& png, const char* type,
           const std::vector<std::uint8_t>& data) {
  PutBig(png, std::uint32_t(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  PutBig(png, Crc32(body.data(), body.size()));
}

// A PNG of RGB rows kept in stored (uncompressed) deflate blocks: large, but needs no zlib.
std::vector<std::uint8_t> EncodePng(const Bitmap& image) {
  std::vector<std::uint8_t> raw;
  raw.reserve(std::size_t(image.Height) * (std::size_t(image.Width) * 3 + 1));
  for (int y = 0; y < image.Height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < image.Width; ++x) {
      const Pixel p = image.At(x, y);
      raw.push_back(std::uint8_t(lumavant::PixelRed(p)));
      raw.push_back(std::uint8_t(lumavant::PixelGreen(p)));
      raw.push_back(std::uint8_t(lumavant::PixelBlue(p)));
    }
  }
  // The zlib header. Its two bytes read as one big-endian number must divide by 31, and 0x7801 is
  // 31 * 991, so neither can change alone.
  std::vector<std::uint8_t> z = {0x78, 0x01};
  // These two sums make the Adler-32 checksum, taken over the raw rows and not over the block
  // headers added below. Reducing at each step keeps them from overflowing.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block gives its length in 16 bits, hence the step of 65535. For 70000 raw bytes there
  // are two blocks, of 65535 and 4465. The test for 0 lets empty input still produce the one final
  // block a deflate stream needs.
  for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    // The low bit marks the last block, and the zero bits above it choose the stored kind.
    z.push_back(at + n >= raw.size() ? 1 : 0);
    // The length and then its complement go low byte first, the reverse of PutBig's order.
    z.push_back(std::uint8_t(n));
    z.push_back(std::uint8_t(n >> 8));
    z.push_back(std::uint8_t(~n));
    z.push_back(std::uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
    if (n == 0) {
      break;
    }
  }
  PutBig(z, (b << 16) | a);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBig(header, std::uint32_t(image.Width));
  PutBig(header, std::uint32_t(image.Height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

// Returns 2 for arguments it refuses and 1 when the file cannot be written. Text that std::stoi
// cannot read as a number throws, which main turns into 1.
int Run(int argc, char** argv) {
  if (argc != 2 && argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: contact-sheet OUT.png [TILE_WIDTH TILE_HEIGHT] [FIRST LAST]\n");
    return 2;
  }
  const int tw = argc >= 4 ? std::stoi(argv[2]) : 120;
  const int th = argc >= 4 ? std::stoi(argv[3]) : 80;
  const int first = argc == 6 ? std::stoi(argv[4]) : 0;
  const int last = argc == 6 ? std::stoi(argv[5]) : lumavant::kEffectCount - 1;
  if (tw < 8 || th < 8 || tw > 2000 || th > 2000 || first < 0 || last >= lumavant::kEffectCount ||
      first > last) {
    std::fprintf(stderr, "contact-sheet: tile size or effect range out of bounds\n");
    return 2;
  }
  constexpr int kPerRow = 8;
  constexpr int kGap = 4;
  constexpr int kLabel = 14;
  // Three tiles, two 2-pixel gaps between them and three margins: 360 + 4 + 12 = 376 at the
  // default width. The drawing starts one margin in, so two are left on the right.
  const int groupWidth = 3 * tw + 2 * 2 + kGap * 3;
  const int count = last - first + 1;
  // Rounds up, so a part-filled row still gets its space: 9 effects make (9 + 7) / 8 = 2 rows.
  const int rows = (count + kPerRow - 1) / kPerRow;
  // At height 80 a row takes 98 pixels. The margin, label and tile add up to just that, so a
  // larger label offset needs a taller row too.
  Bitmap sheet(kPerRow * groupWidth, rows * (th + kLabel + kGap), MakePixel(40, 40, 40));
  const Bitmap oldPicture = OldPicture(tw, th);
  const Bitmap newPicture = NewPicture(tw, th);
  const lumavant::EffectRandom random(12345);
  // One frame serves all renderings; each is copied to the sheet before the next overwrites it.
  Bitmap frame(tw, th);
  for (int i = 0; i < count; ++i) {
    const int number = first + i;
    const int left = (i % kPerRow) * groupWidth + kGap;
    const int top = (i / kPerRow) * (th + kLabel + kGap) + kGap;
    DrawNumber(sheet, left, top, number, 2);
    for (int k = 0; k < 3; ++k) {
      lumavant::RenderFrame(number, {oldPicture, newPicture, random}, frame, 25 * (k + 1));
      for (int y = 0; y < th; ++y) {
        for (int x = 0; x < tw; ++x) {
          sheet.At(left + k * (tw + 2) + x, top + kLabel + y) = frame.At(x, y);
        }
      }
    }
  }
  const std::vector<std::uint8_t> png = EncodePng(sheet);
  std::ofstream file(argv[1], std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  // A file that could not be opened fails here too, as the write leaves the stream in its failed
  // state.
  if (!file) {
    std::fprintf(stderr, "contact-sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "contact-sheet: %s\n", e.what());
    return 1;
  }
}
