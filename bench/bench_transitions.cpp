// Time of one transition step of every effect against one full-frame copy, measured side by side
// at 1920 x 1080 and 3840 x 2160. A step must stay far inside the 35 ms step delay; the table at
// the end gives each effect's step as a multiple of a memcpy of the frame, and so does the search
// for what a step changed (ChangedAreas) for a frame that did not change and one that changed
// everywhere.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "components/transitions/ChangedAreas.h"
#include "components/transitions/Effects.h"

namespace {

using lumavant::Bitmap;

struct FrameSize {
  const char* Name;
  int Width;
  int Height;
};
constexpr FrameSize kSizes[] = {{"1080p", 1920, 1080}, {"4K", 3840, 2160}};
constexpr int kStepsPerTransition = 34;  // 3, 6, ..., 99, 100

Bitmap Picture(int w, int h, bool second) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b.At(x, y) = second ? lumavant::MakePixel(x & 0xFF, y & 0xFF, 200)
                          : lumavant::MakePixel(y & 0xFF, 40, x & 0xFF);
    }
  }
  return b;
}

struct Pictures {
  explicit Pictures(const FrameSize& size)
      : Old(Picture(size.Width, size.Height, false)),
        New(Picture(size.Width, size.Height, true)),
        Out(size.Width, size.Height) {}
  Bitmap Old;
  Bitmap New;
  Bitmap Out;
};

// Made once and kept for the whole run: a 4K pair takes a moment to draw.
Pictures& PicturesFor(int sizeIndex) {
  static std::optional<Pictures> pictures[2];
  if (!pictures[sizeIndex]) {
    pictures[sizeIndex].emplace(kSizes[sizeIndex]);
  }
  return *pictures[sizeIndex];
}

void FrameCopy(benchmark::State& state, int sizeIndex) {
  Pictures& p = PicturesFor(sizeIndex);
  for (auto _ : state) {
    std::memcpy(p.Out.Pixels.data(), p.New.Pixels.data(),
                p.Out.Pixels.size() * sizeof(lumavant::Pixel));
    benchmark::ClobberMemory();
  }
}

// One iteration is a whole transition; the reported time is per step.
void EffectSteps(benchmark::State& state, int sizeIndex, int effect) {
  Pictures& p = PicturesFor(sizeIndex);
  const lumavant::EffectRandom random(2024);
  const lumavant::EffectPictures pictures{p.Old, p.New, random};
  for (auto _ : state) {
    state.PauseTiming();
    p.Out.Pixels = p.Old.Pixels;
    state.ResumeTiming();
    int from = 0;
    for (int step = 0; step < kStepsPerTransition; ++step) {
      const int to = std::min(from + 3, 100);
      lumavant::RenderEffect(effect, pictures, p.Out, {from, to});
      from = to;
    }
    benchmark::ClobberMemory();
  }
}

// One search for the parts of a frame that differ from what was last sent: of a frame equal to it
// (a step that drew nothing) or, alternating two pictures, of a frame that differs everywhere.
void FindChanges(benchmark::State& state, int sizeIndex, bool everywhere) {
  Pictures& p = PicturesFor(sizeIndex);
  lumavant::ChangedAreas areas;
  areas.Reset(p.Old);
  bool second = false;
  for (auto _ : state) {
    if (everywhere)
      second = !second;
    benchmark::DoNotOptimize(areas.Update(second ? p.New : p.Old));
  }
}

// Collects the mean time per iteration of every run to print the ratio table at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        std::string name = run.benchmark_name();
        name = name.substr(0, name.find("/min_time"));
        // Processor time: the machine is shared, and wall time counts other people's work.
        seconds_[name] =
            run.GetAdjustedCPUTime() * (run.time_unit == benchmark::kMillisecond ? 1e-3 : 1e-9);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    for (const FrameSize& size : kSizes) {
      const auto copy = seconds_.find(std::string("FrameCopy/") + size.Name);
      if (copy == seconds_.end()) {
        continue;
      }
      std::vector<std::pair<double, int>> ratios;
      std::printf("\n%s: one frame copy %.3f ms (CPU)\n", size.Name, copy->second * 1e3);
      for (const char* kind : {"unchanged", "everywhere"}) {
        const auto it = seconds_.find(std::string("FindChanges/") + kind + "/" + size.Name);
        if (it != seconds_.end())
          std::printf("  finding what a step changed, frame changed %-10s %6.2f copies\n",
                      kind == std::string("unchanged") ? "nowhere:" : "everywhere:",
                      it->second / copy->second);
      }
      std::printf("step time / copy time per effect\n");
      for (int effect = 0; effect < lumavant::kEffectCount; ++effect) {
        const auto it = seconds_.find("Effect/" + std::to_string(effect) + "/" + size.Name);
        if (it == seconds_.end()) {
          continue;
        }
        const double ratio = it->second / kStepsPerTransition / copy->second;
        ratios.emplace_back(ratio, effect);
        std::printf("  %3d %-58s %6.2f\n", effect,
                    std::string(lumavant::EffectName(effect)).c_str(), ratio);
      }
      if (ratios.empty()) {
        continue;
      }
      std::vector<std::pair<double, int>> sorted = ratios;
      std::sort(sorted.begin(), sorted.end());
      const auto& median = sorted[sorted.size() / 2];
      const auto& worst = sorted.back();
      std::printf("%s summary: median %.2f (effect %d), worst %.2f (effect %d \"%s\")\n", size.Name,
                  median.first, median.second, worst.first, worst.second,
                  std::string(lumavant::EffectName(worst.second)).c_str());
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  for (int s = 0; s < 2; ++s) {
    benchmark::RegisterBenchmark((std::string("FrameCopy/") + kSizes[s].Name).c_str(), FrameCopy, s)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.3);
    for (const bool everywhere : {false, true}) {
      benchmark::RegisterBenchmark((std::string("FindChanges/") +
                                    (everywhere ? "everywhere/" : "unchanged/") + kSizes[s].Name)
                                       .c_str(),
                                   FindChanges, s, everywhere)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.2);
    }
    for (int effect = 0; effect < lumavant::kEffectCount; ++effect) {
      benchmark::RegisterBenchmark(
          ("Effect/" + std::to_string(effect) + "/" + kSizes[s].Name).c_str(), EffectSteps, s,
          effect)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.1);
    }
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
