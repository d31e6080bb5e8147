// Extraction speed against the system's own copy: packs a 256 MiB entry, then alternately
// extracts it with ExtractMedia and copies the same bytes with cp, and prints the ratio of the
// medians. Both read from the page cache and write to the same folder.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "package/Extraction.h"
#include "package/PackageWriter.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void WriteFile(const fs::path& path, std::size_t size, char seed) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = char(i * 31 + seed);
  for (std::size_t written = 0; written < size; written += block.size())
    out.write(block.data(), std::streamsize(std::min(block.size(), size - written)));
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::size_t(std::atoi(argv[1])) : 256;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const fs::path folder = fs::temp_directory_path() / "lumavant-bench-extraction";
  fs::remove_all(folder);
  fs::create_directories(folder);

  // A stand-in player: only its stub text matters to the packer.
  std::string player(4096, '\0');
  player.replace(80, 4, "This");
  std::ofstream(folder / "player.scr", std::ios::binary)
      .write(player.data(), std::streamsize(player.size()));
  WriteFile(folder / "Bench.ini", 64, 'i');
  WriteFile(folder / "media.bin", megabytes << 20, 'm');
  lumavant::WritePackagedProgram((folder / "player.scr").string(),
                                 {{"Bench.ini", (folder / "Bench.ini").string()},
                                  {"media.bin", (folder / "media.bin").string()}},
                                 (folder / "Bench.scr").string());

  const std::string work = (folder / "work").string() + "/";
  const std::string copyCommand =
      "cp '" + (folder / "media.bin").string() + "' '" + (folder / "copy.bin").string() + "'";
  std::vector<double> extract, copy;
  for (int round = 0; round < rounds; ++round) {
    auto start = Clock::now();
    lumavant::ExtractMedia((folder / "Bench.scr").string(), work, true, {});
    extract.push_back(Seconds(Clock::now() - start));

    start = Clock::now();
    if (std::system(copyCommand.c_str()) != 0)
      return 1;
    copy.push_back(Seconds(Clock::now() - start));
    fs::remove(folder / "copy.bin");
  }
  const double e = Median(extract), c = Median(copy);
  std::printf("entry of %zu MiB, median of %d rounds\n", megabytes, rounds);
  std::printf("ExtractMedia %.3f s   cp %.3f s   ratio extract/cp %.2f\n", e, c, e / c);
  fs::remove_all(folder);
  return 0;
}
