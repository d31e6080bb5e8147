// Renders every movie of the outside SWF corpus (../shared/testdata/swf or
// $LUMAVANT_TESTDATA/swf) at 1920 x 1080 for 60 frames, beside a memcpy of one full frame, and
// prints each movie's mean frame time as a multiple of that memcpy, with the median and the
// slowest.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "components/swf/SwfPlayer.h"
#include "components/swf/SystemImageDecoder.h"

namespace {

namespace fs = std::filesystem;
using namespace lumavant;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 60;

fs::path CorpusFolder() {
  if (const char* env = std::getenv("LUMAVANT_TESTDATA")) {
    return fs::path(env) / "swf";
  }
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "shared" / "testdata" /
         "swf";
}

void FullFrameMemcpy(benchmark::State& state) {
  std::vector<Pixel> from(std::size_t(kWidth) * kHeight, 0x12345678u);
  std::vector<Pixel> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(Pixel));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void RenderMovie(benchmark::State& state, const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  swf::SystemImageDecoder decoder;
  std::unique_ptr<swf::Player> player;
  try {
    player = swf::Player::Load(std::move(bytes), decoder);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  Bitmap target(kWidth, kHeight);
  for (auto _ : state) {
    player->StepFrame();
    player->Render(target, swf::Quality::High);
    benchmark::DoNotOptimize(target.Pixels.data());
  }
}

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Micros;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred) {
        Micros[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("memcpy_full_frame", FullFrameMemcpy)->Unit(benchmark::kMicrosecond);
  std::vector<std::string> names;
  const fs::path corpus = CorpusFolder();
  if (fs::is_directory(corpus)) {
    for (const auto& entry : fs::directory_iterator(corpus)) {
      if (fs::exists(entry.path() / "test.swf")) {
        names.push_back(entry.path().filename().string());
      }
    }
  }
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    std::fprintf(stderr, "the SWF corpus is not at %s\n", corpus.string().c_str());
  }
  for (const std::string& name : names) {
    const fs::path file = corpus / name / "test.swf";
    benchmark::RegisterBenchmark(name.c_str(),
                                 [file](benchmark::State& state) { RenderMovie(state, file); })
        ->Iterations(kFrames)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto memcpy = reporter.Micros.find("memcpy_full_frame");
  if (memcpy == reporter.Micros.end() || memcpy->second <= 0) {
    return 0;
  }
  std::vector<std::pair<double, std::string>> ratios;
  for (const auto& [name, micros] : reporter.Micros) {
    if (name.rfind("memcpy", 0) != 0) {
      ratios.push_back({micros / memcpy->second, name.substr(0, name.find('/'))});
    }
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("\nframe time / full-frame memcpy (%.1f us), %dx%d, %d frames each:\n",
              memcpy->second, kWidth, kHeight, kFrames);
  for (const auto& [ratio, name] : ratios) {
    std::printf("  %8.2f  %s\n", ratio, name.c_str());
  }
  if (!ratios.empty()) {
    std::printf("median %.2f, slowest %.2f (%s)\n", ratios[ratios.size() / 2].first,
                ratios.back().first, ratios.back().second.c_str());
  }
  return 0;
}
