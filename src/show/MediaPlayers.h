#pragma once
// What the show needs of a video player and of a music player. The Win32 layer plays through
// DirectShow and Media Foundation; the tests give the show fakes. Both report their events (a
// video opened or ended, a track's length) by calling the show's handlers on the window thread.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "components/Geometry.h"

namespace lumavant {

// A file that cannot be opened, rendered or played.
class MediaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The video graph and the video window it draws into. Opening and starting a file take their
// time on the player's own thread, never the show window's: the player reports back to the
// show's handlers on the window thread, FilterGraphOpened once a file is open,
// FilterGraphFailed when it cannot be opened or started, and FilterGraphGraphComplete when it
// has played to its end.
class VideoPlayer {
 public:
  // What an opened file holds.
  struct OpenedFile {
    std::optional<Size> VideoSize;            // nothing for a file without a picture stream
    std::optional<std::uint32_t> DurationMs;  // nothing when the file cannot tell its length
  };

  virtual ~VideoPlayer() = default;

  // True from the first file asked for on: the video window is in use.
  virtual bool Active() const = 0;
  // Builds the filters for every stream of the file, sound included (silenced when muted), and
  // reports what it found, or that nothing of the file could be rendered. A file asked for
  // replaces any whose report has not come yet: that one reports nothing more.
  virtual void Open(const std::string& path, bool muted) = 0;
  // Starts the file opened last; reports a failure when the graph does not start.
  virtual void Run() = 0;
  virtual void Stop() = 0;
  // Stops the graph and removes every filter that rendering added; the renderer stays, and the
  // video window keeps its place, black. The cleared file reports nothing more.
  virtual void ClearGraph() = 0;

  // The video window inside the show window.
  virtual void SetWindowBounds(const Rect& bounds) = 0;
  // Aligned to the whole client area, and kept so.
  virtual void AlignWindowToClient() = 0;
  virtual Rect WindowBounds() const = 0;
};

// One MP3 track at a time, played on the player's own threads. Once a track is open, the
// player reports its length in whole seconds to the show some time later.
// Once a track it was asked to play plays, the player reports its length to the show
// (AudioPlayNotifyStreamDuration, or AudioPlayNotifyNoLength when it is not known); a player
// that opens tracks on its own time reports a track that fails as of length 0.
class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;
  virtual void Stop() = 0;
  // Throws MediaError when the file cannot be opened as a track.
  virtual void InputOpen(const std::string& path) = 0;
  // Throws MediaError when the open track does not start.
  virtual void Play() = 0;
};

}  // namespace lumavant
