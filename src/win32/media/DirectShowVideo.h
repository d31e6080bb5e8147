#pragma once
// The show's video player: a black child window of the show window, and a DirectShow graph
// whose windowed renderer draws into it. The renderer stays in the graph from the first video
// on; each video adds its filters and clearing removes them again. The graph tells the show
// window of its events by a window message; TakeEndEvent reads them.

#include <dshow.h>

#include "show/MediaPlayers.h"
#include "win32/base/ComPtr.h"
#include "win32/base/Window.h"

namespace lumavant {

class DirectShowVideo : public Window, public VideoPlayer {
 public:
  // The graph's events arrive at notifyWindow as eventMessage.
  DirectShowVideo(HWND parent, HWND notifyWindow, UINT eventMessage);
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

  HWND parent_;
  HWND notifyWindow_;
  UINT eventMessage_;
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
