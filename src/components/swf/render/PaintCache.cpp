#include "components/swf/render/PaintCache.h"

#include <algorithm>
#include <array>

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
  const auto oldest =
      std::min_element(entries.begin(), entries.end(),
                       [](const Entry& a, const Entry& b) { return a.LastUse < b.LastUse; });
  entries.erase(oldest);
}

// What the transform makes of the pixels of one alpha: each channel through a table, indexed
// by the premultiplied value; and the new alpha.
struct AlphaTables {
  bool Made = false;
  std::array<std::uint8_t, 3 * 256> Channels{};
  std::uint8_t Alpha = 0;
};

void MakeTables(AlphaTables& t, int a, const ColorTransform& cx) {
  for (int v = 0; v < 256; ++v) {
    const auto straight = std::uint8_t(std::min(255, v * 255 / a));
    const Rgba8 m = Premultiply(cx.Apply({straight, straight, straight, std::uint8_t(a)}));
    t.Channels[std::size_t(v)] = m.R;
    t.Channels[std::size_t(256 + v)] = m.G;
    t.Channels[std::size_t(512 + v)] = m.B;
    t.Alpha = m.A;
  }
  t.Made = true;
}

}  // namespace

// Pixels are straightened (un-premultiplied), transformed and premultiplied again; as that
// depends only on a channel's value and the pixel's alpha, it is done by tables made for the
// alphas the bitmap has (a photo: one), not by divisions at every pixel.
Bitmap TransformBitmap(const Bitmap& bitmap, const ColorTransform& cx) {
  std::vector<AlphaTables> byAlpha(256);
  Bitmap out;
  out.Width = bitmap.Width;
  out.Height = bitmap.Height;
  out.Pixels.reserve(bitmap.Pixels.size());  // written once, not cleared or copied first
  for (const Pixel p : bitmap.Pixels) {
    const auto a = std::size_t(p >> 24);
    if (a == 0) {
      out.Pixels.push_back(0);  // the plugin left fully transparent pixels out of the transform
      continue;
    }
    AlphaTables& t = byAlpha[a];
    if (!t.Made) {
      MakeTables(t, int(a), cx);
    }
    out.Pixels.push_back(MakePixel(t.Channels[std::size_t(PixelRed(p))],
                                   t.Channels[std::size_t(256 + PixelGreen(p))],
                                   t.Channels[std::size_t(512 + PixelBlue(p))], t.Alpha));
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
  while (!bitmaps_.empty() && BitmapBytes() + BytesOf(*result) > kMaxBitmapBytes) {
    DropLeastRecent(bitmaps_);
  }
  bitmaps_.push_back({&bitmap, bitmap.Width, bitmap.Height, cx, clock_, result});
  return result;
}

}  // namespace lumavant::swf::core
