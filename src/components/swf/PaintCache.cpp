/*
 * Keeps gradient ramps and colour-transformed bitmaps between draws, so that a request for the
 * same one gets the shared result again. Both lookups go through their entries one by one, mark a
 * hit with a clock that rises at each request, and drop the entry with the oldest mark when a
 * limit is reached. Results are shared pointers, so one dropped here lives on while a caller still
 * holds it.
 */
#include "components/swf/PaintCache.h"

#include <algorithm>

namespace lumavant::swf::core {
namespace {

bool SameStops(const std::vector<GradientStop>& a, const std::vector<GradientStop>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const GradientStop& x, const GradientStop& y) {
                      return x.Ratio == y.Ratio && x.Paint == y.Paint;
                    });
}

bool SameTransform(const ColorTransform& a, const ColorTransform& b) {
  return a.MultR == b.MultR && a.MultG == b.MultG && a.MultB == b.MultB && a.MultA == b.MultA &&
         a.AddR == b.AddR && a.AddG == b.AddG && a.AddB == b.AddB && a.AddA == b.AddA;
}

std::size_t BytesOf(const Bitmap& b) {
  return b.Pixels.size() * sizeof(Pixel);
}

template <class Entry>
void DropLeastRecent(std::vector<Entry>& entries) {
  // The list must not be empty, since erasing the end iterator is undefined.
  const auto oldest =
      std::min_element(entries.begin(), entries.end(),
                       [](const Entry& a, const Entry& b) { return a.LastUse < b.LastUse; });
  entries.erase(oldest);
}

Pixel TransformPixel(Pixel p, const ColorTransform& cx) {
  const int a = int(p >> 24);
  if (a == 0) {
    return 0;  // the plugin left fully transparent pixels out of the colour transform
  }
  // Undoes the premultiplication: 100 at alpha 128 becomes 199. A channel above its alpha would
  // pass 255 and wrap in the byte, hence the cap.
  const auto straight = [a](int v) { return std::uint8_t(std::min(255, v * 255 / a)); };
  const Color c = cx.Apply(
      {straight(PixelRed(p)), straight(PixelGreen(p)), straight(PixelBlue(p)), std::uint8_t(a)});
  const Rgba8 m = Premultiply(c);
  return MakePixel(m.R, m.G, m.B, m.A);
}

}  // namespace

Bitmap TransformBitmap(const Bitmap& bitmap, const ColorTransform& cx) {
  Bitmap out = bitmap;
  for (Pixel& p : out.Pixels) {
    p = TransformPixel(p, cx);
  }
  return out;
}

std::shared_ptr<const GradientRamp> PaintCache::Ramp(const std::vector<GradientStop>& stops,
                                                     bool linearRgb) {
  ++clock_;
  for (RampEntry& e : ramps_) {
    if (e.LinearRgb == linearRgb && SameStops(e.Stops, stops)) {
      e.LastUse = clock_;
      return e.Ramp;
    }
  }
  if (ramps_.size() >= kMaxRamps) {
    DropLeastRecent(ramps_);
  }
  auto ramp = std::make_shared<const GradientRamp>(BuildGradientRamp(stops, linearRgb));
  ramps_.push_back({stops, linearRgb, clock_, ramp});
  return ramp;
}

std::size_t PaintCache::BitmapBytes() const {
  std::size_t total = 0;
  for (const BitmapEntry& e : bitmaps_) {
    total += BytesOf(*e.Result);
  }
  return total;
}

std::shared_ptr<const Bitmap> PaintCache::Transformed(const Bitmap& bitmap,
                                                      const ColorTransform& cx) {
  ++clock_;
  for (BitmapEntry& e : bitmaps_) {
    // The source is known by its address and size, not its pixels, so it must stay unchanged while
    // its entry can be found.
    if (e.Source == &bitmap && e.Width == bitmap.Width && e.Height == bitmap.Height &&
        SameTransform(e.Transform, cx)) {
      e.LastUse = clock_;
      return e.Result;
    }
  }
  auto result = std::make_shared<const Bitmap>(TransformBitmap(bitmap, cx));
  if (BytesOf(*result) > kMaxBitmapBytes) {
    return result;  // too large to keep; made again when drawn again
  }
  // The sum is taken again after each drop. The loop ends at the latest with an empty list, as the
  // result alone is known to fit.
  while (!bitmaps_.empty() && BitmapBytes() + BytesOf(*result) > kMaxBitmapBytes) {
    DropLeastRecent(bitmaps_);
  }
  bitmaps_.push_back({&bitmap, bitmap.Width, bitmap.Height, cx, clock_, result});
  return result;
}

}  // namespace lumavant::swf::core
