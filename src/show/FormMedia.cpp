// The show window's creation, closing, splash and exit handling. The set-up is in
// FormMediaSetup.cpp and the sequencer in FormMediaSequencer.cpp.

#include "show/FormMedia.h"
#include "show/ShowGeometry.h"

#include "components/pictures/Resample.h"
#include "package/Extraction.h"

namespace lumavant {

TFormMedia::TFormMedia(ShowComponents components, ShowPaths paths)
    : c_(components), paths_(std::move(paths)) {
  c_.TimerMedia.SetEnabled(false);
  c_.TimerMedia.SetInterval(kFirstTickMs);
  c_.TimerFlash.SetEnabled(false);
  c_.TimerFlash.SetInterval(kFirstTickMs);
  c_.TimerMusic.SetInterval(kMusicFirstTickMs);
  c_.TimerMusic.SetEnabled(true);

  c_.Window.SetColor(PlainColor(windowColor_, c_.Platform));
  c_.PicShow.SetVisible(false);
  c_.PicShow.SetColor(PixelFromColorRef(PlainColor(kBtnFace, c_.Platform)));
  c_.PicShow.SetCenter(true);
  const int dpi = c_.Window.Dpi();
  c_.PicShow.SetBounds({DpiScaled(kPicShowStart.X, dpi), DpiScaled(kPicShowStart.Y, dpi), 0, 0});
  c_.PicShow.SetStyle(kInitialEffect);
  c_.Caption.SetBoxColor(PlainColor(kBlack, c_.Platform));
  c_.Caption.SetFontColor(PlainColor(kRed, c_.Platform));
  c_.Caption.SetText("Media Caption");
  c_.Caption.SetPosition({DpiScaled(kCaptionStart.X, dpi), DpiScaled(kCaptionStart.Y, dpi)});
  c_.Caption.SetVisible(false);
}

void TFormMedia::FormCreate() {
  ExtractMedia(paths_.ProgramFile, WorkingFolder(paths_.ProgramFile, paths_.TempDirectory), true,
               [this] { c_.Platform.ProcessMessages(); });
  c_.PicShow.SetVisible(false);
  c_.Window.SetVideoVisible(false);
  c_.Window.SetFlashPanelVisible(false);
  c_.Random.Randomize();
  LoadShowSettings();
  DecodeNextAhead();  // the first picture, while the show window comes up
  c_.Platform.ShowCursor(false);
  cursorHidden_ = true;
}

void TFormMedia::FormShow() {
  state_.StartCursorPos = c_.Platform.CursorPos();
}

bool TFormMedia::FormCloseQuery() {
  ClearVideoGraph();
  return true;
}

void TFormMedia::FormClose() {
  if (cursorHidden_) {
    c_.Platform.ShowCursor(true);
    cursorHidden_ = false;
  }
  c_.PicShow.Stop();
  if (c_.FilterGraph.Active())
    c_.FilterGraph.Stop();
  // The music is not stopped: it ends with the program.
  c_.Flash.Stop();
  c_.TimerMedia.SetEnabled(false);
  c_.TimerFlash.SetEnabled(false);
  c_.TimerMusic.SetEnabled(false);
  awaitingTrackReport_ = false;  // a report still to come starts nothing
  c_.TimerVideo.SetEnabled(false);
}

void TFormMedia::FormDestroy() {
  // The working folder and its files stay: the next show extracts over them, and the options
  // dialog removes them when it closes.
}

void TFormMedia::PauseWithMessages(std::uint32_t milliseconds) {
  const std::uint32_t start = c_.Platform.TickCount();
  while (std::uint32_t(c_.Platform.TickCount() - start) < milliseconds) {
    c_.Platform.ProcessMessages();
    const std::uint32_t elapsed = c_.Platform.TickCount() - start;
    if (elapsed < milliseconds)
      c_.Platform.WaitForMessage(milliseconds - elapsed);
  }
}

void TFormMedia::ShowSplash() {
  c_.TimerMedia.SetEnabled(false);
  state_.SplashDone = true;
  c_.PicShow.SetVisible(true);
  // A splash that cannot be shown is passed over; the show itself still runs.
  std::optional<Bitmap> picture;
  try {
    picture = c_.Pictures.LoadForScreen(state_.SplashPath, c_.Window.ClientSize());
  } catch (const PictureError&) {
  }
  if (picture) {
    // The splash is the previous picture of an item that no decoder knows.
    lastPicture_ = ShrunkToWindow(std::move(*picture));
    c_.PicShow.SetPicture(lastPicture_);
    c_.PicShow.SetStyle(0);
    c_.PicShow.Execute();
  }
  c_.TimerFlash.SetEnabled(false);
  PauseWithMessages(kSplashPauseMs);
  c_.TimerMedia.SetEnabled(true);
}

Bitmap TFormMedia::ShrunkToWindow(Bitmap picture) const {
  return ShrinkPictureToScreen(std::move(picture), c_.Window.ClientSize());
}

void TFormMedia::ApplicationEvents1Message(const InputMessage& input) {
  ExitContext context;
  context.WindowActive = c_.Window.IsActive();
  context.FlashPanelShown = c_.Window.FlashPanelVisible();
  context.MouseMoveAllowed = state_.MouseMoveAllowed;
  context.FlashMouseMoveAllowed = state_.FlashMouseMoveAllowed;
  context.FlashMouseClickAllowed = state_.FlashMouseClickAllowed;
  context.StartCursorPos = state_.StartCursorPos;
  if (IsExitInput(input, context))
    CheckPasswordAndClose();
}

void TFormMedia::CheckPasswordAndClose() {
  if (!c_.Platform.IsWin9xFamily()) {
    c_.Window.Close();
    return;
  }
  // A key that cannot be opened, a value that is missing or not a number, and 0 all mean that no
  // password is in force.
  const std::optional<std::int32_t> usePassword = c_.Platform.ScreenSaveUsePassword();
  if (!usePassword || *usePassword == 0) {
    c_.Window.Close();
    return;
  }
  c_.Platform.ShowCursor(true);
  // Without a verifier there is no password to ask for; the user must still be able to leave.
  if (c_.Platform.VerifyScreenSavePassword() != PasswordCheck::Refused)
    c_.Window.Close();
  c_.Platform.ShowCursor(false);
}

}  // namespace lumavant
