#pragma once
// The Flash panel on Windows: a child window of the show window that plays a movie with our SWF
// player. A worker thread owns the movie: it reads and loads it (pictures decoded, first frame's
// scripts run), advances it by the clock at its frame rate, draws each frame into a buffer of
// its own and swaps that in for the one on the screen, which it blits to the window, so nothing
// flickers. The window thread never waits for the worker's work: it looks at the movie's first
// bytes only, hands requests over (a movie to load, play, stop) under a short lock, interrupts
// the scripts of a movie it stops or replaces, and paints from the buffer on the screen. Only
// the part of the panel inside the show window is drawn. Hidden, the movie plays on but nothing
// is drawn. Mouse input reaches the panel, where the show's message hook sees it like any other
// queued message. The first movie
// with sound opens the panel's one wave output, on a thread of its own (opening a device can
// take seconds); it then plays the sound of whichever movie plays.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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
  // changes, onMovieFailed when the movie SetMovie took last turns out not to load on the
  // worker. Throws std::runtime_error when Windows refuses the window.
  FlashWindow(HWND parent, std::function<void()> onResize, std::function<void()> onMovieFailed);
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
  // What the window thread asked of the worker since it last looked, taken under the lock.
  struct PointerInput {
    int X = 0, Y = 0, Button = -1;
  };
  struct LoadRequest {
    std::string Path;
    std::uint64_t Number = 0;  // counts the movies handed over; the latest is the one wanted
  };
  struct Requests {
    std::optional<LoadRequest> load;        // a movie to load in place of the one playing
    std::unique_ptr<swf::Player> replaced;  // the movie the worker gave up, to end unlocked
    bool halt = false, restart = false, playing = false, redraw = false;
    Clock::time_point started;
    std::vector<PointerInput> pointer;
    Rect view;  // the part of the panel inside the show window, in the panel's pixels
  };

  void Paint();
  void Run() noexcept;
  Requests TakeRequests();
  void LoadRequested(const LoadRequest& request, Requests& requests);
  std::unique_ptr<swf::Player> LoadMovie(const LoadRequest& request);
  void Apply(Requests& requests);
  void AdvanceAndDraw(const Requests& requests);
  void ShowFrame();
  void Wake();
  void Halt();
  void InterruptMovie();
  void UpdateView();
  void QueuePointer(LPARAM position, int button);
  void DeliverPointer(const std::vector<PointerInput>& pointer);
  void OpenSoundOutput();
  // Where the movie's clock stands and how many frames were drawn, for the media trace.
  std::string PlaybackText();

  HWND parent_;
  std::function<void()> onResize_;
  std::function<void()> onMovieFailed_;
  bool aligned_ = false;

  // Shared with the worker, under mutex_, which neither side holds for longer than it takes
  // to read or write these.
  std::mutex mutex_;
  std::condition_variable wake_;
  // The movie the worker plays. Only the worker replaces it, under the lock, and only the worker
  // calls it, but for Interrupt, which the window thread calls under the lock.
  std::unique_ptr<swf::Player> movie_;
  std::optional<LoadRequest> load_;  // a movie handed over that the worker has not taken up
  bool halt_ = false;                // stop the movie and its sounds
  bool restart_ = false;             // play it from its first frame
  bool playing_ = false;
  bool redraw_ = false;  // draw now, even when no frame is due
  bool quit_ = false;
  Clock::time_point started_;
  // The pointer's moves (button -1) and presses (1) and releases (0) for the movie, in the
  // panel's pixels, as far as the show lets them through; the worker hands them on.
  std::vector<PointerInput> pointer_;
  bool passMoves_ = false, passClicks_ = false;
  Pixel background_ = 0;  // the movie's background, shown until its first frame is drawn
  Rect view_;             // the part of the panel inside the show window

  // The worker's own.
  Bitmap back_;                                 // the frame being drawn
  std::unique_ptr<WicPictureLoader> pictures_;  // the movies' pictures, with COM of the worker

  // The number of the movie last handed over (0 before the first, and once the panel closes),
  // written by the window thread under the lock: a load of an earlier one ends at its next tag.
  std::atomic<std::uint64_t> wantedMovie_{0};

  // The frame on the screen, under frameMutex_: the worker swaps a new one in and blits it, the
  // window thread paints from it.
  std::mutex frameMutex_;
  Bitmap frame_;
  Rect frameView_;  // where frame_ lies in the panel

  std::atomic<std::uint64_t> movieMs_{0};      // the clock the movie was last advanced to
  std::atomic<std::uint64_t> framesDrawn_{0};  // since Play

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
