#pragma once
// The show's video player: a black child window of the show window, and a DirectShow graph
// whose windowed renderer draws into it. The renderer stays in the graph from the first video
// on; each video adds its filters and clearing removes them again. A file DirectShow cannot
// render (MP4, Matroska and WebM on Windows) plays through a Media Foundation session whose
// video renderer draws into the same window. Both tell the show window of their events by
// window messages; TakeEndEvent and TakeSessionEnd read them.

#include <dshow.h>

#include <memory>

#include "show/MediaPlayers.h"
#include "win32/base/ComPtr.h"
#include "win32/base/Window.h"
#include "win32/media/MediaFoundationSession.h"

namespace lumavant {

class DirectShowVideo : public Window, public VideoPlayer {
 public:
  // The graph's events arrive at notifyWindow as eventMessage, a session's as sessionMessage.
  // Without Media Foundation (no Api()) only DirectShow plays.
  DirectShowVideo(HWND parent, HWND notifyWindow, UINT eventMessage, UINT sessionMessage,
                  const MediaFoundationRuntime& mediaFoundation);
  ~DirectShowVideo() override;

  bool Active() const override { return bool(graph_); }
  void Activate() override;
  void RenderFile(const std::string& path) override;
  std::optional<Size> VideoSize() override;
  std::optional<std::uint32_t> DurationMs() override;
  void SetMuted(bool muted) override;
  void Run() override;
  void Stop() override;
  void ClearGraph() override;
  void SetWindowBounds(const Rect& bounds) override;
  void AlignWindowToClient() override;
  Rect WindowBounds() const override { return bounds_; }

  void SetVisible(bool visible);
  bool Visible() const { return visible_; }
  // Reads the graph's waiting events; true when one of them ends the video (all streams
  // complete, or playback aborted).
  bool TakeEndEvent();
  // Reads a Media Foundation session's event; true when it ends the video.
  bool TakeSessionEnd(WPARAM wParam, LPARAM lParam);
  // Takes the renderer out of the window and lets the whole graph go; before the show window
  // is destroyed.
  void Release();

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool RendererConnected() const;
  void AttachRendererWindow();
  void FitRendererWindow();
  void DiscardEvents();
  void RenderThroughDirectShow(const std::string& path);
  void OpenSession(const std::string& path);
  void CloseSession();

  HWND parent_;
  HWND notifyWindow_;
  UINT eventMessage_;
  UINT sessionMessage_;
  const MediaFoundationRuntime& mediaFoundation_;
  std::unique_ptr<MediaFoundationSession> session_;  // the file DirectShow could not render
  LPARAM sessions_ = 0;                              // tells a closed session's late events
  bool muted_ = false;
  ComPtr<IGraphBuilder> graph_;
  ComPtr<IBaseFilter> renderer_;
  ComPtr<IMediaControl> control_;
  ComPtr<IMediaEventEx> events_;
  ComPtr<IVideoWindow> rendererWindow_;
  Rect bounds_;
  bool visible_ = false;
  std::string file_;
};

}  // namespace lumavant
