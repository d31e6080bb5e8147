#pragma once
// The options dialog's controls as Windows controls: built from the layout table, placed and
// scaled for a DPI, and read and changed by name. Tab pages are hidden and shown by rebuilding
// their tab control's items, since a Windows tab control has no hidden tabs.

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/OptionDialog.h"
#include "win32/dialogs/OptionWidgets.h"

namespace lumavant {

class OptionControls {
 public:
  explicit OptionControls(HWND form);
  OptionControls(const OptionControls&) = delete;
  OptionControls& operator=(const OptionControls&) = delete;

  static int IdOf(OptionControl control);
  // The control a command or notification came from; Count for none of ours.
  static OptionControl ControlOf(int id);
  HWND Window(OptionControl control) const { return windows_[Index(control)]; }

  // Places every control in the form's client area for the DPI, with the font given to all.
  void Layout(int dpi, HFONT font);
  // The client height the panel below the banner needs.
  int PanelHeight(int dpi) const;

  bool Checked(OptionControl control) const;
  void SetChecked(OptionControl control, bool checked);
  int ItemIndex(OptionControl control) const;
  void SetItemIndex(OptionControl control, int index);
  std::string Text(OptionControl control) const;
  void SetText(OptionControl control, const std::string& text);
  std::uint32_t Color(OptionControl control) const;
  void SetColor(OptionControl control, std::uint32_t color);
  bool Visible(OptionControl control) const;
  void SetVisible(OptionControl control, bool visible);
  void SetActivePage(OptionControl pageControl, OptionControl page);
  void SetHint(OptionControl control, const std::string& hint);
  void SetPicture(OptionControl control, Bitmap picture);

  // The user chose another tab of the tab control with this window.
  void TabChanged(HWND tabControl);

 private:
  struct Tabs {
    OptionControl Control;
    std::vector<OptionControl> Pages;
    OptionControl Active;
  };
  static std::size_t Index(OptionControl control) { return std::size_t(control); }

  void CreateControl(OptionControl control);
  HWND WindowParent(OptionControl control) const;
  RECT PlaceOf(OptionControl control) const;
  SIZE TextSize(HWND window, const std::string& text) const;
  void PlaceTabPages(Tabs& tabs);
  void RebuildTabs(Tabs& tabs);
  void ShowActivePage(Tabs& tabs);
  Tabs* TabsOf(OptionControl pageControl);
  Tabs* TabsWithPage(OptionControl page);
  void FitLabel(OptionControl control);

  HWND form_;
  int dpi_ = 96;
  HFONT font_ = nullptr;
  std::array<HWND, std::size_t(OptionControl::Count)> windows_{};
  std::array<HWND, std::size_t(OptionControl::Count)> spinArrows_{};
  std::array<WidgetState, std::size_t(OptionControl::Count)> widgets_{};
  std::array<std::string, std::size_t(OptionControl::Count)> tabTexts_{};
  std::array<bool, std::size_t(OptionControl::Count)> tabVisible_{};
  std::vector<Tabs> tabs_;
  HWND tooltip_ = nullptr;
};

}  // namespace lumavant
