#pragma once
// The show's video player: a black child window of the show window, and a DirectShow graph
// whose windowed renderer draws into it. The renderer stays in the graph from the first video
// on; each video adds its filters and clearing removes them again. A file DirectShow cannot
// render (MP4, Matroska and WebM on Windows) plays through a Media Foundation session whose
// video renderer draws into the same window.
//
// Building the graph, opening, starting, clearing and letting go of a file happen on a worker
// thread: the window thread only hands requests over. The graph's and the session's events come
// to the child window, which hands them to the worker too. What the worker finds goes to the
// show window as reportMessage; TakeReport reads a report back there.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "show/MediaPlayers.h"
#include "win32/base/Window.h"
#include "win32/media/MediaFoundationSession.h"
#include "win32/media/MediaWorker.h"

namespace lumavant {

class DirectShowVideo : public Window, public VideoPlayer {
 public:
  // Without Media Foundation (no Api()) only DirectShow plays.
  DirectShowVideo(HWND parent, HWND notifyWindow, UINT reportMessage,
                  const MediaFoundationRuntime& mediaFoundation);
  ~DirectShowVideo() override;

  bool Active() const override { return active_; }
  void Open(const std::string& path, bool muted) override;
  void Run() override;
  void Stop() override;
  void ClearGraph() override;
  void SetWindowBounds(const Rect& bounds) override;
  void AlignWindowToClient() override;
  Rect WindowBounds() const override { return bounds_; }

  void SetVisible(bool visible);
  bool Visible() const { return visible_; }

  struct Report {
    enum class Kind { Opened, Failed, Ended } What;
    OpenedFile File;  // for Opened
  };
  // What a posted report says, or nothing when it belongs to a file asked for before the last.
  std::optional<Report> TakeReport(WPARAM wParam, LPARAM lParam) const;
  // Takes the renderer out of the window and lets the whole graph go; before the show window is
  // destroyed. Waits for the worker a bounded time, answering what it sends this thread.
  void Release();

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  class Graph;

  HWND parent_;
  std::shared_ptr<Graph> graph_;  // the worker's alone
  std::uint32_t asked_ = 0;       // counts the files asked for, to tell a stale report
  bool active_ = false;
  bool released_ = false;
  Rect bounds_;
  bool visible_ = false;
  MediaWorker worker_;  // last: it ends, running what is queued, before the rest goes
};

}  // namespace lumavant
