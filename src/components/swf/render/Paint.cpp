#include "components/swf/render/Paint.h"

#include "components/swf/render/BitmapSpans.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumavant::swf::core {
namespace {

// Gradient space is the square -16384..16384 twips.
constexpr double kGradientHalf = 16384.0;

// A focal point on the circle's edge would pull the whole ramp into one point there; it is
// kept this far inside, where the references draw it.
constexpr double kMaxFocal = 0.98;

constexpr std::int32_t kRampMask = GradientRamp::kSteps - 1;
// Ramp places beyond this are all past the end (for repeat and reflect, 2^18 periods out the
// phase is lost, but there a period is far below a pixel); keeps the conversion defined.
constexpr double kFarPlace = double(1 << 30);
// Radial spans are made in pieces of this many pixels: the places first (a loop the compiler
// makes several pixels wide), then their colours.
constexpr unsigned kPiece = 128;

// A ramp place is t * kSteps; NaN (from a degenerate matrix) counts as before the start.
inline double Bounded(double x) {
  x = x > -kFarPlace ? x : -kFarPlace;
  return x < kFarPlace ? x : kFarPlace;
}

inline std::int32_t Floor(double x) {
  const auto k = std::int32_t(x);
  return k - std::int32_t(x < double(k));
}

struct PadSpread {
  static std::int32_t Entry(double x) {
    x = x > 0 ? x : 0;
    return std::int32_t(x < kRampMask ? x : kRampMask);
  }
};
struct RepeatSpread {
  static std::int32_t Entry(double x) { return Floor(Bounded(x)) & kRampMask; }
};
struct ReflectSpread {
  // Every second period runs backwards: the place within a double period (exact: the period is
  // a power of two), mirrored in its second half; the end itself, where the halves meet, is the
  // last entry.
  static std::int32_t Entry(double x) {
    constexpr double kDouble = 2.0 * GradientRamp::kSteps;
    x = Bounded(x);
    double y = x - kDouble * double(Floor(x * (1 / kDouble)));
    y = y < GradientRamp::kSteps ? y : kDouble - y;
    return std::min(std::int32_t(y), kRampMask);
  }
};

// A linear gradient's place moves by the same step from pixel to pixel: pixel first + i of a
// row whose pixel 0 is at place.
template <class Spreading>
void LinearSpan(Rgba8* span, unsigned length, double place, double step, int first,
                const Rgba8* colors) {
  for (unsigned i = 0; i < length; ++i) {
    span[i] = colors[Spreading::Entry(place + step * double(first + int(i)))];
  }
}

// places(first, n, out) writes the ramp places of pixels first .. first + n - 1 of the span.
template <class Spreading, class Places>
void RadialSpan(Rgba8* span, unsigned length, const Rgba8* colors, Places places) {
  double place[kPiece];
  for (unsigned first = 0; first < length; first += kPiece) {
    const unsigned n = std::min(kPiece, length - first);
    places(first, n, place);
    for (unsigned i = 0; i < n; ++i) {
      span[first + i] = colors[Spreading::Entry(place[i])];
    }
  }
}

template <class Spreading>
struct GradientSpans {
  static void Linear(Rgba8* span, unsigned length, double place, double step, int first,
                     const Rgba8* colors) {
    LinearSpan<Spreading>(span, length, place, step, first, colors);
  }
  template <class Places>
  static void Radial(Rgba8* span, unsigned length, const Rgba8* colors, Places places) {
    RadialSpan<Spreading>(span, length, colors, places);
  }
};

// f(GradientSpans<spreading>()) for the spread mode given.
template <class F>
void WithSpread(Spread spread, F f) {
  switch (spread) {
    case Spread::Pad:
      f(GradientSpans<PadSpread>());
      break;
    case Spread::Repeat:
      f(GradientSpans<RepeatSpread>());
      break;
    case Spread::Reflect:
      f(GradientSpans<ReflectSpread>());
      break;
  }
}

// A transform that only makes an object more transparent: for a premultiplied opaque pixel
// that is every channel multiplied by the new alpha, exactly as straightening, transforming and
// premultiplying again gives it.
bool OnlyFades(const ColorTransform& cx) {
  return cx.MultR == 1 && cx.MultG == 1 && cx.MultB == 1 && cx.MultA < 1 && cx.AddR == 0 &&
         cx.AddG == 0 && cx.AddB == 0 && cx.AddA == 0;
}

// Every channel of the span's premultiplied colours times fade / 255, rounded as the
// premultiplication rounds.
void FadeSpan(Rgba8* span, unsigned length, unsigned fade) {
  auto* __restrict bytes = reinterpret_cast<std::uint8_t*>(span);
  for (unsigned i = 0; i < 4 * length; ++i) {
    const unsigned t = bytes[i] * fade + 128;
    bytes[i] = std::uint8_t(((t >> 8) + t) >> 8);
  }
}

}  // namespace

Paint::Paint(Color color, const ColorTransform& cx) : solid_(Premultiply(cx.Apply(color))) {}

Paint::Paint(const FillStyle& style, const Matrix& shapeToPixels, const ColorTransform& cx,
             const Bitmap* bitmap, PaintCache* cache)
    : kind_(style.Kind),
      spread_(style.SpreadMode),
      focal_(std::clamp(style.FocalPoint, -kMaxFocal, kMaxFocal)) {
  const Matrix toStyle = (shapeToPixels * style.Transform).Inverse();
  switch (style.Kind) {
    case FillKind::Solid:
      solid_ = Premultiply(cx.Apply(style.Solid));
      return;
    case FillKind::Bitmap:
      if (!bitmap || bitmap->Empty()) {
        kind_ = FillKind::Solid;
        solid_ = {};
        return;
      }
      bitmap_ = bitmap;
      repeat_ = style.Repeat;
      smooth_ = style.Smooth;
      if (OnlyFades(cx)) {
        // A fade changes from frame to frame: rather than a transformed copy of the whole
        // bitmap each time, the colours drawn are scaled.
        fade_ = std::uint8_t(std::clamp(int(255 * cx.MultA), 0, 255));
      } else if (!cx.Identity()) {
        // Transformed once rather than at every pixel drawn.
        transformed_ = cache ? cache->Transformed(*bitmap, cx)
                             : std::make_shared<const Bitmap>(TransformBitmap(*bitmap, cx));
        bitmap_ = transformed_.get();
      }
      inverse_ = toStyle;
      return;
    default: {
      if (style.Stops.empty()) {
        // A gradient without colours fills in opaque black.
        kind_ = FillKind::Solid;
        solid_ = Premultiply(cx.Apply(Color{0, 0, 0, 255}));
        return;
      }
      // The colour transform applies to the stops, then the ramp interpolates between them.
      std::vector<GradientStop> stops = style.Stops;
      for (GradientStop& stop : stops) {
        stop.Paint = cx.Apply(stop.Paint);
      }
      ramp_ = cache
                  ? cache->Ramp(stops, style.LinearRgb)
                  : std::make_shared<const GradientRamp>(BuildGradientRamp(stops, style.LinearRgb));
      const double unit = 1 / kGradientHalf;
      inverse_ = Matrix{unit, 0, 0, unit, 0, 0} * toStyle;
      return;
    }
  }
}

void Paint::Generate(Rgba8* span, int x, int y, unsigned length) const {
  if (kind_ == FillKind::Bitmap) {
    GenerateBitmap(span, x, y, length);
  } else {
    GenerateGradient(span, x, y, length);
  }
}

void Paint::GenerateGradient(Rgba8* span, int x, int y, unsigned length) const {
  // The point of pixel x + i in the unit gradient square is (gx + (x + i) dx, gy + (x + i) dy),
  // from the row's pixel 0: a pixel's colour does not depend on where its span starts.
  const double gx = inverse_.X(0.5, y + 0.5), gy = inverse_.Y(0.5, y + 0.5);
  const double dx = inverse_.A, dy = inverse_.B;
  const Rgba8* colors = ramp_->Colors.data();
  const double f = focal_;
  constexpr double kSteps = GradientRamp::kSteps;
  if (kind_ == FillKind::Linear) {
    WithSpread(spread_, [&](auto spans) {
      spans.Linear(span, length, (gx + 1) * 0.5 * kSteps, dx * 0.5 * kSteps, x, colors);
    });
  } else if (kind_ == FillKind::Radial || f == 0) {
    WithSpread(spread_, [&](auto spans) {
      spans.Radial(span, length, colors, [=](unsigned first, unsigned n, double* out) {
        for (unsigned i = 0; i < n; ++i) {
          const double at = double(x) + double(first + i);
          const double px = gx + dx * at, py = gy + dy * at;
          out[i] = std::sqrt(float(px * px + py * py)) * kSteps;
        }
      });
    });
  } else {
    // Along the ray from the focal point (f, 0) through the pixel, the share of the way to the
    // unit circle: with d = p - focal, t solves |focal + d / t| = 1, whose root in the form
    // below needs no division by |d| (nothing special at the focal point itself).
    const double fourOneMinusF2 = 4 * (1 - f * f);
    const double scale = kSteps / (2 * (1 - f * f));
    WithSpread(spread_, [&](auto spans) {
      spans.Radial(span, length, colors, [=](unsigned first, unsigned n, double* out) {
        for (unsigned i = 0; i < n; ++i) {
          const double at = double(x) + double(first + i);
          const double ex = gx + dx * at - f, py = gy + dy * at;
          const double b = 2 * f * ex;
          const double a = ex * ex + py * py;
          out[i] = (b + std::sqrt(float(b * b + a * fourOneMinusF2))) * scale;
        }
      });
    });
  }
}

void Paint::GenerateBitmap(Rgba8* span, int x, int y, unsigned length) const {
  SampleBitmapSpan(*bitmap_, repeat_, smooth_, inverse_.X(0.5, y + 0.5), inverse_.Y(0.5, y + 0.5),
                   inverse_.A, inverse_.B, x, span, length);
  if (fade_ != 255) {
    FadeSpan(span, length, fade_);
  }
}

}  // namespace lumavant::swf::core
