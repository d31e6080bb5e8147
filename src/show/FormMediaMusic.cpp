// Background music: each Timer_Music tick starts the selected track and chooses what the next
// tick plays. The player opens the track on its own time and reports its length once it plays;
// the timer waits for that report and then counts the track's length from it, so that the time
// the opening took is not lost and a slow open never lets the next tick cut the track short.

#include <algorithm>
#include <limits>
#include <utility>

#include "show/FormMedia.h"

namespace lumavant {

void TFormMedia::Timer_MusicTimer() {
  const bool started = StartSelectedTrack();
  ChooseNextTrack();
  if (started && c_.TimerMusic.Enabled()) {
    c_.TimerMusic.SetEnabled(false);
    awaitingTrackReport_ = true;
  }
}

bool TFormMedia::StartSelectedTrack() {
  bool opening = false;
  try {
    c_.AudioPlay.Stop();
    const int index = music_.ItemIndex;
    if (index < 0 || index >= int(music_.Items.size()))
      return false;  // nothing selected: the player stays stopped
    opening = true;
    c_.AudioPlay.InputOpen(music_.Items[std::size_t(index)]);
    c_.AudioPlay.Play();
    return true;
  } catch (const std::exception&) {
    // A track that cannot be played reports no length, so the timer would keep the interval
    // it had (or none at all); the list moves on a second later instead.
    if (opening)
      c_.TimerMusic.SetInterval(kShortestTrackMs);
    return false;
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
  AudioPlayNotifyNoLength();
}

void TFormMedia::AudioPlayNotifyNoLength() {
  if (std::exchange(awaitingTrackReport_, false))
    c_.TimerMusic.SetEnabled(true);
  // A new interval restarts the timer, the same one would not: count from now either way.
  c_.TimerMusic.Restart();
}

}  // namespace lumavant
