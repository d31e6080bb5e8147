#include "win32/dialogs/PreviewWindow.h"

#include <shellapi.h>

#include "win32/base/GdiObjects.h"
#include "win32/pictures/WicPictureLoader.h"
#include "components/pictures/AreaAverage.h"
#include "win32/base/DrawBitmap.h"

namespace lumavant {

// An icon taken from a program file, with its own size, destroyed with the object.
class PreviewWindow::Icon {
 public:
  explicit Icon(HICON handle) : handle_(handle) {
    ICONINFO info{};
    if (!GetIconInfo(handle, &info))
      return;
    DibBitmap color(info.hbmColor);
    DibBitmap mask(info.hbmMask);
    BITMAP bitmap{};
    if (color && GetObjectA(color.Get(), sizeof bitmap, &bitmap)) {
      size_ = {int(bitmap.bmWidth), int(bitmap.bmHeight)};
    } else if (mask && GetObjectA(mask.Get(), sizeof bitmap, &bitmap)) {
      size_ = {int(bitmap.bmWidth), int(bitmap.bmHeight / 2)};  // AND mask above XOR mask
    }
  }
  ~Icon() { DestroyIcon(handle_); }
  Icon(const Icon&) = delete;
  Icon& operator=(const Icon&) = delete;

  HICON Handle() const { return handle_; }
  lumavant::Size Size() const { return size_; }

 private:
  HICON handle_;
  lumavant::Size size_{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
};

PreviewWindow::PreviewWindow(Application& app, HWND parent, PreviewPaths paths)
    : app_(app), pictures_(std::make_unique<WicPictureLoader>()) {
  Create("TFormPreview", 0, WS_CHILD | WS_CLIPSIBLINGS, "Preview", 0, 0, kPreviewStartSize.Width,
         kPreviewStartSize.Height, parent);
  form_ = std::make_unique<TFormPreview>(
      *this, *pictures_, [&app] { app.ProcessMessages(); }, std::move(paths));
}

PreviewWindow::~PreviewWindow() {
  End();
}

void PreviewWindow::Start(int clientWidth, int clientHeight) {
  app_.Guard([&] { form_->FormCreate(); });
  if (!Handle())
    return;
  SetWindowPos(Handle(), nullptr, 0, 0, clientWidth, clientHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  // Shown without taking the activation from the display settings.
  ::ShowWindow(Handle(), SW_SHOWNA);
}

void PreviewWindow::End() {
  if (Handle() && IsWindow(Handle()))
    DestroyWindow(Handle());
  else
    Destroyed();
}

void PreviewWindow::SetPicture(Bitmap picture) {
  picture_ = std::move(picture);
  shown_ = Bitmap();
  icon_.reset();
  InvalidateRect(Handle(), nullptr, FALSE);
}

void PreviewWindow::SetProgramIcon(const std::string& programFile) {
  picture_ = Bitmap();
  shown_ = Bitmap();
  icon_.reset();
  HICON handle = ExtractIconA(app_.Instance(), programFile.c_str(), 0);
  // ExtractIcon answers 1 for a file that is no program, icon or library.
  if (handle && handle != reinterpret_cast<HICON>(1))
    icon_ = std::make_unique<Icon>(handle);
  InvalidateRect(Handle(), nullptr, FALSE);
}

void PreviewWindow::Paint() {
  PaintScope paint(Handle());
  RECT client{};
  GetClientRect(Handle(), &client);
  if (!picture_.Empty())
    DrawPicture(paint.Get(), client);
  else
    DrawIcon(paint.Get(), client);
}

void PreviewWindow::DrawPicture(HDC dc, const RECT& client) {
  // A miniature shrinks most pictures a lot; averaging by area keeps them smooth. The copy at
  // the window's size is made again only when that size changes.
  if (shown_.Width != client.right || shown_.Height != client.bottom)
    shown_ = ResampleAreaAverage(picture_, int(client.right), int(client.bottom));
  if (shown_.Empty())
    return;
  DrawBitmap(dc, 0, 0, shown_);
}

void PreviewWindow::DrawIcon(HDC dc, const RECT& client) const {
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  if (!icon_) {
    FillRect(dc, &client, face);
    return;
  }
  const Size size = icon_->Size();
  const Point at = CentredIconPlace({int(client.right), int(client.bottom)}, size);
  // The face around the icon, then the icon drawn on the face off screen and copied in one
  // step, so no pixel is painted twice on the screen.
  const int saved = SaveDC(dc);
  ExcludeClipRect(dc, at.X, at.Y, at.X + size.Width, at.Y + size.Height);
  FillRect(dc, &client, face);
  RestoreDC(dc, saved);
  DrawIconEx(dc, at.X, at.Y, icon_->Handle(), size.Width, size.Height, 0, face, DI_NORMAL);
}

void PreviewWindow::Close() {
  CloseAction action = CloseAction::Hide;
  app_.Guard([&] { form_->FormClose(action); });
  if (action == CloseAction::Free)
    DestroyWindow(Handle());
  else
    ::ShowWindow(Handle(), SW_HIDE);
}

void PreviewWindow::Destroyed() {
  if (form_)
    app_.Guard([&] { form_->FormDestroy(); });
}

LRESULT PreviewWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // Paint covers every pixel
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      // A stretched picture changes everywhere, and a centred icon moves.
      InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      Destroyed();
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

}  // namespace lumavant
