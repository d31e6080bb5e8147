// swf-trace MOVIE.swf --frames N [--input EVENTS.json] [--clock "YYYY-MM-DD hh:mm:ss +hh:mm"]
//           [--viewport WIDTHxHEIGHT[@SCALE]]
// Runs a movie for N frames as the trace corpus runs its cases (timers advanced a frame at a
// time, the input's events handed over between frames, Date on a fixed clock) and prints what
// its trace() calls print, one call a line. With --viewport the movie plays in a window of that
// many pixels, each stage pixel SCALE wide (the corpus's viewport_dimensions): the input's
// pointer positions are window pixels and the movie is told of a screen of the window's size. A
// script that faults is still a run (exit 0); a movie the player refuses exits 1 with the reason on
// standard error.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TraceRun.h"

namespace {

using namespace lumavant;

struct Options {
  std::string Movie, Input, Clock, Viewport;
  int Frames = 0;
};

bool ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--frames" && hasValue) {
      try {
        options.Frames = std::stoi(argv[++i]);
      } catch (const std::exception&) {
        return false;
      }
    } else if (arg == "--input" && hasValue) {
      options.Input = argv[++i];
    } else if (arg == "--viewport" && hasValue) {
      options.Viewport = argv[++i];
    } else if (arg == "--clock" && hasValue) {
      options.Clock = argv[++i];
    } else if (arg.rfind("--", 0) == 0 || !options.Movie.empty()) {
      return false;
    } else {
      options.Movie = arg;
    }
  }
  return !options.Movie.empty() && options.Frames >= 1 && options.Frames <= 1000000;
}

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: swf-trace MOVIE.swf --frames N [--input EVENTS.json] "
                 "[--clock \"YYYY-MM-DD hh:mm:ss +hh:mm\"] [--viewport WIDTHxHEIGHT[@SCALE]]\n");
    return 2;
  }
  try {
    test_support::TraceRunOptions run;
    run.Frames = options.Frames;
    if (!options.Clock.empty())
      run.Clock = test_support::ParseWallClock(options.Clock);
    if (!options.Viewport.empty())
      run.Window = test_support::ParseViewport(options.Viewport);
    std::string text;
    if (!options.Input.empty()) {
      if (!ReadFile(options.Input, text)) {
        std::fprintf(stderr, "swf-trace: cannot open %s\n", options.Input.c_str());
        return 1;
      }
      run.Input = test_support::ReadInputEvents(text);
    }
    if (!ReadFile(options.Movie, text)) {
      std::fprintf(stderr, "swf-trace: cannot open %s\n", options.Movie.c_str());
      return 1;
    }
    const std::string output = test_support::RunForTrace({text.begin(), text.end()}, run);
    std::fwrite(output.data(), 1, output.size(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "swf-trace: %s\n", e.what());
    return 1;
  }
  return 0;
}
