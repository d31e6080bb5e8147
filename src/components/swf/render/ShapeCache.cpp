/*
 * Remembers shape drawings from frame to frame and stores the pixels of those that repeat.
 * BeginFrame opens a frame and drops stale entries; Find then looks a drawing up, noting it if it
 * is new. A drawing seen in two frames running makes Find ask for its pixels, which Keep copies
 * out of a rendered layer, and from then on Find returns the picture for Lay to blend into the
 * target. The frame counter links these steps, so BeginFrame must run once per frame before the
 * lookups.
 */
#include "components/swf/render/ShapeCache.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "components/swf/render/BlendSpans.h"

namespace lumavant::swf::core {
namespace {

// Compared exactly, without tolerance: the smallest move makes another drawing.
bool SameMatrix(const Matrix& a, const Matrix& b) {
  return a.A == b.A && a.B == b.B && a.C == b.C && a.D == b.D && a.Tx == b.Tx && a.Ty == b.Ty;
}

bool SameColors(const ColorTransform& a, const ColorTransform& b) {
  return a.MultR == b.MultR && a.MultG == b.MultG && a.MultB == b.MultB && a.MultA == b.MultA &&
         a.AddR == b.AddR && a.AddG == b.AddG && a.AddB == b.AddB && a.AddA == b.AddA;
}

std::size_t Area(const PixelRect& r) {
  // An inverted rectangle would turn into a huge unsigned size, hence the test. Widening before
  // the multiplication keeps large areas from overflowing int.
  return r.Empty() ? 0 : std::size_t(r.Right - r.Left) * std::size_t(r.Bottom - r.Top);
}

}  // namespace

bool ShapeDrawing::operator==(const ShapeDrawing& other) const {
  // The shape is compared by address, not by its edges.
  return Definition == other.Definition && SameMatrix(Transform, other.Transform) &&
         SameColors(Colors, other.Colors) && Clip.Left == other.Clip.Left &&
         Clip.Top == other.Clip.Top && Clip.Right == other.Clip.Right &&
         Clip.Bottom == other.Clip.Bottom && CoverageSteps == other.CoverageSteps &&
         Aliased == other.Aliased && SmoothBitmaps == other.SmoothBitmaps &&
         TargetWidth == other.TargetWidth && TargetHeight == other.TargetHeight;
}

bool ShapeCache::Worth(const Shape& shape) {
  std::size_t edges = 0;
  for (const ShapeGroup& group : shape.Groups) {
    edges += group.Edges.size();
  }
  return edges >= kMinEdges;
}

void ShapeCache::BeginFrame(std::size_t pixelBudget) {
  ++frame_;
  budget_ = pixelBudget;
  // In frame 7 an entry last looked up in frame 6 stays, and one from frame 5 goes (5 + 1 < 7).
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [this](const Entry& e) { return e.LastFrame + 1 < frame_; }),
                 entries_.end());
}

const Bitmap* ShapeCache::Find(const ShapeDrawing& drawing, PixelRect& box, bool& keep) {
  keep = false;
  for (Entry& e : entries_) {
    if (e.Drawing == drawing) {
      // Must be read before LastFrame is overwritten. A second lookup in the same frame gives
      // false here, so it does not ask for a picture.
      const bool drawnBefore = e.LastFrame + 1 == frame_;
      e.LastFrame = frame_;
      if (!e.Picture.Empty()) {
        box = e.Box;
        // Points into entries_: a later Find that adds an entry, or the next BeginFrame, may
        // invalidate it.
        return &e.Picture;
      }
      // If Keep refused the picture for lack of budget, this asks again in the next frame.
      keep = drawnBefore;
      return nullptr;
    }
  }
  // When the table is full the drawing is not noted, and keep stays false until BeginFrame has
  // freed a place.
  if (entries_.size() < kMaxShapes) {
    entries_.push_back({drawing, {}, {}, frame_});
  }
  return nullptr;
}

void ShapeCache::Keep(const ShapeDrawing& drawing, const Bitmap& layer, const PixelRect& box) {
  std::size_t used = 0;
  for (const Entry& e : entries_) {
    used += e.Picture.Pixels.size();
  }
  // With a budget of 1000000 and 700000 pixels in use, a 500 by 600 box just fits; one more row
  // would not.
  if (box.Empty() || used + Area(box) > budget_) {
    return;
  }
  // Relies on the entry Find made; without one nothing is stored.
  for (Entry& e : entries_) {
    if (e.Drawing == drawing) {
      e.Box = box;
      e.Picture = Bitmap(box.Right - box.Left, box.Bottom - box.Top);
      for (int y = box.Top; y < box.Bottom; ++y) {
        // The layer is indexed by box's own coordinates, while the picture starts at 0, 0. The box
        // must therefore lie within the layer.
        std::memcpy(e.Picture.Row(y - box.Top), layer.Row(y) + box.Left,
                    std::size_t(e.Picture.Width) * sizeof(Pixel));
      }
      return;
    }
  }
}

namespace {

// dst + src - dst * src alpha for each channel of one pixel, with the rasteriser's rounded
// multiply.
void LayPixels(const std::uint8_t* from, std::uint8_t* to, int count) {
  for (int i = 0; i < count * 4; i += 4) {
    const unsigned alpha = from[i + 3];
    for (int c = 0; c < 4; ++c) {
      // Divides by 255 with rounding, without a division. For 200 under alpha 128, t is 25728 and
      // the product 100, so a source of 60 gives 160. As premultiplied channels do not exceed
      // alpha, the result stays within 255.
      const unsigned t = to[i + c] * alpha + 128;
      to[i + c] = std::uint8_t(to[i + c] + from[i + c] - (((t >> 8) + t) >> 8));
    }
  }
}

#if defined(__SSE2__)
// The same for four pixels at a time; every sum fits 16 bits.
int LayPixelsSse2(const std::uint8_t* from, std::uint8_t* to, int count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(128);
  int done = 0;
  for (; done + 4 <= count; done += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done * 4));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + done * 4));
    // Spreads each pixel's alpha, its top byte, over all four bytes: 0x80 becomes 0x8080, then
    // 0x80808080.
    __m128i a = _mm_srli_epi32(s, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const auto multiply = [&](__m128i dd, __m128i aa) {
      // The largest value, 255 * 255 + 128 = 65153, still fits after its own high byte is added
      // (65407).
      const __m128i t = _mm_add_epi16(_mm_mullo_epi16(dd, aa), half);
      return _mm_srli_epi16(_mm_add_epi16(_mm_srli_epi16(t, 8), t), 8);
    };
    const __m128i low = multiply(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(a, zero));
    const __m128i high = multiply(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(a, zero));
    const __m128i product = _mm_packus_epi16(low, high);
    // The byte sum may wrap, but the subtraction wraps it back: 200 + 100 becomes 44, and 44 - 78
    // becomes 222, which is 300 - 78.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done * 4),
                     _mm_sub_epi8(_mm_add_epi8(d, s), product));
  }
  // A multiple of four: of 10 pixels 8 are done here, and the caller does the last 2.
  return done;
}
#endif

}  // namespace

// The picture holds the shape's premultiplied colours over nothing; laying them over the target
// with the rasteriser's own blend at full cover gives what drawing the shape there gives.
void ShapeCache::Lay(const Bitmap& picture, int fromX, int fromY, const PixelRect& box,
                     Bitmap& target) {
  const int width = box.Right - box.Left;
  // Nothing is clipped here: box must lie within the target, and its size from (fromX, fromY)
  // within the picture. To start 20 pixels right of the picture's left edge, fromX is 20.
  for (int y = box.Top; y < box.Bottom; ++y) {
    const auto* from =
        reinterpret_cast<const std::uint8_t*>(picture.Row(y - box.Top + fromY) + fromX);
    auto* to = reinterpret_cast<std::uint8_t*>(target.Row(y) + box.Left);
    int done = 0;
#if defined(__SSE2__)
    done = LayPixelsSse2(from, to, width);
#endif
    LayPixels(from + done * 4, to + done * 4, width - done);
  }
}

}  // namespace lumavant::swf::core
