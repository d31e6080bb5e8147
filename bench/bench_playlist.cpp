// Show set-up time against the item count: loads a settings file of 1,000 and of 32,767 items
// (the largest count) and builds the show's item list from it, then prints how much longer the
// large list takes per build (the fastest of five repetitions each). A linear set-up makes the
// ratio about 33; each INI read that scanned the file made it about a thousand.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "package/IniFile32.h"
#include "settings/SettingsSchema.h"
#include "show/Playlist.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSmall = 1000;
constexpr int kLarge = 32767;

class FirstItem : public lumavant::RandomSource {
 public:
  void Randomize() override {}
  int Random(int) override { return 0; }
};

// A settings file as the authoring tool writes it: the count, then one section per list.
std::string WriteSettings(const fs::path& folder, int items) {
  const fs::path path = folder / ("Items" + std::to_string(items) + ".ini");
  std::ofstream out(path, std::ios::binary);
  out << "[Main]\r\nMediaFile=" << items << "\r\n[General]\r\nOrder=0\r\n[Media]\r\n";
  for (int k = 1; k <= items; ++k)
    out << "File_" << k << "=picture " << k << ".jpg\r\n";
  out << "[Caption]\r\n";
  for (int k = 1; k <= items; ++k)
    out << "Caption_" << k << "=Caption of picture " << k << "\r\n";
  out << "[Transition]\r\n";
  for (int k = 1; k <= items; ++k)
    out << "Transition_" << k << "=" << (k % 3 == 0 ? "Random" : "Fade") << "\r\n";
  return path.string();
}

void BuildFromFile(benchmark::State& state, std::string path) {
  FirstItem random;
  for (auto _ : state) {
    const lumavant::TIniFile32 ini(path);
    const lumavant::SettingsReader settings(ini, "C:\\work\\");
    lumavant::ShowState show;
    lumavant::BuildPlaylist(settings, show, random);
    benchmark::DoNotOptimize(show.ItemFiles.data());
  }
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Processor time, the least of the repetitions: the machine is shared, and wall time and
      // the slower repetitions count other people's work.
      if (run.run_type != Run::RT_Iteration || run.error_occurred)
        continue;
      auto [at, added] = seconds_.emplace(run.run_name.function_name, run.GetAdjustedCPUTime());
      if (!added)
        at->second = std::min(at->second, run.GetAdjustedCPUTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatio() const {
    const auto small = seconds_.find("Playlist/" + std::to_string(kSmall));
    const auto large = seconds_.find("Playlist/" + std::to_string(kLarge));
    if (small == seconds_.end() || large == seconds_.end())
      return;
    const double ratio = large->second / small->second;
    std::printf(
        "\n%d items / %d items: %.1f times the time for %.1f times the items (goal: "
        "within 40 times)\n",
        kLarge, kSmall, ratio, double(kLarge) / kSmall);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = fs::temp_directory_path() / "lumavant-bench-playlist";
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (int items : {kSmall, kLarge}) {
    benchmark::RegisterBenchmark(("Playlist/" + std::to_string(items)).c_str(), BuildFromFile,
                                 WriteSettings(folder, items))
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(false);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  fs::remove_all(folder);
  return 0;
}
