#pragma once
// The show's view of the system on Windows: ticks, messages, the cursor, message boxes, system
// colours and the Windows 95/98/Me screen-saver password.

#include <windows.h>

#include "show/ShowPlatform.h"
#include "win32/base/Application.h"

namespace lumavant {

class Win32ShowPlatform : public ShowPlatform {
 public:
  explicit Win32ShowPlatform(Application& app) : app_(app) {}
  void SetOwner(HWND owner) { owner_ = owner; }

  std::uint32_t TickCount() override { return GetTickCount(); }
  void ProcessMessages() override { app_.ProcessMessages(); }
  void WaitForMessage(std::uint32_t timeoutMs) override { app_.WaitForMessage(timeoutMs); }
  void ShowCursor(bool show) override { ::ShowCursor(show ? TRUE : FALSE); }
  Point CursorPos() override;
  void ShowInformation(const std::string& text) override;
  std::uint32_t SystemColor(int index) override { return GetSysColor(index); }
  bool IsWin9xFamily() override;
  std::optional<std::int32_t> ScreenSaveUsePassword() override;
  PasswordCheck VerifyScreenSavePassword() override;

 private:
  Application& app_;
  HWND owner_ = nullptr;
};

}  // namespace lumavant
