#include "win32/show/TransitionWindow.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "win32/base/GdiObjects.h"

namespace lumavant {

// A top-down 32-bit DIB section selected into a memory DC: the frame the area shows.
class TransitionWindow::Surface {
 public:
  Surface(int width, int height)
      : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top, like Bitmap
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dc_ || !bitmap_ || !bits) {
      if (dc_)
        DeleteDC(dc_);
      throw std::runtime_error("Not enough memory for the picture area.");
    }
    bits_ = static_cast<Pixel*>(bits);
    old_ = SelectObject(dc_, bitmap_.Get());
  }
  ~Surface() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  HDC Dc() const { return dc_; }
  FrameView View() const { return {bits_, width_, height_, width_}; }

 private:
  int width_;
  int height_;
  HDC dc_;
  DibBitmap bitmap_;
  Pixel* bits_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

namespace {

COLORREF ColorOf(Pixel p) {
  return RGB(PixelRed(p), PixelGreen(p), PixelBlue(p));
}

}  // namespace

TransitionWindow::TransitionWindow(HWND parent, const Rect& bounds) : parent_(parent) {
  area_.SetBounds(bounds);
  area_.SetColor(MakePixel(0, 0, 0));
  Window::Create("TPicShow", 0, WS_CHILD | WS_CLIPSIBLINGS, "", bounds.Left, bounds.Top,
                 bounds.Width, bounds.Height, parent);
}

std::unique_ptr<TransitionWindow> TransitionWindow::Create(HWND parent, const Rect& bounds) {
  return std::make_unique<TransitionWindow>(parent, bounds);
}

TransitionWindow::~TransitionWindow() {
  JoinWorker();
}

void TransitionWindow::Place() {
  const Rect b = area_.Bounds();
  SetWindowPos(Handle(), nullptr, b.Left, b.Top, b.Width, b.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TransitionWindow::SetPicture(Bitmap picture) {
  area_.SetPicture(std::move(picture));
  if (!area_.Aligned())
    Place();
}

void TransitionWindow::SetStretch(bool stretch, bool stretchFine) {
  area_.SetStretch(stretch, stretchFine);
}

void TransitionWindow::AlignToClient() {
  RECT client{};
  GetClientRect(parent_, &client);
  area_.AlignToClient({int(client.right - client.left), int(client.bottom - client.top)});
  Place();
}

void TransitionWindow::SetBounds(const Rect& bounds) {
  area_.SetBounds(bounds);
  Place();
}

void TransitionWindow::SetVisible(bool visible) {
  ::ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE);
}

bool TransitionWindow::Visible() const {
  return IsWindowVisible(Handle()) != FALSE;
}

void TransitionWindow::BringToFront() {
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TransitionWindow::Clear() {
  if (area_.Clear(Busy()))
    ShowFrame(area_.ShownFrame());
}

void TransitionWindow::Repaint() {
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Puts a whole frame on the surface, making a surface of the frame's size when needed, and has
// the window paint what differs from what it shows.
void TransitionWindow::ShowFrame(const Bitmap& frame) {
  std::lock_guard lock(frameMutex_);
  if (frame.Empty()) {
    surface_.reset();
    shown_ = ChangedAreas();
    InvalidateRect(Handle(), nullptr, FALSE);  // all of it is the area's colour now
    return;
  }
  if (!surface_ || surface_->Width() != frame.Width || surface_->Height() != frame.Height) {
    surface_.reset();
    surface_ = std::make_unique<Surface>(frame.Width, frame.Height);
  }
  GdiFlush();
  const FrameView view = surface_->View();
  std::memcpy(view.Pixels, frame.Pixels.data(), frame.Pixels.size() * sizeof(Pixel));
  Present();
}

// Has the window thread paint the parts of the surface that differ from what was last handed to
// it. The worker never draws on the window itself: everything reaches the screen through
// WM_PAINT, so a window that is shown, moved or uncovered at any moment paints the current frame,
// and a display that copies windows to the screen only when their thread paints or waits for
// messages (Wine) sees every step. Steps that come faster than the window thread paints merge in
// its update region: the screen skips to the latest frame instead of falling behind.
std::vector<Rect> TransitionWindow::Present() {
  std::vector<Rect> changed = shown_.Update(surface_->View());
  for (const Rect& r : changed) {
    const RECT area{r.Left, r.Top, r.Right(), r.Bottom()};
    InvalidateRect(Handle(), &area, FALSE);
  }
  return changed;
}

void TransitionWindow::Execute() {
  if (Busy())
    return;
  JoinWorker();
  const auto now = std::chrono::steady_clock::now();
  const auto seed = std::uint32_t(now.time_since_epoch().count()) ^ (++transitions_ * 0x9E3779B9u);
  transition_ = area_.Begin(now, seed);
  ShowFrame(transition_->OldFrame());
  if (trace_.On()) {
    POINT origin{0, 0};
    ClientToScreen(Handle(), &origin);
    trace_.Begin(area_.Style(), origin, transition_->OldFrame().Width,
                 transition_->OldFrame().Height);
  }
  if (transition_->OldFrame().Empty()) {
    transition_.reset();  // an area of no size has nothing to draw
    return;
  }
  {
    std::lock_guard lock(wakeMutex_);
    stopping_ = false;
  }
  busy_ = true;
  try {
    worker_ = std::thread([this] { Run(); });
  } catch (...) {
    busy_ = false;
    throw;
  }
}

// The worker: draws each step into the surface when it is due, has the window paint what the
// step changed, and sleeps until the next one.
void TransitionWindow::Run() noexcept {
  try {
    while (transition_->Busy()) {
      {
        std::lock_guard lock(frameMutex_);
        if (!surface_)
          break;
        if (const std::optional<int> progress =
                transition_->Step(std::chrono::steady_clock::now(), surface_->View())) {
          const std::vector<Rect> changed = Present();
          trace_.Step(*progress, surface_->View(), changed);
          transition_->Drawn();
        }
      }
      std::unique_lock wait(wakeMutex_);
      if (wake_.wait_until(wait, transition_->NextDue(), [this] { return stopping_; }))
        break;
    }
  } catch (...) {
    // A step that cannot be drawn ends the transition; the window shows what it has.
  }
  trace_.End();
  busy_ = false;
}

void TransitionWindow::JoinWorker() {
  {
    std::lock_guard lock(wakeMutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable())
    worker_.join();
}

void TransitionWindow::Stop() {
  const bool wasBusy = Busy();
  JoinWorker();
  if (wasBusy && transition_) {
    std::lock_guard lock(frameMutex_);
    if (surface_) {
      GdiFlush();
      transition_->Finish(surface_->View());
      Present();
    }
  }
  busy_ = false;
}

void TransitionWindow::Blit(HDC dc, const RECT& area) {
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, surface_->Dc(),
         area.left, area.top, SRCCOPY);
}

void TransitionWindow::Paint() {
  PaintScope paint(Handle());
  RECT client{};
  GetClientRect(Handle(), &client);
  RECT covered{0, 0, 0, 0};
  {
    std::lock_guard lock(frameMutex_);
    if (surface_) {
      covered = {0, 0, surface_->Width(), surface_->Height()};
      RECT part{};
      if (IntersectRect(&part, &covered, &paint.Area())) {
        Blit(paint.Get(), part);
        trace_.Paint(part);
      }
      GdiFlush();
    }
  }
  // Whatever the frame does not cover shows the area's colour.
  Brush brush(CreateSolidBrush(ColorOf(area_.Color())));
  HRGN rest = CreateRectRgnIndirect(&client);
  HRGN frame = CreateRectRgnIndirect(&covered);
  CombineRgn(rest, rest, frame, RGN_DIFF);
  FillRgn(paint.Get(), rest, brush.Get());
  DeleteObject(frame);
  DeleteObject(rest);
}

LRESULT TransitionWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel; erasing first would flicker
    case WM_PAINT:
      Paint();
      return 0;
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // mouse input belongs to the show window
    default:
      return Default(message, wParam, lParam);
  }
}

}  // namespace lumavant
