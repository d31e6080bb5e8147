#pragma once
// The picture area of the show window on Windows: a child window that shows the current picture
// and plays the transitions to the next one. Steps are drawn on a worker thread straight into a
// DIB section and blitted from there, so the window thread stays free and nothing flickers.

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "components/TransitionPlayer.h"
#include "components/transitions/ChangedAreas.h"
#include "components/transitions/PictureArea.h"
#include "win32/base/Window.h"
#include "win32/show/TransitionWindowTrace.h"

namespace lumavant {

class TransitionWindow final : public Window, public TransitionPlayer {
 public:
  // Creates the area as a hidden child of `parent` at `bounds` (client coordinates of the
  // parent; the size follows the first picture), with effect 51, natural size, centred, black
  // until SetColor. Throws std::runtime_error when Windows refuses the window. Call it from the
  // parent's thread; every other call must come from that thread too.
  explicit TransitionWindow(HWND parent, const Rect& bounds = {16, 16, 0, 0});
  static std::unique_ptr<TransitionWindow> Create(HWND parent, const Rect& bounds = {16, 16, 0, 0});
  // Stops a running transition (joining its thread) before the window goes.
  ~TransitionWindow() override;

  void SetPicture(Bitmap picture) override;
  void SetStyle(int effect) override { area_.SetStyle(effect); }
  int Style() const override { return area_.Style(); }
  void SetStretch(bool stretch, bool stretchFine) override;
  void SetCenter(bool center) override { area_.SetCenter(center); }
  void AlignToClient() override;
  void SetBounds(const Rect& bounds) override;
  Rect Bounds() const override { return area_.Bounds(); }
  void SetVisible(bool visible) override;
  bool Visible() const override;
  void BringToFront() override;
  void SetColor(Pixel color) override { area_.SetColor(color); }
  void Clear() override;
  void Repaint() override;
  void Execute() override;
  bool Busy() const override { return busy_.load(); }
  // Ends a running transition at its last frame.
  void Stop() override;

 private:
  class Surface;

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint();
  void Run() noexcept;
  void ShowFrame(const Bitmap& frame);
  std::vector<Rect> Present();
  void Blit(HDC dc, const RECT& area);
  void JoinWorker();
  void Place();

  HWND parent_ = nullptr;
  PictureArea area_;  // the window thread's alone

  // The shown frame: the window thread paints from it, the worker draws steps into it.
  std::mutex frameMutex_;
  std::unique_ptr<Surface> surface_;
  ChangedAreas shown_;  // what the window was last asked to paint, so a step sends only its changes

  std::unique_ptr<Transition> transition_;  // the worker's while it runs
  std::thread worker_;
  std::atomic<bool> busy_{false};
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool stopping_ = false;  // guarded by wakeMutex_
  std::uint32_t transitions_ = 0;
  TransitionWindowTrace trace_;
};

}  // namespace lumavant
