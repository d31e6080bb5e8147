#pragma once
// The show's music player: one DirectShow graph per track, playing on DirectShow's threads, or a
// Media Foundation session for a track DirectShow cannot render (AAC in MP4 on Windows).
// Opening a track posts its length in whole seconds to the show window as lengthMessage;
// TakeLengthReport reads it back there, so the show hears of the length on the window thread
// after the open, as from a player that reports it on its own.

#include <dshow.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "show/MediaPlayers.h"
#include "win32/base/ComPtr.h"
#include "win32/media/MediaFoundationSession.h"

namespace lumavant {

class DirectShowMusic : public MusicPlayer {
 public:
  DirectShowMusic(HWND notifyWindow, UINT lengthMessage,
                  const MediaFoundationRuntime& mediaFoundation)
      : notifyWindow_(notifyWindow),
        lengthMessage_(lengthMessage),
        mediaFoundation_(mediaFoundation) {}
  ~DirectShowMusic() override;
  DirectShowMusic(const DirectShowMusic&) = delete;
  DirectShowMusic& operator=(const DirectShowMusic&) = delete;

  void Stop() override;
  void InputOpen(const std::string& path) override;
  void Play() override;

  // The length a posted report carries, or nothing when the report belongs to a track that was
  // replaced since.
  std::optional<std::uint32_t> TakeLengthReport(WPARAM wParam, LPARAM lParam) const;

 private:
  std::optional<std::int64_t> OpenThroughDirectShow(const std::string& path);
  std::optional<std::int64_t> OpenSession(const std::string& path);

  HWND notifyWindow_;
  UINT lengthMessage_;
  const MediaFoundationRuntime& mediaFoundation_;
  ComPtr<IGraphBuilder> graph_;
  std::unique_ptr<MediaFoundationSession> session_;
  std::string track_;
  std::uint32_t opened_ = 0;  // counts the tracks opened, to tell a stale report
};

}  // namespace lumavant
