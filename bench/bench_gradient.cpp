// Painting a full 4K background with each family of gradient styles, beside a plain fill of the
// same bitmap as the floor that no painter can beat.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "components/gradient/Gradient.h"

namespace {

using lumavant::GradientStyle;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

void BM_PlainFill(benchmark::State& state) {
  lumavant::Bitmap target(kWidth, kHeight);
  for (auto _ : state) {
    std::fill(target.Pixels.begin(), target.Pixels.end(), lumavant::MakePixel(0, 0, 255));
    benchmark::DoNotOptimize(target.Pixels.data());
  }
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond);

void BM_Gradient(benchmark::State& state) {
  const auto style = lumavant::GradientStyleFromNumber(state.range(0));
  lumavant::Bitmap target(kWidth, kHeight);
  for (auto _ : state) {
    lumavant::PaintGradient(target, style, lumavant::MakePixel(0, 0, 255),
                            lumavant::MakePixel(0, 0, 0));
    benchmark::DoNotOptimize(target.Pixels.data());
  }
  state.SetLabel(std::string(lumavant::GradientStyleName(style)));
}
BENCHMARK(BM_Gradient)
    ->Arg(int(GradientStyle::RadialC))
    ->Arg(int(GradientStyle::RadialTL))
    ->Arg(int(GradientStyle::LinearH))
    ->Arg(int(GradientStyle::LinearV))
    ->Arg(int(GradientStyle::DiagonalLF))
    ->Arg(int(GradientStyle::ArrowL))
    ->Arg(int(GradientStyle::Diamond))
    ->Arg(int(GradientStyle::Butterfly))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
