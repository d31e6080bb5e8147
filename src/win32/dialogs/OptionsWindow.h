#pragma once
// The options dialog on Windows: a fixed dialog frame with the close box only, its controls
// scaled for the monitor's DPI. It hands its events to TFormOption and reports what a handler
// raises; closing it ends the program.

#include <memory>

#include "dialogs/FormOption.h"
#include "win32/base/Application.h"
#include "win32/base/GdiObjects.h"
#include "win32/base/Window.h"
#include "win32/dialogs/OptionControls.h"
#include "win32/dialogs/Win32OptionPlatform.h"
#include "win32/pictures/WicPictureLoader.h"

namespace lumavant {

class OptionsWindow : public Window, public OptionDialog {
 public:
  OptionsWindow(Application& app, OptionPaths paths);
  ~OptionsWindow() override;

  // Runs the creation and show handlers, centres the dialog on the desktop and shows it.
  void Start();

  bool Checked(OptionControl control) const override { return controls_->Checked(control); }
  void SetChecked(OptionControl control, bool checked) override {
    controls_->SetChecked(control, checked);
  }
  int ItemIndex(OptionControl control) const override { return controls_->ItemIndex(control); }
  void SetItemIndex(OptionControl control, int index) override {
    controls_->SetItemIndex(control, index);
  }
  std::string Text(OptionControl control) const override { return controls_->Text(control); }
  void SetText(OptionControl control, const std::string& text) override {
    controls_->SetText(control, text);
  }
  std::uint32_t Color(OptionControl control) const override { return controls_->Color(control); }
  void SetColor(OptionControl control, std::uint32_t color) override {
    controls_->SetColor(control, color);
  }
  bool Visible(OptionControl control) const override { return controls_->Visible(control); }
  void SetVisible(OptionControl control, bool visible) override;
  void SetActivePage(OptionControl pageControl, OptionControl page) override {
    controls_->SetActivePage(pageControl, page);
  }
  void SetHint(OptionControl control, const std::string& hint) override {
    controls_->SetHint(control, hint);
  }
  void LoadPicture(OptionControl control, const std::string& path) override;
  void SetOuterHeight(int height) override;
  void Close() override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ApplyDpi(int dpi);
  void FitWindowAndControls();
  void CentreOnDesktop();
  void OnCommand(int id, int code);
  LRESULT OnControlColor(HDC dc, HWND control);

  Application& app_;
  Win32OptionPlatform platform_;
  WicPictureLoader pictures_;
  std::unique_ptr<OptionControls> controls_;
  std::unique_ptr<TFormOption> form_;
  Font font_;
  int dpi_ = 96;
  int outerHeight_ = 0;  // at 96 DPI; 0 while the window keeps its full height
};

}  // namespace lumavant
