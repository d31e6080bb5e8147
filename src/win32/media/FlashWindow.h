#pragma once
// The Flash panel on Windows: a child window of the show window that plays a movie with our SWF
// player. A worker thread advances the movie by the clock at its frame rate and draws each frame
// straight into a DIB section that it blits to the window, so the window thread stays free and
// nothing flickers. Hidden, the movie plays on but nothing is drawn. Mouse input reaches the
// panel, where the show's message hook sees it like any other queued message. The first movie
// with sound opens the panel's one wave output, on a thread of its own (opening a device can
// take seconds); it then plays the sound of whichever movie plays.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "win32/base/Window.h"
#include "components/Bitmap.h"
#include "components/FlashPlayer.h"
#include "win32/base/GdiObjects.h"
#include "components/swf/SwfPlayer.h"
#include "components/swf/sound/SampleSource.h"

namespace lumavant {

class WicPictureLoader;
class WaveOutput;

class FlashWindow final : public Window, public FlashPanel, public FlashPlayer {
 public:
  // A hidden child of parent; onResize runs on the window thread whenever the panel's size
  // changes. Throws std::runtime_error when Windows refuses the window.
  FlashWindow(HWND parent, std::function<void()> onResize);
  ~FlashWindow() override;

  // The panel.
  void SetBounds(const Rect& bounds) override;
  void AlignToClient() override;
  Rect Bounds() const override;
  void BringToFront() override;
  void SetVisible(bool visible);
  bool Visible() const;
  // The parent's client area changed; an aligned panel follows it.
  void ParentResized();

  // The player.
  void StopPlay() override;
  void Stop() override;
  void SetMovie(const std::string& path) override;
  void Play() override;
  std::int32_t CurrentFrame() override { return currentFrame_.load(); }
  void DoVerbShow() override;
  void PassMouse(bool moves, bool clicks) override;

 private:
  using Clock = std::chrono::steady_clock;

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint();
  void Run() noexcept;
  void AdvanceAndDraw(bool requested);
  void Blit(HDC dc);
  void Wake();
  void Halt();
  void QueuePointer(LPARAM position, int button);
  void DeliverPointer();
  void OpenSoundOutput();
  // Where the movie's clock stands and how many frames were drawn, for the media trace.
  std::string PlaybackText();

  HWND parent_;
  std::function<void()> onResize_;
  bool aligned_ = false;
  std::unique_ptr<WicPictureLoader> pictures_;

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::unique_ptr<swf::Player> movie_;
  bool playing_ = false;
  bool redraw_ = false;  // draw now, even when no frame is due
  bool quit_ = false;
  Clock::time_point started_;
  std::uint64_t movieMs_ = 0;      // the clock the movie was last advanced to
  std::uint64_t framesDrawn_ = 0;  // since Play
  Bitmap frame_;                   // the last frame drawn; the window thread paints from it
  // The pointer's moves (button -1) and presses (1) and releases (0) for the movie, in the
  // panel's pixels, as far as the show lets them through; the worker hands them on.
  struct PointerInput {
    int X = 0, Y = 0, Button = -1;
  };
  std::vector<PointerInput> pointer_;
  bool passMoves_ = false, passClicks_ = false;
  Pixel background_ = 0;  // the movie's background, shown until its first frame is drawn

  std::atomic<std::int32_t> currentFrame_{0};
  std::atomic<bool> visible_{false};
  std::atomic<int> width_{0}, height_{0};
  std::thread worker_;

  // The sound: the output pulls the switch, which holds the playing movie's mixer or nothing.
  swf::sound::SourceSwitch sound_;
  std::mutex outputMutex_;
  std::unique_ptr<WaveOutput> output_;  // set by the opener thread, kept until the panel goes
  std::thread outputOpener_;
};

}  // namespace lumavant
