// Background music: each Timer_Music tick starts the selected track and chooses what the next
// tick plays; the track's reported length sets when that tick comes, counted from the report,
// which the player makes once the track plays, so that the time its opening took is not lost.

#include <algorithm>
#include <limits>

#include "show/FormMedia.h"

namespace lumavant {

void TFormMedia::Timer_MusicTimer() {
  StartSelectedTrack();
  ChooseNextTrack();
}

void TFormMedia::StartSelectedTrack() {
  bool opening = false;
  try {
    c_.AudioPlay.Stop();
    const int index = music_.ItemIndex;
    if (index < 0 || index >= int(music_.Items.size()))
      return;  // nothing selected: the player stays stopped
    opening = true;
    c_.AudioPlay.InputOpen(music_.Items[std::size_t(index)]);
    c_.AudioPlay.Play();
  } catch (const std::exception&) {
    // A track that cannot be played reports no length, so the timer would keep the interval
    // it had (or none at all); the list moves on a second later instead.
    if (opening)
      c_.TimerMusic.SetInterval(kShortestTrackMs);
  }
}

void TFormMedia::ChooseNextTrack() {
  if (state_.MusicMode == "Random") {
    if (!state_.MusicLoop)
      c_.TimerMusic.SetEnabled(false);  // the track just started is the only one
    return;
  }
  if (state_.MusicMode != "Complete")
    return;  // the same track again
  const int count = int(music_.Items.size());
  if (state_.MusicOrder == 0) {
    const int current = music_.ItemIndex + 1 == count ? -1 : music_.ItemIndex;
    music_.Select(current + 1);
  } else if (state_.MusicOrder == 1) {
    music_.Select(c_.Random.Random(count));
  }
}

void TFormMedia::AudioPlayNotifyStreamDuration(std::uint32_t seconds) {
  // A length of 0 would stop the timer for the rest of the show.
  constexpr std::uint32_t kLongestSeconds = std::numeric_limits<std::uint32_t>::max() / 1000;
  const std::uint32_t ms = std::min(seconds, kLongestSeconds) * 1000;
  c_.TimerMusic.SetInterval(std::max(ms, kShortestTrackMs));
  // A new interval restarts the timer, the same one would not: count from now either way.
  c_.TimerMusic.Restart();
}

}  // namespace lumavant
