#pragma once
// The show's music player: one DirectShow graph per track, playing on DirectShow's threads.
// Opening a track posts its length in whole seconds to the show window as lengthMessage;
// TakeLengthReport reads it back there, so the show hears of the length on the window thread
// after the open, as from a player that reports it on its own.

#include <dshow.h>

#include <cstdint>
#include <optional>
#include <string>

#include "show/MediaPlayers.h"
#include "win32/base/ComPtr.h"

namespace lumavant {

class DirectShowMusic : public MusicPlayer {
 public:
  DirectShowMusic(HWND notifyWindow, UINT lengthMessage)
      : notifyWindow_(notifyWindow), lengthMessage_(lengthMessage) {}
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
  HWND notifyWindow_;
  UINT lengthMessage_;
  ComPtr<IGraphBuilder> graph_;
  std::string track_;
  std::uint32_t opened_ = 0;  // counts the tracks opened, to tell a stale report
};

}  // namespace lumavant
