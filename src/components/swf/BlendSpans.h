#pragma once
// AGG's premultiplied BGRA pixel format with its span blends written as straight loops that
// the compiler turns into vector code. AGG's own loops branch on every pixel (copy when opaque
// and fully covered, else blend); the blend alone gives the same bytes in both cases, since
// AGG's rounded multiply by 255 is exact, so these loops blend every pixel and branch on none.
// Results are byte for byte AGG's.

#include <agg_pixfmt_rgba.h>

#include <cstdint>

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

  // A transparent colour leaves its pixel as it is (AGG skips it, whatever its channels).
  void blend_color_hspan(int x, int y, unsigned len, const color_type* colors,
                         const agg::int8u* covers, agg::int8u cover) {
    std::uint32_t* __restrict p = Row(x, y);
    const color_type* __restrict from = colors;
    if (covers) {
      const agg::int8u* __restrict k = covers;
      for (unsigned i = 0; i < len; ++i) {
        const color_type c = from[i];
        const std::uint32_t blended = Over(p[i], c.r, c.g, c.b, c.a, k[i]);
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

 private:
  // The target's rows are 4-byte aligned (a row of 32-bit pixels).
  std::uint32_t* Row(int x, int y) { return reinterpret_cast<std::uint32_t*>(pix_ptr(x, y)); }
};

}  // namespace lumavant::swf::core
