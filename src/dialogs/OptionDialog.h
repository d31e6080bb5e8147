#pragma once
// What the options dialog's logic needs of its window: the controls by name (checked, selected
// index, text, colour, visibility), the pages of its two tab controls, its height, and closing.
// TFormOption drives this interface; the Win32 dialog and the tests' fake implement it.

#include <cstdint>
#include <optional>
#include <string>

namespace lumavant {

// Every control of the dialog, by the name it has on the form.
enum class OptionControl : std::uint8_t {
  ImageTop,
  Panel1,
  PageControl1,
  TabSheet2,  // "Settings"
  TabSheet3,  // "Readme"
  TabSheet4,  // "About"
  Button11,   // "&OK"
  Button1,    // "&Cancel"
  PageControl3,
  TabSheet10,  // "General"
  TabSheet16,  // "Image Options"
  TabSheet18,  // "Video Options"
  tabFlash,    // "Flash Animation"
  ScrollBox1,
  Image2,
  ScrollBox2,
  Image1,
  ScrollBox3,
  Image3,
  ScrollBox4,
  Image4,
  GroupBox7,
  chbAllowMouseMove,
  GroupBox3,
  chbAllowShowCaption,
  Label14,
  PanelCaption,
  Label3,
  cmbCaptionPosition,
  GroupBox9,
  Label7,
  ComboBox2,
  Label15,
  SpinEdit1,
  Bevel5,
  radioImageCenter,
  radioImageRandomPosition,
  radioImageFit,
  radioImageStretch,
  chbClearImage,
  Label18,
  cmbVideoSize,
  Bevel6,
  chbVideoRandomPosition,
  chbVideoMute,
  Label9,
  cmbFlashSize,
  chbFlashRandomPos,
  Bevel3,
  chbFlashShowCursor,
  chbFlashAllowClick,
  Bevel2,
  chbFlashAuto,
  chbFlashPeriod,
  SpinEdit3,
  Label8,
  Label2,
  memoReadme,
  labTitle,
  GroupBox1,
  labAuthor,
  labOrganization,
  labCopyright,
  Bt_Web,
  memoAbout,
  Count,
};

class OptionDialog {
 public:
  virtual ~OptionDialog() = default;

  // Check boxes and radio buttons. Checking a radio button unchecks the others of its group.
  virtual bool Checked(OptionControl control) const = 0;
  virtual void SetChecked(OptionControl control, bool checked) = 0;

  // Lists: the selected item's index from 0, -1 for none; -1 also empties the box's text.
  virtual int ItemIndex(OptionControl control) const = 0;
  virtual void SetItemIndex(OptionControl control, int index) = 0;

  // Captions, labels, the texts of spin boxes, editable lists and multi-line texts (lines end in
  // CR LF), and the titles of tab pages.
  virtual std::string Text(OptionControl control) const = 0;
  virtual void SetText(OptionControl control, const std::string& text) = 0;

  // The colour panel's colour as a window-system colour (0x00BBGGRR or a system colour).
  virtual std::uint32_t Color(OptionControl control) const = 0;
  virtual void SetColor(OptionControl control, std::uint32_t color) = 0;

  // Shows or hides a control; for a tab page, its tab (a hidden page cannot be selected).
  virtual bool Visible(OptionControl control) const = 0;
  virtual void SetVisible(OptionControl control, bool visible) = 0;

  // Selects a page of a tab control.
  virtual void SetActivePage(OptionControl pageControl, OptionControl page) = 0;

  virtual void SetHint(OptionControl control, const std::string& hint) = 0;
  // Loads a picture file into an image control, which stretches it to its size. Throws when the
  // file is missing or cannot be read or decoded.
  virtual void LoadPicture(OptionControl control, const std::string& path) = 0;

  // The window's outer height (frame and title bar included) in pixels at 96 DPI.
  virtual void SetOuterHeight(int height) = 0;
  virtual void Close() = 0;
};

// What the dialog needs of the system besides its window.
class OptionPlatform {
 public:
  virtual ~OptionPlatform() = default;
  // Handles pending window messages (the working folder's creation waits with it).
  virtual void ProcessMessages() = 0;
  // Runs the colour dialog from a start colour; nothing when the user cancels.
  virtual std::optional<std::uint32_t> RunColorDialog(std::uint32_t start) = 0;
  // Hands a web address to the shell, which opens it in the user's browser or mail program.
  virtual void OpenAddress(const std::string& address) = 0;
};

}  // namespace lumavant
