#pragma once
// What the show needs of a Flash player and of the panel that holds it. The show drives both
// through these interfaces only; the Win32 side implements them with a child window that plays
// the movie with our SWF player, tests with a fake.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "components/Geometry.h"

namespace lumavant {

// A movie that cannot be read, is not one the player can play, or fails while it loads.
class FlashError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FlashPlayer {
 public:
  virtual ~FlashPlayer() = default;
  // Both stop the movie now playing; its last frame stays.
  virtual void StopPlay() = 0;
  virtual void Stop() = 0;
  // Loads the movie at path in place of the one before. Throws FlashError.
  virtual void SetMovie(const std::string& path) = 0;
  // Plays from the first frame; a movie starts again after its last frame.
  virtual void Play() = 0;
  // The main timeline's frame now shown, counted from 0.
  virtual std::int32_t CurrentFrame() = 0;
  // The control shows itself again in its panel (sent after the panel's size changed).
  virtual void DoVerbShow() = 0;
  // Whether the pointer's moves and its clicks over the panel reach the movie (its buttons and
  // mouse handlers); the show allows what its exit rules let through. Neither until told.
  virtual void PassMouse(bool moves, bool clicks) = 0;
};

// The panel that the player fills. Its visibility is the show window's (ShowSurface).
class FlashPanel {
 public:
  virtual ~FlashPanel() = default;
  // Size and place in the show window's client coordinates; ends an alignment to the window.
  virtual void SetBounds(const Rect& bounds) = 0;
  // Covers the whole client area, and keeps covering it when the window's size changes.
  virtual void AlignToClient() = 0;
  virtual Rect Bounds() const = 0;
  virtual void BringToFront() = 0;
};

}  // namespace lumavant
