#pragma once

// The pixels of a script's BitmapData: 32-bit ARGB with the colour premultiplied by alpha, as
// the Flash Player keeps them (so a colour read back from a translucent pixel may differ in its
// last bits from the one written). The display list and the renderer share them (a bitmap
// attached to a clip shows what scripts draw into it); every bitmap of one machine charges its
// pixels to one budget, released when the bitmap is disposed or freed.

#include <cstdint>
#include <memory>
#include <vector>

#include "components/swf/avm1/DisplayHost.h"

namespace lumavant::avm1 {

// The pixels all BitmapData objects of one movie may hold together.
struct BitmapBudget {
  std::uint64_t limit = std::uint64_t(64) << 20;  // pixels
  std::uint64_t used = 0;
};

struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
};

class BitmapPixels {
 public:
  // The largest side the Flash Player makes a BitmapData with, in pixels.
  static constexpr int kMaxSide = 2880;

  // Null when a side is out of 1..kMaxSide or the budget has no room; argb is not
  // premultiplied (an opaque bitmap drops its alpha).
  static std::shared_ptr<BitmapPixels> Create(int width, int height, bool transparent,
                                              std::uint32_t argb,
                                              std::shared_ptr<BitmapBudget> budget);
  ~BitmapPixels();
  BitmapPixels(const BitmapPixels&) = delete;
  BitmapPixels& operator=(const BitmapPixels&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Transparent() const { return transparent_; }
  bool Disposed() const { return disposed_; }
  // Frees the pixels; the bitmap keeps answering as a disposed one.
  void Dispose();
  // Changes with every write, so a picture made from the pixels knows when it is stale.
  std::uint64_t Version() const { return version_; }
  void Touch() { ++version_; }

  bool Contains(int x, int y) const {
    return !disposed_ && x >= 0 && y >= 0 && x < width_ && y < height_;
  }
  // Premultiplied pixels, row by row.
  std::vector<std::uint32_t>& Raw() { return pixels_; }
  const std::vector<std::uint32_t>& Raw() const { return pixels_; }
  std::uint32_t RawAt(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
  void SetRawAt(int x, int y, std::uint32_t premultiplied) {
    pixels_[std::size_t(y) * width_ + x] = premultiplied;
  }

  // A pixel as scripts read it (not premultiplied); 0 outside.
  std::uint32_t Get32(int x, int y) const;
  // Writes a pixel given as scripts give it: premultiplied, and opaque in an opaque bitmap.
  void Set32(int x, int y, std::uint32_t argb);
  // The pixel's colour kept, its alpha ignored (setPixel).
  void SetRgb(int x, int y, std::uint32_t rgb);
  // Clips box to the bitmap.
  PixelBox Clip(PixelBox box) const;
  void FillRect(PixelBox box, std::uint32_t argb);
  // Fills the 4-connected area of pixels equal to the one at (x, y); false when nothing changed.
  bool FloodFill(int x, int y, std::uint32_t argb);
  // The smallest box of the pixels where (pixel & mask) is color (find) or is not, the pixels
  // and the colour premultiplied as kept.
  PixelBox ColorBounds(std::uint32_t mask, std::uint32_t color, bool find) const;

  // The premultiplied form of a script's colour for this bitmap.
  std::uint32_t Store(std::uint32_t argb) const;

 private:
  BitmapPixels() = default;

  int width_ = 0, height_ = 0;
  bool transparent_ = true;
  bool disposed_ = false;
  std::uint64_t version_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::shared_ptr<BitmapBudget> budget_;
  std::uint64_t charged_ = 0;
};

// Draws source into dest through matrix (dest pixels = matrix * source pixels) and the colour
// transform, over what is there, within clip; smooth samples between pixels.
void DrawBitmapInto(BitmapPixels& dest, const BitmapPixels& source, const ClipMatrix& matrix,
                    const ClipColor& color, PixelBox clip, bool smooth);
// A premultiplied pixel through a colour transform.
std::uint32_t TransformPixel(std::uint32_t premultiplied, const ClipColor& color);
// Source over destination, both premultiplied.
std::uint32_t Over(std::uint32_t src, std::uint32_t dst);

// Premultiplied ARGB and back, rounding as the Flash Player does.
std::uint32_t Premultiply(std::uint32_t argb);
std::uint32_t Unpremultiply(std::uint32_t premultiplied);

}  // namespace lumavant::avm1
