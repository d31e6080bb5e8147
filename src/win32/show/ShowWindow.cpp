/*
 * Builds the show's window and its components and connects them to form_, which makes the show's
 * decisions. Window messages arrive through HandleMessage and queued input through the
 * application's message hook; both end in calls on form_, which drives the window back through the
 * ShowSurface methods. Start must follow construction, and the window may already be closed when
 * its first step returns. Close asks form_ before it destroys the window, and WM_DESTROY then
 * releases the video, removes the hook and posts the quit message. An empty Handle() is taken to
 * mean that the window is gone.
 */
#include "win32/show/ShowWindow.h"

#include <windowsx.h>

#include "win32/media/DirectShowMusic.h"
#include "win32/media/DirectShowVideo.h"
#include "win32/base/ComApartment.h"
#include "win32/media/FlashWindow.h"
#include "win32/media/MediaFoundationApi.h"
#include "win32/media/MediaTrace.h"
#include "win32/show/TransitionWindow.h"
#include "components/pictures/DecodeAhead.h"
#include "win32/pictures/WicPictureLoader.h"
#include "win32/base/DrawBitmap.h"
#include "win32/base/Dpi.h"

namespace lumavant {

namespace {

enum TimerId : UINT_PTR { kTimerMedia = 1, kTimerFlash = 2, kTimerMusic = 3, kTimerVideo = 4 };

// The video player's reports (a file opened, failed or ended) and the music player's length
// report.
constexpr UINT kVideoReport = WM_APP + 20;
constexpr UINT kMusicLengthReport = WM_APP + 21;

// The loader of the thread that decodes pictures ahead, with COM of its own for WIC (set up
// before the loader and let go after it).
class ThreadWicPictureLoader final : public PictureLoader {
 public:
  std::optional<Bitmap> Load(const std::string& path) override { return wic_.Load(path); }
  std::optional<Bitmap> LoadForScreen(const std::string& path, Size screen) override {
    return wic_.LoadForScreen(path, screen);
  }

 private:
  MultithreadedApartment com_;
  WicPictureLoader wic_;
};

// The range holds the client-area mouse messages, the wheel included; the WM_NC ones for borders
// and captions lie outside it.
bool IsMouseMessage(UINT message) {
  return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

}  // namespace

// form_ is made last because it is handed all the other components. Messages such as WM_SIZE can
// arrive while Create is still running, so handlers that may run that early test flash_ and form_
// first. The size is that of the primary monitor, whose corner is at 0, 0.
ShowWindow::ShowWindow(Application& app, ShowPaths paths) : app_(app), platform_(app) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  Create("TFormMedia", WS_EX_TOPMOST, WS_POPUP | WS_CLIPCHILDREN, app.Title(), 0, 0, width, height,
         app.Handle());
  platform_.SetOwner(Handle());
  caption_ = std::make_unique<CaptionWindow>(Handle());
  picShow_ = std::make_unique<TransitionWindow>(Handle());
  // Made before pictures_, which is given a reference to it, and declared before it in the class,
  // so it is also destroyed after it.
  directPictures_ = std::make_unique<WicPictureLoader>();
  pictures_ = std::make_unique<DecodeAheadLoader>(
      *directPictures_, [] { return std::make_unique<ThreadWicPictureLoader>(); });
  flash_ = std::make_unique<FlashWindow>(
      Handle(),
      [this] {
        if (form_)
          app_.Guard([&] { form_->Panel1Resize(); });
      },
      [this] {
        if (form_)
          app_.Guard([&] { form_->FlashMovieFailed(); });
      });
  timerMedia_ = std::make_unique<WindowTimer>(Handle(), kTimerMedia);
  timerFlash_ = std::make_unique<WindowTimer>(Handle(), kTimerFlash);
  timerMusic_ = std::make_unique<WindowTimer>(Handle(), kTimerMusic);
  timerVideo_ = std::make_unique<WindowTimer>(Handle(), kTimerVideo);
  // Both players are constructed with this object, so it has to exist before them.
  mediaFoundation_ = std::make_unique<MediaFoundationRuntime>();
  video_ = std::make_unique<DirectShowVideo>(Handle(), Handle(), kVideoReport, *mediaFoundation_);
  music_ = std::make_unique<DirectShowMusic>(Handle(), kMusicLengthReport, *mediaFoundation_);
  // The braces fill the members by position, so this order must match the declaration of
  // ShowComponents. flash_ fills two of the places.
  ShowComponents components{*this,        *caption_,    *picShow_, *pictures_, *timerMedia_,
                            *timerFlash_, *timerMusic_, platform_, random_,    *video_,
                            *timerVideo_, *music_,      *flash_,   *flash_};
  form_ = std::make_unique<TFormMedia>(components, std::move(paths));
}

// The hook captures this, so it is removed first. form_ goes before the players it was given, and
// mediaFoundation_ is destroyed only afterwards, with the remaining members.
ShowWindow::~ShowWindow() {
  app_.SetMessageHook(nullptr);
  form_.reset();
  music_.reset();
  video_.reset();
}

void ShowWindow::Start() {
  app_.Guard([&] { form_->FormCreate(); });
  if (!Handle())
    return;  // an exit input during creation closed the show already
  ::ShowWindow(Handle(), SW_SHOW);
  RECT shown{};
  GetWindowRect(Handle(), &shown);
  covers_ = std::make_unique<MonitorCovers>(
      Handle(),
      Rect{int(shown.left), int(shown.top), int(shown.right - shown.left),
           int(shown.bottom - shown.top)},
      [this] { return form_ && form_->CursorHidden(); });
  // Done after the covers are up, so the show window ends as the foreground and active one, which
  // IsActive checks for.
  SetForegroundWindow(Handle());
  SetActiveWindow(Handle());
  // RDW_UPDATENOW paints the window and its children before the call returns, so the background is
  // on screen before FormShow starts its work.
  RedrawWindow(Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  app_.Guard([&] { form_->FormShow(); });
  // Set last, so no queued input reaches form_ through the hook until FormShow has returned.
  app_.SetMessageHook([this](const MSG& message) { OnQueuedMessage(message); });
}

int ShowWindow::Dpi() const {
  return WindowDpi(Handle());
}

Size ShowWindow::ClientSize() const {
  RECT client{};
  GetClientRect(Handle(), &client);
  return {int(client.right), int(client.bottom)};
}

void ShowWindow::SetColor(std::uint32_t plainColor) {
  color_ = COLORREF(plainColor);
  colorBrush_.Reset(CreateSolidBrush(color_));
  InvalidateRect(Handle(), nullptr, TRUE);
}

// Takes over the picture; an empty one brings back the plain colour at the next erase.
void ShowWindow::SetBackgroundPicture(Bitmap picture) {
  background_ = std::move(picture);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void ShowWindow::SetVideoVisible(bool visible) {
  video_->SetVisible(visible);
  if (visible)  // the caption stays above the video
    SetWindowPos(caption_->Handle(), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool ShowWindow::VideoVisible() const {
  return video_->Visible();
}

void ShowWindow::SetFlashPanelVisible(bool visible) {
  flash_->SetVisible(visible);
}

bool ShowWindow::FlashPanelVisible() const {
  return flash_->Visible();
}

bool ShowWindow::IsActive() const {
  return GetActiveWindow() == Handle();
}

void ShowWindow::Close() {
  if (closing_ || !Handle())
    return;
  // Set before form_ is asked, so a Close called from inside its handlers returns at once. A
  // refused query clears it again and the window stays. If a handler raises instead, it remains
  // true and the window is still destroyed below.
  closing_ = true;
  app_.Guard([&] {
    if (!form_->FormCloseQuery()) {
      closing_ = false;
      return;
    }
    form_->FormClose();
  });
  if (closing_)
    DestroyWindow(Handle());
}

void ShowWindow::PaintBackground(HDC dc) {
  RECT client{};
  GetClientRect(Handle(), &client);
  if (background_.Empty()) {
    // The brush is missing until SetColor is first called; color_ is then 0, which is black.
    if (!colorBrush_)
      colorBrush_.Reset(CreateSolidBrush(color_));
    FillRect(dc, &client, colorBrush_.Get());
    return;
  }
  DrawBitmap(dc, 0, 0, background_);
}

void ShowWindow::OnTimer(UINT_PTR id) {
  app_.Guard([&] {
    switch (id) {
      case kTimerMedia:
        form_->Timer_MediaTimer();
        break;
      case kTimerFlash:
        form_->Timer_FlashTimer();
        break;
      case kTimerMusic:
        form_->Timer_MusicTimer();
        break;
      case kTimerVideo:
        // The file's length and a grace went by without the player reporting its end.
        MediaTrace("video end overdue");
        form_->Timer_VideoTimer();
        break;
      default:
        break;
    }
  });
}

void ShowWindow::OnVideoReport(WPARAM wParam, LPARAM lParam) {
  const std::optional<DirectShowVideo::Report> report = video_->TakeReport(wParam, lParam);
  if (!report)
    return;  // of a file given up since
  app_.Guard([&] {
    switch (report->What) {
      case DirectShowVideo::Report::Kind::Opened:
        form_->FilterGraphOpened(report->File);
        break;
      case DirectShowVideo::Report::Kind::Failed:
        form_->FilterGraphFailed();
        break;
      case DirectShowVideo::Report::Kind::Ended:
        form_->FilterGraphGraphComplete();
        break;
    }
  });
}

void ShowWindow::OnQueuedMessage(const MSG& message) {
  if (!Handle() || closing_)
    return;
  InputMessage input;
  input.Message = message.message;
  // The wheel is left out because its lParam already holds screen coordinates. For it, and for
  // keyboard messages, ScreenPos keeps its initial value.
  if (IsMouseMessage(message.message) && message.message != WM_MOUSEWHEEL) {
    // Positions of messages for child windows start at the child's corner; compare on screen.
    POINT at{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    // A click at 5, 5 in a child whose corner is at 100, 40 on the screen becomes 105, 45.
    ClientToScreen(message.hwnd, &at);
    input.ScreenPos = {int(at.x), int(at.y)};
  }
  form_->ApplicationEvents1Message(input);
}

LRESULT ShowWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      PaintBackground(reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_PAINT: {
      // The background was drawn by WM_ERASEBKGND, so nothing is left to draw here. The scope
      // still has to begin and end the paint: without that the area stays invalid and WM_PAINT
      // keeps coming.
      PaintScope paint(Handle());
      return 0;
    }
    case WM_TIMER:
      OnTimer(UINT_PTR(wParam));
      return 0;
    case WM_SIZE:
      if (flash_)
        flash_->ParentResized();
      if (form_)
        app_.Guard([&] { form_->FormResize(); });
      return 0;
    case WM_SETCURSOR:
      // Only the client area hides the pointer; in other cases the default handling sets it.
      if (LOWORD(lParam) == HTCLIENT && form_ && form_->CursorHidden()) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_CLOSE:
      // Not passed to Default, which would destroy the window without asking form_.
      Close();
      return 0;
    case kVideoReport:
      OnVideoReport(wParam, lParam);
      return 0;
    case kMusicLengthReport:
      if (const auto report = music_->TakeLengthReport(wParam, lParam)) {
        app_.Guard([&] {
          if (report->Seconds)
            form_->AudioPlayNotifyStreamDuration(*report->Seconds);
          else
            form_->AudioPlayNotifyNoLength();
        });
      }
      return 0;
    case WM_DESTROY:
      // The renderer's window lives inside ours: it goes before ours does.
      video_->Release();
      app_.SetMessageHook(nullptr);
      // Ends the thread's message loop once the window is being destroyed.
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

}  // namespace lumavant
