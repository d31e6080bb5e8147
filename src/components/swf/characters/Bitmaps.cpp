// DefineBits (with the movie's JPEG tables), DefineBitsJPEG2 to 4 and DefineBitsLossless 1 and 2.

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "components/pictures/PictureProbe.h"
#include "components/swf/characters/Definitions.h"
#include "components/swf/file/SwfReader.h"

namespace lumavant::swf::core {
namespace {

// Turns bitmap tags into characters with premultiplied pixels. Lossless tags are inflated and
// unpacked here according to their format. Encoded tags hold PNG, GIF or JPEG data for the host's
// decoder; a JPEG is first rebuilt into one stream, and an alpha plane behind the picture may be
// applied afterwards. Sizes are held to fixed limits before a lossless bitmap is allocated, and
// for encoded ones both before decoding, if the header can be read, and after it. The pixel count
// a tag claims can also be had without decoding the picture.
constexpr int kMaxBitmapSide = 8192;
// 33,554,432 pixels, half of what two full sides would give: 8192 by 4096 just passes, 8192 by
// 4097 does not.
constexpr std::size_t kMaxBitmapPixels = 32u << 20;

void CheckSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
      std::size_t(width) * std::size_t(height) > kMaxBitmapPixels) {
    throw SwfError("A bitmap of the movie has an unplayable size.");
  }
}

// Inflates into exactly size bytes; a stream that ends early leaves the rest zero. A large
// bitmap is inflated a slice at a time, and a load the host calls off ends between slices.
std::vector<std::uint8_t> InflateExactly(const std::uint8_t* data, std::size_t length,
                                         std::size_t size, ImageDecoder& host) {
  constexpr std::size_t kSliceBytes = 4u << 20;
  std::vector<std::uint8_t> out(size, 0);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    throw SwfError("A bitmap of the movie cannot be decompressed.");
  }
  // zlib declares its input pointer as non-const by default, but inflate does not write through
  // it.
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(std::min<std::size_t>(length, 0xFFFFFFFFu));
  std::size_t produced = 0;
  int status = Z_OK;
  while (status == Z_OK && produced < size) {
    // The host is not asked before the first slice. z_stream has no destructor, so inflateEnd must
    // run before the throw.
    if (produced > 0 && host.LoadCalledOff()) {
      inflateEnd(&z);
      throw SwfError("The movie's load was called off.");
    }
    z.next_out = out.data() + produced;
    // A size of 10 MiB is asked for as 4, 4 and 2 MiB, so output never runs past the end of out.
    z.avail_out = uInt(std::min(kSliceBytes, size - produced));
    const uInt asked = z.avail_out;
    status = inflate(&z, Z_NO_FLUSH);
    produced += asked - z.avail_out;
    if (status == Z_BUF_ERROR && z.avail_in == 0) {
      break;  // a stream cut short: the rest stays zero
    }
  }
  inflateEnd(&z);
  // Z_OK remains when the output was full before the stream's end was seen, Z_BUF_ERROR when the
  // input ran out; both keep what was produced. Corrupt data throw even if some bytes came out.
  if (status != Z_STREAM_END && status != Z_OK && status != Z_BUF_ERROR) {
    throw SwfError("A bitmap of the movie cannot be decompressed.");
  }
  return out;
}

// Integer division rounds down: a colour of 200 at alpha 128 gives 25600 / 255 = 100. Alpha 255
// leaves the colours unchanged.
Pixel Premultiplied(int r, int g, int b, int a) {
  return MakePixel(r * a / 255, g * a / 255, b * a / 255, a);
}

// Already premultiplied in the file; a colour above its alpha is cut to it.
Pixel KeepPremultiplied(int r, int g, int b, int a) {
  return MakePixel(std::min(r, a), std::min(g, a), std::min(b, a), a);
}

Bitmap ReadLossless(SwfReader& r, bool withAlpha, ImageDecoder& host) {
  const int format = r.U8();
  const int width = r.U16();
  const int height = r.U16();
  CheckSize(width, height);
  Bitmap bitmap(width, height);
  if (format == 3) {
    // The byte holds the number of colours less one, so 255 means a full table of 256.
    const std::size_t colors = std::size_t(r.U8()) + 1;
    const std::size_t entry = withAlpha ? 4 : 3;
    // Rows are padded to a multiple of 4 bytes: a width of 5 takes 8. The colour table and the
    // rows lie in the same compressed stream, so they are inflated together.
    const std::size_t stride = (std::size_t(width) + 3) & ~std::size_t(3);
    const std::vector<std::uint8_t> raw = InflateExactly(
        r.Here(), r.Remaining(), colors * entry + stride * std::size_t(height), host);
    // Sized for every value an index byte can have, whatever the colour count; an index beyond the
    // stored colours gives pixel 0, which is transparent.
    std::vector<Pixel> table(256, 0);
    for (std::size_t i = 0; i < colors; ++i) {
      const std::uint8_t* c = raw.data() + i * entry;
      table[i] =
          withAlpha ? KeepPremultiplied(c[0], c[1], c[2], c[3]) : MakePixel(c[0], c[1], c[2]);
    }
    const std::uint8_t* indices = raw.data() + colors * entry;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        bitmap.At(x, y) = table[indices[std::size_t(y) * stride + std::size_t(x)]];
      }
    }
  } else if (format == 4) {
    // Two bytes per pixel, again padded to 4: a width of 3 takes 6 bytes, rounded up to 8.
    const std::size_t stride = (std::size_t(width) * 2 + 3) & ~std::size_t(3);
    const std::vector<std::uint8_t> raw =
        InflateExactly(r.Here(), r.Remaining(), stride * std::size_t(height), host);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = raw.data() + std::size_t(y) * stride + std::size_t(x) * 2;
        const int v = (p[0] << 8) | p[1];
        // Repeating the top bits in the low ones stretches 0 to 31 over the full 0 to 255: 31
        // gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
        const auto expand = [](int five) { return (five << 3) | (five >> 2); };
        bitmap.At(x, y) = MakePixel(expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31));
      }
    }
  } else if (format == 5) {
    const std::vector<std::uint8_t> raw =
        InflateExactly(r.Here(), r.Remaining(), std::size_t(width) * std::size_t(height) * 4, host);
    for (std::size_t i = 0; i < bitmap.Pixels.size(); ++i) {
      const std::uint8_t* p = raw.data() + i * 4;
      // The first of the four bytes is the alpha; without alpha it is ignored and the pixel is
      // made from the three colours alone.
      bitmap.Pixels[i] =
          withAlpha ? KeepPremultiplied(p[1], p[2], p[3], p[0]) : MakePixel(p[1], p[2], p[3]);
    }
  } else {
    throw SwfError("A bitmap of the movie has an unknown format.");
  }
  return bitmap;
}

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t n) {
  return size >= n && std::memcmp(data, magic, n) == 0;
}

// Rebuilds one clean JPEG stream from the tables and the image data: old authoring tools wrote
// an extra end-and-start pair before the image, and tables may come in a stream of their own.
std::vector<std::uint8_t> CleanJpeg(const std::vector<const std::vector<std::uint8_t>*>& parts) {
  std::vector<std::uint8_t> out = {0xFF, 0xD8};
  for (const std::vector<std::uint8_t>* part : parts) {
    const std::vector<std::uint8_t>& d = *part;
    std::size_t i = 0;
    while (i + 1 < d.size()) {
      if (d[i] != 0xFF) {
        ++i;
        continue;
      }
      const int marker = d[i + 1];
      // These markers carry no length field and are dropped; one start and one end marker are
      // written around the result instead. In FF FF DB the first FF is mere fill and the second
      // begins the marker, hence the step of one byte.
      if (marker == 0xD8 || marker == 0xD9 || marker == 0xFF || marker == 0x00 ||
          (marker >= 0xD0 && marker <= 0xD7)) {
        i += marker == 0xFF ? 1 : 2;
        continue;
      }
      if (i + 3 >= d.size()) {
        break;
      }
      const std::size_t length = (std::size_t(d[i + 2]) << 8) | d[i + 3];
      // The length counts its own two bytes but not the marker's: FF DB 00 43 means 67, so the
      // segment ends 69 bytes after i. A length of 0 still moves past the marker, and a segment
      // cut short ends with the data.
      const std::size_t end = std::min(d.size(), i + 2 + length);
      if (marker != 0xDA) {
        out.insert(out.end(), d.begin() + long(i), d.begin() + long(end));
        i = end;
        continue;
      }
      // Start of scan: the entropy-coded data run to the next marker that is not a restart.
      std::size_t j = end;
      // FF 00 is a data byte of value FF, not a marker, so the scan goes on over it.
      while (j + 1 < d.size() &&
             !(d[j] == 0xFF && d[j + 1] != 0x00 && !(d[j + 1] >= 0xD0 && d[j + 1] <= 0xD7))) {
        ++j;
      }
      out.insert(out.end(), d.begin() + long(i), d.begin() + long(j));
      // The outer loop takes up the marker found here, so the further tables and scans of a
      // progressive picture are copied too.
      i = j;
    }
  }
  out.push_back(0xFF);
  out.push_back(0xD9);
  return out;
}

// The size the picture's header claims, checked before the decoder turns it into pixels: a
// decoder makes the whole picture first, however large, and only then could we refuse it.
void CheckClaimedSize(const std::vector<std::uint8_t>& bytes) {
  // A header the probe cannot read passes here; Decode still checks the size of the finished
  // picture.
  if (const auto claimed = ProbePictureSize(ByteView(bytes.data(), bytes.size()))) {
    CheckSize(claimed->Width, claimed->Height);
  }
}

Bitmap Decode(ImageDecoder& decoder, const std::vector<std::uint8_t>& bytes) {
  CheckClaimedSize(bytes);
  Bitmap decoded;
  try {
    decoded = decoder.Decode(bytes.data(), bytes.size());
  } catch (const std::exception& e) {
    throw SwfError(std::string("A bitmap of the movie cannot be decoded: ") + e.what());
  }
  CheckSize(decoded.Width, decoded.Height);
  // The loops over Pixels and the alpha plane count on one pixel for each position, so a decoder
  // result that disagrees with its own sides is refused.
  if (decoded.Pixels.size() != std::size_t(decoded.Width) * std::size_t(decoded.Height)) {
    throw SwfError("A bitmap of the movie cannot be decoded.");
  }
  return decoded;
}

Bitmap ReadEncoded(SwfReader& r, std::size_t length, DefinitionContext& context, bool tables) {
  // length must not exceed r.Remaining(); ParseBitmapTag passes that value or a minimum with it.
  // Skipping afterwards leaves the reader at the alpha plane, where ApplyAlpha expects it.
  const std::vector<std::uint8_t> data(r.Here(), r.Here() + length);
  r.Skip(length);
  const bool png = StartsWith(data.data(), data.size(), "\x89PNG", 4);
  const bool gif = StartsWith(data.data(), data.size(), "GIF8", 4);
  Bitmap bitmap;
  if (png || gif) {
    bitmap = Decode(context.Decoder, data);
  } else if (tables && !context.JpegTables.empty()) {
    // The tables go first, since a JPEG decoder needs them before the scan that uses them.
    bitmap = Decode(context.Decoder, CleanJpeg({&context.JpegTables, &data}));
  } else {
    bitmap = Decode(context.Decoder, CleanJpeg({&data}));
  }
  for (Pixel& p : bitmap.Pixels) {
    p = Premultiplied(PixelRed(p), PixelGreen(p), PixelBlue(p), int(p >> 24));
  }
  return bitmap;
}

// The alpha plane of DefineBitsJPEG3 and 4: one byte per pixel, zlib-compressed.
void ApplyAlpha(SwfReader& r, Bitmap& bitmap, ImageDecoder& host) {
  // No bytes left means no plane, and the picture keeps the alpha it has.
  if (r.Remaining() == 0) {
    return;
  }
  // A plane that ends early is filled up with zeros, so the pixels it does not reach become fully
  // transparent.
  const std::vector<std::uint8_t> alpha =
      InflateExactly(r.Here(), r.Remaining(), bitmap.Pixels.size(), host);
  for (std::size_t i = 0; i < bitmap.Pixels.size(); ++i) {
    const Pixel p = bitmap.Pixels[i];
    bitmap.Pixels[i] = Premultiplied(PixelRed(p), PixelGreen(p), PixelBlue(p), alpha[i]);
  }
}

bool IsEncoded(int code) {
  return code == tags::DefineBits || code == tags::DefineBitsJPEG2 ||
         code == tags::DefineBitsJPEG3 || code == tags::DefineBitsJPEG4;
}

// The picture bytes of an encoded bitmap tag, after its id (and the alpha offset and deblocking
// of the later kinds).
std::vector<std::uint8_t> EncodedData(SwfReader& r, int code) {
  std::size_t length = r.Remaining();
  if (code == tags::DefineBitsJPEG3 || code == tags::DefineBitsJPEG4) {
    length = r.U32();
    if (code == tags::DefineBitsJPEG4) {
      r.U16();
    }
    // Cut only after the fields before the picture are read, so an offset beyond the tag's end
    // cannot make the copy run past it.
    length = std::min(length, r.Remaining());
  }
  return std::vector<std::uint8_t>(r.Here(), r.Here() + length);
}

}  // namespace

std::uint64_t ClaimedBitmapPixels(const Tag& tag) {
  SwfReader r(tag.Data, tag.Size);
  r.U16();  // id
  if (tag.Code == tags::DefineBitsLossless || tag.Code == tags::DefineBitsLossless2) {
    r.U8();  // format
    // Read in a statement of its own because the order in which the two sides of a product are
    // evaluated is not fixed. With 64 bits even 65535 by 65535 fits.
    const std::uint64_t width = r.U16();
    return width * r.U16();
  }
  if (!IsEncoded(tag.Code)) {
    return 0;
  }
  std::vector<std::uint8_t> data = EncodedData(r, tag.Code);
  const bool png = StartsWith(data.data(), data.size(), "\x89PNG", 4);
  const bool gif = StartsWith(data.data(), data.size(), "GIF8", 4);
  if (!png && !gif) {
    data = CleanJpeg({&data});
  }
  const auto claimed = ProbePictureSize(ByteView(data.data(), data.size()));
  // 0 stands for an unreadable header as well as for a tag that is no bitmap.
  return claimed ? std::uint64_t(claimed->Width) * std::uint64_t(claimed->Height) : 0;
}

Defined ParseBitmapTag(const Tag& tag, DefinitionContext& context) {
  SwfReader r(tag.Data, tag.Size);
  const int id = r.U16();
  auto bitmap = std::make_shared<BitmapCharacter>();
  // Codes without a case of their own are read as the kind with an alpha offset, so the caller
  // must pass bitmap tags only.
  switch (tag.Code) {
    case tags::DefineBitsLossless:
    case tags::DefineBitsLossless2:
      bitmap->Pixels = ReadLossless(r, tag.Code == tags::DefineBitsLossless2, context.Decoder);
      break;
    case tags::DefineBits:
      bitmap->Pixels = ReadEncoded(r, r.Remaining(), context, true);
      break;
    case tags::DefineBitsJPEG2:
      bitmap->Pixels = ReadEncoded(r, r.Remaining(), context, false);
      break;
    default: {
      const std::size_t alphaOffset = r.U32();
      if (tag.Code == tags::DefineBitsJPEG4) {
        r.U16();  // deblocking strength
      }
      // Must be looked at before ReadEncoded moves the reader past the picture. A PNG keeps the
      // alpha it was decoded with, and no separate plane is read for it.
      const bool png = StartsWith(r.Here(), r.Remaining(), "\x89PNG", 4);
      bitmap->Pixels = ReadEncoded(r, std::min(alphaOffset, r.Remaining()), context, false);
      if (!png) {
        ApplyAlpha(r, bitmap->Pixels, context.Decoder);
      }
      break;
    }
  }
  return {id, bitmap};
}

}  // namespace lumavant::swf::core
