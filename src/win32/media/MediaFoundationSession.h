#pragma once
// One file played by a Media Foundation media session: the file's source, the enhanced video
// renderer drawing its picture into a window, the audio renderer playing its sound, and the
// session's events posted to a window. Used where DirectShow cannot play a file: Windows has no
// DirectShow source for MP4 or Matroska and no AAC decoder there, while Media Foundation does.

#include <evr.h>
#include <mfidl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "components/Geometry.h"
#include "win32/base/ComPtr.h"
#include "win32/media/MediaFoundationApi.h"

namespace lumavant {

class SessionEvents;

// What a posted session event meant, read back on the window thread.
enum class SessionEvent {
  Stale,  // of a session that is gone, or of no interest
  Ready,  // the renderers are in place: the picture can be placed
  Ended,  // played to the end, or stopped by an error
};

class MediaFoundationSession {
 public:
  // Opens the file and reads its streams. The picture goes into videoWindow (none: the file is
  // played for its sound only); the events arrive at notifyWindow as eventMessage, with tag as
  // their lParam. Throws MediaError when the file cannot be opened or has nothing to play.
  MediaFoundationSession(const MediaFoundationApi& api, const std::string& path, HWND videoWindow,
                         HWND notifyWindow, UINT eventMessage, LPARAM tag);
  ~MediaFoundationSession();
  MediaFoundationSession(const MediaFoundationSession&) = delete;
  MediaFoundationSession& operator=(const MediaFoundationSession&) = delete;

  // The picture's native size; nothing for a file without a picture stream (or no window).
  std::optional<Size> VideoSize() const { return videoSize_; }
  // The file's length in 100-nanosecond units; nothing when the source cannot tell.
  std::optional<std::int64_t> Duration() const { return duration_; }
  // Where playback is, in 100-nanosecond units; nothing before it starts.
  std::optional<std::int64_t> Position() const;

  // Builds the renderers and starts playing; a muted file's sound is left out (or silenced,
  // when the file has nothing else). Throws MediaError when the session refuses.
  void Start(bool muted);
  void Stop();
  // What an event posted by this session meant.
  SessionEvent TakeEvent(WPARAM wParam, LPARAM lParam);
  // Fits the picture to the video window's client area (after Ready, and after a resize).
  void FitVideo();
  // The names of the decoders and renderers, for a trace line.
  std::string Describe() const;

 private:
  void ReadStreams();
  void AddBranch(IMFTopology* topology, IMFStreamDescriptor* stream, IMFActivate* renderer);

  const MediaFoundationApi& api_;
  std::string path_;
  HWND videoWindow_;
  LPARAM tag_;
  ComPtr<IMFMediaSource> source_;
  ComPtr<IMFPresentationDescriptor> presentation_;
  ComPtr<IMFMediaSession> session_;
  SessionEvents* events_ = nullptr;  // a COM object of its own: MF's threads hold it too
  ComPtr<IMFVideoDisplayControl> display_;
  std::optional<Size> videoSize_;
  std::optional<std::int64_t> duration_;
  int videoStream_ = -1;
  int audioStream_ = -1;
  std::string description_;
};

}  // namespace lumavant
