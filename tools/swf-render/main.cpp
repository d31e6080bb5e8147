// swf-render MOVIE.swf OUT.png [--frames N] [--quality low|medium|high|best] [--size WxH]
//                              [--input EVENTS.json]
// Renders a movie after N frames (default 1) at its stage size, or into WxH as the show's Flash
// panel would show it, and writes the picture as a PNG. The input's events (pointer, buttons,
// keys, the wheel) are handed over as swf-trace hands them: each frame's up to the next wait,
// after the frame.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "components/swf/SwfPlayer.h"
#include "components/swf/SystemImageDecoder.h"
#include "components/swf/SystemPng.h"
#include "TraceRun.h"

namespace {

using namespace lumavant;

// A Width and Height of 0 stand for the movie's own stage size. ParseArguments refuses a 0 in
// --size, so after a successful parse either both are set or neither is.
struct Options {
  std::string Movie, Output, Input;
  int Frames = 1;
  swf::Quality Quality = swf::Quality::High;
  int Width = 0, Height = 0;
};

// Names must match exactly, in lower case. Without a match quality keeps its value and the caller
// gives up.
bool ParseQuality(const std::string& name, swf::Quality& quality) {
  const std::pair<const char*, swf::Quality> names[] = {{"low", swf::Quality::Low},
                                                        {"medium", swf::Quality::Medium},
                                                        {"high", swf::Quality::High},
                                                        {"best", swf::Quality::Best}};
  for (const auto& [text, value] : names) {
    if (name == text) {
      quality = value;
      return true;
    }
  }
  return false;
}

bool ParseArguments(int argc, char** argv, Options& options) {
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--frames" && hasValue) {
      // Text that is no number makes stoi throw, which main reports with status 1; a number below
      // 1 is refused after the loop and gets the usage text with status 2.
      options.Frames = std::stoi(argv[++i]);
    } else if (arg == "--quality" && hasValue) {
      if (!ParseQuality(argv[++i], options.Quality)) {
        return false;
      }
    } else if (arg == "--size" && hasValue) {
      // sscanf counts the numbers it stored: "800x600" gives 2, while "800" gives 1 and is
      // refused.
      if (std::sscanf(argv[++i], "%dx%d", &options.Width, &options.Height) != 2 ||
          options.Width <= 0 || options.Height <= 0 || options.Width > 16384 ||
          options.Height > 16384) {
        return false;
      }
    } else if (arg == "--input" && hasValue) {
      options.Input = argv[++i];
    } else if (arg.rfind("--", 0) == 0) {
      // Unknown options end here, and so do known ones without a value: with "--frames" as the
      // last argument hasValue is false, so its own branch is passed over.
      return false;
    } else {
      plain.push_back(arg);
    }
  }
  // Checked after the loop because the two paths may stand before, between or after the options.
  if (plain.size() != 2 || options.Frames < 1) {
    return false;
  }
  options.Movie = plain[0];
  options.Output = plain[1];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    if (!ParseArguments(argc, argv, options)) {
      std::fprintf(stderr,
                   "usage: swf-render MOVIE.swf OUT.png [--frames N] "
                   "[--quality low|medium|high|best] [--size WxH] [--input EVENTS.json]\n");
      return 2;
    }
    std::ifstream in(options.Movie, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "swf-render: cannot open %s\n", options.Movie.c_str());
      return 1;
    }
    // The extra parentheses around the first iterator matter: without them the line would declare
    // a function instead of a vector.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // Load takes the decoder by reference. Declared before the player, it is destroyed after it.
    swf::SystemImageDecoder decoder;
    std::vector<test_support::InputEvent> input;
    if (!options.Input.empty()) {
      std::ifstream events(options.Input);
      if (!events) {
        std::fprintf(stderr, "swf-render: cannot open %s\n", options.Input.c_str());
        return 1;
      }
      // Read before the movie is loaded, so an error in the events ends the run before any frame
      // is played.
      input = test_support::ReadInputEvents(
          std::string((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>()));
    }
    auto player = swf::Player::Load(std::move(bytes), decoder);
    // The return value is the index of the first event not yet delivered, and each later call goes
    // on from there.
    std::size_t next = test_support::DeliverInput(*player, input, 0);
    // Starts at 1 because the loaded movie already counts as frame 1: --frames 3 steps twice and
    // delivers input three times, the last time after the final step and before the picture is
    // drawn.
    for (int i = 1; i < options.Frames; ++i) {
      player->StepFrame();
      next = test_support::DeliverInput(*player, input, next);
    }
    const Size stage = player->StageSize();
    // The bitmap's size alone chooses the output size; Render gets no other word of --size.
    Bitmap target(options.Width ? options.Width : stage.Width,
                  options.Height ? options.Height : stage.Height);
    player->Render(target, options.Quality);
    swf::WritePngFile(options.Output, target);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "swf-render: %s\n", e.what());
    return 1;
  }
  return 0;
}
