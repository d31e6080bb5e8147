#pragma once
// AGG's premultiplied BGRA pixel format with its span blends written as straight loops that
// the compiler turns into vector code. AGG's own loops branch on every pixel (copy when opaque
// and fully covered, else blend); the blend alone gives the same bytes in both cases, since
// AGG's rounded multiply by 255 is exact, so these loops blend every pixel and branch on none.
// Results are byte for byte AGG's.

#include <agg_pixfmt_rgba.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lumavant::swf::core {

class BlendSpansBgra32 : public agg::pixfmt_bgra32_pre {
 public:
  using Base = agg::pixfmt_bgra32_pre;
  using Base::Base;

  // AGG's rounded a * b / 255.
  [[gnu::always_inline]] static std::uint32_t Mul(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 128;
    return ((t >> 8) + t) >> 8;
  }

  // The premultiplied pixel (B, G, R, A from the low byte up) with colour (r, g, b, a) blended
  // over it at coverage k.
  [[gnu::always_inline]] static std::uint32_t Over(std::uint32_t pixel, std::uint32_t r,
                                                   std::uint32_t g, std::uint32_t b,
                                                   std::uint32_t a, std::uint32_t k) {
    const std::uint32_t alpha = Mul(a, k);
    const std::uint32_t pb = pixel & 0xFF, pg = (pixel >> 8) & 0xFF;
    const std::uint32_t pr = (pixel >> 16) & 0xFF, pa = pixel >> 24;
    const std::uint32_t nb = (pb + Mul(b, k) - Mul(pb, alpha)) & 0xFF;
    const std::uint32_t ng = (pg + Mul(g, k) - Mul(pg, alpha)) & 0xFF;
    const std::uint32_t nr = (pr + Mul(r, k) - Mul(pr, alpha)) & 0xFF;
    const std::uint32_t na = (pa + alpha - Mul(pa, alpha)) & 0xFF;
    return nb | ng << 8 | nr << 16 | na << 24;
  }

  void blend_hline(int x, int y, unsigned len, const color_type& c, agg::int8u cover) {
    if (c.a == 0) {
      return;
    }
    if (c.a == 255 && cover == 255) {
      Base::blend_hline(x, y, len, c, cover);  // a plain fill
      return;
    }
    std::uint32_t* __restrict p = Row(x, y);
    for (unsigned i = 0; i < len; ++i) {
      p[i] = Over(p[i], c.r, c.g, c.b, c.a, cover);
    }
  }

  void blend_solid_hspan(int x, int y, unsigned len, const color_type& c,
                         const agg::int8u* covers) {
    if (c.a == 0) {
      return;
    }
    std::uint32_t* __restrict p = Row(x, y);
    const agg::int8u* __restrict k = covers;
    for (unsigned i = 0; i < len; ++i) {
      p[i] = Over(p[i], c.r, c.g, c.b, c.a, k[i]);
    }
  }

  // A transparent colour leaves its pixel as it is (AGG skips it, whatever its channels). Runs
  // of opaque colours at full coverage (a photo's inside) are copied; the rest is blended in
  // runs as long as possible, which is what the vector code needs.
  void blend_color_hspan(int x, int y, unsigned len, const color_type* colors,
                         const agg::int8u* covers, agg::int8u cover) {
    std::uint32_t* p = Row(x, y);
    if (!covers && cover != 255) {
      BlendColors(p, colors, nullptr, cover, len);
      return;
    }
    unsigned i = 0;
    while (i < len) {
      if (len - i >= kBlock && Opaque(colors + i, covers ? covers + i : nullptr)) {
        unsigned end = i + kBlock;
        while (end + kBlock <= len && Opaque(colors + end, covers ? covers + end : nullptr)) {
          end += kBlock;
        }
        CopyColors(p + i, colors + i, end - i);
        i = end;
      } else {
        // Blended a stretch at a time without looking further: a translucent span (a fade) pays
        // one test for every stretch.
        const unsigned end = std::min(len, i + kBlendStretch);
        BlendColors(p + i, colors + i, covers ? covers + i : nullptr, cover, end - i);
        i = end;
      }
    }
  }

 private:
  static constexpr unsigned kBlock = 16;
  static constexpr unsigned kBlendStretch = 4 * kBlock;

  // Whether the block's colours are all opaque and, with covers, all fully covered (read as
  // whole words, so that the test is a few vector ANDs).
  [[gnu::always_inline]] static bool Opaque(const color_type* from, const agg::int8u* covers) {
    static_assert(sizeof(color_type) == 4 && offsetof(color_type, a) == 3);
    std::uint32_t colors[kBlock];
    std::memcpy(colors, from, sizeof colors);
    std::uint32_t alphas = 0xFFFFFFFFu;
    for (unsigned j = 0; j < kBlock; ++j) {
      alphas &= colors[j];
    }
    std::uint32_t full = 0xFFFFFFFFu;
    if (covers) {
      std::uint32_t coverWords[kBlock / 4];
      std::memcpy(coverWords, covers, sizeof coverWords);
      for (unsigned j = 0; j < kBlock / 4; ++j) {
        full &= coverWords[j];
      }
    }
    return (alphas >> 24) == 0xFF && full == 0xFFFFFFFFu;
  }

  // Opaque colours as the target's pixels: B, G, R, A from the low byte up.
  static void CopyColors(std::uint32_t* __restrict p, const color_type* __restrict from,
                         unsigned len) {
    for (unsigned i = 0; i < len; ++i) {
      const color_type c = from[i];
      p[i] = std::uint32_t(c.b) | std::uint32_t(c.g) << 8 | std::uint32_t(c.r) << 16 |
             std::uint32_t(c.a) << 24;
    }
  }

  static void BlendColors(std::uint32_t* __restrict p, const color_type* __restrict from,
                          const agg::int8u* __restrict covers, agg::int8u cover, unsigned len) {
    if (covers) {
      for (unsigned i = 0; i < len; ++i) {
        const color_type c = from[i];
        const std::uint32_t blended = Over(p[i], c.r, c.g, c.b, c.a, covers[i]);
        p[i] = c.a == 0 ? p[i] : blended;
      }
      return;
    }
    for (unsigned i = 0; i < len; ++i) {
      const color_type c = from[i];
      const std::uint32_t blended = Over(p[i], c.r, c.g, c.b, c.a, cover);
      p[i] = c.a == 0 ? p[i] : blended;
    }
  }

  // The target's rows are 4-byte aligned (a row of 32-bit pixels).
  std::uint32_t* Row(int x, int y) { return reinterpret_cast<std::uint32_t*>(pix_ptr(x, y)); }
};

}  // namespace lumavant::swf::core
