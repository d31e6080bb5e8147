/*
 * Reads a PNG file from its chunks down to unfiltered rows. ReadPngInfo walks the chunks up to the
 * first IDAT and returns the header, the palette, the transparency and that chunk's offset.
 * PngDataStream starts at the offset and inflates the consecutive IDAT chunks as one zlib stream,
 * from which PngRowReader takes a row at a time and undoes its filter. StartPass must come before
 * the first NextRow of a pass, and Finish after the last row. Failures are thrown as PictureError.
 */
#include "components/pictures/PngStream.h"

#include "components/pictures/PngDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace lumavant {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkHeaderSize = 8;  // length, type
constexpr std::size_t kChunkCrcSize = 4;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
// Deflate cannot expand one byte into more than 1032 (a 258-byte match coded in two bits).
constexpr std::uint64_t kMaxDeflateRatio = 1032;

[[noreturn]] void Fail(const std::string& what) {
  ThrowPictureError(kPngFormat, what);
}

// The caller must have checked that four bytes are there. The bytes are widened before shifting,
// so a high bit in the first one never lands in a signed int.
std::uint32_t ReadBe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Data is a view into the file's bytes, not a copy, so it is good only as long as they are.
struct Chunk {
  std::uint32_t Type = 0;
  ByteView Data;
  std::size_t Next = 0;  // offset of the chunk after this one
};

// Packs the letters in the order ReadBe32 reads them, so chunk types compare as integers: "IDAT"
// is 0x49444154. The array of 5 is four letters and the closing zero.
constexpr std::uint32_t ChunkType(const char (&name)[5]) {
  return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
         std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint8_t(name[3]);
}

// The chunk at offset, or nothing when the file ends before its data and CRC do.
std::optional<Chunk> ChunkAt(ByteView bytes, std::size_t offset) {
  // The offset is tested first because the subtraction would wrap for an offset past the end.
  if (offset > bytes.size() || bytes.size() - offset < kChunkHeaderSize) {
    return std::nullopt;
  }
  const std::uint32_t length = ReadBe32(bytes.data() + offset);
  const std::size_t available = bytes.size() - offset - kChunkHeaderSize;
  // The sum is made in 64 bits so that it cannot wrap where size_t has 32. The length cap also
  // lets NextDataChunk narrow a chunk's size to zlib's uInt.
  if (length > kMaxChunkLength || available < std::uint64_t(length) + kChunkCrcSize) {
    return std::nullopt;
  }
  return Chunk{ReadBe32(bytes.data() + offset + 4),
               bytes.subspan(offset + kChunkHeaderSize, length),
               offset + kChunkHeaderSize + length + kChunkCrcSize};
}

// Unknown colour types are refused here too, which lets Channels answer 1 for whatever it does not
// list.
bool ValidBitDepth(int colourType, int depth) {
  switch (colourType) {
    case kPngGrey:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kPngPalette:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case kPngRgb:
    case kPngGreyAlpha:
    case kPngRgba:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

PngHeader ReadHeader(ByteView bytes) {
  const std::optional<Chunk> chunk = ChunkAt(bytes, sizeof kSignature);
  if (!chunk || chunk->Type != ChunkType("IHDR") || chunk->Data.size() != 13) {
    Fail("the file does not start with a header chunk");
  }
  const std::uint8_t* d = chunk->Data.data();
  const std::uint32_t width = ReadBe32(d);
  const std::uint32_t height = ReadBe32(d + 4);
  // Must come before the conversion to int below: the file's sides are unsigned 32-bit numbers,
  // and only those within the limits are sure to fit.
  CheckPictureSize(kPngFormat, width, height);
  PngHeader header{int(width), int(height), d[8], d[9], d[12] == 1};
  if (!ValidBitDepth(header.ColourType, header.BitDepth)) {
    Fail("colour type " + std::to_string(header.ColourType) + " with " +
         std::to_string(header.BitDepth) + " bits a sample is not a PNG picture kind");
  }
  if (d[10] != 0 || d[11] != 0 || d[12] > 1) {
    Fail("unknown compression, filter or interlace method");
  }
  return header;
}

void ReadPalette(PngInfo& info, ByteView data) {
  if (data.empty() || data.size() % 3 != 0 || data.size() / 3 > 256) {
    Fail("the palette has " + std::to_string(data.size()) + " bytes");
  }
  // A second palette chunk replaces the first, along with any transparency already applied to it.
  info.Palette.clear();
  for (std::size_t i = 0; i < data.size(); i += 3) {
    info.Palette.push_back(MakePixel(data[i], data[i + 1], data[i + 2]));
  }
}

// A tRNS chunk that does not fit the picture's kind is ignored, as other decoders do.
void ReadTransparency(PngInfo& info, ByteView data) {
  const int type = info.Header.ColourType;
  if (type == kPngPalette) {
    // A short chunk leaves the remaining colours as they are, and surplus bytes are dropped. The
    // alpha goes straight into the palette, so the palette must have been read before.
    const std::size_t count = std::min(data.size(), info.Palette.size());
    for (std::size_t i = 0; i < count; ++i) {
      info.Palette[i] = (info.Palette[i] & 0x00FFFFFF) | Pixel(data[i]) << 24;
    }
  } else if ((type == kPngGrey && data.size() == 2) || (type == kPngRgb && data.size() == 6)) {
    // Kept at the file's own depth, since ConvertRow compares them with raw samples before scaling
    // to 8 bits. Grey fills only the first of the three.
    std::array<std::uint16_t, 3> samples{};
    for (std::size_t i = 0; i < data.size() / 2; ++i) {
      samples[i] = ReadBe16(data.data() + 2 * i);
    }
    info.TransparentSamples = samples;
  }
}

// Sum of the lengths of the consecutive IDAT chunks from offset.
std::uint64_t DataBytes(ByteView bytes, std::size_t offset) {
  std::uint64_t total = 0;
  for (std::optional<Chunk> c = ChunkAt(bytes, offset); c && c->Type == ChunkType("IDAT");
       c = ChunkAt(bytes, c->Next)) {
    total += c->Data.size();
  }
  return total;
}

// Refuses a file whose IDAT bytes could not inflate to all rows even at the best ratio. For 100 x
// 100 pixels of 8-bit RGB, a row is 301 bytes and the picture 30100, so at least 29 compressed
// bytes are needed. The division rounds down, so a tiny picture may need 0.
void CheckEnoughPictureData(const PngInfo& info, ByteView bytes) {
  const PngHeader& h = info.Header;
  std::uint64_t raw = 0;  // inflated bytes: each row with its filter byte
  if (h.Interlaced) {
    for (const PngPass& pass : kAdam7) {
      const Size size = PassSize(h, pass);
      // A pass without columns or rows stores nothing, not even filter bytes.
      if (size.Width > 0 && size.Height > 0) {
        raw += std::uint64_t(size.Height) * (h.RowBytes(size.Width) + 1);
      }
    }
  } else {
    raw = std::uint64_t(h.Height) * (h.RowBytes(h.Width) + 1);
  }
  CheckEnoughData(kPngFormat, raw / kMaxDeflateRatio, DataBytes(bytes, info.FirstDataChunk));
}

}  // namespace

int PngHeader::Channels() const {
  switch (ColourType) {
    case kPngRgb:
      return 3;
    case kPngGreyAlpha:
      return 2;
    case kPngRgba:
      return 4;
    default:
      return 1;
  }
}

// Rounds up to whole bytes, as rows do not share a byte: 10 pixels of 1 bit take (10 + 7) / 8 = 2
// bytes. The filter byte is not counted.
std::size_t PngHeader::RowBytes(int pixels) const {
  return (std::size_t(pixels) * std::size_t(Channels() * BitDepth) + 7) / 8;
}

// Whole bytes per pixel: 6 for 16-bit RGB. Depths below 8 bits would give 0, but their filters
// work on the neighbouring byte, hence the minimum of 1.
std::size_t PngHeader::FilterStride() const {
  return std::max<std::size_t>(1, std::size_t(Channels() * BitDepth) / 8);
}

Size PassSize(const PngHeader& header, const PngPass& pass) {
  const auto count = [](int length, int start, int step) {
    // Counts start, start + step and so on below length. With start 0 and step 8, a length of 10
    // gives 17 / 8 = 2, for positions 0 and 8; a length not past start gives 0.
    return length > start ? (length - start + step - 1) / step : 0;
  };
  return {count(header.Width, pass.StartX, pass.StepX),
          count(header.Height, pass.StartY, pass.StepY)};
}

bool ProbePng(ByteView bytes) {
  return bytes.size() >= sizeof kSignature &&
         std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

PngInfo ReadPngInfo(ByteView bytes) {
  if (!ProbePng(bytes)) {
    Fail("the file has no PNG signature");
  }
  PngInfo info;
  info.Header = ReadHeader(bytes);
  // ReadHeader has thrown unless this chunk exists, so the optional holds a value. Its 13 data
  // bytes put the next chunk at 8 + 8 + 13 + 4 = 33.
  std::size_t offset = ChunkAt(bytes, sizeof kSignature)->Next;
  for (;;) {
    const std::optional<Chunk> chunk = ChunkAt(bytes, offset);
    if (!chunk) {
      Fail("the file ends before the picture data");
    }
    if (chunk->Type == ChunkType("IDAT")) {
      break;
    }
    if (chunk->Type == ChunkType("IEND")) {
      Fail("the file holds no picture data");
    }
    if (chunk->Type == ChunkType("PLTE")) {
      ReadPalette(info, chunk->Data);
    } else if (chunk->Type == ChunkType("tRNS")) {
      ReadTransparency(info, chunk->Data);
    }
    offset = chunk->Next;
  }
  // Can be judged only after the loop, since the palette may come anywhere before the first IDAT.
  if (info.Header.ColourType == kPngPalette && info.Palette.empty()) {
    Fail("the palette picture has no palette");
  }
  info.FirstDataChunk = offset;
  CheckEnoughPictureData(info, bytes);
  return info;
}

PngDataStream::PngDataStream(ByteView bytes, std::size_t firstDataChunk)
    : bytes_(bytes), next_(firstDataChunk) {
  // When this throws, the destructor does not run, so inflateEnd is not called on a stream that
  // was never set up.
  if (inflateInit(&zlib_) != Z_OK) {
    Fail("no memory to inflate the picture data");
  }
}

PngDataStream::~PngDataStream() {
  inflateEnd(&zlib_);
}

// Call only once avail_in is 0, because the input pointer is overwritten. Empty IDAT chunks are
// passed over, so true means there are bytes to inflate; false means the run of IDAT chunks is
// over.
bool PngDataStream::NextDataChunk() {
  for (std::optional<Chunk> c = ChunkAt(bytes_, next_); c && c->Type == ChunkType("IDAT");
       c = ChunkAt(bytes_, next_)) {
    next_ = c->Next;
    if (!c->Data.empty()) {
      zlib_.next_in = const_cast<Bytef*>(c->Data.data());  // zlib's input is never written
      zlib_.avail_in = uInt(c->Data.size());
      return true;
    }
  }
  return false;
}

void PngDataStream::FailDamaged() {
  Fail(std::string("the compressed picture data is damaged (") +
       (zlib_.msg != nullptr ? zlib_.msg : "zlib error") + ")");
}

// Fills all count bytes or throws. What zlib has not consumed stays in zlib_ for the next call, so
// rows may straddle chunks freely.
void PngDataStream::Read(std::uint8_t* out, std::size_t count) {
  zlib_.next_out = out;
  zlib_.avail_out = uInt(count);
  while (zlib_.avail_out > 0) {
    if (ended_ || (zlib_.avail_in == 0 && !NextDataChunk())) {
      Fail("the picture data ends early");
    }
    const int result = inflate(&zlib_, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      ended_ = true;
    } else if (result != Z_OK && !(result == Z_BUF_ERROR && zlib_.avail_in == 0)) {
      FailDamaged();
    }
  }
}

// The last Read can stop as soon as its row is full, before zlib has reached the checksum at the
// end of the stream. Inflating on into a scratch buffer lets zlib compare it, so damage is still
// reported. Running out of chunks here is accepted, as the rows are already complete.
void PngDataStream::Finish() {
  std::uint8_t scratch[64];
  while (!ended_) {
    if (zlib_.avail_in == 0 && !NextDataChunk()) {
      return;
    }
    zlib_.next_out = scratch;
    zlib_.avail_out = sizeof scratch;
    const int result = inflate(&zlib_, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      ended_ = true;
    } else if (result != Z_OK && result != Z_BUF_ERROR) {
      FailDamaged();
    } else if (zlib_.avail_out < sizeof scratch) {
      return;  // more data than the rows: its check would cost inflating all of it
    }
  }
}

// Sizes both buffers for the pass, filter byte included, and zeroes them, because the filters take
// the row above a pass's first row as zeros. Without this, a pass would be unfiltered against the
// previous pass's last row.
void PngRowReader::StartPass(int width) {
  const std::size_t size = header_.RowBytes(width) + 1;
  row_.assign(size, 0);
  previous_.assign(size, 0);
}

namespace {

// Picks the neighbour closest to left + above - upperLeft, with ties going to left, then above;
// the file was filtered with the same order. For 10, 20 and 15 the estimate is 15, so upperLeft is
// taken.
std::uint8_t Paeth(int left, int above, int upperLeft) {
  const int estimate = left + above - upperLeft;
  const int toLeft = std::abs(estimate - left);
  const int toAbove = std::abs(estimate - above);
  const int toUpperLeft = std::abs(estimate - upperLeft);
  if (toLeft <= toAbove && toLeft <= toUpperLeft) {
    return std::uint8_t(left);
  }
  return std::uint8_t(toAbove <= toUpperLeft ? above : upperLeft);
}

// Undoes one row's filter in place; row and prior have the same length, stride is the distance
// to the previous pixel's byte.
void Unfilter(int filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
              std::size_t stride) {
  // The loops must run forwards, as row[i - stride] has to be unfiltered already. Sums wrap to a
  // byte, as the format wants: 200 + 100 gives 44.
  switch (filter) {
    case 0:
      return;
    case 1:
      // The first pixel has no left neighbour and stays as stored.
      for (std::size_t i = stride; i < length; ++i) {
        row[i] = std::uint8_t(row[i] + row[i - stride]);
      }
      return;
    case 2:
      for (std::size_t i = 0; i < length; ++i) {
        row[i] = std::uint8_t(row[i] + prior[i]);
      }
      return;
    case 3:
      for (std::size_t i = 0; i < length; ++i) {
        const int left = i >= stride ? row[i - stride] : 0;
        // The average is taken in int, so the sum keeps its ninth bit: (200 + 100) / 2 is 150.
        row[i] = std::uint8_t(row[i] + (left + prior[i]) / 2);
      }
      return;
    case 4:
      for (std::size_t i = 0; i < length; ++i) {
        const bool first = i < stride;
        row[i] = std::uint8_t(
            row[i] + Paeth(first ? 0 : row[i - stride], prior[i], first ? 0 : prior[i - stride]));
      }
      return;
    default:
      Fail("row filter " + std::to_string(filter) + " is unknown");
  }
}

}  // namespace

const std::uint8_t* PngRowReader::NextRow() {
  // The row unfiltered last becomes the prior row, and the older buffer is reused for the new one.
  row_.swap(previous_);
  data_.Read(row_.data(), row_.size());
  Unfilter(row_[0], row_.data() + 1, previous_.data() + 1, row_.size() - 1, header_.FilterStride());
  // Points past the filter byte into the reader's own buffer, so use the row before reading on.
  return row_.data() + 1;
}

}  // namespace lumavant
