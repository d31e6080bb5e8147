// Video items: the player opens the file on its own thread while what is shown stays up; once
// it reports the file open, the file plays in the show's video window, sized and placed by the
// video size rule, and the sequencer waits until the graph reports that the file has ended.

#include <algorithm>
#include <limits>

#include "show/FormMedia.h"
#include "show/MediaSizeRules.h"

namespace lumavant {

void TFormMedia::PresentVideo(int index, const std::string& file) {
  // What is shown stays up while the file opens, so that a file that cannot be played leaves
  // the screen as it was and is skipped like a broken picture.
  videoPhase_ = VideoPhase::Opening;
  videoItem_ = index;
  c_.FilterGraph.Open(file, state_.VideoSoundMuted);
  c_.TimerMedia.SetEnabled(false);
  // A source stuck on a broken file would hold the show on this item for good.
  c_.TimerVideo.SetInterval(kVideoOpenLimitMs);
  c_.TimerVideo.SetEnabled(true);
}

void TFormMedia::FilterGraphOpened(const VideoPlayer::OpenedFile& file) {
  if (videoPhase_ != VideoPhase::Opening)
    return;  // of a video given up already
  // The video window is not hidden: a video after a video reuses it.
  c_.PicShow.SetVisible(false);
  c_.Window.SetFlashPanelVisible(false);

  // A file without a picture stream keeps the size of the video before it.
  if (file.VideoSize) {
    state_.VideoWidth = file.VideoSize->Width;
    state_.VideoHeight = file.VideoSize->Height;
  }
  SizeVideoWindow();
  c_.FilterGraph.Run();
  c_.Window.SetVideoVisible(true);
  videoPhase_ = VideoPhase::Playing;

  // A graph that never reports completion would hold the show on this video for good.
  c_.TimerVideo.SetEnabled(false);
  if (file.DurationMs) {
    const std::uint32_t most = std::numeric_limits<std::uint32_t>::max() - kVideoGraceMs;
    c_.TimerVideo.SetInterval(std::min(*file.DurationMs, most) + kVideoGraceMs);
    c_.TimerVideo.SetEnabled(true);
  }
}

void TFormMedia::FilterGraphFailed() {
  if (videoPhase_ == VideoPhase::None)
    return;  // of a video handed back already
  ClearVideoGraph();
  if (videoItem_ >= 0 && std::size_t(videoItem_) < unshowable_.size())
    unshowable_[std::size_t(videoItem_)] = true;
  GoOnAtOnce();
}

void TFormMedia::SizeVideoWindow() {
  const Size window = c_.Window.ClientSize();
  const MediaSizeRule* rule = FindSizeRule(kVideoSizeRules, state_.VideoSizeMode);
  if (rule && rule->Basis == MediaSizeBasis::FullScreen) {
    c_.FilterGraph.AlignWindowToClient();  // at the origin, whatever place is set
    return;
  }
  Rect bounds = c_.FilterGraph.WindowBounds();
  if (rule) {
    const Size size = ApplySizeRule(*rule, {state_.VideoWidth, state_.VideoHeight}, window);
    bounds.Width = size.Width;
    bounds.Height = size.Height;
  }
  const Point at =
      PlaceMediaWindow(window, {bounds.Width, bounds.Height}, state_.VideoRandomPlace, c_.Random);
  bounds.Left = at.X;
  bounds.Top = at.Y;
  c_.FilterGraph.SetWindowBounds(bounds);
}

// A full-screen video window follows the show window, as the Flash panel does; a window of a
// fixed size keeps its place.
void TFormMedia::FormResize() {
  const MediaSizeRule* rule = FindSizeRule(kVideoSizeRules, state_.VideoSizeMode);
  if (c_.FilterGraph.Active() && rule && rule->Basis == MediaSizeBasis::FullScreen)
    c_.FilterGraph.AlignWindowToClient();
}

void TFormMedia::FilterGraphGraphComplete() {
  if (videoPhase_ != VideoPhase::Playing)
    return;  // a late report of a video that was handed back already
  ClearVideoGraph();
  // The video window stays up, black, until the next item hides it or the next video uses it.
  c_.TimerMedia.SetEnabled(true);
}

void TFormMedia::Timer_VideoTimer() {
  if (videoPhase_ == VideoPhase::Opening)
    FilterGraphFailed();
  else
    FilterGraphGraphComplete();
}

void TFormMedia::ClearVideoGraph() {
  videoPhase_ = VideoPhase::None;
  c_.TimerVideo.SetEnabled(false);
  if (!c_.FilterGraph.Active())
    return;
  c_.FilterGraph.ClearGraph();
  c_.FilterGraph.Stop();
}

}  // namespace lumavant
