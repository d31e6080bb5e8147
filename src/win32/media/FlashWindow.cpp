#include "win32/media/FlashWindow.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "win32/base/ComApartment.h"
#include "win32/media/AcmMp3Decoder.h"
#include "win32/media/GdiDeviceFonts.h"
#include "win32/media/MediaTrace.h"
#include "win32/media/WaveOutput.h"
#include "win32/pictures/WicPictureLoader.h"
#include "components/pictures/GifDecoder.h"
#include "package/FileSystem.h"
#include "package/NativeFile.h"
#include "win32/base/DrawBitmap.h"

namespace lumavant {

namespace {

// Larger files are refused before they are read; the player caps what is inside.
constexpr std::int64_t kMaxMovieBytes = std::int64_t(256) * 1024 * 1024;
// The shortest time between two frames, whatever rate a movie asks for.
constexpr double kMinFrameMs = 8.0;
// Pointer input held for the worker between two frames; more is dropped.
constexpr std::size_t kMaxPointerInputs = 64;
// What the window thread reads of a movie before handing it to the worker: the header and the
// first tags, the background among them.
constexpr std::size_t kMovieStartBytes = 16 * 1024;
// Posted by the worker to the panel itself: the movie numbered wParam did not load.
constexpr UINT kMovieFailed = WM_APP + 1;

// The pictures a movie embeds: JPEG and PNG decoded by the Windows Imaging Component, GIF by our
// own decoder, which places the first image on its logical screen as the plugin showed it (WIC
// gives the frame alone, at its own size).
// A load whose movie is no longer wanted ends at its next tag.
class WicMovieImages : public swf::ImageDecoder {
 public:
  WicMovieImages(WicPictureLoader& loader, std::function<bool()> wanted)
      : loader_(loader), wanted_(std::move(wanted)) {}
  bool LoadCalledOff() override { return !wanted_(); }
  Bitmap Decode(const std::uint8_t* data, std::size_t size) override {
    if (size >= 4 && std::memcmp(data, "GIF8", 4) == 0)
      return DecodeGif(ByteView(data, size));
    return loader_.DecodeBytes(std::string(reinterpret_cast<const char*>(data), size));
  }

 private:
  WicPictureLoader& loader_;
  std::function<bool()> wanted_;
};

void CheckMovieSize(const std::string& path, std::int64_t size) {
  if (size < 0)
    throw FlashError("The movie " + path + " does not exist.");
  if (size > kMaxMovieBytes)
    throw FlashError("The movie " + path + " is too large.");
}

std::vector<std::uint8_t> ReadMovieStart(const std::string& path) {
  CheckMovieSize(path, FileSize(path));
  try {
    NativeFile file = NativeFile::OpenForReading(path, ShareMode::ReadWrite);
    std::vector<std::uint8_t> start(kMovieStartBytes);
    std::size_t got = 0;
    while (got < start.size()) {
      const std::size_t n = file.Read(start.data() + got, start.size() - got);
      if (n == 0)
        break;
      got += n;
    }
    start.resize(got);
    return start;
  } catch (const FileError& error) {
    throw FlashError(error.what());
  }
}

std::vector<std::uint8_t> ReadMovieFile(const std::string& path) {
  CheckMovieSize(path, FileSize(path));
  const std::string bytes = ReadWholeFile(path);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

FlashWindow::FlashWindow(HWND parent, std::function<void()> onResize,
                         std::function<void()> onMovieFailed)
    : parent_(parent), onMovieFailed_(std::move(onMovieFailed)) {
  Window::Create("TShockwaveFlash", 0, WS_CHILD | WS_CLIPSIBLINGS, "", 0, 0, 0, 0, parent);
  onResize_ = std::move(onResize);  // after creation: the window's first WM_SIZE is not a change
  worker_ = std::thread([this] { Run(); });
}

FlashWindow::~FlashWindow() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    wantedMovie_ = 0;  // a load under way ends at its next tag
    InterruptMovie();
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
  UpdateView();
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
  UpdateView();
}

// The panel may be larger than the show window (a movie shown at twice its size): only what the
// window shows of it is drawn, so its frame buffer never outgrows the screen.
void FlashWindow::UpdateView() {
  const Rect panel = Bounds();
  RECT client{};
  GetClientRect(parent_, &client);
  const int left = std::max(0, -panel.Left);
  const int top = std::max(0, -panel.Top);
  const int right = std::min(panel.Width, int(client.right) - panel.Left);
  const int bottom = std::min(panel.Height, int(client.bottom) - panel.Top);
  const Rect view{left, top, std::max(0, right - left), std::max(0, bottom - top)};
  {
    std::lock_guard lock(mutex_);
    if (view.Left == view_.Left && view.Top == view_.Top && view.Width == view_.Width &&
        view.Height == view_.Height)
      return;
    view_ = view;
  }
  Wake();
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

// The movie's sounds go silent at once; the worker stops the movie itself as soon as the
// scripts it interrupts have ended.
void FlashWindow::Halt() {
  bool wasPlaying = false;
  {
    std::lock_guard lock(mutex_);
    wasPlaying = playing_;
    playing_ = false;
    halt_ = true;
    restart_ = false;  // a play not yet begun is called off
    InterruptMovie();
  }
  sound_.Set(nullptr);
  Wake();
  if (wasPlaying)
    MediaTrace("flash stopped " + PlaybackText());
  std::lock_guard lock(outputMutex_);
  if (output_)
    MediaTrace("flash sound frames " + std::to_string(output_->FramesWritten()));
}

// Only the first bytes are read here: a file that is missing, too large or no movie is refused
// at once, and the worker reads and loads the rest. A movie that fails there is reported
// through onMovieFailed.
void FlashWindow::SetMovie(const std::string& path) {
  swf::Player::Preview preview;
  try {
    preview = swf::Player::Probe(ReadMovieStart(path));
  } catch (const FlashError&) {
    throw;
  } catch (const std::exception& error) {
    throw FlashError("The movie " + path + " cannot be played: " + error.what());
  }
  sound_.Set(nullptr);  // the old movie's mixer goes with it
  {
    std::lock_guard lock(mutex_);
    InterruptMovie();
    playing_ = false;
    halt_ = restart_ = false;
    background_ = preview.Background;
    load_ = LoadRequest{path, wantedMovie_ + 1};
    wantedMovie_ = load_->Number;
    pointer_.clear();
    currentFrame_ = 0;
    framesDrawn_ = 0;
  }
  {
    std::lock_guard lock(frameMutex_);
    frame_ = Bitmap();
  }
  MediaTrace("flash movie handed over " + path);
  Wake();
  InvalidateRect(Handle(), nullptr, FALSE);
}

void FlashWindow::Play() {
  {
    std::lock_guard lock(mutex_);
    if (wantedMovie_ == 0)  // no movie was ever handed over
      return;
    restart_ = true;
    halt_ = false;
    started_ = Clock::now();
    movieMs_ = 0;
    framesDrawn_ = 0;
    playing_ = true;
  }
  Wake();
}

// Under the lock: the scripts of the movie the worker plays end at their next check.
void FlashWindow::InterruptMovie() {
  if (movie_)
    movie_->Interrupt(true);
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

// On the worker: what the pointer did since the last frame, in order.
void FlashWindow::DeliverPointer(const std::vector<PointerInput>& pointer) {
  const Size panel{width_.load(), height_.load()};
  for (const PointerInput& input : pointer) {
    movie_->PointerMoved(input.X, input.Y, panel);
    if (input.Button >= 0)
      movie_->PointerButton(input.Button == 1);
  }
}

std::string FlashWindow::PlaybackText() {
  return "at " + std::to_string(movieMs_.load()) + " ms of the movie (frame " +
         std::to_string(currentFrame_.load()) + "), " + std::to_string(framesDrawn_.load()) +
         " frames drawn";
}

void FlashWindow::Wake() {
  {
    std::lock_guard lock(mutex_);
    redraw_ = true;
  }
  wake_.notify_all();
}

// The worker: at each frame time, or when asked, it takes the window thread's requests and
// moves the movie on by the clock; while the panel is visible, it draws the frame and shows it.
void FlashWindow::Run() noexcept {
  MultithreadedApartment com;  // for the pictures of the movies it loads
  std::unique_lock lock(mutex_);
  while (!quit_) {
    const bool moving = playing_ && (movie_ || load_);
    if (moving && movie_) {
      const double periodMs = std::max(1000.0 / movie_->FrameRate(), kMinFrameMs);
      const double elapsedMs =
          std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
      const auto nextDue = started_ + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double, std::milli>(
                                              (std::floor(elapsedMs / periodMs) + 1) * periodMs));
      wake_.wait_until(lock, nextDue, [this] { return quit_ || redraw_; });
    } else {
      wake_.wait(lock, [this] { return quit_ || redraw_ || (playing_ && (movie_ || load_)); });
    }
    if (quit_)
      break;
    Requests requests = TakeRequests();
    lock.unlock();
    requests.replaced.reset();  // a replaced movie is taken apart without the lock
    if (requests.load)
      LoadRequested(*requests.load, requests);
    Apply(requests);
    AdvanceAndDraw(requests);
    lock.lock();
  }
  lock.unlock();
  pictures_.reset();  // before COM is left
}

// Under the lock: takes up a movie handed over and everything asked since the last frame.
FlashWindow::Requests FlashWindow::TakeRequests() {
  Requests requests;
  if (load_) {
    requests.load = std::exchange(load_, std::nullopt);
    requests.replaced = std::move(movie_);  // nothing plays while the next one loads
  }
  requests.halt = std::exchange(halt_, false);
  requests.restart = std::exchange(restart_, false);
  requests.redraw = std::exchange(redraw_, false);
  requests.playing = playing_;
  requests.started = started_;
  requests.pointer.swap(pointer_);
  requests.view = view_;
  return requests;
}

// On the worker, without the lock. The movie comes into play only while it is still the one
// wanted, and its clock starts then: a play asked for while it loaded begins at its first frame.
void FlashWindow::LoadRequested(const LoadRequest& request, Requests& requests) {
  std::unique_ptr<swf::Player> movie;
  try {
    movie = LoadMovie(request);
  } catch (const std::exception& error) {
    if (wantedMovie_ != request.Number)
      return;  // called off: a later movie or the end of the panel took its place
    MediaTrace("flash movie failed " + request.Path + ": " + error.what());
    {
      std::lock_guard lock(mutex_);
      if (wantedMovie_ == request.Number)
        playing_ = false;
    }
    PostMessage(Handle(), kMovieFailed, WPARAM(request.Number), 0);
    return;
  }
  if (movie->HasSound())
    OpenSoundOutput();
  std::lock_guard lock(mutex_);  // released before an unwanted movie is taken apart
  if (quit_ || wantedMovie_ != request.Number)
    return;
  movie_ = std::move(movie);
  background_ = movie_->BackgroundColor();
  if (playing_)
    started_ = Clock::now();
  requests.started = started_;
  requests.playing = playing_;
  requests.redraw = true;
  MediaTrace("flash movie loaded " + request.Path);
}

std::unique_ptr<swf::Player> FlashWindow::LoadMovie(const LoadRequest& request) {
  if (!pictures_)
    pictures_ = std::make_unique<WicPictureLoader>();
  WicMovieImages images(*pictures_,
                        [this, number = request.Number] { return wantedMovie_ == number; });
  AcmMp3Decoder mp3;
  try {
    return swf::Player::Load(ReadMovieFile(request.Path), images,
                             std::make_shared<GdiDeviceFonts>(), &mp3);
  } catch (const FileError& error) {
    throw FlashError(error.what());
  }
}

void FlashWindow::Apply(Requests& requests) {
  if (!movie_)
    return;
  if (requests.halt) {
    movie_->Stop();  // its sounds end with it
    movie_->Interrupt(false);
  }
  if (requests.restart) {
    movie_->Interrupt(false);
    movie_->Restart();
    if (requests.playing)
      sound_.Set(movie_->HasSound() ? &movie_->Sound() : nullptr);
  }
}

void FlashWindow::AdvanceAndDraw(const Requests& requests) {
  if (!movie_)
    return;
  try {
    DeliverPointer(requests.pointer);
    if (requests.playing) {
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - requests.started);
      movieMs_ = std::uint64_t(elapsed.count());
      movie_->AdvanceTo(movieMs_);
    }
    currentFrame_ = movie_->CurrentFrame();
    const Size panel{width_.load(), height_.load()};
    const Rect& view = requests.view;
    if (!visible_ || panel.Width <= 0 || panel.Height <= 0 || view.Width <= 0 || view.Height <= 0)
      return;  // hidden, the movie plays on unseen
    if (back_.Width != view.Width || back_.Height != view.Height)
      back_ = Bitmap(view.Width, view.Height);
    // A frame like the last one is on the screen already, unless a redraw was asked for.
    const bool changed = movie_->RenderPart(back_, swf::Quality::High, panel, view.Left, view.Top);
    ++framesDrawn_;
    if (!changed && !requests.redraw)
      return;
    {
      std::lock_guard lock(frameMutex_);
      std::swap(frame_, back_);
      frameView_ = view;
    }
    ShowFrame();
  } catch (...) {
    // A movie that fails while it plays stops where it is; the show's end test sees it resting.
    std::lock_guard lock(mutex_);
    playing_ = false;
  }
}

// On the worker, after a swap.
void FlashWindow::ShowFrame() {
  WindowDC dc(Handle());
  std::lock_guard lock(frameMutex_);
  DrawBitmap(dc.Get(), frameView_.Left, frameView_.Top, frame_);
  GdiFlush();
}

void FlashWindow::Paint() {
  PaintScope paint(Handle());
  Pixel background = 0;
  {
    std::lock_guard lock(mutex_);
    background = background_;
  }
  RECT client{};
  GetClientRect(Handle(), &client);
  std::lock_guard lock(frameMutex_);
  if (!frame_.Empty()) {
    DrawBitmap(paint.Get(), frameView_.Left, frameView_.Top, frame_);
    // Around a frame drawn for another size, the background until the next one comes.
    ExcludeClipRect(paint.Get(), frameView_.Left, frameView_.Top, frameView_.Left + frame_.Width,
                    frameView_.Top + frame_.Height);
  }
  // Until the worker has drawn a frame, the movie's background shows.
  Brush brush(
      CreateSolidBrush(RGB(PixelRed(background), PixelGreen(background), PixelBlue(background))));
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
      UpdateView();
      if (onResize_)
        onResize_();
      return 0;
    }
    case WM_MOVE:
      UpdateView();
      return 0;
    case kMovieFailed:
      // Only the movie handed over last is the show's to pass over.
      if (wParam == WPARAM(wantedMovie_.load()) && onMovieFailed_)
        onMovieFailed_();
      return 0;
    default:
      return Default(message, wParam, lParam);
  }
}

}  // namespace lumavant
