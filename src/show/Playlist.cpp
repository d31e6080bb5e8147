/*
 * Turns the settings into the show's item and music lists and picks where each starts. ItemOrder,
 * MusicMode and MusicOrder are read from the state, so they must be filled in before these
 * functions run.
 */
#include "show/Playlist.h"

#include "settings/SettingsSchema.h"

namespace lumavant {

int ShowItemCount(const SettingsReader& settings) {
  // As a signed 16-bit number 40000 becomes -25536, and a count below 1 leaves all three lists
  // empty.
  return Low16(settings.Integer(SettingId::MainMediaFile));
}

void BuildPlaylist(const SettingsReader& settings, ShowState& state, RandomSource& random) {
  const int n = ShowItemCount(settings);
  state.ItemFiles.clear();
  state.ItemCaptions.clear();
  state.ItemTransitions.clear();
  for (int k = 1; k <= n; ++k)
    state.ItemFiles.push_back(settings.NumberedFileName(SettingFamily::MediaFile, k));
  // Another order value leaves CurrentIndex unchanged.
  if (state.ItemOrder == 0) {
    state.CurrentIndex = 0;
  } else if (state.ItemOrder == 1) {
    state.CurrentIndex = random.Random(n);
  }
  for (int k = 1; k <= n; ++k)
    state.ItemCaptions.push_back(settings.NumberedText(SettingFamily::ItemCaption, k));
  for (int k = 1; k <= n; ++k)
    state.ItemTransitions.push_back(settings.NumberedText(SettingFamily::ItemTransition, k));
}

void BuildMusicList(const SettingsReader& settings, const ShowState& state, MusicList& music,
                    RandomSource& random, Timer& timerMusic) {
  music.Items = settings.MusicFiles();
  music.Select(0);
  const int count = int(music.Items.size());
  // On an empty list Select(0) gives -1, and so does a random pick. An unknown mode keeps the
  // first track and does not touch the timer.
  if (state.MusicMode == "Random") {
    music.Select(random.Random(count));
    timerMusic.SetEnabled(true);
  } else if (state.MusicMode == "Complete") {
    if (state.MusicOrder == 0) {
      music.Select(0);
    } else if (state.MusicOrder == 1) {
      music.Select(random.Random(count));
    }
    timerMusic.SetEnabled(true);
  }
}

}  // namespace lumavant
