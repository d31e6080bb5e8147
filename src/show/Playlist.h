#pragma once
// The show's two fixed lists, built once by the set-up: the show items (file, caption,
// transition) and the music files, with where each list starts.

#include "show/ShowPlatform.h"
#include "show/ShowState.h"

namespace lumavant {

class SettingsReader;

// The item count as the settings give it, held as a signed 16-bit number.
int ShowItemCount(const SettingsReader& settings);

// Fills ItemFiles, ItemCaptions and ItemTransitions and chooses CurrentIndex by ItemOrder.
void BuildPlaylist(const SettingsReader& settings, ShowState& state, RandomSource& random);

// Fills the music list, selects its first track by MusicMode and MusicOrder and arms the
// music timer for the two known modes.
void BuildMusicList(const SettingsReader& settings, const ShowState& state, MusicList& music,
                    RandomSource& random, Timer& timerMusic);

}  // namespace lumavant
