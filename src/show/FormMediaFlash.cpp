// The Flash presenter: a movie plays in the Flash panel while the sequencer waits, and
// Timer_Flash watches its frame number until the movie is over. The timer's first tick shows the
// splash instead while one is due.

#include "package/FileSystem.h"
#include "show/ExitRules.h"
#include "show/FormMedia.h"
#include "show/MediaSizeRules.h"
#include "show/SwfFrameSize.h"

namespace lumavant {

namespace {

// False when the steps fail on the movie file or in the player.
template <typename Steps>
bool Succeeds(Steps&& steps) {
  try {
    steps();
    return true;
  } catch (const FileError&) {
  } catch (const FlashError&) {
  }
  return false;
}

}  // namespace

bool TFormMedia::PresentFlash(const std::string& file) {
  const bool picShowWasVisible = c_.PicShow.Visible();
  const bool videoWasVisible = c_.Window.VideoVisible();
  c_.Window.SetVideoVisible(false);
  c_.PicShow.SetVisible(false);
  c_.Flash.StopPlay();
  c_.Flash.Stop();
  c_.TimerMedia.SetEnabled(false);
  // A movie whose header cannot be read or that the player refuses is passed over like a broken
  // picture: the screen shows what it showed, and the sequencer goes on. Errors of other kinds
  // are reported as every handler's are.
  const bool started = Succeeds([&] {
    SizeAndPlaceFlashPanel(file);
    c_.Window.SetFlashPanelVisible(true);
    c_.Panel1.BringToFront();
    if (state_.FlashMouseMoveAllowed && !flashPointerShown_) {
      c_.Platform.ShowCursor(true);
      flashPointerShown_ = true;
    }
    c_.Flash.SetMovie(file);
    ExitContext moving;
    moving.FlashPanelShown = true;
    moving.MouseMoveAllowed = state_.MouseMoveAllowed;
    moving.FlashMouseMoveAllowed = state_.FlashMouseMoveAllowed;
    c_.Flash.PassMouse(!MouseMovesMayEndShow(moving), state_.FlashMouseClickAllowed);
    c_.Flash.Play();
  });
  if (!started) {
    WithdrawFlashPanel(picShowWasVisible, videoWasVisible);
    c_.TimerMedia.SetEnabled(true);
    return false;
  }
  flashItem_ = {state_.CurrentIndex, picShowWasVisible, videoWasVisible};
  state_.FlashStillTicks = 0;
  restingTicks_ = 0;
  c_.TimerFlash.SetEnabled(true);
  return true;
}

void TFormMedia::WithdrawFlashPanel(bool picShowWasVisible, bool videoWasVisible) {
  c_.Window.SetFlashPanelVisible(false);
  if (flashPointerShown_) {
    c_.Platform.ShowCursor(false);
    flashPointerShown_ = false;
  }
  c_.PicShow.SetVisible(picShowWasVisible);
  c_.Window.SetVideoVisible(videoWasVisible);
}

// Only while the item waits for its movie: a report that comes after the movie was given up
// changes nothing.
void TFormMedia::FlashMovieFailed() {
  if (!c_.TimerFlash.Enabled() || flashItem_.Index < 0)
    return;
  c_.TimerFlash.SetEnabled(false);
  c_.Flash.StopPlay();
  WithdrawFlashPanel(flashItem_.PicShowWasVisible, flashItem_.VideoWasVisible);
  state_.FlashStillTicks = 0;
  restingTicks_ = 0;
  if (std::size_t(flashItem_.Index) < unshowable_.size())
    unshowable_[std::size_t(flashItem_.Index)] = true;
  flashItem_ = {};
  GoOnAtOnce();
}

void TFormMedia::SizeAndPlaceFlashPanel(const std::string& file) {
  const Size window = c_.Window.ClientSize();
  const MediaSizeRule* rule = FindSizeRule(kFlashSizeRules, state_.FlashSizeMode);
  if (rule && rule->Basis == MediaSizeBasis::FullScreen) {
    c_.Panel1.AlignToClient();
    return;  // the panel stays at the window's origin
  }
  const Rect before = c_.Panel1.Bounds();  // values outside the rules keep the size
  Size size{before.Width, before.Height};
  if (rule) {
    Size original;
    if (rule->Basis == MediaSizeBasis::Original) {
      original.Width = SwfFrameWidth(file);
      original.Height = SwfFrameHeight(file);
    }
    size = ApplySizeRule(*rule, original, window);
  }
  const Point at = PlaceMediaWindow(window, size, state_.FlashRandomPlace, c_.Random);
  c_.Panel1.SetBounds({at.X, at.Y, size.Width, size.Height});
}

void TFormMedia::Panel1Resize() {
  c_.Flash.DoVerbShow();
}

void TFormMedia::Timer_FlashTimer() {
  if (!state_.SplashDone) {
    ShowSplash();
    return;
  }
  TestFlashEnd();
}

// The movie is over when kFlashEndTicks tests in all have found it at the frame of the first
// test, or when that many tests in a row have found it resting on one frame (a movie that stops
// on another frame would otherwise keep the show on it for good).
void TFormMedia::TestFlashEnd() {
  if (state_.FlashStillTicks == 0)
    state_.FlashFrameMark = c_.Flash.CurrentFrame();
  const int frame = c_.Flash.CurrentFrame();
  if (frame == state_.FlashFrameMark)
    ++state_.FlashStillTicks;
  restingTicks_ = restingTicks_ > 0 && frame == restingFrame_ ? restingTicks_ + 1 : 1;
  restingFrame_ = frame;
  if (state_.FlashStillTicks >= kFlashEndTicks || restingTicks_ >= kFlashEndTicks)
    EndFlashItem();
}

void TFormMedia::EndFlashItem() {
  flashItem_ = {};
  state_.FlashStillTicks = 0;
  restingTicks_ = 0;
  c_.TimerMedia.SetEnabled(true);
  c_.TimerFlash.SetEnabled(false);
  if (flashPointerShown_) {
    c_.Platform.ShowCursor(false);
    flashPointerShown_ = false;
  }
}

}  // namespace lumavant
