/*
 * Keeps a bitmap's pixels premultiplied and does the arithmetic on them: conversion, fills,
 * searches, blending and drawing through a matrix. Colours from scripts pass through Store on the
 * way in and Get32 on the way out, while the Raw accessors move kept pixels with no check of
 * bounds or disposal, so callers test Contains or Clip first. Writers call Touch when done, since
 * SetRawAt leaves the version alone. Create charges the shared budget and Dispose gives the charge
 * back.
 */
#include "components/swf/avm1/BitmapPixels.h"

#include <algorithm>
#include <cmath>

namespace lumavant::avm1 {

std::uint32_t Premultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  if (a == 0xFF)
    return argb;
  if (a == 0)
    return 0;
  // Adding 127 rounds to nearest: colour 101 at alpha 128 is (12928 + 127) / 255 = 51.
  // Unpremultiply turns that 51 into 102, so a translucent colour can come back changed.
  const auto channel = [&](int shift) {
    const std::uint32_t c = argb >> shift & 0xFF;
    return (c * a + 127) / 255 << shift;
  };
  return a << 24 | channel(16) | channel(8) | channel(0);
}

// Alpha passes through unchanged. A colour channel larger than its alpha would come out above 255,
// hence the cap; at alpha 0 no colour can be recovered and the result is 0.
std::uint32_t Unpremultiply(std::uint32_t premultiplied) {
  const std::uint32_t a = premultiplied >> 24;
  if (a == 0xFF)
    return premultiplied;
  if (a == 0)
    return 0;
  const auto channel = [&](int shift) {
    const std::uint32_t c = premultiplied >> shift & 0xFF;
    // Rounded, a half down.
    return std::min<std::uint32_t>(255, (c * 255 + (a - 1) / 2) / a) << shift;
  };
  return a << 24 | channel(16) | channel(8) | channel(0);
}

std::shared_ptr<BitmapPixels> BitmapPixels::Create(int width, int height, bool transparent,
                                                   std::uint32_t argb,
                                                   std::shared_ptr<BitmapBudget> budget) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    return nullptr;
  // Counted in 64 bits and in pixels, not bytes. The largest bitmap takes 2880 * 2880 = 8294400,
  // so eight of them fit the default limit of 67108864 and a ninth is refused.
  const std::uint64_t count = std::uint64_t(width) * std::uint64_t(height);
  if (budget && budget->used + count > budget->limit)
    return nullptr;
  std::shared_ptr<BitmapPixels> bitmap(new BitmapPixels());
  bitmap->width_ = width;
  bitmap->height_ = height;
  bitmap->transparent_ = transparent;
  bitmap->budget_ = std::move(budget);
  if (bitmap->budget_) {
    bitmap->budget_->used += count;
    bitmap->charged_ = count;
  }
  bitmap->pixels_.assign(std::size_t(count), bitmap->Store(argb));
  return bitmap;
}

BitmapPixels::~BitmapPixels() {
  Dispose();
}

void BitmapPixels::Dispose() {
  // The destructor comes here too, perhaps after a script's own dispose, so charged_ is zeroed to
  // keep the budget from being credited twice. Width and height stay as they were; it is disposed_
  // that makes Contains and Clip refuse the emptied vector.
  if (budget_)
    budget_->used -= std::min(budget_->used, charged_);
  charged_ = 0;
  disposed_ = true;
  pixels_.clear();
  pixels_.shrink_to_fit();
  Touch();
}

std::uint32_t BitmapPixels::Store(std::uint32_t argb) const {
  return transparent_ ? Premultiply(argb) : (argb | 0xFF000000u);
}

// An opaque bitmap's pixels are read as kept: only a transparent one's are premultiplied. (An
// opaque pixel is normally fully opaque; threshold can leave one that is not.)
std::uint32_t BitmapPixels::Get32(int x, int y) const {
  if (!Contains(x, y))
    return 0;
  return transparent_ ? Unpremultiply(RawAt(x, y)) : RawAt(x, y);
}

void BitmapPixels::Set32(int x, int y, std::uint32_t argb) {
  if (!Contains(x, y))
    return;
  SetRawAt(x, y, Store(argb));
  Touch();
}

void BitmapPixels::SetRgb(int x, int y, std::uint32_t rgb) {
  if (!Contains(x, y))
    return;
  // Unpremultiply leaves the alpha byte alone, so this is the pixel's present alpha. In a
  // transparent bitmap a pixel of alpha 0 therefore stays 0 whatever colour is given.
  const std::uint32_t alpha = Unpremultiply(RawAt(x, y)) & 0xFF000000u;
  SetRawAt(x, y, Store(alpha | (rgb & 0xFFFFFF)));
  Touch();
}

PixelBox BitmapPixels::Clip(PixelBox box) const {
  if (disposed_)
    return {};
  const int x0 = std::max(0, box.x), y0 = std::max(0, box.y);
  // Summed as long long because x + width may exceed an int. A box at x -5 of width 10 keeps
  // columns 0 to 4, so its width becomes 5.
  const long long x1 = std::min<long long>(width_, (long long)box.x + box.width);
  const long long y1 = std::min<long long>(height_, (long long)box.y + box.height);
  if (x1 <= x0 || y1 <= y0)
    return {};
  return {x0, y0, int(x1 - x0), int(y1 - y0)};
}

void BitmapPixels::FillRect(PixelBox box, std::uint32_t argb) {
  // An empty or disposed result has height 0, so the loop below does not run.
  box = Clip(box);
  const std::uint32_t stored = Store(argb);
  for (int y = box.y; y < box.y + box.height; ++y)
    std::fill_n(pixels_.begin() + std::ptrdiff_t(std::size_t(y) * width_ + box.x), box.width,
                stored);
  Touch();
}

bool BitmapPixels::FloodFill(int x, int y, std::uint32_t argb) {
  if (!Contains(x, y))
    return false;
  const std::uint32_t from = RawAt(x, y);
  const std::uint32_t to = Store(argb);
  // Needed for the loop to end: if the new pixel equalled the old, filled pixels would go on
  // matching and be queued again.
  if (from == to)
    return false;
  std::vector<std::pair<int, int>> pending{{x, y}};
  while (!pending.empty()) {
    auto [px, py] = pending.back();
    pending.pop_back();
    // A pixel can be queued from several neighbours; the ones filled since then no longer equal
    // from and are dropped here.
    if (!Contains(px, py) || RawAt(px, py) != from)
      continue;
    // The run of the row through the pixel, then the rows above and below it.
    int left = px, right = px;
    while (left > 0 && RawAt(left - 1, py) == from)
      --left;
    while (right + 1 < width_ && RawAt(right + 1, py) == from)
      ++right;
    for (int i = left; i <= right; ++i) {
      SetRawAt(i, py, to);
      for (int dy : {-1, 1})
        if (Contains(i, py + dy) && RawAt(i, py + dy) == from)
          pending.emplace_back(i, py + dy);
    }
  }
  Touch();
  return true;
}

PixelBox BitmapPixels::ColorBounds(std::uint32_t mask, std::uint32_t color, bool find) const {
  if (disposed_)
    return {};
  // The colour as a pixel is kept, unmasked; an opaque bitmap's alpha takes no part.
  const std::uint32_t keep = transparent_ ? 0xFFFFFFFFu : 0xFFFFFFu;
  // The mask is applied to the pixel only. A colour with bits outside it equals no pixel, so find
  // gives an empty box and its opposite gives the whole bitmap.
  const std::uint32_t wanted = transparent_ ? Premultiply(color) : color & keep;
  // Starts inside out, so the first hit sets all four edges and x1 still at -1 means there was
  // none.
  int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      if (((RawAt(x, y) & mask & keep) == wanted) != find)
        continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  if (x1 < 0)
    return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
  // The destination shows through by what the source's alpha leaves. For source alpha 128 the
  // share is 127, and a destination channel of 200 adds (25400 + 127) / 255 = 100.
  const std::uint32_t inverse = 255 - (src >> 24);
  if (inverse == 0)
    return src;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t s = src >> shift & 0xFF, d = dst >> shift & 0xFF;
    out |= std::min<std::uint32_t>(255, s + (d * inverse + 127) / 255) << shift;
  }
  return out;
}

std::uint32_t TransformPixel(std::uint32_t premultiplied, const ClipColor& color) {
  const bool identity = color.ra == 100 && color.ga == 100 && color.ba == 100 && color.aa == 100 &&
                        color.rb == 0 && color.gb == 0 && color.bb == 0 && color.ab == 0;
  if (identity)
    return premultiplied;
  // Multipliers are percentages and apply to the plain colour, so the alpha is divided out first
  // and multiplied back at the end. A channel of 200 at 50 with offset 30 becomes 130.
  const std::uint32_t argb = Unpremultiply(premultiplied);
  // Ordered from the lowest byte up, blue to alpha, to match the shift by 8 * c.
  const double multipliers[] = {color.ba, color.ga, color.ra, color.aa};
  const double offsets[] = {color.bb, color.gb, color.rb, color.ab};
  std::uint32_t out = 0;
  for (int c = 0; c < 4; ++c) {
    const double v = (argb >> (8 * c) & 0xFF) * multipliers[c] / 100 + offsets[c];
    // NaN is replaced before the cast, as clamp would pass it on and its conversion to an integer
    // is undefined.
    const double clamped = std::isnan(v) ? 0 : std::clamp(std::floor(v), 0.0, 255.0);
    out |= std::uint32_t(clamped) << (8 * c);
  }
  return Premultiply(out);
}

void DrawBitmapInto(BitmapPixels& dest, const BitmapPixels& source, const ClipMatrix& matrix,
                    const ClipColor& color, PixelBox clip, bool smooth) {
  clip = dest.Clip(clip);
  const double det = matrix.a * matrix.d - matrix.b * matrix.c;
  if (clip.Empty() || source.Disposed() || det == 0 || !std::isfinite(det))
    return;
  // Destination pixel centres back into the source.
  const double ia = matrix.d / det, ib = -matrix.b / det, ic = -matrix.c / det, id = matrix.a / det;
  // The inverse's translation, which sends the point (tx, ty) back to the source's origin.
  const double itx = -(ia * matrix.tx + ic * matrix.ty), ity = -(ib * matrix.tx + id * matrix.ty);
  const auto sample = [&](double sx, double sy) -> std::uint32_t {
    if (!smooth) {
      const double fx = std::floor(sx), fy = std::floor(sy);
      if (fx < 0 || fy < 0 || fx >= source.Width() || fy >= source.Height())
        return 0;
      return source.RawAt(int(fx), int(fy));
    }
    // Pixel centres lie at halves. After the shift, sx 2.5 becomes 2.0 and takes pixel 2 alone,
    // while 3.0 becomes 2.5 and mixes pixels 2 and 3 equally.
    sx -= 0.5;
    sy -= 0.5;
    const double fx = std::floor(sx), fy = std::floor(sy);
    const double wx = sx - fx, wy = sy - fy;
    double sum[4] = {0, 0, 0, 0};
    bool any = false;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        const double px = fx + i, py = fy + j;
        // Neighbours outside the source add nothing and the remaining weights are not scaled up,
        // so smoothed edges fade out.
        if (px < 0 || py < 0 || px >= source.Width() || py >= source.Height())
          continue;
        any = true;
        const double w = (i ? wx : 1 - wx) * (j ? wy : 1 - wy);
        const std::uint32_t p = source.RawAt(int(px), int(py));
        for (int c = 0; c < 4; ++c)
          sum[c] += w * double(p >> (8 * c) & 0xFF);
      }
    if (!any)
      return 0;
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
      out |= std::uint32_t(std::clamp(std::lround(sum[c]), 0L, 255L)) << (8 * c);
    return out;
  };
  for (int y = clip.y; y < clip.y + clip.height; ++y)
    for (int x = clip.x; x < clip.x + clip.width; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      std::uint32_t pixel = sample(ia * cx + ic * cy + itx, ib * cx + id * cy + ity);
      // Skipped ahead of the colour transform, or an alpha offset would paint the area outside the
      // source as well.
      if (pixel == 0)
        continue;
      pixel = Over(TransformPixel(pixel, color), dest.RawAt(x, y));
      dest.SetRawAt(x, y, dest.Transparent() ? pixel : pixel | 0xFF000000u);
    }
  // One version step for the whole draw.
  dest.Touch();
}

}  // namespace lumavant::avm1
