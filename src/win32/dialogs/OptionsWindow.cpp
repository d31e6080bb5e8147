/*
 * Runs the options dialog as a top-level window, turning window messages into calls of the form's
 * handlers inside app_.Guard. The constructor makes the window, then the controls, then the form,
 * and messages that arrive in between find the later ones still null. Start then runs the creation
 * and show handlers and displays the result. The form is given this window and changes the
 * controls through its OptionDialog methods. Closing goes through a posted message that destroys
 * the window, after which WM_DESTROY runs the form's last handler and ends the message loop.
 */
#include "win32/dialogs/OptionsWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "components/PictureLoader.h"
#include "dialogs/OptionLayout.h"
#include "win32/base/Dpi.h"
#include "win32/base/resource.h"

namespace lumavant {

namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr UINT kCloseMessage = WM_APP + 1;
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED, Windows 8.1 and later
constexpr int kFontHeight = 12;       // character cell height at 96 DPI

Font CreateDialogFont(const char* face, int dpi) {
  return Font(CreateFontA(ScaleToDpi(kFontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, face));
}

// MS Sans Serif where the system has it in a form that suits the DPI; otherwise the system's
// dialog font (on Windows the TrueType twin of MS Sans Serif), so that the text stays crisp and
// keeps its proportions at every scale instead of falling back to an unrelated face.
Font DialogFont(int dpi) {
  Font font = CreateDialogFont("MS Sans Serif", dpi);
  WindowDC screen(nullptr);
  // CreateFontA succeeds even when the face is missing, and GDI substitutes another on selection.
  // The name and metrics are therefore read back from the screen DC to learn what was really
  // chosen.
  SelectedObject selected(screen.Get(), font.Get());
  char face[LF_FACESIZE] = "";
  GetTextFaceA(screen.Get(), LF_FACESIZE, face);
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen.Get(), &metrics);
  // A bitmap font has neither flag, so it is accepted only at kDefaultDpi, where it needs no
  // enlarging.
  const bool scalable = (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
  if (lstrcmpiA(face, "MS Sans Serif") == 0 && (scalable || dpi == kDefaultDpi))
    return font;
  return CreateDialogFont("MS Shell Dlg", dpi);
}

}  // namespace

OptionsWindow::OptionsWindow(Application& app, OptionPaths paths) : app_(app), platform_(app) {
  INITCOMMONCONTROLSEX classes{
      sizeof classes, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);
  Create("TFormOption", kExStyle, kStyle, "Options", 0, 0, 0, 0, nullptr,
         GetSysColorBrush(COLOR_BTNFACE),
         LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN)));
  // platform_ is constructed before the window exists, so it gets its owner only now.
  platform_.SetOwner(Handle());
  controls_ = std::make_unique<OptionControls>(Handle());
  // The window was created with no size. This gives it its size and font and places the controls,
  // so controls_ must already exist.
  ApplyDpi(WindowDpi(Handle()));
  form_ = std::make_unique<TFormOption>(*this, platform_, std::move(paths));
}

OptionsWindow::~OptionsWindow() {
  app_.SetDialogWindow(nullptr);
}

void OptionsWindow::Start() {
  app_.Guard([&] { form_->FormCreate(); });
  // If the window was destroyed while FormCreate ran, there is nothing left to show.
  if (!Handle())
    return;
  app_.Guard([&] { form_->FormShow(); });
  // Centred after both handlers, because SetOuterHeight changes the size without moving the
  // window.
  CentreOnDesktop();
  ::ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  if (HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE))
    SetFocus(first);
  app_.SetDialogWindow(Handle());
}

void OptionsWindow::ApplyDpi(int dpi) {
  dpi_ = dpi;
  font_ = DialogFont(dpi);
  // Must follow the new font, since the Layout call in it hands that font to the controls.
  FitWindowAndControls();
}

void OptionsWindow::FitWindowAndControls() {
  const int width = ScaleToDpi(kFormClientWidth, dpi_);
  RECT full = WindowRectForClient({0, 0, width, ScaleToDpi(kFormClientHeight, dpi_)}, kStyle,
                                  kExStyle, dpi_);
  int outerHeight = full.bottom - full.top;
  if (outerHeight_ > 0) {
    // The frame of current systems is taller than the one this height was made for, so the
    // panel under the banner keeps at least its own height.
    const RECT panelOnly =
        WindowRectForClient({0, 0, width, controls_->PanelHeight(dpi_)}, kStyle, kExStyle, dpi_);
    // If outerHeight_ is 300 at 144 DPI, the scaled height is 450. Should the panel and its frame
    // need 470, the window gets 470.
    outerHeight = std::max(ScaleToDpi(outerHeight_, dpi_), int(panelOnly.bottom - panelOnly.top));
  }
  SetWindowPos(Handle(), nullptr, 0, 0, full.right - full.left, outerHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Comes after the resize, which settles the client area the controls are placed in.
  controls_->Layout(dpi_, font_.Get());
}

void OptionsWindow::CentreOnDesktop() {
  RECT window;
  GetWindowRect(Handle(), &window);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OptionsWindow::SetVisible(OptionControl control, bool visible) {
  controls_->SetVisible(control, visible);
  // Lays the controls out again within the present window; the window's own height changes only
  // through SetOuterHeight.
  if (control == OptionControl::ImageTop)
    controls_->Layout(dpi_, font_.Get());
}

void OptionsWindow::LoadPicture(OptionControl control, const std::string& path) {
  // The old picture goes first, so the control is left empty when loading fails and the exception
  // leaves this method.
  controls_->SetPicture(control, Bitmap());
  std::optional<Bitmap> picture = pictures_.Load(path);
  if (!picture)
    throw PictureError("Unknown picture format: " + path);
  controls_->SetPicture(control, std::move(*picture));
}

void OptionsWindow::SetOuterHeight(int height) {
  // Kept unscaled, so that a later DPI change can scale it afresh. Zero or less brings back the
  // full height.
  outerHeight_ = height;
  FitWindowAndControls();
}

void OptionsWindow::Close() {
  // Posted rather than done at once, so that a form handler calling Close can finish before the
  // window and its controls go.
  PostMessageA(Handle(), kCloseMessage, 0, 0);
}

void OptionsWindow::OnCommand(int id, int code) {
  using C = OptionControl;
  const OptionControl control = OptionControls::ControlOf(id);
  if (code == EN_KILLFOCUS && (control == C::SpinEdit1 || control == C::SpinEdit3)) {
    app_.Guard([&] { form_->SpinEditExit(control); });
    return;
  }
  // Other notifications end here. BN_CLICKED is 0, so a keyboard command such as Escape's passes
  // this test and reaches the switch.
  if (code != BN_CLICKED)
    return;
  switch (control) {
    case C::Button11:
      app_.Guard([&] { form_->Button11Click(); });
      break;
    case C::Button1:
      app_.Guard([&] { form_->Button1Click(); });
      break;
    case C::Bt_Web:
      app_.Guard([&] { form_->Bt_WebClick(); });
      break;
    case C::ImageTop:
      app_.Guard([&] { form_->ImageTopClick(); });
      break;
    case C::PanelCaption:
      app_.Guard([&] { form_->PanelCaptionClick(); });
      break;
    default:
      break;  // Escape's IDCANCEL among them: it is bound to no button
  }
}

// A read-only edit control asks for its colours as a static one does and would get the dialog's
// face colour. The text background must match the returned brush, or the text would stand on
// strips of another colour. Zero leaves the choice to the default procedure.
LRESULT OptionsWindow::OnControlColor(HDC dc, HWND control) {
  if (control != controls_->Window(OptionControl::memoAbout))
    return 0;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

LRESULT OptionsWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (controls_ && form_)
        OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (controls_ && header->code == TCN_SELCHANGE)
        controls_->TabChanged(header->hwndFrom);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      if (controls_) {
        if (LRESULT brush =
                OnControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
          return brush;
      }
      break;
    // Dialog keyboard handling asks for this when Enter is pressed away from a push button, and
    // then sends a command with the id IDOK.
    case DM_GETDEFID:
      return MAKELRESULT(IDOK, DC_HASDEFID);
    // The close box acts as a click on Button1. Returning 0 keeps the default procedure from
    // destroying the window.
    case WM_CLOSE:
      if (form_)
        app_.Guard([&] { form_->Button1Click(); });
      return 0;
    case kCloseMessage:
      DestroyWindow(Handle());
      return 0;
    case kDpiChanged:
      if (controls_) {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        // Only the suggested position is used, because ApplyDpi works out the size from the
        // layout.
        SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ApplyDpi(HIWORD(wParam));
      }
      return 0;
    case WM_DESTROY:
      app_.SetDialogWindow(nullptr);
      // Child windows still exist during WM_DESTROY, so FormDestroy can still read the controls.
      if (form_)
        app_.Guard([&] { form_->FormDestroy(); });
      // Posted last, since a message box opened with a quit already pending would close at once.
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

}  // namespace lumavant
