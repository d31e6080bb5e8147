#pragma once
// What the show window needs of the platform, as small interfaces. The Win32 layer implements
// them with real windows, timers and system calls; the tests give the show fakes of them.

#include <cstdint>
#include <optional>
#include <string>

#include "components/Bitmap.h"
#include "components/Geometry.h"

namespace lumavant {

// A window-system colour as settings store it: 0x00BBGGRR, or 0x80000000 + n for the system's
// own colour number n.
using TColor = std::uint32_t;

class Timer {
 public:
  virtual ~Timer() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  // Setting the interval it already has does not restart the timer.
  virtual void SetInterval(std::uint32_t milliseconds) = 0;
  virtual std::uint32_t Interval() const = 0;
  // Counts the interval again from now, when the timer runs.
  virtual void Restart() = 0;
};

// The caption box and its label: a box that sizes itself to the label's text.
class CaptionBox {
 public:
  virtual ~CaptionBox() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual Size BoxSize() const = 0;
  virtual void SetPosition(Point topLeft) = 0;
  virtual Point Position() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
  // Plain colours, 0x00BBGGRR.
  virtual void SetFontColor(std::uint32_t color) = 0;
  virtual void SetBoxColor(std::uint32_t color) = 0;
};

// The show window's own surface and the visibility of the children the show does not draw.
class ShowSurface {
 public:
  virtual ~ShowSurface() = default;
  virtual Size ClientSize() const = 0;
  // The DPI of the monitor the window is on (96 at 100 %).
  virtual int Dpi() const = 0;
  virtual void SetColor(std::uint32_t plainColor) = 0;  // 0x00BBGGRR
  // A picture of the client area's size painted behind everything; an empty bitmap removes it
  // and the window colour shows again.
  virtual void SetBackgroundPicture(Bitmap picture) = 0;
  virtual void SetFlashPanelVisible(bool visible) = 0;
  virtual bool FlashPanelVisible() const = 0;
  virtual void SetVideoVisible(bool visible) = 0;
  virtual bool VideoVisible() const = 0;
  // Whether the show window is the system's active window.
  virtual bool IsActive() const = 0;
  // Closes the show window (its close handlers run at once).
  virtual void Close() = 0;
};

enum class PasswordCheck {
  LibraryMissing,   // the password library could not be loaded
  FunctionMissing,  // it loaded but has no verifier
  Confirmed,
  Refused,
};

// The rest of the system that the show talks to.
class ShowPlatform {
 public:
  virtual ~ShowPlatform() = default;
  virtual std::uint32_t TickCount() = 0;
  // Handles the window messages that are waiting, then returns.
  virtual void ProcessMessages() = 0;
  // Waits until a message arrives or the timeout passes, so that loops over ProcessMessages do
  // not spin the processor.
  virtual void WaitForMessage(std::uint32_t timeoutMs) = 0;
  // Raises (true) or lowers (false) the cursor display count.
  virtual void ShowCursor(bool show) = 0;
  virtual Point CursorPos() = 0;
  // An information box with one OK button; returns when the user has closed it.
  virtual void ShowInformation(const std::string& text) = 0;
  // The system's colour number n as 0x00BBGGRR.
  virtual std::uint32_t SystemColor(int index) = 0;
  // True on Windows 95, 98 and Me.
  virtual bool IsWin9xFamily() = 0;
  // "ScreenSaveUsePassword" under HKEY_CURRENT_USER "Control Panel\desktop"; nothing when the
  // key cannot be opened or the value is missing or not a number.
  virtual std::optional<std::int32_t> ScreenSaveUsePassword() = 0;
  // Lets the system's screen-saver password dialog verify the password.
  virtual PasswordCheck VerifyScreenSavePassword() = 0;
};

// A window-system colour as a plain 0x00BBGGRR colour: system colours resolved, the two marks
// (none, default) as the window colour.
std::uint32_t PlainColor(TColor color, ShowPlatform& platform);

// Random(n): uniform 0 <= r < n for n > 0, and 0 for n <= 0.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Randomize() = 0;  // seeds from the clock
  virtual int Random(int n) = 0;
};

}  // namespace lumavant
