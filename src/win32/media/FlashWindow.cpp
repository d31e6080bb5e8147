#include "win32/media/FlashWindow.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "win32/media/AcmMp3Decoder.h"
#include "win32/media/GdiDeviceFonts.h"
#include "win32/media/MediaTrace.h"
#include "win32/media/WaveOutput.h"
#include "win32/pictures/WicPictureLoader.h"
#include "components/pictures/GifDecoder.h"
#include "package/FileSystem.h"
#include "win32/base/DrawBitmap.h"

namespace lumavant {

namespace {

// Larger files are refused before they are read; the player caps what is inside.
constexpr std::int64_t kMaxMovieBytes = std::int64_t(256) * 1024 * 1024;
// The shortest time between two frames, whatever rate a movie asks for.
constexpr double kMinFrameMs = 8.0;
// Pointer input held for the worker between two frames; more is dropped.
constexpr std::size_t kMaxPointerInputs = 64;

// The pictures a movie embeds: JPEG and PNG decoded by the Windows Imaging Component, GIF by our
// own decoder, which places the first image on its logical screen as the plugin showed it (WIC
// gives the frame alone, at its own size).
class WicMovieImages : public swf::ImageDecoder {
 public:
  explicit WicMovieImages(WicPictureLoader& loader) : loader_(loader) {}
  Bitmap Decode(const std::uint8_t* data, std::size_t size) override {
    if (size >= 4 && std::memcmp(data, "GIF8", 4) == 0)
      return DecodeGif(ByteView(data, size));
    return loader_.DecodeBytes(std::string(reinterpret_cast<const char*>(data), size));
  }

 private:
  WicPictureLoader& loader_;
};

std::vector<std::uint8_t> ReadMovieFile(const std::string& path) {
  const std::int64_t size = FileSize(path);
  if (size < 0)
    throw FlashError("The movie " + path + " does not exist.");
  if (size > kMaxMovieBytes)
    throw FlashError("The movie " + path + " is too large.");
  const std::string bytes = ReadWholeFile(path);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

FlashWindow::FlashWindow(HWND parent, std::function<void()> onResize)
    : parent_(parent), pictures_(std::make_unique<WicPictureLoader>()) {
  Window::Create("TShockwaveFlash", 0, WS_CHILD | WS_CLIPSIBLINGS, "", 0, 0, 0, 0, parent);
  onResize_ = std::move(onResize);  // after creation: the window's first WM_SIZE is not a change
  worker_ = std::thread([this] { Run(); });
}

FlashWindow::~FlashWindow() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable())
    worker_.join();
  sound_.Set(nullptr);
  if (outputOpener_.joinable())
    outputOpener_.join();
  output_.reset();
}

void FlashWindow::SetBounds(const Rect& b) {
  aligned_ = false;
  SetWindowPos(Handle(), nullptr, b.Left, b.Top, b.Width, b.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FlashWindow::AlignToClient() {
  aligned_ = true;
  RECT client{};
  GetClientRect(parent_, &client);
  SetWindowPos(Handle(), nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FlashWindow::ParentResized() {
  if (aligned_)
    AlignToClient();
}

Rect FlashWindow::Bounds() const {
  RECT r{};
  GetWindowRect(Handle(), &r);
  MapWindowPoints(HWND_DESKTOP, parent_, reinterpret_cast<POINT*>(&r), 2);
  return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

void FlashWindow::BringToFront() {
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void FlashWindow::SetVisible(bool visible) {
  if (visible_.exchange(visible) != visible)
    MediaTrace(std::string("flash panel ") + (visible ? "shown " : "hidden ") + PlaybackText());
  ::ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE);
  if (visible)
    Wake();
}

bool FlashWindow::Visible() const {
  return IsWindowVisible(Handle()) != FALSE;
}

void FlashWindow::StopPlay() {
  Halt();
}

void FlashWindow::Stop() {
  Halt();
}

void FlashWindow::Halt() {
  bool wasPlaying = false;
  {
    std::lock_guard lock(mutex_);
    wasPlaying = playing_;
    playing_ = false;
    if (movie_)
      movie_->Stop();  // its sounds end with it
  }
  if (wasPlaying)
    MediaTrace("flash stopped " + PlaybackText());
  std::lock_guard lock(outputMutex_);
  if (output_)
    MediaTrace("flash sound frames " + std::to_string(output_->FramesWritten()));
}

void FlashWindow::SetMovie(const std::string& path) {
  std::unique_ptr<swf::Player> movie;
  try {
    WicMovieImages images(*pictures_);
    AcmMp3Decoder mp3;
    movie =
        swf::Player::Load(ReadMovieFile(path), images, std::make_shared<GdiDeviceFonts>(), &mp3);
  } catch (const FlashError&) {
    throw;
  } catch (const std::exception& error) {
    throw FlashError("The movie " + path + " cannot be played: " + error.what());
  }
  if (movie->HasSound())
    OpenSoundOutput();
  {
    std::lock_guard lock(mutex_);
    sound_.Set(nullptr);  // the old movie's mixer goes with it
    playing_ = false;
    background_ = movie->BackgroundColor();
    movie_ = std::move(movie);
    frame_ = Bitmap();
    pointer_.clear();
    currentFrame_ = 0;
  }
  InvalidateRect(Handle(), nullptr, FALSE);
}

void FlashWindow::Play() {
  {
    std::lock_guard lock(mutex_);
    if (!movie_)
      return;
    movie_->Restart();
    started_ = Clock::now();
    movieMs_ = 0;
    framesDrawn_ = 0;
    playing_ = true;
    sound_.Set(movie_->HasSound() ? &movie_->Sound() : nullptr);
  }
  Wake();
}

// Once per panel, and only for a movie with sound. The window thread goes on at once; the
// movie plays while the device opens and is heard from then on.
void FlashWindow::OpenSoundOutput() {
  if (outputOpener_.joinable())
    return;
  outputOpener_ = std::thread([this] {
    try {
      auto output = std::make_unique<WaveOutput>(sound_);
      MediaTrace(std::string("flash sound output ") + (output->Opened() ? "opened" : "missing"));
      std::lock_guard lock(outputMutex_);
      output_ = std::move(output);
    } catch (...) {
      // No output: the show goes on silently.
    }
  });
}

void FlashWindow::DoVerbShow() {
  Wake();
  InvalidateRect(Handle(), nullptr, FALSE);
}

void FlashWindow::PassMouse(bool moves, bool clicks) {
  std::lock_guard lock(mutex_);
  passMoves_ = moves;
  passClicks_ = clicks;
}

void FlashWindow::QueuePointer(LPARAM position, int button) {
  std::lock_guard lock(mutex_);
  if (!(button < 0 ? passMoves_ : passClicks_))
    return;
  // A burst of moves between two frames keeps only its last position.
  if (button < 0 && !pointer_.empty() && pointer_.back().Button < 0)
    pointer_.pop_back();
  if (pointer_.size() < kMaxPointerInputs)
    pointer_.push_back({GET_X_LPARAM(position), GET_Y_LPARAM(position), button});
}

// On the worker, under the lock: what the pointer did since the last frame, in order.
void FlashWindow::DeliverPointer() {
  const Size panel{width_.load(), height_.load()};
  for (const PointerInput& input : pointer_) {
    movie_->PointerMoved(input.X, input.Y, panel);
    if (input.Button >= 0)
      movie_->PointerButton(input.Button == 1);
  }
  pointer_.clear();
}

std::string FlashWindow::PlaybackText() {
  std::lock_guard lock(mutex_);
  return "at " + std::to_string(movieMs_) + " ms of the movie (frame " +
         std::to_string(currentFrame_.load()) + "), " + std::to_string(framesDrawn_) +
         " frames drawn";
}

void FlashWindow::Wake() {
  {
    std::lock_guard lock(mutex_);
    redraw_ = true;
  }
  wake_.notify_all();
}

// The worker: at each frame time it moves the movie on by the clock and, while the panel is
// visible, draws the frame and blits it.
void FlashWindow::Run() noexcept {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (playing_ && movie_) {
      const double periodMs = std::max(1000.0 / movie_->FrameRate(), kMinFrameMs);
      const double elapsedMs =
          std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
      const auto nextDue = started_ + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double, std::milli>(
                                              (std::floor(elapsedMs / periodMs) + 1) * periodMs));
      wake_.wait_until(lock, nextDue, [this] { return quit_ || redraw_; });
    } else {
      wake_.wait(lock, [this] { return quit_ || redraw_ || (playing_ && movie_); });
    }
    if (quit_)
      break;
    const bool requested = redraw_;
    redraw_ = false;
    AdvanceAndDraw(requested);
  }
}

void FlashWindow::AdvanceAndDraw(bool requested) {
  if (!movie_)
    return;
  try {
    DeliverPointer();
    if (playing_) {
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_);
      movieMs_ = std::uint64_t(elapsed.count());
      movie_->AdvanceTo(movieMs_);
    }
    currentFrame_ = movie_->CurrentFrame();
    const int width = width_.load(), height = height_.load();
    if (!visible_ || width <= 0 || height <= 0)
      return;  // hidden, the movie plays on unseen
    if (frame_.Width != width || frame_.Height != height)
      frame_ = Bitmap(width, height);
    // A frame like the last one is on the screen already, unless a redraw was asked for.
    const bool changed = movie_->Render(frame_, swf::Quality::High);
    ++framesDrawn_;
    if (!changed && !requested)
      return;
    WindowDC dc(Handle());
    Blit(dc.Get());
    GdiFlush();
  } catch (...) {
    // A movie that fails while it plays stops where it is; the show's end test sees it resting.
    playing_ = false;
  }
}

void FlashWindow::Blit(HDC dc) {
  DrawBitmap(dc, 0, 0, frame_);
}

void FlashWindow::Paint() {
  PaintScope paint(Handle());
  std::lock_guard lock(mutex_);
  RECT client{};
  GetClientRect(Handle(), &client);
  if (!frame_.Empty() && frame_.Width == client.right && frame_.Height == client.bottom) {
    Blit(paint.Get());
    return;
  }
  // Until the worker has drawn a frame of this size, the movie's background shows.
  Brush brush(CreateSolidBrush(
      RGB(PixelRed(background_), PixelGreen(background_), PixelBlue(background_))));
  FillRect(paint.Get(), &client, brush.Get());
}

LRESULT FlashWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel; erasing first would flicker
    case WM_PAINT:
      Paint();
      return 0;
    // The pointer goes on to the show's message hook as before; the movie sees it as well.
    case WM_MOUSEMOVE:
      QueuePointer(lParam, -1);
      return Default(message, wParam, lParam);
    case WM_LBUTTONDOWN:
      QueuePointer(lParam, 1);
      return Default(message, wParam, lParam);
    case WM_LBUTTONUP:
      QueuePointer(lParam, 0);
      return Default(message, wParam, lParam);
    case WM_SIZE: {
      const int width = LOWORD(lParam), height = HIWORD(lParam);
      if (width == width_.load() && height == height_.load())
        return 0;
      width_ = width;
      height_ = height;
      if (onResize_)
        onResize_();
      return 0;
    }
    default:
      return Default(message, wParam, lParam);
  }
}

}  // namespace lumavant
