#pragma once
// Media Foundation's entry points, looked up at run time: the program must still start on a
// system without Media Foundation (Windows XP, the N editions without their media pack), where
// only DirectShow plays. The runtime is started on first use and shut down with the program.

#include <mfapi.h>
#include <mfidl.h>

namespace lumavant {

struct MediaFoundationApi {
  HRESULT(WINAPI* CreateSourceResolver)(IMFSourceResolver**) = nullptr;
  HRESULT(WINAPI* CreateMediaSession)(IMFAttributes*, IMFMediaSession**) = nullptr;
  HRESULT(WINAPI* CreateTopology)(IMFTopology**) = nullptr;
  HRESULT(WINAPI* CreateTopologyNode)(MF_TOPOLOGY_TYPE, IMFTopologyNode**) = nullptr;
  HRESULT(WINAPI* CreateVideoRendererActivate)(HWND, IMFActivate**) = nullptr;
  HRESULT(WINAPI* CreateAudioRendererActivate)(IMFActivate**) = nullptr;
  HRESULT(WINAPI* GetService)(IUnknown*, REFGUID, REFIID, LPVOID*) = nullptr;
};

// Loads the libraries and starts the runtime; shuts it down when it goes. One for the program,
// made by the show window before its players.
class MediaFoundationRuntime {
 public:
  MediaFoundationRuntime();
  ~MediaFoundationRuntime();
  MediaFoundationRuntime(const MediaFoundationRuntime&) = delete;
  MediaFoundationRuntime& operator=(const MediaFoundationRuntime&) = delete;

  // The entry points, or nullptr when this system has no Media Foundation.
  const MediaFoundationApi* Api() const { return started_ ? &api_ : nullptr; }
  // Files go to Media Foundation before DirectShow: LUMAVANT_MEDIA_FOUNDATION=first, for
  // trying it on a system whose DirectShow plays everything (Wine's, through GStreamer).
  bool First() const { return first_ && started_; }

 private:
  HMODULE platform_ = nullptr;
  HMODULE pipeline_ = nullptr;
  HRESULT(WINAPI* shutdown_)() = nullptr;
  MediaFoundationApi api_;
  bool started_ = false;
  bool first_ = false;
};

}  // namespace lumavant
