#pragma once
// Runs a movie the way the recorded trace corpus was made (frames, timers, input events, a
// fixed wall clock) and collects what its trace() calls print. Shared by swf-trace and the
// corpus test, so that both run a case alike.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumavant::swf {
class Player;
}

namespace lumavant::test_support {

struct InputEvent {
  enum class Kind : std::uint8_t {
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    KeyDown,
    KeyUp,
    Wait
  };
  Kind What = Kind::Wait;
  double X = 0, Y = 0;  // stage pixels, for mouse events
  int Key = 0;          // the player's key code (see Player::KeyPressed); 0: a key it has none for
  int Lines = 0;        // the wheel's turn, up positive
  bool Shift = false;   // the key is a Shift key
  bool OtherButton = false;  // a mouse button other than the left one, which the movie never sees
};

// Reads the corpus's input.json (an array of events; kinds it does not know are skipped);
// throws std::runtime_error when the text is not such an array.
std::vector<InputEvent> ReadInputEvents(std::string_view json);

struct WallClock {
  double UtcMs = 0;
  double ZoneMinutesEast = 0;
};

// "YYYY-MM-DD hh:mm:ss +hh:mm" (local time and its zone); throws std::runtime_error otherwise.
WallClock ParseWallClock(std::string_view text);
// The corpus's clock: 2001-02-03 04:05:06 at UTC+05:45.
WallClock CorpusWallClock();

// The window a case plays in (test.toml's viewport_dimensions): width x height pixels, each
// stage pixel drawn `Scale` pixels wide before the stage is fitted in. The screen the movie is
// told of is the window in stage pixels; the input's pointer positions are window pixels.
struct Viewport {
  double Width = 0, Height = 0;  // 0: the stage's own size, at scale 1
  double Scale = 1;
};

// "WIDTHxHEIGHT" or "WIDTHxHEIGHT@SCALE"; throws std::runtime_error otherwise.
Viewport ParseViewport(std::string_view text);

struct TraceRunOptions {
  int Frames = 1;
  std::vector<InputEvent> Input;
  WallClock Clock = CorpusWallClock();
  Viewport Window;
};

// Hands the player the events from `next` up to and past the next Wait; returns where it
// stopped. Pointer positions are in a window of the given size (none: the stage's).
std::size_t DeliverInput(swf::Player& player, const std::vector<InputEvent>& input,
                         std::size_t next, const Viewport& window = {});

// Loads and runs the movie; returns the lines printed, each ended by a newline. Throws what
// the player throws for a movie it refuses.
std::string RunForTrace(std::vector<std::uint8_t> movie, const TraceRunOptions& options);

}  // namespace lumavant::test_support
