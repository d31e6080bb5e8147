/*
 * Builds SWF movies in memory, from single bits up to the whole file. BitWriter packs the bit
 * fields inside records, ByteWriter adds little-endian and byte-aligned fields, and TagList puts a
 * header in front of each finished body. ShapeBuilder keeps moves, edges and style lists as
 * records and encodes them only in Body or Edges, because the width of a style index depends on
 * its whole block. MovieWriter gives each definition an id, collects the tags in its timeline, and
 * finally puts the file header in front. The order of the writes is the file format itself.
 */
#include "SwfMovieWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <tuple>

namespace lumavant::swf {

namespace {

constexpr std::int32_t kTwips = 20;

// Converts to 16.16 fixed point, rounded to the nearest step: 1.0 becomes 65536 and -0.5 becomes
// -32768. MatrixRecord measures its fields with this same function, so the bit count fits the
// value that is then written.
std::int32_t FixedValue(double value) {
  return std::int32_t(std::lround(value * 65536.0));
}

// A zlib stream of stored (uncompressed) blocks with its Adler-32, so no compressor is needed.
std::string ZlibStored(const std::string& data) {
  // Read as one big-endian number, the two header bytes must be a multiple of 31: 0x7801 is 30721,
  // or 31 * 991.
  std::string out("\x78\x01", 2);
  std::size_t at = 0;
  // The loop runs at least once, so empty data still gets the final block a deflate stream must
  // have. A stored block has a 16-bit length, hence the limit: 70000 bytes become blocks of 65535
  // and 4465.
  do {
    const std::size_t n = std::min<std::size_t>(data.size() - at, 65535);
    const bool last = at + n == data.size();
    // The lowest bit marks the final block and the next two are block type 0, stored. The length
    // then starts on a byte boundary and is followed by its ones' complement, which decoders
    // compare: n = 5 gives 05 00 FA FF.
    out.push_back(char(last ? 1 : 0));
    out.push_back(char(n & 0xFF));
    out.push_back(char(n >> 8));
    out.push_back(char(~n & 0xFF));
    out.push_back(char((~n >> 8) & 0xFF));
    out.append(data, at, n);
    at += n;
  } while (at < data.size());
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  const std::uint32_t adler = (b << 16) | a;
  // The checksum covers the uncompressed data and goes out most significant byte first, unlike the
  // block lengths above.
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(char((adler >> shift) & 0xFF));
  return out;
}

}  // namespace

// Gives x' = c*x - s*y and y' = s*x + c*y, plus the translation. With y growing downwards a
// positive angle turns clockwise: a quarter turn takes (20, 0) to (0, 20) before the translation
// is added.
Matrix Matrix::Rotate(double radians, std::int32_t x, std::int32_t y) {
  const double c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, x, y};
}

// ---- bits and bytes ----

void BitWriter::Unsigned(std::uint32_t value, unsigned bits) {
  // Bits go out from the most significant down and gather in current_ until eight are there. Bits
  // of value above the given width are dropped, which Signed relies on, and a width of 0 writes
  // nothing. For example, 5 in three bits followed by Align gives the byte 0xA0.
  for (unsigned i = bits; i-- > 0;) {
    current_ = std::uint8_t((current_ << 1) | ((value >> i) & 1u));
    if (++used_ == 8) {
      bytes_.push_back(char(current_));
      current_ = 0;
      used_ = 0;
    }
  }
}

// Keeps the low bits of the two's complement form: -3 in three bits is 101. The width must come
// from SignedBits or be larger, or the sign is lost.
void BitWriter::Signed(std::int32_t value, unsigned bits) {
  Unsigned(std::uint32_t(value), bits);
}

void BitWriter::Fixed16(double value, unsigned bits) {
  Signed(FixedValue(value), bits);
}

// Fills the current byte with zero bits; on a byte boundary it adds nothing.
void BitWriter::Align() {
  if (used_ > 0)
    Unsigned(0, 8 - used_);
}

// Pads before returning, so anything written after this call starts on a new byte.
std::string BitWriter::Bytes() {
  Align();
  return bytes_;
}

// The smallest two's complement width, sign bit included. A negative value is measured by its
// complement, because -4 fits in three bits just as 3 does: ~(-4) is 3, which takes two bits plus
// the sign. Both 0 and -1 need one bit.
unsigned BitWriter::SignedBits(std::int32_t value) {
  const std::uint32_t magnitude = value < 0 ? ~std::uint32_t(value) : std::uint32_t(value);
  return UnsignedBits(magnitude) + 1;
}

unsigned BitWriter::UnsignedBits(std::uint32_t value) {
  unsigned bits = 0;
  while (value >> bits)
    ++bits;
  return bits;
}

ByteWriter& ByteWriter::U8(std::uint8_t v) {
  bytes_.push_back(char(v));
  return *this;
}

// Least significant byte first: 0x1234 is written as 34 12. U32 builds on this, low half first.
ByteWriter& ByteWriter::U16(std::uint16_t v) {
  return U8(std::uint8_t(v & 0xFF)).U8(std::uint8_t(v >> 8));
}

ByteWriter& ByteWriter::U32(std::uint32_t v) {
  return U16(std::uint16_t(v & 0xFFFF)).U16(std::uint16_t(v >> 16));
}

// 8.8 fixed point in a little-endian word: 12.5 becomes 0x0C80, written as 80 0C.
ByteWriter& ByteWriter::Fixed8(double v) {
  return U16(std::uint16_t(std::lround(v * 256.0)));
}

ByteWriter& ByteWriter::Raw(std::string_view bytes) {
  bytes_.append(bytes);
  return *this;
}

ByteWriter& ByteWriter::String(std::string_view text) {
  bytes_.append(text);
  return U8(0);
}

// All four values share one width, stored in front in five bits, so the widest decides. For 0,
// 11000, 0, 8000 the width is 15, and 5 + 4 * 15 = 65 bits are padded to 9 bytes.
ByteWriter& ByteWriter::Rect(const TwipRect& r) {
  unsigned bits = 0;
  for (std::int32_t v : {r.Xmin, r.Xmax, r.Ymin, r.Ymax})
    bits = std::max(bits, BitWriter::SignedBits(v));
  BitWriter w;
  w.Unsigned(bits, 5);
  for (std::int32_t v : {r.Xmin, r.Xmax, r.Ymin, r.Ymax})
    w.Signed(v, bits);
  return Raw(w.Bytes());
}

ByteWriter& ByteWriter::Rgb(const Rgba& c) {
  return U8(c.R).U8(c.G).U8(c.B);
}

ByteWriter& ByteWriter::RgbaColor(const Rgba& c) {
  return Rgb(c).U8(c.A);
}

ByteWriter& ByteWriter::MatrixRecord(const Matrix& m) {
  BitWriter w;
  // Scale and rotation are each written as a pair behind a flag bit. A pair is left out only when
  // both of its values are the defaults, 1 for scale and 0 for rotation, since a reader assumes
  // those when the flag is clear.
  const bool scale = m.A != 1.0 || m.D != 1.0;
  w.Unsigned(scale, 1);
  if (scale) {
    const unsigned bits =
        std::max(BitWriter::SignedBits(FixedValue(m.A)), BitWriter::SignedBits(FixedValue(m.D)));
    w.Unsigned(bits, 5);
    w.Fixed16(m.A, bits);
    w.Fixed16(m.D, bits);
  }
  const bool rotate = m.B != 0.0 || m.C != 0.0;
  w.Unsigned(rotate, 1);
  if (rotate) {
    const unsigned bits =
        std::max(BitWriter::SignedBits(FixedValue(m.B)), BitWriter::SignedBits(FixedValue(m.C)));
    w.Unsigned(bits, 5);
    w.Fixed16(m.B, bits);
    w.Fixed16(m.C, bits);
  }
  // The translation has no flag bit; a width of 0 stands for no movement, and the two Signed calls
  // below then write nothing.
  const unsigned bits = (m.Tx == 0 && m.Ty == 0)
                            ? 0
                            : std::max(BitWriter::SignedBits(m.Tx), BitWriter::SignedBits(m.Ty));
  w.Unsigned(bits, 5);
  w.Signed(m.Tx, bits);
  w.Signed(m.Ty, bits);
  return Raw(w.Bytes());
}

// Multipliers are in 1/256 steps, so 256 leaves a channel as it is. The add flag precedes the
// multiply flag, yet the multiply terms come first in the data. One width serves every term
// written and must fit its four-bit field, that is, be at most 15; a multiplier of 256 needs 10.
ByteWriter& ByteWriter::ColorTransformRecord(const ColorTransform& cx, bool withAlpha) {
  std::vector<std::int32_t> mult{cx.MulR, cx.MulG, cx.MulB};
  std::vector<std::int32_t> add{cx.AddR, cx.AddG, cx.AddB};
  if (withAlpha) {
    mult.push_back(cx.MulA);
    add.push_back(cx.AddA);
  }
  const bool hasMult = std::any_of(mult.begin(), mult.end(), [](auto v) { return v != 256; });
  const bool hasAdd = std::any_of(add.begin(), add.end(), [](auto v) { return v != 0; });
  unsigned bits = 1;
  for (const auto* terms : {hasMult ? &mult : nullptr, hasAdd ? &add : nullptr})
    if (terms)
      for (std::int32_t v : *terms)
        bits = std::max(bits, BitWriter::SignedBits(v));
  BitWriter w;
  w.Unsigned(hasAdd, 1);
  w.Unsigned(hasMult, 1);
  w.Unsigned(bits, 4);
  if (hasMult)
    for (std::int32_t v : mult)
      w.Signed(v, bits);
  if (hasAdd)
    for (std::int32_t v : add)
      w.Signed(v, bits);
  return Raw(w.Bytes());
}

// ---- shapes ----

int ShapeBuilder::SolidFill(Rgba color) {
  blocks_.back().fills.push_back({0x00, color, {}, {}, 0});
  return int(blocks_.back().fills.size());
}

int ShapeBuilder::LinearGradient(const Matrix& m, std::vector<GradientStop> stops) {
  blocks_.back().fills.push_back({0x10, {}, m, std::move(stops), 0});
  return int(blocks_.back().fills.size());
}

int ShapeBuilder::RadialGradient(const Matrix& m, std::vector<GradientStop> stops) {
  blocks_.back().fills.push_back({0x12, {}, m, std::move(stops), 0});
  return int(blocks_.back().fills.size());
}

// The type is 0x40 for a repeating, smoothed bitmap; bit 0 makes it clipped and bit 1 turns
// smoothing off, so a clipped, unsmoothed fill is 0x43.
int ShapeBuilder::BitmapFill(std::uint16_t bitmapId, const Matrix& m, bool repeating,
                             bool smoothed) {
  const std::uint8_t type = std::uint8_t(0x40 | (repeating ? 0 : 1) | (smoothed ? 0 : 2));
  blocks_.back().fills.push_back({type, {}, m, {}, bitmapId});
  return int(blocks_.back().fills.size());
}

int ShapeBuilder::LineStyle(std::uint16_t width, Rgba color, std::uint16_t flags) {
  blocks_.back().lines.push_back({width, color, flags});
  return int(blocks_.back().lines.size());
}

// Gathers moves and style choices made in a row into one style change record. An edge or a new
// style block ends the run, and within a run a later call for the same field replaces the earlier
// one. The reference is valid only until records_ grows again.
ShapeBuilder::Record& ShapeBuilder::PendingChange() {
  if (records_.empty() || records_.back().kind != Record::StyleChange)
    records_.push_back({Record::StyleChange});
  return records_.back();
}

// The first point sets the bounds outright, so a shape that lies away from the origin does not
// have (0, 0) drawn into its bounds.
void ShapeBuilder::Touch(std::int32_t x, std::int32_t y) {
  if (!anyPoint_) {
    bounds_ = {x, x, y, y};
    anyPoint_ = true;
    return;
  }
  bounds_.Xmin = std::min(bounds_.Xmin, x);
  bounds_.Xmax = std::max(bounds_.Xmax, x);
  bounds_.Ymin = std::min(bounds_.Ymin, y);
  bounds_.Ymax = std::max(bounds_.Ymax, y);
}

// The record keeps the absolute position, as the format measures moves from the shape's origin;
// the edges after it are deltas from the pen.
ShapeBuilder& ShapeBuilder::MoveTo(std::int32_t x, std::int32_t y) {
  Record& r = PendingChange();
  r.move = true;
  r.x = x;
  r.y = y;
  penX_ = x;
  penY_ = y;
  Touch(x, y);
  return *this;
}

ShapeBuilder& ShapeBuilder::Fill0(int style) {
  PendingChange().fill0 = style;
  return *this;
}

ShapeBuilder& ShapeBuilder::Fill1(int style) {
  PendingChange().fill1 = style;
  return *this;
}

ShapeBuilder& ShapeBuilder::Line(int style) {
  PendingChange().line = style;
  return *this;
}

// Styles added from here on go into the new block and are numbered from 1 again, so indices of the
// earlier block no longer apply.
ShapeBuilder& ShapeBuilder::NewStyles() {
  records_.push_back({Record::NewStyleBlock});
  blocks_.emplace_back();
  return *this;
}

ShapeBuilder& ShapeBuilder::LineTo(std::int32_t x, std::int32_t y) {
  records_.push_back({Record::Straight, false, x - penX_, y - penY_});
  penX_ = x;
  penY_ = y;
  Touch(x, y);
  return *this;
}

// The control point is stored relative to the pen and the end point relative to the control point,
// not to the pen. From (0, 0) with control (10, 0) and end (10, 10) the deltas are (10, 0) and (0,
// 10). Touching the control point can make the bounds larger than the curve, but never smaller.
ShapeBuilder& ShapeBuilder::CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x,
                                    std::int32_t y) {
  records_.push_back({Record::Curved, false, x - cx, y - cy, cx - penX_, cy - penY_});
  penX_ = x;
  penY_ = y;
  Touch(cx, cy);
  Touch(x, y);
  return *this;
}

// The edges run right, down, left and up, clockwise with y growing downwards, so the inside lies
// on their right, the side fill1 paints. A negative fill0 leaves the outside fill as it was.
ShapeBuilder& ShapeBuilder::Rectangle(const TwipRect& r, int fill1, int fill0) {
  MoveTo(r.Xmin, r.Ymin).Fill1(fill1);
  if (fill0 >= 0)
    Fill0(fill0);
  return LineTo(r.Xmax, r.Ymin)
      .LineTo(r.Xmax, r.Ymax)
      .LineTo(r.Xmin, r.Ymax)
      .LineTo(r.Xmin, r.Ymin);
}

TwipRect ShapeBuilder::Bounds() const {
  return bounds_;
}

void ShapeBuilder::WriteStyles(ByteWriter& out, const StyleBlock& block, int version) const {
  const bool alpha = version >= 3;
  // From version 2 on, the byte 0xFF announces a 16-bit count, so exactly 255 styles are written
  // as FF FF 00. Version 1 has no such form and uses the single byte.
  auto count = [&](std::size_t n) {
    if (n < 0xFF || version == 1) {
      out.U8(std::uint8_t(std::min<std::size_t>(n, 0xFF)));
    } else {
      out.U8(0xFF).U16(std::uint16_t(n));
    }
  };
  auto color = [&](const Rgba& c) { alpha ? out.RgbaColor(c) : out.Rgb(c); };
  count(block.fills.size());
  for (const Fill& f : block.fills) {
    out.U8(f.Type);
    if (f.Type == 0x00) {
      color(f.Color);
    } else if (f.Type == 0x10 || f.Type == 0x12) {
      out.MatrixRecord(f.M);
      out.U8(std::uint8_t(f.Stops.size() & 0x0F));  // pad spread, normal interpolation
      for (const GradientStop& s : f.Stops) {
        out.U8(s.Ratio);
        color(s.Color);
      }
    } else {
      out.U16(f.BitmapId).MatrixRecord(f.M);
    }
  }
  count(block.lines.size());
  for (const LineStyleRecord& l : block.lines) {
    out.U16(l.Width);
    if (version == 4)
      out.U16(l.Flags);  // 0: round caps and joins, no fill, scaled, closed
    color(l.Color);
  }
}

// The bits of a block's style indices: enough for its styles and for every index its changes use.
std::pair<unsigned, unsigned> ShapeBuilder::StyleBits(std::size_t block) const {
  // The used indices count as well as the styles because Edges writes no first style list: a glyph
  // or morph outline may use fill 1 while its builder holds no fills. Three fills need 2 bits and
  // four need 3, since index 0 must fit too. Each width must itself fit four bits.
  std::size_t fills = blocks_[block].fills.size(), lines = blocks_[block].lines.size();
  std::size_t at = 0;
  for (const Record& r : records_) {
    if (r.kind == Record::NewStyleBlock) {
      ++at;
    } else if (at == block && r.kind == Record::StyleChange) {
      fills =
          std::max({fills, std::size_t(std::max(r.fill0, 0)), std::size_t(std::max(r.fill1, 0))});
      lines = std::max(lines, std::size_t(std::max(r.line, 0)));
    }
  }
  return {BitWriter::UnsignedBits(std::uint32_t(fills)),
          BitWriter::UnsignedBits(std::uint32_t(lines))};
}

void ShapeBuilder::WriteRecords(BitWriter& bits, int version) const {
  std::size_t block = 0;
  auto [fillBits, lineBits] = StyleBits(0);
  bits.Unsigned(fillBits, 4);
  bits.Unsigned(lineBits, 4);
  for (const Record& r : records_) {
    if (r.kind == Record::NewStyleBlock) {
      if (version < 2)
        throw std::logic_error("new styles inside a shape need DefineShape2 or later");
      // A record of its own, so that the indices of the change after it are read in the new
      // block's bit widths and refer to the new styles without doubt.
      ++block;
      // The bits are edge flag 0, new styles 1, and four zeros for line, fill1, fill0 and move.
      bits.Unsigned(0b010000, 6);
      ByteWriter styles;
      WriteStyles(styles, blocks_[block], version);
      // Style lists start on a byte boundary. Once aligned, the list's bytes pass through the bit
      // writer whole, and the new index widths follow directly.
      bits.Align();
      for (char c : styles.Bytes())
        bits.Unsigned(std::uint8_t(c), 8);
      std::tie(fillBits, lineBits) = StyleBits(block);
      bits.Unsigned(fillBits, 4);
      bits.Unsigned(lineBits, 4);
      continue;
    }
    if (r.kind == Record::StyleChange) {
      bits.Unsigned(0, 1);
      bits.Unsigned(0, 1);
      // The flags come in the order line, fill1, fill0, move, but the values follow as move,
      // fill0, fill1, line. A negative index means that style is left as it was, while 0 is
      // written and switches it off.
      bits.Unsigned(r.line >= 0, 1);
      bits.Unsigned(r.fill1 >= 0, 1);
      bits.Unsigned(r.fill0 >= 0, 1);
      bits.Unsigned(r.move, 1);
      if (r.move) {
        const unsigned n = std::max(BitWriter::SignedBits(r.x), BitWriter::SignedBits(r.y));
        bits.Unsigned(n, 5);
        bits.Signed(r.x, n);
        bits.Signed(r.y, n);
      }
      if (r.fill0 >= 0)
        bits.Unsigned(std::uint32_t(r.fill0), fillBits);
      if (r.fill1 >= 0)
        bits.Unsigned(std::uint32_t(r.fill1), fillBits);
      if (r.line >= 0)
        bits.Unsigned(std::uint32_t(r.line), lineBits);
      continue;
    }
    bits.Unsigned(1, 1);
    if (r.kind == Record::Straight) {
      // The field stores the width minus 2 in four bits, so the width is at least 2 and at most
      // 17, which limits each delta to -65536 through 65535. A delta of (100, 0) needs 8 bits and
      // stores 6.
      const unsigned n = std::max({2u, BitWriter::SignedBits(r.x), BitWriter::SignedBits(r.y)});
      bits.Unsigned(1, 1);
      bits.Unsigned(n - 2, 4);
      bits.Unsigned(1, 1);  // general line: both deltas
      bits.Signed(r.x, n);
      bits.Signed(r.y, n);
    } else {
      const unsigned n = std::max({2u, BitWriter::SignedBits(r.cx), BitWriter::SignedBits(r.cy),
                                   BitWriter::SignedBits(r.x), BitWriter::SignedBits(r.y)});
      bits.Unsigned(0, 1);
      bits.Unsigned(n - 2, 4);
      bits.Signed(r.cx, n);
      bits.Signed(r.cy, n);
      bits.Signed(r.x, n);
      bits.Signed(r.y, n);
    }
  }
  bits.Unsigned(0, 6);  // end of shape
}

// Only the first block's styles go in front of the records; later blocks are written inside them
// where they take effect. Version 4 adds a second rectangle for the edge bounds and a flag byte.
std::string ShapeBuilder::Body(std::uint16_t id, int version) const {
  ByteWriter out;
  out.U16(id).Rect(bounds_);
  if (version == 4)
    out.Rect(bounds_).U8(0);
  WriteStyles(out, blocks_.front(), version);
  BitWriter bits;
  WriteRecords(bits, version);
  out.Raw(bits.Bytes());
  return out.Bytes();
}

// The records without the style lists in front, for fonts and morph shapes, whose tags hold styles
// elsewhere or have none. The version matters only for a new style block, which version 1 rejects.
std::string ShapeBuilder::Edges(int version) const {
  BitWriter bits;
  WriteRecords(bits, version);
  return bits.Bytes();
}

// ---- tags ----

std::string ActionStop() {
  return "\x07";
}

// Actions from code 0x80 up carry a 16-bit length before their data, here the two bytes of the
// frame number, which counts from 0. ActionStop is below 0x80 and is a single byte.
std::string ActionGotoFrame(std::uint16_t frame) {
  return ByteWriter().U8(0x81).U16(2).U16(frame).Bytes();
}

std::string TagHeader(std::uint16_t code, std::size_t length) {
  ByteWriter out;
  // The code takes the upper ten bits and the length the lower six. A length field of 0x3F means a
  // 32-bit length follows, so a body of exactly 63 bytes already needs the long form. Code 9 with
  // 3 bytes is 0x0243, written as 43 02.
  if (length < 0x3F) {
    out.U16(std::uint16_t((code << 6) | length));
  } else {
    out.U16(std::uint16_t((code << 6) | 0x3F)).U32(std::uint32_t(length));
  }
  return out.Bytes();
}

TagList& TagList::Tag(std::uint16_t code, std::string_view body) {
  bytes_ += TagHeader(code, body.size());
  bytes_.append(body);
  return *this;
}

TagList& TagList::ShowFrame() {
  // This is the count that DefineSprite and the movie header report, so a frame added through Tag
  // directly would be missing from it.
  ++frames_;
  return Tag(kTagShowFrame, {});
}

namespace {

// PlaceObject2's fields, or PlaceObject3's when its second flag byte is given.
ByteWriter PlacementFields(const Placement& p, std::optional<std::uint8_t> flags2) {
  // Each flag announces a field, except the lowest, which marks a change to what already stands at
  // the depth. The fields follow in the fixed order below, not in flag order, and a reader finds
  // each one only through the flags before it.
  std::uint8_t flags = 0;
  flags |= p.Events.empty() ? 0 : 0x80;
  flags |= p.ClipDepth ? 0x40 : 0;
  flags |= p.Name ? 0x20 : 0;
  flags |= p.Ratio ? 0x10 : 0;
  flags |= p.Colors ? 0x08 : 0;
  flags |= p.Transform ? 0x04 : 0;
  flags |= p.CharacterId ? 0x02 : 0;
  flags |= p.Move ? 0x01 : 0;
  ByteWriter out;
  out.U8(flags);
  if (flags2)
    out.U8(*flags2);
  out.U16(p.Depth);
  if (p.CharacterId)
    out.U16(*p.CharacterId);
  if (p.Transform)
    out.MatrixRecord(*p.Transform);
  if (p.Colors)
    out.ColorTransformRecord(*p.Colors, true);
  if (p.Ratio)
    out.U16(*p.Ratio);
  if (p.Name)
    out.String(*p.Name);
  if (p.ClipDepth)
    out.U16(*p.ClipDepth);
  return out;
}

// The clip events, last in a placement (32-bit event flags).
void AppendClipEvents(ByteWriter& out, const Placement& p) {
  if (p.Events.empty())
    return;
  // The list starts with a reserved word and the union of all event flags, then holds one entry
  // per event, and four zero bytes end it.
  std::uint32_t all = 0;
  for (const ClipAction& event : p.Events)
    all |= event.Events;
  out.U16(0).U32(all);
  // The size includes the zero byte that ends the actions, hence the + 1; without it a reader
  // would take that byte as the start of the next entry.
  for (const ClipAction& event : p.Events)
    out.U32(event.Events).U32(std::uint32_t(event.Actions.size() + 1)).Raw(event.Actions).U8(0);
  out.U32(0);
}

}  // namespace

TagList& TagList::Place(const Placement& p) {
  ByteWriter out = PlacementFields(p, std::nullopt);
  AppendClipEvents(out, p);
  return Tag(kTagPlaceObject2, out.Bytes());
}

TagList& TagList::Place3(const Placement& p, const PlacementEffects& effects) {
  // The fields announced here come after all those of the first flag byte, in the order filters,
  // blend mode, cache, visibility. The clip events must stay last, so Place3 appends them after
  // these.
  std::uint8_t flags2 = 0;
  flags2 |= effects.Visible ? 0x20 : 0;
  flags2 |= effects.CacheAsBitmap ? 0x04 : 0;
  flags2 |= effects.BlendMode ? 0x02 : 0;
  flags2 |= effects.Filters.empty() ? 0 : 0x01;
  ByteWriter out = PlacementFields(p, flags2);
  if (!effects.Filters.empty()) {
    out.U8(std::uint8_t(effects.Filters.size()));
    for (const std::string& filter : effects.Filters)
      out.Raw(filter);
  }
  if (effects.BlendMode)
    out.U8(*effects.BlendMode);
  if (effects.CacheAsBitmap)
    out.U8(*effects.CacheAsBitmap);
  if (effects.Visible)
    out.U8(*effects.Visible);
  AppendClipEvents(out, p);
  return Tag(kTagPlaceObject3, out.Bytes());
}

namespace {

ByteWriter& Fixed16(ByteWriter& out, double v) {
  return out.U32(std::uint32_t(std::int32_t(std::lround(v * 65536.0))));
}

// The shadow and glow flag byte: inner, knockout, composite source (always set), passes.
std::uint8_t ShadowFlags(bool inner, bool knockout, int passes) {
  return std::uint8_t((inner ? 0x80 : 0) | (knockout ? 0x40 : 0) | 0x20 | (passes & 0x1F));
}

}  // namespace

std::string BlurFilter(double blurX, double blurY, int passes) {
  ByteWriter out;
  out.U8(1);
  Fixed16(out, blurX);
  Fixed16(out, blurY);
  // The number of passes sits in the upper five bits, while the shadow and glow flags keep it in
  // the lower five.
  return out.U8(std::uint8_t(passes << 3)).Bytes();
}

std::string DropShadowFilter(Rgba color, double blur, double angle, double distance,
                             double strength, int passes, bool inner, bool knockout) {
  ByteWriter out;
  out.U8(0).RgbaColor(color);
  Fixed16(out, blur);
  Fixed16(out, blur);
  Fixed16(out, angle);
  Fixed16(out, distance);
  return out.Fixed8(strength).U8(ShadowFlags(inner, knockout, passes)).Bytes();
}

std::string GlowFilter(Rgba color, double blur, double strength, int passes, bool inner,
                       bool knockout) {
  ByteWriter out;
  out.U8(2).RgbaColor(color);
  Fixed16(out, blur);
  Fixed16(out, blur);
  return out.Fixed8(strength).U8(ShadowFlags(inner, knockout, passes)).Bytes();
}

std::string BevelFilter(Rgba shadow, Rgba highlight, double blur, double angle, double distance,
                        double strength, int passes) {
  ByteWriter out;
  out.U8(3).RgbaColor(highlight).RgbaColor(shadow);  // the highlight first, as tools write
  Fixed16(out, blur);
  Fixed16(out, blur);
  Fixed16(out, angle);
  Fixed16(out, distance);
  // An inner bevel: inner, composite source, passes in the low four bits.
  return out.Fixed8(strength).U8(std::uint8_t(0x80 | 0x20 | (passes & 0x0F))).Bytes();
}

// The record has no count, so the vector must hold exactly the 20 values a reader expects. Each is
// written as the bits of a 32-bit float.
std::string ColorMatrixFilter(const std::vector<float>& matrix) {
  ByteWriter out;
  out.U8(6);
  for (float v : matrix)
    out.U32(std::bit_cast<std::uint32_t>(v));
  return out.Bytes();
}

TagList& TagList::Remove(std::uint16_t depth) {
  return Tag(kTagRemoveObject2, ByteWriter().U16(depth).Bytes());
}

TagList& TagList::Label(std::string_view name) {
  return Tag(kTagFrameLabel, ByteWriter().String(name).Bytes());
}

TagList& TagList::BackgroundColor(Rgba color) {
  return Tag(kTagSetBackgroundColor, ByteWriter().Rgb(color).Bytes());
}

TagList& TagList::DoAction(std::string_view actions) {
  return Tag(kTagDoAction, ByteWriter().Raw(actions).U8(0).Bytes());
}

TagList& TagList::DoInitAction(std::uint16_t spriteId, std::string_view actions) {
  return Tag(kTagDoInitAction, ByteWriter().U16(spriteId).Raw(actions).U8(0).Bytes());
}

TagList& TagList::Export(std::uint16_t id, std::string_view name) {
  return Tag(kTagExportAssets, ByteWriter().U16(1).U16(id).String(name).Bytes());
}

TagList& TagList::DefineButton2(std::uint16_t id, const std::vector<ButtonPart>& parts,
                                const std::vector<ButtonCondition>& actions) {
  ByteWriter records;
  for (const ButtonPart& part : parts)
    records.U8(part.States)
        .U16(part.CharacterId)
        .U16(part.Depth)
        .MatrixRecord(part.Transform)
        .ColorTransformRecord({}, true);
  // A zero byte ends the button records. It is part of the size used for the action offset: a
  // button with actions but no parts has offset 1 + 2 = 3.
  records.U8(0);
  ByteWriter out;
  // The action offset counts from its own field to the first action.
  out.U16(id).U8(0).U16(actions.empty() ? 0 : std::uint16_t(records.Bytes().size() + 2));
  out.Raw(records.Bytes());
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const std::string& code = actions[i].Actions;
    const bool last = i + 1 == actions.size();
    // Each block begins with the distance to the next one: two bytes for this field, two for the
    // conditions, the code and its closing zero, so code.size() + 5. The last block has 0 instead,
    // which is how a reader knows to stop.
    out.U16(last ? 0 : std::uint16_t(code.size() + 5)).U16(actions[i].Conditions).Raw(code).U8(0);
  }
  return Tag(kTagDefineButton2, out.Bytes());
}

TagList& TagList::DefineShape(std::uint16_t id, const ShapeBuilder& shape, int version) {
  static constexpr std::uint16_t kCodes[] = {kTagDefineShape, kTagDefineShape2, kTagDefineShape3,
                                             kTagDefineShape4};
  if (version < 1 || version > 4)
    throw std::invalid_argument("DefineShape versions are 1 to 4");
  return Tag(kCodes[version - 1], shape.Body(id, version));
}

TagList& TagList::DefineMorphShape(std::uint16_t id, const std::vector<MorphFill>& fills,
                                   const ShapeBuilder& start, const ShapeBuilder& end) {
  // The fills come from the list given, so the indices used in start count into fills and any
  // styles held by the two builders' first blocks are not written.
  ByteWriter styles;
  styles.U8(std::uint8_t(fills.size()));
  for (const MorphFill& f : fills)
    styles.U8(0x00).RgbaColor(f.Start).RgbaColor(f.End);
  styles.U8(0);  // no line styles
  styles.Raw(start.Edges(3));
  ByteWriter out;
  out.U16(id).Rect(start.Bounds()).Rect(end.Bounds());
  // The offset counts from the end of its own field to the end outline, which is the size of the
  // styles and the start outline together. Both outlines are padded to whole bytes, so the end
  // outline starts exactly there.
  out.U32(std::uint32_t(styles.Bytes().size())).Raw(styles.Bytes()).Raw(end.Edges(3));
  return Tag(kTagDefineMorphShape, out.Bytes());
}

// The sprite's bytes include their own End tag, which closes its timeline inside the body. Its
// contents are copied now, so later changes to the sprite do not reach this definition.
TagList& TagList::DefineSprite(std::uint16_t id, const TagList& sprite) {
  return Tag(kTagDefineSprite,
             ByteWriter().U16(id).U16(sprite.Frames()).Raw(sprite.Bytes()).Bytes());
}

TagList& TagList::DefineFont2(std::uint16_t id, const FontDefinition& font) {
  const bool layout = !font.Glyphs.empty();
  std::vector<std::string> shapes;
  std::size_t shapeBytes = 0;
  for (const FontGlyph& g : font.Glyphs) {
    shapes.push_back(g.Outline.Edges(1));
    shapeBytes += shapes.back().size();
  }
  // Tests the largest offset of the narrow form, the one to the code table: all shape bytes plus
  // two bytes for each table entry. If it exceeds 16 bits, the entries take four bytes each.
  const bool wide = shapeBytes + 2 * (shapes.size() + 1) > 0xFFFF;
  ByteWriter out;
  out.U16(id).U8(std::uint8_t((layout ? 0x80 : 0) | (wide ? 0x08 : 0) | 0x04 |
                              (font.Italic ? 0x02 : 0) | (font.Bold ? 0x01 : 0)));
  out.U8(0).U8(std::uint8_t(font.Name.size())).Raw(font.Name).U16(std::uint16_t(shapes.size()));
  // Offsets count from the start of the offset table itself, so the first shape lies right behind
  // the table. Two glyphs of 10 and 12 bytes give the entries 6, 16 and 28.
  std::size_t offset = (wide ? 4 : 2) * (shapes.size() + 1);
  for (std::size_t i = 0; i <= shapes.size(); ++i) {  // the last one is the code table's
    wide ? out.U32(std::uint32_t(offset)) : out.U16(std::uint16_t(offset));
    offset += i < shapes.size() ? shapes[i].size() : 0;
  }
  // Shapes, codes, advances and bounds are separate tables matched by position, so all four loops
  // must go through the glyphs in the same order.
  for (const std::string& shape : shapes)
    out.Raw(shape);
  for (const FontGlyph& g : font.Glyphs)
    out.U16(g.Code);
  if (layout) {
    out.U16(font.Ascent).U16(font.Descent).U16(std::uint16_t(font.Leading));
    for (const FontGlyph& g : font.Glyphs)
      out.U16(std::uint16_t(g.Advance));
    for (const FontGlyph& g : font.Glyphs)
      out.Rect(g.Outline.Bounds());
    out.U16(0);  // no kerning pairs
  }
  return Tag(kTagDefineFont2, out.Bytes());
}

TagList& TagList::DefineEditText(std::uint16_t id, const EditTextField& f) {
  const std::uint8_t flags =
      std::uint8_t((f.Text ? 0x80 : 0) | (f.WordWrap ? 0x40 : 0) | (f.Multiline ? 0x20 : 0) |
                   0x08 /* read-only */ | (f.Color ? 0x04 : 0) | (f.FontId ? 0x01 : 0));
  const std::uint8_t flags2 =
      std::uint8_t((f.Paragraph ? 0x20 : 0) | 0x10 /* no select */ | (f.Border ? 0x08 : 0) |
                   (f.Html ? 0x02 : 0) | (f.UseOutlines ? 0x01 : 0));
  ByteWriter out;
  // The flags decide which of the following fields exist. The height is written only along with a
  // font id; the variable name is always there, if only as a single zero byte.
  out.U16(id).Rect(f.Bounds).U8(flags).U8(flags2);
  if (f.FontId)
    out.U16(*f.FontId).U16(f.Height);
  if (f.Color)
    out.RgbaColor(*f.Color);
  if (f.Paragraph) {
    out.U8(f.Paragraph->Align).U16(f.Paragraph->LeftMargin).U16(f.Paragraph->RightMargin);
    out.U16(f.Paragraph->Indent).U16(std::uint16_t(f.Paragraph->Leading));
  }
  out.String(f.VariableName);
  if (f.Text)
    out.String(*f.Text);
  return Tag(kTagDefineEditText, out.Bytes());
}

TagList& TagList::DefineBitmap(std::uint16_t id, std::int32_t width, std::int32_t height,
                               const std::vector<std::uint32_t>& argb) {
  if (argb.size() != std::size_t(width) * std::size_t(height))
    throw std::invalid_argument("the pixels do not match the bitmap's size");
  std::string pixels;
  pixels.reserve(argb.size() * 4);
  for (std::uint32_t p : argb) {
    const std::uint32_t a = p >> 24;
    pixels.push_back(char(a));
    // Adding 127 before the division rounds to the nearest value: 200 at alpha 128 gives (25600 +
    // 127) / 255 = 100. Alpha 0 turns every channel to 0.
    for (int shift : {16, 8, 0})  // premultiplied, as the format stores them
      pixels.push_back(char((((p >> shift) & 0xFF) * a + 127) / 255));
  }
  ByteWriter out;
  out.U16(id).U8(5).U16(std::uint16_t(width)).U16(std::uint16_t(height)).Raw(ZlibStored(pixels));
  return Tag(kTagDefineBitsLossless2, out.Bytes());
}

// The End tag is added to a copy, so the list can still grow after this call and be written again.
std::string TagList::Bytes() const {
  return bytes_ + TagHeader(kTagEnd, 0);
}

// ---- the movie ----

MovieWriter::MovieWriter(std::uint8_t version, std::int32_t widthPx, std::int32_t heightPx,
                         double frameRate)
    : version_(version), stage_{0, widthPx * kTwips, 0, heightPx * kTwips}, frameRate_(frameRate) {}

MovieWriter& MovieWriter::BackgroundColor(Rgba color) {
  timeline_.BackgroundColor(color);
  return *this;
}

// The id returned is the one to use in placements, and the definition goes into the timeline at
// once, so it stands before any placement added later.
std::uint16_t MovieWriter::DefineShape(const ShapeBuilder& shape, int version) {
  const std::uint16_t id = NextId();
  timeline_.DefineShape(id, shape, version);
  return id;
}

std::uint16_t MovieWriter::DefineSprite(const TagList& sprite) {
  const std::uint16_t id = NextId();
  timeline_.DefineSprite(id, sprite);
  return id;
}

std::uint16_t MovieWriter::DefineBitmap(std::int32_t width, std::int32_t height,
                                        const std::vector<std::uint32_t>& argb) {
  const std::uint16_t id = NextId();
  timeline_.DefineBitmap(id, width, height, argb);
  return id;
}

std::string MovieWriter::Bytes(std::optional<std::uint16_t> frameCount, bool compressed) const {
  ByteWriter body;
  // A given frame count replaces the counted one in the header only; the tags stay the same.
  body.Rect(stage_).Fixed8(frameRate_).U16(frameCount.value_or(timeline_.Frames()));
  body.Raw(timeline_.Bytes());
  ByteWriter out;
  // The length is that of the uncompressed file, including the 8 bytes of signature, version and
  // length. Those 8 bytes stay outside the zlib stream in a compressed movie, so the value is the
  // same in both forms.
  out.Raw(compressed ? "CWS" : "FWS").U8(version_).U32(std::uint32_t(8 + body.Bytes().size()));
  out.Raw(compressed ? ZlibStored(body.Bytes()) : body.Bytes());
  return out.Bytes();
}

}  // namespace lumavant::swf
