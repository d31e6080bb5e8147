/*
 * Decodes values from a byte range through one shared position, which every read moves forward, so
 * calls must follow the order of the stored fields. Byte-sized reads first drop the unread bits of
 * the current byte, while bit reads carry on from where the last one stopped. Bounds are checked
 * before bytes are touched, and running out throws SwfError.
 */
#include "components/swf/file/SwfReader.h"

#include <cstring>

namespace lumavant::swf::core {

void SwfReader::Need(std::size_t count) const {
  // Comparing with what is left, rather than adding count to pos_, cannot overflow however large
  // count is.
  if (count > size_ - pos_) {
    throw SwfError("The movie is truncated.");
  }
}

std::uint8_t SwfReader::U8() {
  AlignBits();
  Need(1);
  return data_[pos_++];
}

std::uint16_t SwfReader::U16() {
  AlignBits();
  Need(2);
  const std::uint16_t v = std::uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

std::uint32_t SwfReader::U32() {
  AlignBits();
  Need(4);
  const std::uint32_t v = std::uint32_t(data_[pos_]) | (std::uint32_t(data_[pos_ + 1]) << 8) |
                          (std::uint32_t(data_[pos_ + 2]) << 16) |
                          (std::uint32_t(data_[pos_ + 3]) << 24);
  pos_ += 4;
  return v;
}

double SwfReader::Fixed8() {
  // The cast to signed must come before the division: 0xFF80 becomes -128 and so -0.5.
  return std::int16_t(U16()) / 256.0;
}

double SwfReader::F32() {
  const std::uint32_t bits = U32();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void SwfReader::Skip(std::size_t count) {
  AlignBits();
  Need(count);
  pos_ += count;
}

std::string SwfReader::String() {
  AlignBits();
  const void* end = std::memchr(data_ + pos_, 0, size_ - pos_);
  if (!end) {
    throw SwfError("The movie is truncated.");
  }
  const std::size_t length = std::size_t(static_cast<const std::uint8_t*>(end) - (data_ + pos_));
  std::string s(reinterpret_cast<const char*>(data_ + pos_), length);
  // Steps over the terminator too, which the returned string leaves out.
  pos_ += length + 1;
  return s;
}

std::uint32_t SwfReader::UBits(int count) {
  std::uint32_t v = 0;
  for (int i = 0; i < count; ++i) {
    if (bitCount_ == 0) {
      Need(1);
      bitBuffer_ = data_[pos_++];
      bitCount_ = 8;
    }
    --bitCount_;
    // Bits come highest first: from 0xB4 (10110100), UBits(3) gives 5 and a following UBits(2)
    // gives 2.
    v = (v << 1) | ((bitBuffer_ >> bitCount_) & 1);
  }
  return v;
}

std::int32_t SwfReader::SBits(int count) {
  if (count == 0) {
    return 0;
  }
  const std::uint32_t v = UBits(count);
  // Copies the top bit upwards: 11110 in 5 bits is 30 and becomes -2. A count of 32 needs no
  // extension, and shifting by 32 would be undefined.
  if (count < 32 && (v & (1u << (count - 1)))) {
    return std::int32_t(v | ~((1u << count) - 1));
  }
  return std::int32_t(v);
}

double SwfReader::FBits(int count) {
  return SBits(count) / 65536.0;
}

Color SwfReader::Rgb() {
  Color c;
  c.R = U8();
  c.G = U8();
  c.B = U8();
  return c;
}

Color SwfReader::Rgba() {
  Color c = Rgb();
  c.A = U8();
  return c;
}

Color SwfReader::Argb() {
  Color c;
  c.A = U8();
  c.R = U8();
  c.G = U8();
  c.B = U8();
  return c;
}

TwipRect SwfReader::Rect() {
  AlignBits();
  // One width serves all four fields; a width of 0 gives an all-zero rectangle.
  const int bits = int(UBits(5));
  TwipRect r;
  r.XMin = SBits(bits);
  r.XMax = SBits(bits);
  r.YMin = SBits(bits);
  r.YMax = SBits(bits);
  AlignBits();
  return r;
}

Matrix SwfReader::ReadMatrix() {
  AlignBits();
  Matrix m;
  // An absent pair keeps its identity values, 1 for the scales and 0 for the skews. The
  // translation has no flag and is read every time, as whole twips.
  if (Flag()) {
    const int bits = int(UBits(5));
    m.A = FBits(bits);
    m.D = FBits(bits);
  }
  if (Flag()) {
    const int bits = int(UBits(5));
    m.B = FBits(bits);
    m.C = FBits(bits);
  }
  const int bits = int(UBits(5));
  m.Tx = SBits(bits);
  m.Ty = SBits(bits);
  AlignBits();
  return m;
}

ColorTransform SwfReader::ReadColorTransform(bool withAlpha) {
  AlignBits();
  ColorTransform t;
  // The add flag comes first, yet the multipliers are stored before the added terms. A stored
  // multiplier of 128 means 0.5.
  const bool hasAdd = Flag();
  const bool hasMult = Flag();
  const int bits = int(UBits(4));
  if (hasMult) {
    t.MultR = SBits(bits) / 256.0;
    t.MultG = SBits(bits) / 256.0;
    t.MultB = SBits(bits) / 256.0;
    // withAlpha must match the record being read, or the fields after this one are taken from the
    // wrong bits.
    if (withAlpha) {
      t.MultA = SBits(bits) / 256.0;
    }
  }
  if (hasAdd) {
    t.AddR = SBits(bits);
    t.AddG = SBits(bits);
    t.AddB = SBits(bits);
    if (withAlpha) {
      t.AddA = SBits(bits);
    }
  }
  AlignBits();
  return t;
}

}  // namespace lumavant::swf::core
