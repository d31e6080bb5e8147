/*
 * Runs the system's modal colour chooser for the options dialog and hands addresses to the shell.
 */
#include "win32/dialogs/Win32OptionPlatform.h"

#include <commdlg.h>
#include <shellapi.h>

namespace lumavant {

std::optional<std::uint32_t> Win32OptionPlatform::RunColorDialog(std::uint32_t start) {
  CHOOSECOLORA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_;
  // The top byte is cleared, so 0x01FF8040 starts the dialog at 0x00FF8040.
  dialog.rgbResult = COLORREF(start & 0x00FFFFFFu);
  dialog.lpCustColors = customColors_.data();
  dialog.Flags = CC_RGBINIT;
  // Cancelling and failing both give no colour.
  if (!ChooseColorA(&dialog))
    return std::nullopt;
  return std::uint32_t(dialog.rgbResult);
}

void Win32OptionPlatform::OpenAddress(const std::string& address) {
  ShellExecuteA(GetDesktopWindow(), "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace lumavant
