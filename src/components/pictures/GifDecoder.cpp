#include "components/pictures/GifDecoder.h"

#include <array>
#include <cstring>

namespace lumavant {
namespace {

constexpr char kFormat[] = "GIF";
constexpr std::size_t kSignatureSize = 6;
constexpr std::size_t kScreenDescriptorSize = 7;
constexpr std::size_t kImageDescriptorSize = 9;
constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;
// One code stands for at most the whole table's worth of pixels and takes at least 12 bits once
// the table is that large, so 3 bytes can never hold more than 2 x 4096 pixels.
constexpr std::uint64_t kMaxPixelsPerThreeBytes = 2 * kMaxCodes;

using ColorTable = std::array<Pixel, 256>;

struct ImageDescriptor {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Interlaced = false;
};

[[noreturn]] void Truncated(const char* where) {
  ThrowPictureError(kFormat, std::string("the file ends ") + where);
}

// Indices beyond a short table, and every index of a file without any table, are opaque black.
ColorTable ReadColorTable(ByteReader& r, int sizeBits) {
  ColorTable table;
  table.fill(MakePixel(0, 0, 0));
  const int entries = 2 << sizeBits;
  const std::uint8_t* rgb = r.Take(std::size_t(entries) * 3);
  if (!rgb) {
    Truncated("inside a colour table");
  }
  for (int i = 0; i < entries; ++i) {
    table[i] = MakePixel(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  }
  return table;
}

void SkipSubBlocks(ByteReader& r) {
  for (;;) {
    std::uint8_t size = 0;
    if (!r.Byte(size) || !r.Skip(size)) {
      Truncated("inside an extension block");
    }
    if (size == 0) {
      return;
    }
  }
}

// An extension after its introducer. Returns the transparent index the next image takes: the
// one a Graphic Control Extension names, -1 when it names none, unchanged for other extensions.
int ReadExtension(ByteReader& r, int transparent) {
  std::uint8_t label = 0;
  if (!r.Byte(label)) {
    Truncated("inside an extension block");
  }
  if (label == kGraphicControlLabel) {
    std::uint8_t size = 0;
    const std::uint8_t* block = r.Byte(size) ? r.Take(size) : nullptr;
    if (!block) {
      Truncated("inside a graphic control block");
    }
    transparent = size >= 4 && (block[0] & 1) ? block[3] : -1;
  }
  SkipSubBlocks(r);
  return transparent;
}

// The image data's sub-blocks as one stream of bytes.
class SubBlockStream {
 public:
  explicit SubBlockStream(ByteReader& r) : r_(r) {}

  // False at the block terminator, or when the file ends.
  bool Byte(std::uint8_t& value) {
    while (left_ == 0) {
      std::uint8_t size = 0;
      if (ended_ || !r_.Byte(size) || size == 0) {
        ended_ = true;
        return false;
      }
      left_ = size;
    }
    if (!r_.Byte(value)) {
      ended_ = true;
      left_ = 0;
      return false;
    }
    --left_;
    return true;
  }

 private:
  ByteReader& r_;
  std::size_t left_ = 0;
  bool ended_ = false;
};

// LZW codes of a given width, least significant bit first.
class CodeReader {
 public:
  explicit CodeReader(SubBlockStream& bytes) : bytes_(bytes) {}

  // The next code, or -1 when the data has run out.
  int Read(int bits) {
    while (count_ < bits) {
      std::uint8_t next = 0;
      if (!bytes_.Byte(next)) {
        return -1;
      }
      buffer_ |= std::uint32_t(next) << count_;
      count_ += 8;
    }
    const int code = int(buffer_ & ((1u << bits) - 1));
    buffer_ >>= bits;
    count_ -= bits;
    return code;
  }

 private:
  SubBlockStream& bytes_;
  std::uint32_t buffer_ = 0;
  int count_ = 0;
};

// Takes the image's pixels in the order of the file and puts them on the screen, row by row or
// in the four passes of an interlaced image; what falls outside the screen is dropped.
class PixelSink {
 public:
  PixelSink(Bitmap& screen, const ImageDescriptor& image, const ColorTable& colors, int transparent)
      : screen_(screen), image_(image), colors_(colors), transparent_(transparent) {}

  bool Full() const { return row_ >= image_.Height; }
  std::int64_t Written() const { return std::int64_t(row_) * image_.Width + x_; }

  void Put(std::uint8_t index) {
    if (Full()) {
      return;
    }
    const int sx = image_.Left + x_, sy = image_.Top + y_;
    if (sx < screen_.Width && sy < screen_.Height) {
      screen_.At(sx, sy) = index == transparent_ ? Pixel(0) : colors_[index];
    }
    if (++x_ == image_.Width) {
      x_ = 0;
      NextRow();
    }
  }

 private:
  static constexpr int kPassStart[4] = {0, 4, 2, 1};
  static constexpr int kPassStep[4] = {8, 8, 4, 2};

  void NextRow() {
    ++row_;
    if (!image_.Interlaced) {
      y_ = row_;
      return;
    }
    y_ += kPassStep[pass_];
    while (y_ >= image_.Height && pass_ < 3) {
      y_ = kPassStart[++pass_];
    }
  }

  Bitmap& screen_;
  const ImageDescriptor& image_;
  const ColorTable& colors_;
  int transparent_;
  int row_ = 0;  // rows written so far
  int x_ = 0;
  int y_ = 0;  // the image row being written
  int pass_ = 0;
};

[[noreturn]] void ThrowShort(const PixelSink& sink, const ImageDescriptor& image,
                             const std::string& why) {
  ThrowPictureError(kFormat, why + " after " + std::to_string(sink.Written()) + " of " +
                                 std::to_string(std::int64_t(image.Width) * image.Height) +
                                 " pixels");
}

// The LZW string table: each code above the end code is an earlier code plus one index, so a
// string is found by walking back through lower codes only.
class LzwDecoder {
 public:
  explicit LzwDecoder(int minCodeSize) : clear_(1 << minCodeSize) {
    for (int c = 0; c < clear_; ++c) {
      suffix_[c] = first_[c] = std::uint8_t(c);
    }
    Reset(minCodeSize);
  }

  void Run(SubBlockStream& data, int minCodeSize, PixelSink& sink, const ImageDescriptor& image) {
    CodeReader codes(data);
    const int end = clear_ + 1;
    int previous = -1;
    while (!sink.Full()) {
      const int code = codes.Read(codeBits_);
      if (code < 0) {
        ThrowShort(sink, image, "the image data ends");
      }
      if (code == clear_) {
        Reset(minCodeSize);
        previous = -1;
        continue;
      }
      if (code == end) {
        ThrowShort(sink, image, "the end code comes");
      }
      if (previous < 0) {
        if (code > clear_) {
          ThrowShort(sink, image,
                     "the LZW code " + std::to_string(code) + " stands for no string yet");
        }
        sink.Put(std::uint8_t(code));
        previous = code;
        continue;
      }
      std::uint8_t head = 0;
      if (code < next_) {
        Emit(code, sink);
        head = first_[code];
      } else if (code == next_) {
        // The string that is being defined: the previous one and its own first index.
        Emit(previous, sink);
        sink.Put(first_[previous]);
        head = first_[previous];
      } else {
        ThrowShort(sink, image,
                   "the LZW code " + std::to_string(code) + " is beyond the table of " +
                       std::to_string(next_));
      }
      Add(previous, head);
      previous = code;
    }
  }

 private:
  void Reset(int minCodeSize) {
    codeBits_ = minCodeSize + 1;
    next_ = clear_ + 2;
  }

  // A full table takes no more strings: the codes that follow refer to the ones it holds.
  void Add(int prefix, std::uint8_t last) {
    if (next_ >= kMaxCodes) {
      return;
    }
    prefix_[next_] = std::uint16_t(prefix);
    suffix_[next_] = last;
    first_[next_] = first_[prefix];
    ++next_;
    if (next_ == (1 << codeBits_) && codeBits_ < kMaxCodeBits) {
      ++codeBits_;
    }
  }

  void Emit(int code, PixelSink& sink) {
    int depth = 0;
    while (code > clear_) {
      stack_[depth++] = suffix_[code];
      code = prefix_[code];
    }
    stack_[depth++] = std::uint8_t(code);
    while (depth > 0) {
      sink.Put(stack_[--depth]);
    }
  }

  const int clear_;
  int codeBits_ = 0;
  int next_ = 0;
  std::array<std::uint16_t, kMaxCodes> prefix_{};
  std::array<std::uint8_t, kMaxCodes> suffix_{};
  std::array<std::uint8_t, kMaxCodes> first_{};
  std::array<std::uint8_t, kMaxCodes> stack_{};
};

Bitmap ReadImage(ByteReader& r, int screenWidth, int screenHeight, const ColorTable& global,
                 int transparent) {
  const std::uint8_t* d = r.Take(kImageDescriptorSize);
  if (!d) {
    Truncated("inside an image descriptor");
  }
  ImageDescriptor image;
  image.Left = ReadLe16(d);
  image.Top = ReadLe16(d + 2);
  image.Width = ReadLe16(d + 4);
  image.Height = ReadLe16(d + 6);
  image.Interlaced = (d[8] & 0x40) != 0;
  if (image.Width == 0 || image.Height == 0) {
    ThrowPictureError(kFormat, "the first image is empty (" + std::to_string(image.Width) + " x " +
                                   std::to_string(image.Height) + ")");
  }
  const ColorTable colors = (d[8] & 0x80) ? ReadColorTable(r, d[8] & 7) : global;
  // Writers that leave the screen's size at 0 mean the image's own extent.
  const std::int64_t width = screenWidth > 0 ? screenWidth : image.Left + image.Width;
  const std::int64_t height = screenHeight > 0 ? screenHeight : image.Top + image.Height;
  CheckPictureSize(kFormat, width, height);
  std::uint8_t minCodeSize = 0;
  if (!r.Byte(minCodeSize)) {
    Truncated("before the image data");
  }
  if (minCodeSize < 1 || minCodeSize > 8) {
    ThrowPictureError(kFormat,
                      "the LZW code size " + std::to_string(minCodeSize) + " is not one of 1 to 8");
  }
  const std::uint64_t pixels = std::uint64_t(image.Width) * std::uint64_t(image.Height);
  CheckEnoughData(kFormat, 3 * (pixels / kMaxPixelsPerThreeBytes), r.Remaining());

  Bitmap screen(static_cast<int>(width), static_cast<int>(height));
  PixelSink sink(screen, image, colors, transparent);
  SubBlockStream data(r);
  LzwDecoder(minCodeSize).Run(data, minCodeSize, sink, image);
  return screen;
}

}  // namespace

bool ProbeGif(ByteView bytes) {
  return bytes.size() >= kSignatureSize && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                                            std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

Bitmap DecodeGif(ByteView bytes) {
  if (!ProbeGif(bytes)) {
    ThrowPictureError(kFormat, bytes.size() < kSignatureSize
                                   ? "the file is shorter than its signature"
                                   : "not a GIF file (no GIF87a or GIF89a signature)");
  }
  ByteReader r(bytes, kSignatureSize);
  const std::uint8_t* screen = r.Take(kScreenDescriptorSize);
  if (!screen) {
    Truncated("inside the screen descriptor");
  }
  ColorTable global;
  global.fill(MakePixel(0, 0, 0));
  if (screen[4] & 0x80) {
    global = ReadColorTable(r, screen[4] & 7);
  }
  int transparent = -1;
  for (;;) {
    const std::size_t at = r.Position();
    std::uint8_t introducer = 0;
    if (!r.Byte(introducer)) {
      Truncated("before its first image");
    }
    if (introducer == kImageSeparator) {
      return ReadImage(r, ReadLe16(screen), ReadLe16(screen + 2), global, transparent);
    }
    if (introducer == kTrailer) {
      ThrowPictureError(kFormat, "the file holds no image");
    }
    if (introducer != kExtensionIntroducer) {
      const char* digits = "0123456789ABCDEF";
      ThrowPictureError(kFormat, std::string("unknown block 0x") + digits[introducer >> 4] +
                                     digits[introducer & 15] + " at byte " + std::to_string(at));
    }
    transparent = ReadExtension(r, transparent);
  }
}

}  // namespace lumavant
