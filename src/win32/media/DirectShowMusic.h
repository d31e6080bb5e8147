#pragma once
// The show's music player: one DirectShow graph per track, or a Media Foundation session for a
// track DirectShow cannot render (AAC in MP4 on Windows). Tracks are opened, started and let go
// on a worker thread, so the show window never waits for a file. Once a track plays, its length
// in whole seconds (or that it is not known) goes to the show window as lengthMessage, so the
// show counts the track's time from the moment it is heard; a track that cannot be opened or
// started reports a length of 0. TakeLengthReport reads a report back on the window thread.

#include <dshow.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "show/MediaPlayers.h"
#include "win32/base/ComPtr.h"
#include "win32/media/MediaFoundationSession.h"
#include "win32/media/MediaWorker.h"

namespace lumavant {

class DirectShowMusic : public MusicPlayer {
 public:
  DirectShowMusic(HWND notifyWindow, UINT lengthMessage,
                  const MediaFoundationRuntime& mediaFoundation);
  ~DirectShowMusic() override;
  DirectShowMusic(const DirectShowMusic&) = delete;
  DirectShowMusic& operator=(const DirectShowMusic&) = delete;

  // None of these waits for the file: the worker does the work, in this order.
  void Stop() override;
  void InputOpen(const std::string& path) override;
  void Play() override;

  struct LengthReport {
    std::optional<std::uint32_t> Seconds;  // nothing when the track's length is not known
  };
  // What a posted report carries, or nothing when the report belongs to a track that was
  // replaced since.
  std::optional<LengthReport> TakeLengthReport(WPARAM wParam, LPARAM lParam) const;

 private:
  struct Track;

  HWND notifyWindow_;
  UINT lengthMessage_;
  const MediaFoundationRuntime& mediaFoundation_;
  std::shared_ptr<Track> track_;  // the worker's alone, once made
  std::string path_;              // the track InputOpen named
  std::uint32_t opened_ = 0;      // counts the tracks opened, to tell a stale report
  MediaWorker worker_;            // last: it ends, running what is queued, before the rest goes
};

}  // namespace lumavant
