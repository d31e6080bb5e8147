/*
 * Assembles SWF movies as byte vectors, with the caller choosing ids, depths, bounds and frame
 * counts. BitWriter lays down bytes and bit fields; ShapeBuilder and MorphTag use it to make shape
 * bodies, which TagList wraps in tag headers and strings together in call order. MovieBytes then
 * puts the stage, rate and frame count before the tags and closes them. Style lists are fixed when
 * a ShapeBuilder is made, since their sizes set the widths of later pen records.
 */
#pragma once
// A small SWF writer for tests: movies built tag by tag, shapes from pen moves, in twips.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace lumavant::swf::testing {

// Whole values go out low byte first, bit fields high bit first. A byte write ends a partly filled
// byte, leaving its unused low bits zero.
class BitWriter {
 public:
  std::vector<std::uint8_t> Bytes;

  void U8(int v) {
    Align();
    Bytes.push_back(std::uint8_t(v));
  }
  void U16(int v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(std::uint32_t v) {
    U16(int(v & 0xFFFF));
    U16(int(v >> 16));
  }
  void Append(const std::vector<std::uint8_t>& more) {
    Align();
    Bytes.insert(Bytes.end(), more.begin(), more.end());
  }
  // Bits(5, 3) on an empty writer starts one byte and sets bits 7 and 5, giving 0xA0; the next
  // field continues at bit 4.
  void Bits(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (bitPos_ == 0) {
        Bytes.push_back(0);
        bitPos_ = 8;
      }
      --bitPos_;
      if ((value >> i) & 1) {
        Bytes.back() |= std::uint8_t(1 << bitPos_);
      }
    }
  }
  // The two's complement is cut to its low bits, so count must be at least what BitsFor gives or
  // the sign is lost: -1 in 4 bits is 1111.
  void SBits(std::int32_t value, int count) { Bits(std::uint32_t(value), count); }
  void Align() { bitPos_ = 0; }

  // The fewest bits that hold each signed value.
  static int BitsFor(std::initializer_list<std::int32_t> values) {
    // One bit holds -1 and 0, two hold -2 to 1; so 2 takes three.
    int bits = 1;
    for (std::int32_t v : values) {
      while (!(v >= -(1 << (bits - 1)) && v < (1 << (bits - 1)))) {
        ++bits;
      }
    }
    return bits;
  }
  void Rect(int xMin, int xMax, int yMin, int yMax) {
    Align();
    // One width serves the four fields: 4000 needs 13 bits, so a 0 to 4000 square takes 5 + 52
    // bits, padded to 8 bytes.
    const int n = BitsFor({xMin, xMax, yMin, yMax});
    Bits(std::uint32_t(n), 5);
    SBits(xMin, n);
    SBits(xMax, n);
    SBits(yMin, n);
    SBits(yMax, n);
    Align();
  }
  // A matrix with scale (16.16), no rotation, and a translation in twips.
  void Matrix(int tx, int ty, double scaleX = 1, double scaleY = 1) {
    Align();
    const bool hasScale = scaleX != 1 || scaleY != 1;
    Bits(hasScale, 1);
    if (hasScale) {
      const auto sx = std::int32_t(scaleX * 65536), sy = std::int32_t(scaleY * 65536);
      const int n = BitsFor({sx, sy});
      Bits(std::uint32_t(n), 5);
      SBits(sx, n);
      SBits(sy, n);
    }
    Bits(0, 1);
    const int n = BitsFor({tx, ty});
    Bits(std::uint32_t(n), 5);
    SBits(tx, n);
    SBits(ty, n);
    Align();
  }

 private:
  // Bits still free in the last byte; at 0 the next bit starts a new one.
  int bitPos_ = 0;
};

// Shape records for DefineShape3 (RGBA colours): solid fill styles and hairline-free edges.
class ShapeBuilder {
 public:
  // Colours as 0xRRGGBBAA.
  explicit ShapeBuilder(std::vector<std::uint32_t> fills, std::vector<std::uint32_t> lines = {},
                        int lineWidth = 20)
      : fills_(std::move(fills)), lines_(std::move(lines)), lineWidth_(lineWidth) {}

  // Moves the pen and sets the styles used from here on (0 = none).
  void Move(int x, int y, int fill0, int fill1, int line = 0) {
    records_.Bits(0, 1);
    records_.Bits(0x0F, 5);  // line, fill1, fill0, move flags (no new styles)
    // The position is absolute, while Line and Curve store differences from the pen kept in x_ and
    // y_.
    const int n = BitWriter::BitsFor({x, y});
    records_.Bits(std::uint32_t(n), 5);
    records_.SBits(x, n);
    records_.SBits(y, n);
    // These widths must match the two counts that Records and Tag write ahead of the records.
    records_.Bits(std::uint32_t(fill0), StyleBits(fills_.size()));
    records_.Bits(std::uint32_t(fill1), StyleBits(fills_.size()));
    records_.Bits(std::uint32_t(line), StyleBits(lines_.size()));
    x_ = x;
    y_ = y;
  }
  void Line(int x, int y) {
    const int dx = x - x_, dy = y - y_;
    // The 2 keeps n at 3 or more, so the n - 2 stored in four bits stays positive; a 2000 twip
    // step needs 12 bits and stores 10.
    const int n = BitWriter::BitsFor({dx, dy, 2});
    records_.Bits(1, 1);
    records_.Bits(1, 1);
    records_.Bits(std::uint32_t(n - 2), 4);
    records_.Bits(1, 1);  // general line
    records_.SBits(dx, n);
    records_.SBits(dy, n);
    x_ = x;
    y_ = y;
  }
  void Curve(int cx, int cy, int x, int y) {
    // The control point is taken from the pen, and the end point from the control point, not from
    // the pen.
    const int cdx = cx - x_, cdy = cy - y_, adx = x - cx, ady = y - cy;
    const int n = BitWriter::BitsFor({cdx, cdy, adx, ady, 2});
    records_.Bits(1, 1);
    records_.Bits(0, 1);
    records_.Bits(std::uint32_t(n - 2), 4);
    records_.SBits(cdx, n);
    records_.SBits(cdy, n);
    records_.SBits(adx, n);
    records_.SBits(ady, n);
    x_ = x;
    y_ = y;
  }
  void Rectangle(int x0, int y0, int x1, int y1, int fill0, int fill1) {
    Move(x0, y0, fill0, fill1);
    Line(x1, y0);
    Line(x1, y1);
    Line(x0, y1);
    Line(x0, y0);
  }

  // The style bit counts, the records and the end record: a SHAPE as morphs and fonts hold it.
  std::vector<std::uint8_t> Records() const {
    BitWriter w;
    w.Bits(std::uint32_t(StyleBits(fills_.size())), 4);
    w.Bits(std::uint32_t(StyleBits(lines_.size())), 4);
    // Ending a copy leaves records_ open, so more edges can follow and a second call adds no
    // second end record.
    BitWriter body = records_;
    body.Bits(0, 6);
    w.Append(body.Bytes);
    return w.Bytes;
  }

  // The DefineShape3 body.
  std::vector<std::uint8_t> Tag(int id, int x0, int x1, int y0, int y1) {
    BitWriter w;
    w.U16(id);
    // The caller's bounds are written as given; the pen moves are not measured.
    w.Rect(x0, x1, y0, y1);
    WriteStyles(w);
    w.Bits(std::uint32_t(StyleBits(fills_.size())), 4);
    w.Bits(std::uint32_t(StyleBits(lines_.size())), 4);
    BitWriter body = records_;
    body.Bits(0, 6);  // end of shape
    w.Append(body.Bytes);
    return w.Bytes;
  }

  void WriteStyles(BitWriter& w) const {
    w.U8(int(fills_.size()));
    for (std::uint32_t c : fills_) {
      w.U8(0x00);
      WriteColor(w, c);
    }
    w.U8(int(lines_.size()));
    for (std::uint32_t c : lines_) {
      w.U16(lineWidth_);
      WriteColor(w, c);
    }
  }
  static void WriteColor(BitWriter& w, std::uint32_t rgba) {
    w.U8(int(rgba >> 24));
    w.U8(int((rgba >> 16) & 0xFF));
    w.U8(int((rgba >> 8) & 0xFF));
    w.U8(int(rgba & 0xFF));
  }
  // Indexes run from 0 (none) to count, so count 3 takes two bits, count 4 three, and an empty
  // list none.
  static int StyleBits(std::size_t count) {
    int bits = 0;
    while ((std::size_t(1) << bits) <= count) {
      ++bits;
    }
    return bits;
  }

 private:
  std::vector<std::uint32_t> fills_;
  std::vector<std::uint32_t> lines_;
  int lineWidth_;
  BitWriter records_;
  int x_ = 0, y_ = 0;
};

// Place turns the -1 defaults into absent fields, and drops the position and scale unless
// HasMatrix is set.
struct Placement {
  int Depth = 1;
  int CharacterId = -1;  // -1: keep (a move)
  bool Move = false;
  bool HasMatrix = false;
  int Tx = 0, Ty = 0;
  double ScaleX = 1, ScaleY = 1;
  int Ratio = -1;
  int ClipDepth = -1;
};

// A list of tags: the main movie, or a sprite's body.
class TagList {
 public:
  std::vector<std::uint8_t> Bytes;

  void Tag(int code, const std::vector<std::uint8_t>& body) {
    BitWriter w;
    // A length of 0x3F marks the long form, so a 62-byte body is the longest with a two-byte
    // header.
    if (body.size() < 0x3F) {
      w.U16((code << 6) | int(body.size()));
    } else {
      w.U16((code << 6) | 0x3F);
      w.U32(std::uint32_t(body.size()));
    }
    w.Append(body);
    Bytes.insert(Bytes.end(), w.Bytes.begin(), w.Bytes.end());
  }
  void ShowFrame() { Tag(1, {}); }
  void Background(int r, int g, int b) {
    Tag(9, {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
  }
  void Remove(int depth) {
    BitWriter w;
    w.U16(depth);
    Tag(28, w.Bytes);
  }
  void Stop() { Tag(12, {0x07, 0x00}); }
  void GotoFrame(int frame) {
    // An action record with a two-byte payload, low byte first, then the closing 0: frame 300 is
    // written 2C 01.
    Tag(12, {0x81, 0x02, 0x00, std::uint8_t(frame & 0xFF), std::uint8_t(frame >> 8), 0x00});
  }
  void Place(const Placement& p) {
    BitWriter w;
    // The flags tell a reader which fields follow, so the writes below must keep to the same
    // conditions and order.
    const int flags = (p.Move ? 0x01 : 0) | (p.CharacterId >= 0 ? 0x02 : 0) |
                      (p.HasMatrix ? 0x04 : 0) | (p.Ratio >= 0 ? 0x10 : 0) |
                      (p.ClipDepth >= 0 ? 0x40 : 0);
    w.U8(flags);
    w.U16(p.Depth);
    if (p.CharacterId >= 0) {
      w.U16(p.CharacterId);
    }
    if (p.HasMatrix) {
      w.Matrix(p.Tx, p.Ty, p.ScaleX, p.ScaleY);
    }
    if (p.Ratio >= 0) {
      w.U16(p.Ratio);
    }
    if (p.ClipDepth >= 0) {
      w.U16(p.ClipDepth);
    }
    Tag(26, w.Bytes);
  }
  void Sprite(int id, int frames, const TagList& body) {
    BitWriter w;
    w.U16(id);
    w.U16(frames);
    w.Append(body.Bytes);
    w.U16(0);  // End
    Tag(39, w.Bytes);
  }
};

// A whole movie: header (stage in pixels) and tags, uncompressed (FWS) or zlib (CWS).
// A DefineMorphShape body: one solid fill from startColor to endColor (0xRRGGBBAA), no lines;
// both shapes must have the same edges in the same order.
inline std::vector<std::uint8_t> MorphTag(int id, std::uint32_t startColor, std::uint32_t endColor,
                                          const ShapeBuilder& start, const ShapeBuilder& end) {
  BitWriter w;
  w.U16(id);
  w.Rect(0, 4000, 0, 4000);
  w.Rect(0, 4000, 0, 4000);
  BitWriter rest;
  rest.U8(1);
  rest.U8(0x00);
  ShapeBuilder::WriteColor(rest, startColor);
  ShapeBuilder::WriteColor(rest, endColor);
  rest.U8(0);  // no line styles
  rest.Append(start.Records());
  // The offset to the end shape: the 11 style bytes plus the start records, counted from just
  // after this field.
  w.U32(std::uint32_t(rest.Bytes.size()));
  w.Append(rest.Bytes);
  w.Append(end.Records());
  return w.Bytes;
}

inline std::vector<std::uint8_t> MovieBytes(int widthPx, int heightPx, int frameRate, int frames,
                                            const TagList& tags, bool compress = false,
                                            int version = 8) {
  BitWriter body;
  body.Rect(0, widthPx * 20, 0, heightPx * 20);
  // The rate is 8.8 fixed point with no fraction: 24 becomes 0x1800.
  body.U16(frameRate << 8);
  body.U16(frames);
  body.Append(tags.Bytes);
  body.U16(0);
  std::vector<std::uint8_t> out = {std::uint8_t(compress ? 'C' : 'F'), 'W', 'S',
                                   std::uint8_t(version)};
  // The header gives the unpacked size, its own 8 bytes included, even when the body is
  // compressed.
  const std::uint32_t length = std::uint32_t(8 + body.Bytes.size());
  for (int i = 0; i < 4; ++i) {
    out.push_back(std::uint8_t(length >> (8 * i)));
  }
  if (!compress) {
    out.insert(out.end(), body.Bytes.begin(), body.Bytes.end());
    return out;
  }
  // compress2 needs the worst-case room and then sets packedSize to the bytes it used, and just
  // those are copied below.
  uLongf packedSize = compressBound(uLong(body.Bytes.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, body.Bytes.data(), uLong(body.Bytes.size()), 9) !=
      Z_OK) {
    std::abort();
  }
  out.insert(out.end(), packed.begin(), packed.begin() + long(packedSize));
  return out;
}

}  // namespace lumavant::swf::testing
