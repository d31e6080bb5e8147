#pragma once
// The preview window on Windows: a borderless child of the display settings' miniature monitor
// that draws the preview picture stretched over its whole client area, or the program's icon
// centred on the button-face colour. No timers, no input of its own; everything it shows is
// drawn in one pass, so resizing and repainting do not flicker.

#include <memory>

#include "dialogs/FormPreview.h"
#include "win32/base/Application.h"
#include "win32/base/Window.h"

namespace lumavant {

class PreviewWindow : public Window, public PreviewImage {
 public:
  // Creates the window hidden, as a child of parent, at the form's first size.
  PreviewWindow(Application& app, HWND parent, PreviewPaths paths);
  ~PreviewWindow() override;

  // Runs the creation handler, then gives the window its client size at 0, 0 and shows it.
  void Start(int clientWidth, int clientHeight);
  // Ends the preview: destroys the window, or, when the system destroyed it already (its
  // parent's process ended), runs the destruction handler all the same.
  void End();

  void SetPicture(Bitmap picture) override;
  void SetProgramIcon(const std::string& programFile) override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  class Icon;
  void Paint();
  void DrawPicture(HDC dc, const RECT& client);
  void DrawIcon(HDC dc, const RECT& client) const;
  void Close();
  void Destroyed();

  Application& app_;
  std::unique_ptr<PictureLoader> pictures_;
  std::unique_ptr<TFormPreview> form_;
  Bitmap picture_;
  Bitmap shown_;  // picture_ at the client size
  std::unique_ptr<Icon> icon_;
};

}  // namespace lumavant
