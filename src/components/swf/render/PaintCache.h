#pragma once
// What fills of one movie build again and again, kept between frames: gradient ramps, keyed by
// their transformed stops (morph shapes and tweens make new fill styles every frame, so a fill's
// address says nothing), and bitmaps with a colour transform applied, keyed by the movie's
// bitmap (its characters never change while the movie is loaded) and the transform. Both are
// bounded: the least recently used entry goes first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "components/Bitmap.h"
#include "components/swf/render/GradientRamp.h"

namespace lumavant::swf::core {

class PaintCache {
 public:
  static constexpr std::size_t kMaxRamps = 64;
  static constexpr std::size_t kMaxBitmapBytes = 64u << 20;

  // stops: colours already transformed.
  std::shared_ptr<const GradientRamp> Ramp(const std::vector<GradientStop>& stops, bool linearRgb);
  // bitmap with cx applied to every pixel (premultiplied in, premultiplied out).
  std::shared_ptr<const Bitmap> Transformed(const Bitmap& bitmap, const ColorTransform& cx);

 private:
  struct RampEntry {
    std::vector<GradientStop> Stops;
    bool LinearRgb = false;
    std::uint64_t LastUse = 0;
    std::shared_ptr<const GradientRamp> Ramp;
  };
  struct BitmapEntry {
    const Bitmap* Source = nullptr;
    int Width = 0, Height = 0;
    ColorTransform Transform;
    std::uint64_t LastUse = 0;
    std::shared_ptr<const Bitmap> Result;
  };
  std::size_t BitmapBytes() const;

  std::vector<RampEntry> ramps_;
  std::vector<BitmapEntry> bitmaps_;
  std::uint64_t clock_ = 0;
};

// bitmap with cx applied to every pixel; pixels with no alpha stay transparent.
Bitmap TransformBitmap(const Bitmap& bitmap, const ColorTransform& cx);

}  // namespace lumavant::swf::core
