#pragma once
// The options dialog's view of the system on Windows: the message pump, the standard colour
// dialog and the shell that opens web addresses.

#include <windows.h>

#include <array>

#include "dialogs/OptionDialog.h"
#include "win32/base/Application.h"

namespace lumavant {

class Win32OptionPlatform : public OptionPlatform {
 public:
  explicit Win32OptionPlatform(Application& app) : app_(app) {}
  void SetOwner(HWND owner) { owner_ = owner; }

  void ProcessMessages() override { app_.ProcessMessages(); }
  std::optional<std::uint32_t> RunColorDialog(std::uint32_t start) override;
  // Opens the address in a window the user sees.
  void OpenAddress(const std::string& address) override;

 private:
  Application& app_;
  HWND owner_ = nullptr;
  std::array<COLORREF, 16> customColors_{};  // the colour dialog's own row, kept between runs
};

}  // namespace lumavant
