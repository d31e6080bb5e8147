/*
 * Draws one line of text on a filled box in a child window whose size follows that text. The
 * setters store the text, position, visibility and colours, then resize, move, show or invalidate
 * the window. Drawing waits for WM_PAINT, when Paint reads the stored values. Measuring and
 * drawing select the same font, so the box fits what is drawn.
 */
#include "win32/show/CaptionWindow.h"

#include <algorithm>

#include "win32/base/Dpi.h"

namespace lumavant {

CaptionWindow::CaptionWindow(HWND parent) {
  // 12 pixels at 96 DPI, as tall to the eye on a screen of any DPI.
  font_.Reset(CreateFontA(-ScaleToDpi(kFontHeight, WindowDpi(parent)), 0, 0, 0, FW_BOLD, FALSE,
                          FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif"));
  // Created with no size and without WS_VISIBLE, which matches visible_ being false: SetText gives
  // it a size and SetVisible shows it.
  Create("TScrollBox", 0, WS_CHILD | WS_CLIPSIBLINGS, "", 0, 0, 0, 0, parent);
}

void CaptionWindow::SetText(const std::string& text) {
  text_ = text;
  WindowDC dc(Handle());
  SelectedObject selected(dc.Get(), font_.Get());
  SIZE extent{};
  GetTextExtentPoint32A(dc.Get(), text_.c_str(), int(text_.size()), &extent);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc.Get(), &metrics);
  // The box is at least one font line tall, even where the measured extent is 0 high, as for an
  // empty text.
  size_ = {int(extent.cx), int(std::max<LONG>(extent.cy, metrics.tmHeight))};
  SetWindowPos(Handle(), nullptr, 0, 0, size_.Width, size_.Height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void CaptionWindow::SetPosition(Point topLeft) {
  position_ = topLeft;
  SetWindowPos(Handle(), nullptr, topLeft.X, topLeft.Y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CaptionWindow::SetVisible(bool visible) {
  visible_ = visible;
  ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE);
}

void CaptionWindow::SetFontColor(std::uint32_t color) {
  fontColor_ = COLORREF(color);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void CaptionWindow::SetBoxColor(std::uint32_t color) {
  boxColor_ = COLORREF(color);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void CaptionWindow::Paint() {
  PaintScope paint(Handle());
  RECT client;
  GetClientRect(Handle(), &client);
  Brush box(CreateSolidBrush(boxColor_));
  FillRect(paint.Get(), &client, box.Get());
  SelectedObject selected(paint.Get(), font_.Get());
  SetBkMode(paint.Get(), TRANSPARENT);
  SetTextColor(paint.Get(), fontColor_);
  TextOutA(paint.Get(), 0, 0, text_.c_str(), int(text_.size()));
}

LRESULT CaptionWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so a separate erase would only flicker.
      return 1;
    case WM_NCHITTEST:
      // Lets the mouse through to the show window underneath, so the caption takes no clicks.
      return HTTRANSPARENT;
    default:
      return Default(message, wParam, lParam);
  }
}

}  // namespace lumavant
