#pragma once
// Shared ground of the portable decoders: the byte view they read, the limits on what a picture
// may claim to be, and a bounds-checked little reader. A header that claims a picture beyond the
// limits, or more pixels than its file could possibly encode, is refused before any allocation.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "components/Bitmap.h"
#include "components/PictureLoader.h"

namespace lumavant {

using ByteView = std::span<const std::uint8_t>;

// 16384 pixels a side covers any screen and any sensible source picture; 64 Mi pixels (256 MiB
// as 32-bit pixels) keeps a decoded picture within reach of the 32-bit build.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t(64) * 1024 * 1024;

// Throws PictureError naming the format when width x height is empty or beyond the limits.
void CheckPictureSize(const char* format, std::int64_t width, std::int64_t height);

// Throws PictureError when a file of available bytes cannot hold the bytes that the picture
// needs at the format's best compression.
void CheckEnoughData(const char* format, std::uint64_t needed, std::uint64_t available);

[[noreturn]] void ThrowPictureError(const char* format, const std::string& what);

// A cursor over the input that never reads past its end.
class ByteReader {
 public:
  explicit ByteReader(ByteView bytes, std::size_t position = 0)
      : bytes_(bytes), position_(position) {}

  std::size_t Position() const { return position_; }
  std::size_t Remaining() const {
    return position_ < bytes_.size() ? bytes_.size() - position_ : 0;
  }
  bool AtEnd() const { return Remaining() == 0; }
  // Each returns false (and consumes nothing) when the input has run out.
  bool Byte(std::uint8_t& value) {
    if (AtEnd()) {
      return false;
    }
    value = bytes_[position_++];
    return true;
  }
  bool Skip(std::size_t count) {
    if (Remaining() < count) {
      return false;
    }
    position_ += count;
    return true;
  }
  const std::uint8_t* Take(std::size_t count) {
    if (Remaining() < count) {
      return nullptr;
    }
    const std::uint8_t* start = bytes_.data() + position_;
    position_ += count;
    return start;
  }

 private:
  ByteView bytes_;
  std::size_t position_;
};

inline std::uint16_t ReadLe16(const std::uint8_t* p) {
  return std::uint16_t(p[0] | (p[1] << 8));
}
inline std::uint16_t ReadBe16(const std::uint8_t* p) {
  return std::uint16_t((p[0] << 8) | p[1]);
}

}  // namespace lumavant
