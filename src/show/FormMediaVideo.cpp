// Video items: the file plays in the show's video window, sized and placed by the video size
// rule, and the sequencer waits until the graph reports that the file has ended.

#include <algorithm>
#include <limits>

#include "show/FormMedia.h"
#include "show/MediaSizeRules.h"

namespace lumavant {

bool TFormMedia::PresentVideo(const std::string& file) {
  // Rendered before anything is hidden, so that a file that cannot be played leaves the screen
  // as it was and is skipped like a broken picture.
  try {
    if (!c_.FilterGraph.Active())
      c_.FilterGraph.Activate();
    c_.FilterGraph.RenderFile(file);
  } catch (const MediaError&) {
    ClearVideoGraph();
    return false;
  }
  // The video window is not hidden: a video after a video reuses it.
  c_.PicShow.SetVisible(false);
  c_.Window.SetFlashPanelVisible(false);

  // A file without a picture stream keeps the size of the video before it.
  if (const std::optional<Size> size = c_.FilterGraph.VideoSize()) {
    state_.VideoWidth = size->Width;
    state_.VideoHeight = size->Height;
  }
  c_.FilterGraph.SetMuted(state_.VideoSoundMuted);
  SizeVideoWindow();
  try {
    c_.FilterGraph.Run();
  } catch (const MediaError&) {
    ClearVideoGraph();
    return false;
  }
  c_.Window.SetVideoVisible(true);
  c_.TimerMedia.SetEnabled(false);
  videoPlaying_ = true;

  // A graph that never reports completion would hold the show on this video for good.
  c_.TimerVideo.SetEnabled(false);
  if (const std::optional<std::uint32_t> duration = c_.FilterGraph.DurationMs()) {
    const std::uint32_t most = std::numeric_limits<std::uint32_t>::max() - kVideoGraceMs;
    c_.TimerVideo.SetInterval(std::min(*duration, most) + kVideoGraceMs);
    c_.TimerVideo.SetEnabled(true);
  }
  return true;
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
  if (!videoPlaying_)
    return;  // a late report of a video that was handed back already
  ClearVideoGraph();
  // The video window stays up, black, until the next item hides it or the next video uses it.
  c_.TimerMedia.SetEnabled(true);
}

void TFormMedia::Timer_VideoTimer() {
  FilterGraphGraphComplete();
}

void TFormMedia::ClearVideoGraph() {
  videoPlaying_ = false;
  c_.TimerVideo.SetEnabled(false);
  if (!c_.FilterGraph.Active())
    return;
  c_.FilterGraph.ClearGraph();
  c_.FilterGraph.Stop();
}

}  // namespace lumavant
