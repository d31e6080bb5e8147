#pragma once
// The show window's settings and run state, filled by the set-up from the settings file and
// moved on by the timers. Everything starts as zero, false or empty.

#include <string>
#include <vector>

#include "components/Geometry.h"

namespace lumavant {

struct ShowState {
  std::string WorkFolder;  // ends with the path separator
  std::string SettingsPath;
  bool MouseMoveAllowed = false;
  bool CaptionsShown = false;
  int CaptionPlace = 0;
  int ItemOrder = 0;
  int ImageSeconds = 0;
  std::string ImagePlacement;
  bool ClearBeforeImage = false;
  int FlashSizeMode = 0;
  bool FlashRandomPlace = false;
  bool FlashMouseMoveAllowed = false;
  bool FlashMouseClickAllowed = false;
  int VideoSizeMode = 0;
  bool VideoRandomPlace = false;
  bool VideoSoundMuted = false;  // the videos' own sound is silenced; the music goes on
  std::string MusicMode;
  int MusicOrder = 0;
  bool MusicLoop = false;
  bool SplashEnabled = false;
  std::string SplashPath;
  bool SplashDone = false;
  int CurrentIndex = 0;
  std::vector<std::string> ItemFiles;
  std::vector<std::string> ItemCaptions;
  std::vector<std::string> ItemTransitions;
  Point StartCursorPos;
  int FlashFrameMark = 0;
  int FlashStillTicks = 0;
  int VideoWidth = 0;
  int VideoHeight = 0;
};

// The music list: the music files' full paths and the selected track (-1: none).
struct MusicList {
  std::vector<std::string> Items;
  int ItemIndex = -1;

  // Selecting outside the list selects nothing.
  void Select(int index) { ItemIndex = index >= 0 && index < int(Items.size()) ? index : -1; }
};

}  // namespace lumavant
