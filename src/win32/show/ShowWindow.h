#pragma once
// The show window on Windows: borderless, topmost, covering the screen. It creates the
// components, hands their events to TFormMedia and reports what a handler raises.

#include <memory>

#include "show/ClockRandom.h"
#include "show/FormMedia.h"
#include "win32/base/Application.h"
#include "win32/base/GdiObjects.h"
#include "win32/base/Window.h"
#include "win32/base/WindowTimer.h"
#include "win32/show/CaptionWindow.h"
#include "win32/show/MonitorCovers.h"
#include "win32/show/Win32ShowPlatform.h"

namespace lumavant {

class FlashWindow;
class TransitionWindow;
class DirectShowVideo;
class DirectShowMusic;
class MediaFoundationRuntime;

class ShowWindow : public Window, public ShowSurface {
 public:
  ShowWindow(Application& app, ShowPaths paths);
  ~ShowWindow() override;

  // Runs the creation handler, shows the window and starts watching the input.
  void Start();

  Size ClientSize() const override;
  int Dpi() const override;
  void SetColor(std::uint32_t plainColor) override;
  void SetBackgroundPicture(Bitmap picture) override;
  void SetFlashPanelVisible(bool visible) override;
  bool FlashPanelVisible() const override;
  void SetVideoVisible(bool visible) override;
  bool VideoVisible() const override;
  bool IsActive() const override;
  void Close() override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void PaintBackground(HDC dc);
  void OnTimer(UINT_PTR id);
  void OnQueuedMessage(const MSG& message);
  void OnVideoReport(WPARAM wParam, LPARAM lParam);

  Application& app_;
  Win32ShowPlatform platform_;
  ClockRandom random_;
  std::unique_ptr<CaptionWindow> caption_;
  std::unique_ptr<TransitionWindow> picShow_;
  std::unique_ptr<PictureLoader> directPictures_;  // on the window thread
  std::unique_ptr<PictureLoader> pictures_;        // the show's: decodes the next one ahead
  std::unique_ptr<FlashWindow> flash_;
  std::unique_ptr<WindowTimer> timerMedia_;
  std::unique_ptr<WindowTimer> timerFlash_;
  std::unique_ptr<WindowTimer> timerMusic_;
  std::unique_ptr<WindowTimer> timerVideo_;
  std::unique_ptr<MediaFoundationRuntime> mediaFoundation_;  // outlives both players
  std::unique_ptr<DirectShowVideo> video_;
  std::unique_ptr<DirectShowMusic> music_;
  std::unique_ptr<TFormMedia> form_;
  std::unique_ptr<MonitorCovers> covers_;  // the other monitors, black while the show runs
  COLORREF color_ = 0;
  Brush colorBrush_;
  Bitmap background_;
  bool closing_ = false;
};

}  // namespace lumavant
