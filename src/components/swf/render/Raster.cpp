#include "components/swf/render/Raster.h"

#include "components/swf/render/BlendSpans.h"
#include "components/swf/render/CentreSampler.h"

#include <agg_alpha_mask_u8.h>
#include <agg_pixfmt_amask_adaptor.h>
#include <agg_pixfmt_gray.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_compound_aa.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_p.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace lumavant::swf::core {
namespace {

// Aliased drawing keeps a cell when at least half of it is covered, which for a straight edge
// is when its centre is inside; with steps, a cell's coverage is rounded to the nearest of
// `steps` equal parts, as that many samples in the pixel would measure it (0 steps: exact).
// Base is AGG's unpacked scanline (a cover per pixel, for span generators) or its packed one
// (one cover for a run, which solid colours fill fastest).
template <class Base>
class SteppedScanline : public Base {
 public:
  static constexpr int kMaxSteps = 16;
  explicit SteppedScanline(int steps) : cut_(Table(steps)) {}
  void add_cell(int x, unsigned cover) { Base::add_cell(x, cut_[cover & 0xFF]); }
  void add_span(int x, unsigned len, unsigned cover) { Base::add_span(x, len, cut_[cover & 0xFF]); }

 private:
  using Cuts = std::array<std::uint8_t, 256>;
  // One table for each number of steps, made once.
  static const std::uint8_t* Table(int steps) {
    static const std::array<Cuts, kMaxSteps + 1> tables = [] {
      std::array<Cuts, kMaxSteps + 1> t{};
      for (unsigned c = 0; c < 256; ++c) {
        t[0][c] = std::uint8_t(c);
      }
      for (unsigned n = 1; n <= kMaxSteps; ++n) {
        for (unsigned c = 0; c < 256; ++c) {
          t[n][c] = n == 1 ? (c >= 128 ? 255 : 0) : std::uint8_t((c * n + 127) / 255 * 255 / n);
        }
      }
      return t;
    }();
    return tables[std::size_t(std::clamp(steps, 0, kMaxSteps))].data();
  }
  const std::uint8_t* cut_;
};

static_assert(sizeof(agg::rgba8) == sizeof(Rgba8) &&
              offsetof(agg::rgba8, r) == offsetof(Rgba8, R) &&
              offsetof(agg::rgba8, g) == offsetof(Rgba8, G) &&
              offsetof(agg::rgba8, b) == offsetof(Rgba8, B) &&
              offsetof(agg::rgba8, a) == offsetof(Rgba8, A) &&
              std::is_trivially_copyable_v<agg::rgba8>);

// Colours are made only within the window: the renderer blends nothing outside it.
class ColorStyles {
 public:
  ColorStyles(const std::vector<Paint>& paints, const PixelRect& window)
      : paints_(paints), window_(window) {}
  bool is_solid(unsigned style) const { return paints_[style].Solid(); }
  agg::rgba8 color(unsigned style) const {
    const Rgba8 c = paints_[style].SolidColor();
    return agg::rgba8(c.R, c.G, c.B, c.A);
  }
  // Our colours and the rasteriser's have one layout (r, g, b, a bytes): generated in ours,
  // copied over whole.
  void generate_span(agg::rgba8* span, int x, int y, unsigned len, unsigned style) {
    if (y < window_.Top || y >= window_.Bottom) {
      return;
    }
    const int from = std::max(x, window_.Left), to = std::min(x + int(len), window_.Right);
    if (from >= to) {
      return;
    }
    const auto count = unsigned(to - from);
    buffer_.resize(count);
    paints_[style].Generate(buffer_.data(), from, y, count);
    std::memcpy(static_cast<void*>(span + (from - x)), buffer_.data(), count * sizeof(Rgba8));
  }

 private:
  const std::vector<Paint>& paints_;
  PixelRect window_;
  std::vector<Rgba8> buffer_;
};

// One style's spans, as AGG's span renderer asks for them.
template <class Styles>
class StyleSpans {
 public:
  StyleSpans(Styles& styles, unsigned style) : styles_(styles), style_(style) {}
  void prepare() {}
  template <class Color>
  void generate(Color* span, int x, int y, unsigned len) {
    styles_.generate_span(span, x, y, len, style_);
  }

 private:
  Styles& styles_;
  unsigned style_;
};

class CoverageStyles {
 public:
  bool is_solid(unsigned) const { return true; }
  agg::gray8 color(unsigned) const { return agg::gray8(255, 255); }
  void generate_span(agg::gray8*, int, int, unsigned, unsigned) {}
};

using Rasterizer = agg::rasterizer_compound_aa<agg::rasterizer_sl_clip_dbl>;
using SingleRasterizer = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;

// A compound rasteriser's edges carry their styles; a single one's are all of `style`.
// A rasteriser as AGG's scanline renderers use it, whose sweep covers only the rows of the
// window: it starts at the window's top row and ends after its bottom one. The cells are those
// of the whole shape, so the rows swept are the rows of a whole drawing.
template <class Ras>
class RowWindow {
 public:
  RowWindow(Ras& ras, const PixelRect& window)
      : ras_(ras), top_(window.Top), bottom_(window.Bottom) {}

  bool rewind_scanlines() {
    done_ = false;
    if (!ras_.rewind_scanlines()) {
      return false;
    }
    return top_ <= ras_.min_y() || ras_.navigate_scanline(top_);
  }
  int min_x() const { return ras_.min_x(); }
  int max_x() const { return ras_.max_x(); }
  // The compound rasteriser's.
  unsigned sweep_styles() { return done_ ? 0 : ras_.sweep_styles(); }
  unsigned style(unsigned i) const { return ras_.style(i); }
  int scanline_start() const { return ras_.scanline_start(); }
  unsigned scanline_length() const { return ras_.scanline_length(); }
  agg::cover_type* allocate_cover_buffer(unsigned len) { return ras_.allocate_cover_buffer(len); }
  template <class Scanline>
  bool sweep_scanline(Scanline& sl, int style) {
    return !done_ && ras_.sweep_scanline(sl, style) && Within(sl);
  }
  // The single rasteriser's.
  template <class Scanline>
  bool sweep_scanline(Scanline& sl) {
    return !done_ && ras_.sweep_scanline(sl) && Within(sl);
  }

 private:
  template <class Scanline>
  bool Within(const Scanline& sl) {
    done_ = sl.y() >= bottom_;
    return !done_;
  }

  Ras& ras_;
  int top_, bottom_;
  bool done_ = false;
};

// A renderer that changes only the pixels of the window.
template <class PixFmt>
agg::renderer_base<PixFmt> WindowRenderer(PixFmt& pixfmt, const PixelRect& window) {
  agg::renderer_base<PixFmt> base(pixfmt);
  base.clip_box(window.Left, window.Top, window.Right - 1, window.Bottom - 1);
  return base;
}

template <class PixFmt, class Styles>
void Draw(Rasterizer& ras, PixFmt& pixfmt, Styles& styles, int steps, int, bool,
          const PixelRect& window) {
  agg::renderer_base<PixFmt> base = WindowRenderer(pixfmt, window);
  agg::span_allocator<typename PixFmt::color_type> alloc;
  SteppedScanline<agg::scanline_u8> sl(steps);
  RowWindow<Rasterizer> rows(ras, window);
  agg::render_scanlines_compound_layered(rows, sl, base, alloc, styles);
}

// packedRuns: a solid colour may go through AGG's packed scanline, whose runs of one coverage
// reach the target as lines. Not through a mask: AGG's mask adaptor draws such a line as if
// fully covered.
template <class PixFmt, class Styles>
void Draw(SingleRasterizer& ras, PixFmt& pixfmt, Styles& styles, int steps, int style,
          bool packedRuns, const PixelRect& window) {
  agg::renderer_base<PixFmt> base = WindowRenderer(pixfmt, window);
  RowWindow<SingleRasterizer> rows(ras, window);
  if (styles.is_solid(unsigned(style))) {
    if (packedRuns) {
      SteppedScanline<agg::scanline_p8> sl(steps);
      agg::render_scanlines_aa_solid(rows, sl, base, styles.color(unsigned(style)));
    } else {
      SteppedScanline<agg::scanline_u8> sl(steps);
      agg::render_scanlines_aa_solid(rows, sl, base, styles.color(unsigned(style)));
    }
    return;
  }
  agg::span_allocator<typename PixFmt::color_type> alloc;
  StyleSpans<Styles> spans(styles, unsigned(style));
  SteppedScanline<agg::scanline_u8> sl(steps);
  agg::render_scanlines_aa(rows, sl, base, alloc, spans);
}

template <class Ras, class PixFmt, class Styles>
void DrawMasked(Ras& ras, PixFmt& pixfmt, Styles& styles, const Surface& surface, int style,
                const PixelRect& window) {
  const int steps = surface.Aliased ? 1 : surface.CoverageSteps;
  if (!surface.Mask) {
    Draw(ras, pixfmt, styles, steps, style, true, window);
    return;
  }
  agg::rendering_buffer maskBuffer(const_cast<std::uint8_t*>(surface.Mask), unsigned(surface.Width),
                                   unsigned(surface.Height), surface.Width);
  agg::amask_no_clip_gray8 mask(maskBuffer);
  agg::pixfmt_amask_adaptor<PixFmt, agg::amask_no_clip_gray8> masked(pixfmt, mask);
  Draw(ras, masked, styles, steps, style, false, window);
}

// Spans of the centre sampler drawn in their styles: solid ones as lines, others through the
// style's span generator.
template <class PixFmt, class Styles>
void DrawSampled(CentreSampler& sampler, PixFmt& pixfmt, Styles& styles, const PixelRect& window) {
  agg::renderer_base<PixFmt> base = WindowRenderer(pixfmt, window);
  std::vector<typename PixFmt::color_type> colors;
  sampler.Sweep(
      window.Left, window.Top, window.Right, window.Bottom,
      [&](int y, const std::vector<SampledSpan>& spans) {
        for (const SampledSpan& span : spans) {
          const auto style = unsigned(span.Style);
          if (styles.is_solid(style)) {
            base.blend_hline(span.X0, y, span.X1 - 1, styles.color(style), agg::cover_full);
          } else {
            const auto length = unsigned(span.X1 - span.X0);
            colors.resize(length);
            styles.generate_span(colors.data(), span.X0, y, length, style);
            base.blend_color_hspan(span.X0, y, length, colors.data(), nullptr, agg::cover_full);
          }
        }
      });
}

template <class PixFmt, class Styles>
void DrawSampledMasked(CentreSampler& sampler, PixFmt& pixfmt, Styles& styles, const Surface& s,
                       const PixelRect& window) {
  if (!s.Mask) {
    DrawSampled(sampler, pixfmt, styles, window);
    return;
  }
  agg::rendering_buffer maskBuffer(const_cast<std::uint8_t*>(s.Mask), unsigned(s.Width),
                                   unsigned(s.Height), s.Width);
  agg::amask_no_clip_gray8 mask(maskBuffer);
  agg::pixfmt_amask_adaptor<PixFmt, agg::amask_no_clip_gray8> masked(pixfmt, mask);
  DrawSampled(sampler, masked, styles, window);
}

// Calls draw(pixfmt, styles, window) for each window of the surface: the colour target with the
// paints' colours made within the window, or the mask being drawn.
template <class DrawFn>
void ForEachWindow(const Surface& s, const std::vector<Paint>& paints, DrawFn&& draw) {
  if (s.Target) {
    agg::rendering_buffer buffer(reinterpret_cast<std::uint8_t*>(s.Target->Pixels.data()),
                                 unsigned(s.Width), unsigned(s.Height), s.Width * 4);
    BlendSpansBgra32 pixfmt(buffer);
    s.ForEachWindow([&](const PixelRect& window) {
      ColorStyles styles(paints, window);
      draw(pixfmt, styles, window);
    });
  } else if (s.Coverage) {
    agg::rendering_buffer buffer(s.Coverage, unsigned(s.Width), unsigned(s.Height), s.Width);
    agg::pixfmt_gray8 pixfmt(buffer);
    CoverageStyles styles;
    s.ForEachWindow([&](const PixelRect& window) { draw(pixfmt, styles, window); });
  }
}

}  // namespace

struct ShapeRaster::Impl {
  Rasterizer Ras;
  // For edges of one style: the plain rasteriser, which has no styles to sort and sweep. Its
  // edges run with the style on their left; an edge with the style on its right is reversed.
  SingleRasterizer Single;
  int OnlyStyle = -1;                          // -1: the compound rasteriser takes the edges
  std::vector<std::pair<double, double>> Run;  // the edge being added, while it may be reversed
  bool Reversed = false;
  CentreSampler Sampler;  // at low quality, in place of the rasteriser
  Surface Target;
  int Left = -1, Right = -1;
  double X = 0, Y = 0;

  void FlushRun() {
    if (Run.size() > 1) {
      if (Reversed) {
        std::reverse(Run.begin(), Run.end());
      }
      Single.move_to_d(Run[0].first, Run[0].second);
      for (std::size_t i = 1; i < Run.size(); ++i) {
        Single.line_to_d(Run[i].first, Run[i].second);
      }
    }
    Run.clear();
  }
  template <class Ras>
  void AddDrawn(Ras& ras) {
    const Surface& s = Target;
    if (s.Drawn && ras.rewind_scanlines()) {
      s.Drawn->Add({std::max(ras.min_x(), s.ClipLeft), std::max(ras.min_y(), s.ClipTop),
                    std::min(ras.max_x() + 1, s.ClipRight),
                    std::min(ras.max_y() + 1, s.ClipBottom)});
    }
  }
  template <class Ras>
  void Draw(Ras& ras, const std::vector<Paint>& paints) {
    const Surface& s = Target;
    AddDrawn(ras);
    // The cells are made once and swept for each window.
    ForEachWindow(s, paints, [&](auto& pixfmt, auto& styles, const PixelRect& window) {
      DrawMasked(ras, pixfmt, styles, s, OnlyStyle, window);
    });
    ras.reset();
  }
};

ShapeRaster::ShapeRaster() : impl_(std::make_unique<Impl>()) {}
ShapeRaster::~ShapeRaster() = default;

void ShapeRaster::Begin(const Surface& surface, bool nonZero, int onlyStyle) {
  Impl& r = *impl_;
  r.Target = surface;
  r.OnlyStyle = onlyStyle;
  r.Run.clear();
  const auto rule = nonZero ? agg::fill_non_zero : agg::fill_even_odd;
  if (onlyStyle >= 0) {
    r.Single.reset();
    r.Single.auto_close(false);  // the edges of a shape close their outlines themselves
    r.Single.clip_box(surface.ClipLeft, surface.ClipTop, surface.ClipRight, surface.ClipBottom);
    r.Single.filling_rule(rule);
  } else {
    r.Ras.reset();
    r.Ras.clip_box(surface.ClipLeft, surface.ClipTop, surface.ClipRight, surface.ClipBottom);
    r.Ras.filling_rule(rule);
    r.Ras.layer_order(agg::layer_direct);
  }
  r.Sampler.Reset(nonZero);
}

void ShapeRaster::Styles(int left, int right) {
  Impl& r = *impl_;
  if (r.OnlyStyle >= 0) {
    r.FlushRun();
    r.Reversed = left != r.OnlyStyle;
  } else {
    r.Ras.styles(left, right);
  }
  r.Left = left;
  r.Right = right;
}

void ShapeRaster::MoveTo(double x, double y) {
  Impl& r = *impl_;
  if (r.Target.Aliased) {
    r.X = x;
    r.Y = y;
  } else if (r.OnlyStyle >= 0) {
    r.FlushRun();
    r.Run.push_back({x, y});
  } else {
    r.Ras.move_to_d(x, y);
  }
}

void ShapeRaster::LineTo(double x, double y) {
  Impl& r = *impl_;
  if (r.Target.Aliased) {
    r.Sampler.AddEdge(r.X, r.Y, x, y, r.Left, r.Right);
    r.X = x;
    r.Y = y;
  } else if (r.OnlyStyle >= 0) {
    r.Run.push_back({x, y});
  } else {
    r.Ras.line_to_d(x, y);
  }
}

void ShapeRaster::Render(const std::vector<Paint>& paints) {
  Impl& r = *impl_;
  if (r.Target.Aliased) {
    RenderSampled(paints);
  } else if (r.OnlyStyle >= 0) {
    r.FlushRun();
    r.Draw(r.Single, paints);
  } else {
    r.Draw(r.Ras, paints);
  }
}

void ShapeRaster::RenderSampled(const std::vector<Paint>& paints) {
  const Surface& s = impl_->Target;
  CentreSampler& sampler = impl_->Sampler;
  if (s.Drawn && !sampler.Empty()) {
    PixelRect r{s.ClipLeft, s.ClipTop, s.ClipRight, s.ClipBottom};
    sampler.Bounds(r.Left, r.Top, r.Right, r.Bottom);
    s.Drawn->Add(r);
  }
  ForEachWindow(s, paints, [&](auto& pixfmt, auto& styles, const PixelRect& window) {
    DrawSampledMasked(sampler, pixfmt, styles, s, window);
  });
  sampler.Reset(false);
}

// The surface with its clip narrowed to the box that a rectangle covers on the target.
Surface ClippedToBox(const Surface& surface, const TwipRect& r, const Matrix& m) {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (const double x : {double(r.XMin), double(r.XMax)}) {
    for (const double y : {double(r.YMin), double(r.YMax)}) {
      left = std::min(left, m.X(x, y));
      right = std::max(right, m.X(x, y));
      top = std::min(top, m.Y(x, y));
      bottom = std::max(bottom, m.Y(x, y));
    }
  }
  const auto clampTo = [](double v, int lo, int hi) {
    return int(std::clamp(std::round(std::clamp(v, -1e7, 1e7)), double(lo), double(hi)));
  };
  Surface clipped = surface;
  clipped.ClipLeft = clampTo(left, surface.ClipLeft, surface.ClipRight);
  clipped.ClipRight = clampTo(right, clipped.ClipLeft, surface.ClipRight);
  clipped.ClipTop = clampTo(top, surface.ClipTop, surface.ClipBottom);
  clipped.ClipBottom = clampTo(bottom, clipped.ClipTop, surface.ClipBottom);
  return clipped;
}

}  // namespace lumavant::swf::core
