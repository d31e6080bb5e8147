// The sequencer: each Timer_Media tick presents the show item at CurrentIndex and moves on.

#include <algorithm>
#include <cstdint>

#include "components/transitions/EffectNames.h"
#include "show/FormMedia.h"
#include "show/ItemKind.h"
#include "show/ShowGeometry.h"

namespace lumavant {

namespace {

// The interval between items. A package that asks for no time at all, or a negative one, gets
// one second, so that the show neither stops nor races; one too long for a 32-bit millisecond
// count gets the longest there is rather than what is left after the overflow.
std::uint32_t ItemIntervalMs(int imageSeconds) {
  const std::uint64_t ms = std::uint64_t(std::max(imageSeconds, 1)) * 1000u;
  return std::uint32_t(std::min<std::uint64_t>(ms, UINT32_MAX));
}

}  // namespace

void TFormMedia::Timer_MediaTimer() {
  // A tick that falls due inside the message pump of a picture tick waits for the next one.
  if (presenting_)
    return;
  const int count = int(state_.ItemFiles.size());
  if (count == 0)
    return;  // nothing to present: the background stays

  c_.TimerMedia.SetInterval(ItemIntervalMs(state_.ImageSeconds));
  if (c_.PicShow.Busy())
    return;

  const int index = state_.CurrentIndex;
  if (index < 0 || index >= count) {
    state_.CurrentIndex = 0;
    return;
  }
  if (unshowable_.size() != std::size_t(count))
    unshowable_.assign(std::size_t(count), false);
  if (unshowable_[std::size_t(index)]) {
    SkipItem();
    return;
  }

  const std::string& file = state_.ItemFiles[std::size_t(index)];
  if (state_.CaptionsShown)
    PlaceCaption(state_.ItemCaptions[std::size_t(index)]);

  switch (ItemKindOf(file)) {
    case ItemKind::FlashMovie:
      if (!PresentFlash(file)) {
        unshowable_[std::size_t(index)] = true;
        SkipItem();
        return;
      }
      break;
    case ItemKind::Video:
      PresentVideo(index, file);
      break;
    case ItemKind::Picture:
      if (!PresentPicture(file, state_.ItemTransitions[std::size_t(index)])) {
        unshowable_[std::size_t(index)] = true;
        SkipItem();
        return;
      }
      break;
  }
  AdvanceIndex();
  DecodeNextAhead();
}

void TFormMedia::DecodeNextAhead() {
  const int index = state_.CurrentIndex;
  if (index < 0 || index >= int(state_.ItemFiles.size()))
    return;
  const std::string& file = state_.ItemFiles[std::size_t(index)];
  if (ItemKindOf(file) == ItemKind::Picture)
    c_.Pictures.DecodeAhead(file, c_.Window.ClientSize());
}

void TFormMedia::SkipItem() {
  AdvanceIndex();
  GoOnAtOnce();
}

void TFormMedia::GoOnAtOnce() {
  if (std::all_of(unshowable_.begin(), unshowable_.end(), [](bool bad) { return bad; })) {
    c_.TimerMedia.SetEnabled(false);  // nothing can be shown: the background stays
    return;
  }
  // The next item comes at once rather than an interval later.
  c_.TimerMedia.SetInterval(kFirstTickMs);
  c_.TimerMedia.SetEnabled(true);
}

void TFormMedia::PlaceCaption(const std::string& text) {
  c_.Caption.SetText(text);
  const std::optional<Point> at =
      CaptionPosition(state_.CaptionPlace, c_.Window.ClientSize(), c_.Caption.BoxSize(),
                      DpiScaled(kCaptionMargin, c_.Window.Dpi()));
  if (at)
    c_.Caption.SetPosition(*at);
  c_.Caption.SetVisible(true);
}

bool TFormMedia::PresentPicture(const std::string& file, const std::string& transition) {
  // Hidden first, so that a picture that fails to load does not leave a movie's window up.
  c_.Window.SetVideoVisible(false);
  c_.Window.SetFlashPanelVisible(false);
  std::optional<Bitmap> loaded;
  try {
    loaded = c_.Pictures.LoadForScreen(file, c_.Window.ClientSize());
  } catch (const PictureError&) {
    return false;
  }
  // A file of a kind no decoder knows shows the picture before it once more.
  if (loaded) {
    lastPicture_ = std::move(*loaded);
  } else if (lastPicture_.Empty()) {
    return false;
  }

  const Size window = c_.Window.ClientSize();
  lastPicture_ = ShrunkToWindow(std::move(lastPicture_));
  const Size shown{lastPicture_.Width, lastPicture_.Height};

  if (state_.ClearBeforeImage) {
    c_.PicShow.Clear();
    c_.PicShow.Repaint();
  }
  const PicturePlacement place = PlacePicture(state_.ImagePlacement, window, shown, c_.Random);
  if (place.AlignToClient) {
    c_.PicShow.AlignToClient();
    c_.PicShow.SetStretch(place.Stretch, place.StretchFine);
  } else if (place.Bounds) {
    c_.PicShow.SetBounds(*place.Bounds);
  }
  c_.PicShow.SetPicture(lastPicture_);
  c_.PicShow.SetVisible(true);
  c_.PicShow.BringToFront();
  presenting_ = true;
  try {
    c_.Platform.ProcessMessages();
  } catch (...) {
    presenting_ = false;
    throw;
  }
  presenting_ = false;
  c_.PicShow.SetStyle(ChooseEffectNumber(transition));
  c_.PicShow.Execute();
  return true;
}

int TFormMedia::ChooseEffectNumber(const std::string& transition) {
  return ChooseEffect(transition, c_.PicShow.Style(),
                      [this](int n) { return c_.Random.Random(n); });
}

void TFormMedia::AdvanceIndex() {
  const int count = int(state_.ItemFiles.size());
  if (state_.ItemOrder == 0) {
    state_.CurrentIndex = state_.CurrentIndex >= count - 1 ? 0 : state_.CurrentIndex + 1;
  } else if (state_.ItemOrder == 1) {
    state_.CurrentIndex = c_.Random.Random(count);
  }
}

}  // namespace lumavant
