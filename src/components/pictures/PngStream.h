#pragma once
// The layers of a PNG file below its pixels: the chunks before the picture data (header, palette,
// transparency), and the picture data itself, inflated from its IDAT chunks a row at a time and
// unfiltered. Nothing here holds more than two rows of the picture.
//
// Chunk CRCs are not checked: the header's fields are validated one by one, and the compressed
// picture data carries its own Adler-32 check, which zlib verifies at the end of the data. A file
// with a wrong CRC but sound contents therefore shows, and a fuzzer reaches the decoder itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <zlib.h>

#include "components/Geometry.h"
#include "components/pictures/PictureLimits.h"

namespace lumavant {

enum PngColourType { kPngGrey = 0, kPngRgb = 2, kPngPalette = 3, kPngGreyAlpha = 4, kPngRgba = 6 };

struct PngHeader {
  int Width = 0;
  int Height = 0;
  int BitDepth = 0;
  int ColourType = 0;
  bool Interlaced = false;

  int Channels() const;
  // Bytes of one unfiltered row of the given number of pixels, without its filter byte.
  std::size_t RowBytes(int pixels) const;
  // Distance in bytes to the same byte of the previous pixel, as the filters count it.
  std::size_t FilterStride() const;
};

// The seven passes of an interlaced picture: pass pixels at (StartX + i StepX, StartY + j StepY).
struct PngPass {
  int StartX, StartY, StepX, StepY;
};
inline constexpr PngPass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Columns and rows of one pass; a pass with either at zero has no rows in the file.
Size PassSize(const PngHeader& header, const PngPass& pass);

// What precedes the picture data.
struct PngInfo {
  PngHeader Header;
  std::vector<Pixel> Palette;  // with the alpha of the tRNS chunk
  // The tRNS chunk of grey and RGB pictures: samples equal to these, at the file's bit depth,
  // are transparent (grey uses the first).
  std::optional<std::array<std::uint16_t, 3>> TransparentSamples;
  std::size_t FirstDataChunk = 0;  // offset of the first IDAT chunk
};

inline constexpr char kPngFormat[] = "PNG";

// Reads the chunks up to the picture data and checks the header against the picture limits and
// the data's size against what the header claims. Throws PictureError.
PngInfo ReadPngInfo(ByteView bytes);

// The picture data of consecutive IDAT chunks, inflated as asked for.
class PngDataStream {
 public:
  PngDataStream(ByteView bytes, std::size_t firstDataChunk);
  ~PngDataStream();
  PngDataStream(const PngDataStream&) = delete;
  PngDataStream& operator=(const PngDataStream&) = delete;

  // Fills out with the next count bytes; throws PictureError when the data ends or is damaged.
  void Read(std::uint8_t* out, std::size_t count);
  // After the last row: throws PictureError when the data's check fails. Data missing after the
  // last row, or data beyond it, is let pass, as picture viewers do.
  void Finish();

 private:
  bool NextDataChunk();
  [[noreturn]] void FailDamaged();

  ByteView bytes_;
  std::size_t next_;  // the chunk after the one being inflated
  z_stream zlib_{};
  bool ended_ = false;
};

// The unfiltered rows of one picture, or of one interlace pass, in order.
class PngRowReader {
 public:
  PngRowReader(const PngHeader& header, PngDataStream& data) : header_(header), data_(data) {}

  // The next rows are width pixels wide (the next interlace pass, or the whole picture).
  void StartPass(int width);
  // The next row, unfiltered: RowBytes(width) bytes, valid until the next call.
  const std::uint8_t* NextRow();

 private:
  const PngHeader& header_;
  PngDataStream& data_;
  std::vector<std::uint8_t> row_;       // filter byte, then the row
  std::vector<std::uint8_t> previous_;  // the row above, unfiltered; zeros above the first
};

}  // namespace lumavant
