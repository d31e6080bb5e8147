#include "components/swf/Paint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumavant::swf::core {
namespace {

Rgba8 Premultiply(Color c) {
  const auto mul = [a = c.A](int v) { return std::uint8_t((v * a + 127) / 255); };
  return {mul(c.R), mul(c.G), mul(c.B), c.A};
}

double ToLinear(int v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int FromLinear(double c) {
  const double v = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
  return std::clamp(int(std::lround(v * 255)), 0, 255);
}

Rgba8 FromPixel(Pixel p) {
  return {std::uint8_t(PixelRed(p)), std::uint8_t(PixelGreen(p)), std::uint8_t(PixelBlue(p)),
          std::uint8_t(p >> 24)};
}

Pixel ToPixel(Rgba8 c) {
  return MakePixel(c.R, c.G, c.B, c.A);
}

Rgba8 Transform(Rgba8 c, const ColorTransform& cx) {
  if (c.A == 0) {
    return {};  // the plugin left fully transparent pixels out of the colour transform
  }
  Color straight{std::uint8_t(c.A ? std::min(255, c.R * 255 / c.A) : 0),
                 std::uint8_t(c.A ? std::min(255, c.G * 255 / c.A) : 0),
                 std::uint8_t(c.A ? std::min(255, c.B * 255 / c.A) : 0), c.A};
  return Premultiply(cx.Apply(straight));
}

// Gradient space is the square -16384..16384 twips.
constexpr double kGradientHalf = 16384.0;

// A focal point on the circle's edge would pull the whole ramp into one point there; it is
// kept this far inside, where the references draw it.
constexpr double kMaxFocal = 0.98;

}  // namespace

Paint::Paint(Color color, const ColorTransform& cx) : solid_(Premultiply(cx.Apply(color))) {}

Paint::Paint(const FillStyle& style, const Matrix& shapeToPixels, const ColorTransform& cx,
             const Bitmap* bitmap)
    : kind_(style.Kind),
      spread_(style.SpreadMode),
      focal_(std::clamp(style.FocalPoint, -kMaxFocal, kMaxFocal)) {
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
      if (!cx.Identity()) {
        // Transformed once here rather than at every pixel drawn.
        transformed_ = std::make_shared<Bitmap>(*bitmap);
        for (Pixel& p : transformed_->Pixels) {
          p = ToPixel(Transform(FromPixel(p), cx));
        }
        bitmap_ = transformed_.get();
      }
      break;
    default:
      if (style.Stops.empty()) {
        kind_ = FillKind::Solid;
        solid_ = {};
        return;
      }
      BuildRamp(style, cx);
      break;
  }
  inverse_ = (shapeToPixels * style.Transform).Inverse();
}

// The colour transform applies to the stops, then the ramp interpolates between them.
void Paint::BuildRamp(const FillStyle& style, const ColorTransform& cx) {
  // Stops out of order, as the plugin drew them: a stop whose ratio is not above the one
  // before it takes the place just after it (stops pushed past the end are never reached), and
  // within a span the colour still moves by the stops' own ratios.
  std::vector<GradientStop> stops = style.Stops;
  std::vector<int> place(stops.size());
  for (std::size_t k = 0; k < stops.size(); ++k) {
    stops[k].Paint = cx.Apply(stops[k].Paint);
    place[k] = k > 0 ? std::max(stops[k].Ratio, place[k - 1] + 1) : stops[k].Ratio;
  }
  // The colour at ramp entry i on the way from stop a to stop b.
  const auto colorAt = [&style](int i, const GradientStop& a, const GradientStop& b) {
    const double t =
        b.Ratio > a.Ratio ? std::clamp(double(i - a.Ratio) / (b.Ratio - a.Ratio), 0.0, 1.0) : 1;
    if (style.LinearRgb) {
      const auto mix = [t](int x, int y) {
        return std::uint8_t(FromLinear(ToLinear(x) + (ToLinear(y) - ToLinear(x)) * t));
      };
      return Color{mix(a.Paint.R, b.Paint.R), mix(a.Paint.G, b.Paint.G), mix(a.Paint.B, b.Paint.B),
                   std::uint8_t(std::lround(a.Paint.A + (b.Paint.A - a.Paint.A) * t))};
    }
    // Truncated, as the plugin's integer ramp (the references' levels show it).
    const auto mix = [t](int x, int y) { return std::uint8_t(std::floor(x + (y - x) * t)); };
    return Color{mix(a.Paint.R, b.Paint.R), mix(a.Paint.G, b.Paint.G), mix(a.Paint.B, b.Paint.B),
                 mix(a.Paint.A, b.Paint.A)};
  };
  const auto near = [](Rgba8 x, Rgba8 y) {
    return std::abs(x.R - y.R) <= 1 && std::abs(x.G - y.G) <= 1 && std::abs(x.B - y.B) <= 1 &&
           std::abs(x.A - y.A) <= 1;
  };
  for (int i = 0; i < 256; ++i) {
    std::size_t k = 0;
    while (k < stops.size() && place[k] < i) {
      ++k;
    }
    const GradientStop& b = stops[std::min(k, stops.size() - 1)];
    const GradientStop& a = k > 0 && k < stops.size() ? stops[k - 1] : b;
    ramp_[std::size_t(i)] = Premultiply(colorAt(i, a, b));
    // A step is a jump (two stops at one ratio, stops out of order) when the colour before it
    // is not on the same way between the same stops.
    if (i > 0) {
      jump_[std::size_t(i - 1)] =
          !near(Premultiply(colorAt(i - 1, a, b)), ramp_[std::size_t(i - 1)]);
    }
  }
  fine_.resize(kFineSteps);
  for (int j = 0; j < kFineSteps; ++j) {
    fine_[std::size_t(j)] = RampAt((j + 0.5) / kFineSteps);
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
  double gx = inverse_.X(x + 0.5, y + 0.5);
  double gy = inverse_.Y(x + 0.5, y + 0.5);
  const double fx = focal_ * kGradientHalf;
  for (unsigned i = 0; i < length; ++i, gx += inverse_.A, gy += inverse_.B) {
    double t;
    if (kind_ == FillKind::Linear) {
      t = (gx + kGradientHalf) / (2 * kGradientHalf);
    } else if (kind_ == FillKind::Radial || fx == 0) {
      t = std::sqrt(gx * gx + gy * gy) / kGradientHalf;
    } else {
      // Along the ray from the focal point through this pixel, the share of the way to the
      // circle's edge.
      const double dx = gx - fx, dy = gy;
      const double a = dx * dx + dy * dy;
      const double b = 2 * fx * dx;
      const double c = fx * fx - kGradientHalf * kGradientHalf;
      const double root = std::sqrt(std::max(0.0, b * b - 4 * a * c));
      const double s = (-b + root) / (2 * a);
      t = a == 0 ? 0 : 1 / s;
    }
    if (spread_ == Spread::Repeat) {
      t -= std::floor(t);
    } else if (spread_ == Spread::Reflect) {
      t = std::fmod(std::fabs(t), 2.0);
      if (t > 1) {
        t = 2 - t;
      }
    }
    span[i] = fine_[std::size_t(std::clamp(int(t * kFineSteps), 0, kFineSteps - 1))];
  }
}

// The ramp's 256 colours stand at the middles of 256 equal steps of the gradient; between two
// middles the colour goes linearly from one to the next, except across a hard step, which the
// colour before it holds up to the next middle.
Rgba8 Paint::RampAt(double t) const {
  const double u = t * 256 - 0.5;
  if (!(u > 0)) {
    return ramp_[0];
  }
  if (u >= 255) {
    return ramp_[255];
  }
  const int index = int(u);
  if (jump_[std::size_t(index)]) {
    return ramp_[std::size_t(index)];
  }
  const int w = int((u - index) * 256);
  const Rgba8 a = ramp_[std::size_t(index)], b = ramp_[std::size_t(index) + 1];
  const auto mix = [w](int x, int y) { return std::uint8_t((x * (256 - w) + y * w + 128) >> 8); };
  return {mix(a.R, b.R), mix(a.G, b.G), mix(a.B, b.B), mix(a.A, b.A)};
}

namespace {

int Wrap(int v, int size, bool repeat) {
  if (repeat) {
    v %= size;
    return v < 0 ? v + size : v;
  }
  return std::clamp(v, 0, size - 1);
}

}  // namespace

void Paint::GenerateBitmap(Rgba8* span, int x, int y, unsigned length) const {
  const Bitmap& b = *bitmap_;
  double u = inverse_.X(x + 0.5, y + 0.5);
  double v = inverse_.Y(x + 0.5, y + 0.5);
  for (unsigned i = 0; i < length; ++i, u += inverse_.A, v += inverse_.B) {
    Rgba8 c;
    if (!smooth_) {
      const int px = Wrap(int(std::floor(u)), b.Width, repeat_);
      const int py = Wrap(int(std::floor(v)), b.Height, repeat_);
      c = FromPixel(b.At(px, py));
    } else {
      const double su = u - 0.5, sv = v - 0.5;
      const double fu = std::floor(su), fv = std::floor(sv);
      const int wx = int((su - fu) * 256), wy = int((sv - fv) * 256);
      const int x0 = Wrap(int(fu), b.Width, repeat_), x1 = Wrap(int(fu) + 1, b.Width, repeat_);
      const int y0 = Wrap(int(fv), b.Height, repeat_), y1 = Wrap(int(fv) + 1, b.Height, repeat_);
      const Pixel p00 = b.At(x0, y0), p10 = b.At(x1, y0), p01 = b.At(x0, y1), p11 = b.At(x1, y1);
      const auto lerp = [wx, wy](int shift, Pixel a, Pixel bb, Pixel cc, Pixel d) {
        const int top = int((a >> shift) & 0xFF) * (256 - wx) + int((bb >> shift) & 0xFF) * wx;
        const int bottom = int((cc >> shift) & 0xFF) * (256 - wx) + int((d >> shift) & 0xFF) * wx;
        return std::uint8_t((top * (256 - wy) + bottom * wy + 32768) >> 16);
      };
      c = {lerp(16, p00, p10, p01, p11), lerp(8, p00, p10, p01, p11), lerp(0, p00, p10, p01, p11),
           lerp(24, p00, p10, p01, p11)};
    }
    span[i] = c;
  }
}

}  // namespace lumavant::swf::core
