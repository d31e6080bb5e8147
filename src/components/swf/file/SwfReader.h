#pragma once
// Reads the SWF primitives from a byte range: little-endian integers, bit fields that run
// across byte boundaries, fixed-point numbers, strings and the common records (rectangles,
// matrices, colour transforms, colours). Reading past the end throws SwfError.

#include <cstddef>
#include <cstdint>
#include <string>

#include "components/swf/file/SwfError.h"
#include "components/swf/file/SwfTypes.h"

namespace lumavant::swf::core {

class SwfReader {
 public:
  SwfReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ >= size_; }
  const std::uint8_t* Here() const { return data_ + pos_; }

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::int16_t S16() { return std::int16_t(U16()); }
  double Fixed8();  // 8.8 signed
  double F32();     // IEEE single precision
  void Skip(std::size_t count);
  std::string String();  // zero-terminated

  // Bit fields: the next call to a byte-aligned reader drops any bits left in the current byte.
  void AlignBits() { bitCount_ = 0; }
  std::uint32_t UBits(int count);
  std::int32_t SBits(int count);
  double FBits(int count);  // 16.16 signed
  bool Flag() { return UBits(1) != 0; }

  Color Rgb();
  Color Rgba();
  Color Argb();
  TwipRect Rect();
  Matrix ReadMatrix();
  ColorTransform ReadColorTransform(bool withAlpha);

 private:
  void Need(std::size_t count) const;

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;
};

}  // namespace lumavant::swf::core
