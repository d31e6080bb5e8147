#pragma once
// The options dialog's controls as laid out on the form: kind, parent, place and size in pixels
// at 96 DPI, caption, and state at creation. The Win32 dialog builds its windows from this table
// and scales it to the monitor; TFormOption sets the creation state through OptionDialog.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/OptionDialog.h"

namespace lumavant {

enum class ControlKind : std::uint8_t {
  Banner,       // the picture across the top: stretched, hand cursor, tooltip, click
  Panel,        // a plain area holding other controls
  PageControl,  // tabs drawn as tabs
  ButtonTabs,   // tabs drawn as buttons that wrap onto more rows and light up under the mouse
  TabSheet,     // a page of the tab control that is its parent; fills its display area
  Button,
  DefaultButton,  // the button Enter presses
  GroupBox,
  CheckBox,
  RadioButton,   // the radio buttons that follow each other in the table form one group
  Label,         // sized to its text
  ColorPanel,    // shows a colour; a click on it chooses another
  DropDownList,  // a list to choose from
  EditableList,  // a list whose text may also be typed
  SpinEdit,      // a number box with arrows, range kSpinMinimum to kSpinMaximum
  Line,          // a horizontal etched line
  ScrollBox,     // a sunken frame around a picture
  Picture,       // the decorative page picture, drawn from the top-left corner
  ReadmeMemo,    // read-only multi-line text, face colour, vertical scroll bar, wrapping
  AboutMemo,     // read-only multi-line text, window colour, no scroll bars, wrapping
};

inline constexpr OptionControl kTheForm = OptionControl::Count;

struct OptionLayoutRow {
  OptionControl Id;
  ControlKind Kind;
  OptionControl Parent;  // kTheForm for the form's own client area
  int Left, Top;
  int Width, Height;  // 0: the control's natural size (labels: the text; lists: one line)
  std::string_view Caption;
  // At creation: check boxes and radio buttons checked (1) or not (0), the list's selected item,
  // the spin box's number; unused by other kinds.
  int Initial;
  bool Visible;
  bool Enabled;
};

inline constexpr int kSpinMinimum = 1;
inline constexpr int kSpinMaximum = 1000;
inline constexpr std::uint32_t kCaptionColorAtCreation = 0x000000FF;  // clRed
inline constexpr std::string_view kAboutTextAtCreation = "Lumavant";
inline constexpr std::string_view kOrderTextAtCreation = "Sequential";

inline constexpr int kFormClientWidth = 478;
inline constexpr int kFormClientHeight = 362;
inline constexpr int kBannerHeight = 49;
// The outer height without a banner; the panel below the banner keeps its full height.
inline constexpr int kOuterHeightWithoutBanner = 346;
inline constexpr int kPagePictureWidth = 123;
inline constexpr int kPagePictureHeight = 195;

namespace layout_detail {
using C = OptionControl;
using K = ControlKind;
inline constexpr C F = kTheForm;
}  // namespace layout_detail

// clang-format off
inline constexpr std::array<OptionLayoutRow, std::size_t(OptionControl::Count)> kOptionLayout = [] {
  using namespace layout_detail;
  return std::array<OptionLayoutRow, std::size_t(OptionControl::Count)>{{
    {C::ImageTop, K::Banner, F, 0, 0, kFormClientWidth, kBannerHeight, "", 0, true, true},
    {C::Panel1, K::Panel, F, 0, kBannerHeight, kFormClientWidth, kFormClientHeight - kBannerHeight, "", 0, true, true},
    {C::PageControl1, K::PageControl, C::Panel1, 11, 5, 456, 268, "", 0, true, true},
    {C::TabSheet2, K::TabSheet, C::PageControl1, 0, 0, 0, 0, "Settings", 0, true, true},
    {C::TabSheet3, K::TabSheet, C::PageControl1, 0, 0, 0, 0, "Readme", 0, true, true},
    {C::TabSheet4, K::TabSheet, C::PageControl1, 0, 0, 0, 0, "About", 0, true, true},
    {C::Button11, K::DefaultButton, C::Panel1, 296, 280, 81, 25, "&OK", 0, true, true},
    {C::Button1, K::Button, C::Panel1, 386, 280, 81, 25, "&Cancel", 0, true, true},
    {C::PageControl3, K::ButtonTabs, C::TabSheet2, 0, 0, 0, 0, "", 0, true, true},
    {C::TabSheet10, K::TabSheet, C::PageControl3, 0, 0, 0, 0, "General", 0, true, true},
    {C::TabSheet16, K::TabSheet, C::PageControl3, 0, 0, 0, 0, "Image Options", 0, true, true},
    {C::TabSheet18, K::TabSheet, C::PageControl3, 0, 0, 0, 0, "Video Options", 0, true, true},
    {C::tabFlash, K::TabSheet, C::PageControl3, 0, 0, 0, 0, "Flash Animation", 0, true, true},
    {C::ScrollBox1, K::ScrollBox, C::TabSheet10, 8, 8, kPagePictureWidth, kPagePictureHeight, "", 0, true, true},
    {C::Image2, K::Picture, C::ScrollBox1, 0, 0, 0, 0, "", 0, true, true},
    {C::ScrollBox2, K::ScrollBox, C::TabSheet16, 8, 8, kPagePictureWidth, kPagePictureHeight, "", 0, true, true},
    {C::Image1, K::Picture, C::ScrollBox2, 0, 0, 0, 0, "", 0, true, true},
    {C::ScrollBox3, K::ScrollBox, C::TabSheet18, 8, 8, kPagePictureWidth, kPagePictureHeight, "", 0, true, true},
    {C::Image3, K::Picture, C::ScrollBox3, 0, 0, 0, 0, "", 0, true, true},
    {C::ScrollBox4, K::ScrollBox, C::tabFlash, 8, 8, kPagePictureWidth, kPagePictureHeight, "", 0, true, true},
    {C::Image4, K::Picture, C::ScrollBox4, 0, 0, 0, 0, "", 0, true, true},
    // "General"
    {C::GroupBox7, K::GroupBox, C::TabSheet10, 156, 8, 265, 57, "Mouse", 0, true, true},
    {C::chbAllowMouseMove, K::CheckBox, C::GroupBox7, 16, 24, 233, 17, "Disable Mouse Move to exit Screen Saver", 1, true, true},
    {C::GroupBox3, K::GroupBox, C::TabSheet10, 156, 73, 265, 65, "Caption", 0, true, true},
    {C::chbAllowShowCaption, K::CheckBox, C::GroupBox3, 16, 16, 176, 17, "Display Caption on the Screen", 1, true, true},
    {C::Label14, K::Label, C::GroupBox3, 192, 18, 0, 0, "Color:", 0, true, true},
    {C::PanelCaption, K::ColorPanel, C::GroupBox3, 193, 35, 57, 21, "", 0, true, true},
    {C::Label3, K::Label, C::GroupBox3, 16, 40, 0, 0, "Position:", 0, true, true},
    {C::cmbCaptionPosition, K::DropDownList, C::GroupBox3, 64, 36, 126, 0, "", 1, true, true},
    {C::GroupBox9, K::GroupBox, C::TabSheet10, 156, 146, 265, 57, "Order", 0, true, true},
    {C::Label7, K::Label, C::GroupBox9, 16, 24, 0, 0, "Select:", 0, true, true},
    {C::ComboBox2, K::EditableList, C::GroupBox9, 56, 21, 193, 0, "", 0, true, true},
    // "Image Options"
    {C::Label15, K::Label, C::TabSheet16, 156, 8, 0, 0, "Image Interval Time(Sec):", 0, true, true},
    {C::SpinEdit1, K::SpinEdit, C::TabSheet16, 283, 8, 41, 22, "", 2, true, true},
    {C::Bevel5, K::Line, C::TabSheet16, 156, 32, 233, 2, "", 0, true, true},
    {C::radioImageCenter, K::RadioButton, C::TabSheet16, 156, 45, 233, 17, "Show Image at the Center of Screen", 1, true, true},
    {C::radioImageRandomPosition, K::RadioButton, C::TabSheet16, 156, 67, 233, 17, "Show Image at a Random Position on Screen", 0, true, true},
    {C::radioImageFit, K::RadioButton, C::TabSheet16, 156, 90, 233, 17, "Enlarge to Fit Current Screen Size", 0, true, true},
    {C::radioImageStretch, K::RadioButton, C::TabSheet16, 156, 115, 233, 17, "Stretch Image to Current Screen", 0, true, true},
    {C::chbClearImage, K::CheckBox, C::TabSheet16, 156, 136, 217, 17, "Clear Previous Image When Transition", 0, true, true},
    // "Video Options"
    {C::Label18, K::Label, C::TabSheet18, 156, 8, 0, 0, "Display Size:", 0, true, true},
    {C::cmbVideoSize, K::DropDownList, C::TabSheet18, 156, 24, 145, 0, "", 0, true, true},
    {C::Bevel6, K::Line, C::TabSheet18, 156, 48 + 9 - 2, 233, 2, "", 0, true, true},
    {C::chbVideoRandomPosition, K::CheckBox, C::TabSheet18, 156, 65, 233, 17, "Display at a Random Position on Screen", 0, true, true},
    {C::chbVideoMute, K::CheckBox, C::TabSheet18, 156, 88, 233, 17, "Mute (Play Background Music)", 0, true, true},
    // "Flash Animation"; the controls from Bevel2 on are never shown but carry their values.
    {C::Label9, K::Label, C::tabFlash, 156, 8, 0, 0, "Display Size", 0, true, true},
    {C::cmbFlashSize, K::DropDownList, C::tabFlash, 156, 24, 145, 0, "", 0, true, true},
    {C::chbFlashRandomPos, K::CheckBox, C::tabFlash, 156, 56, 169, 17, "Display at a Random Position", 0, true, true},
    {C::Bevel3, K::Line, C::tabFlash, 156, 81, 265, 2, "", 0, true, true},
    {C::chbFlashShowCursor, K::CheckBox, C::tabFlash, 156, 95, 265, 17, "Show Mouse Cursor (Don't quit on Mouse Move)", 0, true, true},
    {C::chbFlashAllowClick, K::CheckBox, C::tabFlash, 156, 120, 265, 17, "Allow Mouse Click (Don't quit on Mouse Click)", 0, true, true},
    {C::Bevel2, K::Line, C::tabFlash, 156, 145, 265, 2, "", 0, false, true},
    {C::chbFlashAuto, K::CheckBox, C::tabFlash, 156, 160, 137, 17, "Advance Automatically", 0, false, true},
    {C::chbFlashPeriod, K::CheckBox, C::tabFlash, 156, 184, 129, 17, "Flip to next flash after", 0, false, true},
    {C::SpinEdit3, K::SpinEdit, C::tabFlash, 276, 181, 65, 22, "", 1, false, false},
    {C::Label8, K::Label, C::tabFlash, 346, 183, 0, 0, "Seconds", 0, false, true},
    // "Readme"
    {C::Label2, K::Label, C::TabSheet3, 8, 8, 0, 0, "Readme File:", 0, true, true},
    {C::memoReadme, K::ReadmeMemo, C::TabSheet3, 8, 24, 433, 203, "", 0, true, true},
    // "About"
    {C::labTitle, K::Label, C::TabSheet4, 16, 8, 0, 0, "Screen Saver Title:", 0, true, true},
    {C::GroupBox1, K::GroupBox, C::TabSheet4, 16, 26, 416, 105, "Author", 0, true, true},
    {C::labAuthor, K::Label, C::GroupBox1, 24, 22, 0, 0, "Name:", 0, true, true},
    {C::labOrganization, K::Label, C::GroupBox1, 24, 48, 0, 0, "Organization:", 0, true, true},
    {C::labCopyright, K::Label, C::GroupBox1, 24, 76, 0, 0, "Copyright:", 0, true, true},
    {C::Bt_Web, K::Button, C::GroupBox1, 328, 16, 75, 25, "&Homepage", 0, true, true},
    {C::memoAbout, K::AboutMemo, C::TabSheet4, 16, 135, 416, 97, "", 0, true, true},
  }};
}();
// clang-format on

constexpr const OptionLayoutRow& LayoutOf(OptionControl control) {
  return kOptionLayout[std::size_t(control)];
}

namespace layout_checks {
constexpr bool RowsFollowControls() {
  for (std::size_t i = 0; i < kOptionLayout.size(); ++i) {
    if (std::size_t(kOptionLayout[i].Id) != i)
      return false;
  }
  return true;
}
static_assert(RowsFollowControls(), "kOptionLayout rows must stand in OptionControl order");
}  // namespace layout_checks

// The items of a list control, in order; empty for other controls.
std::vector<std::string> OptionItems(OptionControl control);

// The four radio buttons of the picture placement, in the order their words are tried.
inline constexpr std::array<OptionControl, 4> kImagePositionButtons = {
    OptionControl::radioImageCenter, OptionControl::radioImageRandomPosition,
    OptionControl::radioImageFit, OptionControl::radioImageStretch};

}  // namespace lumavant
