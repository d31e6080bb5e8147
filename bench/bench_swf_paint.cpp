// The SWF fill styles' span generators alone, without the rasteriser: a 1920 x 1080 area filled
// span by span with each kind of gradient (every spread) and bitmap (nearest and smoothed;
// inside, clipped, repeated, rotated), beside a copy of the same spans from a buffer as the
// floor. Each reports its time per pixel; ratios to the floor compare runs on a busy machine.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "components/swf/render/Paint.h"

namespace {

using namespace lumavant;
using namespace lumavant::swf::core;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
const Matrix kTwipsToPixels{1 / 20.0, 0, 0, 1 / 20.0, 0, 0};

// Seconds per pixel (printed with its SI prefix, n for nanoseconds).
void PerPixel(benchmark::State& state) {
  state.counters["per_pixel"] =
      benchmark::Counter(double(state.iterations()) * kWidth * kHeight,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void FillArea(benchmark::State& state, const Paint& paint) {
  std::vector<Rgba8> span(kWidth);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {
      paint.Generate(span.data(), 0, y, kWidth);
      benchmark::DoNotOptimize(span.data());
    }
  }
  PerPixel(state);
}

void SpanCopy(benchmark::State& state) {
  std::vector<Rgba8> from(kWidth, Rgba8{1, 2, 3, 4}), to(kWidth);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {
      std::memcpy(to.data(), from.data(), kWidth * sizeof(Rgba8));
      benchmark::DoNotOptimize(to.data());
    }
  }
  PerPixel(state);
}

void GradientFill(benchmark::State& state, FillKind kind, Spread spread) {
  FillStyle style;
  style.Kind = kind;
  style.SpreadMode = spread;
  style.FocalPoint = 0.7;
  style.Stops = {{0, {255, 0, 0, 255}}, {128, {0, 255, 0, 200}}, {255, {0, 0, 255, 255}}};
  // The gradient square over the whole area, or a fifth of it where the spread shows.
  const double scale = spread == Spread::Pad ? 1 : 0.2;
  style.Transform = {kWidth * 20 / 32768.0 * scale,  0,           0,
                     kHeight * 20 / 32768.0 * scale, kWidth * 10, kHeight * 10};
  FillArea(state, Paint(style, kTwipsToPixels, ColorTransform{}, nullptr));
}

Bitmap Photo() {
  Bitmap b(640, 480);
  for (int y = 0; y < b.Height; ++y) {
    for (int x = 0; x < b.Width; ++x) {
      b.At(x, y) = MakePixel(x & 255, y & 255, (x ^ y) & 255);
    }
  }
  return b;
}

void BitmapFill(benchmark::State& state, Matrix bitmapToPixels, bool repeat, bool smooth) {
  const Bitmap photo = Photo();
  FillStyle style;
  style.Kind = FillKind::Bitmap;
  style.Transform = {bitmapToPixels.A * 20, bitmapToPixels.B * 20,  bitmapToPixels.C * 20,
                     bitmapToPixels.D * 20, bitmapToPixels.Tx * 20, bitmapToPixels.Ty * 20};
  style.Repeat = repeat;
  style.Smooth = smooth;
  FillArea(state, Paint(style, kTwipsToPixels, ColorTransform{}, &photo));
}

// The photo enlarged to a little less than the area (wholly inside), to the area exactly
// (smoothing clamps at its edges), repeated at 1.1 times its size, and turned.
const Matrix kInside{kWidth / 600.0, 0, 0, kHeight / 450.0, 0, 0};
const Matrix kClipped{kWidth / 640.0, 0, 0, kHeight / 480.0, 0, 0};
const Matrix kRepeated{1.1, 0, 0, 1.1, -17, 0};
const Matrix kTurned{2.0, 1.0, -1.0, 2.0, 5, -25};

}  // namespace

BENCHMARK(SpanCopy);
BENCHMARK_CAPTURE(GradientFill, linear_pad, FillKind::Linear, Spread::Pad);
BENCHMARK_CAPTURE(GradientFill, linear_repeat, FillKind::Linear, Spread::Repeat);
BENCHMARK_CAPTURE(GradientFill, linear_reflect, FillKind::Linear, Spread::Reflect);
BENCHMARK_CAPTURE(GradientFill, radial_pad, FillKind::Radial, Spread::Pad);
BENCHMARK_CAPTURE(GradientFill, radial_repeat, FillKind::Radial, Spread::Repeat);
BENCHMARK_CAPTURE(GradientFill, radial_reflect, FillKind::Radial, Spread::Reflect);
BENCHMARK_CAPTURE(GradientFill, focal_pad, FillKind::Focal, Spread::Pad);
BENCHMARK_CAPTURE(GradientFill, focal_repeat, FillKind::Focal, Spread::Repeat);
BENCHMARK_CAPTURE(GradientFill, focal_reflect, FillKind::Focal, Spread::Reflect);
BENCHMARK_CAPTURE(BitmapFill, inside_nearest, kInside, false, false);
BENCHMARK_CAPTURE(BitmapFill, inside_smooth, kInside, false, true);
BENCHMARK_CAPTURE(BitmapFill, clipped_smooth, kClipped, false, true);
BENCHMARK_CAPTURE(BitmapFill, repeated_nearest, kRepeated, true, false);
BENCHMARK_CAPTURE(BitmapFill, repeated_smooth, kRepeated, true, true);
BENCHMARK_CAPTURE(BitmapFill, turned_smooth, kTurned, true, true);

BENCHMARK_MAIN();
