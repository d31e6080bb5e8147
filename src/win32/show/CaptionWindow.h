#pragma once
// The caption box: a borderless child window that sizes itself to its text, drawn in bold
// "MS Sans Serif" 12 pixels high at 96 DPI (scaled by the monitor's DPI) on the box colour.

#include "show/ShowPlatform.h"
#include "win32/base/GdiObjects.h"
#include "win32/base/Window.h"

namespace lumavant {

class CaptionWindow : public Window, public CaptionBox {
 public:
  explicit CaptionWindow(HWND parent);

  void SetText(const std::string& text) override;
  Size BoxSize() const override { return size_; }
  void SetPosition(Point topLeft) override;
  Point Position() const override { return position_; }
  void SetVisible(bool visible) override;
  bool Visible() const override { return visible_; }
  void SetFontColor(std::uint32_t color) override;
  void SetBoxColor(std::uint32_t color) override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();

  static constexpr int kFontHeight = 12;

  Font font_;
  std::string text_;
  Size size_;
  Point position_;
  bool visible_ = false;
  COLORREF fontColor_ = RGB(255, 0, 0);
  COLORREF boxColor_ = RGB(0, 0, 0);
};

}  // namespace lumavant
