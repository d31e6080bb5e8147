#include "components/swf/Paint.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

Paint::Paint(Color color, const ColorTransform& cx) : solid_(Premultiply(cx.Apply(color))) {}

Paint::Paint(const FillStyle& style, const Matrix& shapeToPixels, const ColorTransform& cx,
             const Bitmap* bitmap)
    : kind_(style.Kind), spread_(style.SpreadMode), focal_(style.FocalPoint) {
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
  for (int i = 0; i < 256; ++i) {
    std::size_t k = 0;
    while (k < stops.size() && place[k] < i) {
      ++k;
    }
    const GradientStop& b = stops[std::min(k, stops.size() - 1)];
    const GradientStop& a = k > 0 ? stops[k - 1] : b;
    double t = 1;
    if (k == 0 || k == stops.size()) {
      t = k == 0 ? 1 : 0;
    } else if (b.Ratio > a.Ratio) {
      t = std::clamp(double(i - a.Ratio) / (b.Ratio - a.Ratio), 0.0, 1.0);
    }
    Color c;
    if (style.LinearRgb) {
      const auto mix = [t](int x, int y) {
        return FromLinear(ToLinear(x) + (ToLinear(y) - ToLinear(x)) * t);
      };
      c = {std::uint8_t(mix(a.Paint.R, b.Paint.R)), std::uint8_t(mix(a.Paint.G, b.Paint.G)),
           std::uint8_t(mix(a.Paint.B, b.Paint.B)),
           std::uint8_t(std::lround(a.Paint.A + (b.Paint.A - a.Paint.A) * t))};
    } else {
      const auto mix = [t](int x, int y) { return std::uint8_t(std::lround(x + (y - x) * t)); };
      c = {mix(a.Paint.R, b.Paint.R), mix(a.Paint.G, b.Paint.G), mix(a.Paint.B, b.Paint.B),
           mix(a.Paint.A, b.Paint.A)};
    }
    ramp_[std::size_t(i)] = Premultiply(c);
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
    const int index = std::clamp(int(t * 256), 0, 255);
    span[i] = ramp_[std::size_t(index)];
  }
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
