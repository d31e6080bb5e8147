#pragma once
// The show window: the full-screen screen saver proper. Its handlers carry the show's logic;
// the Win32 window (ShowWindow) creates the components, forwards its events here and reports
// what a handler raises.

#include <cstdint>
#include <string>
#include <vector>

#include "components/FlashPlayer.h"
#include "components/PictureLoader.h"
#include "components/fill/BackgroundFill.h"
#include "components/TransitionPlayer.h"
#include "show/ExitRules.h"
#include "show/MediaPlayers.h"
#include "show/ShowPlatform.h"
#include "show/ShowState.h"

namespace lumavant {

class SettingsReader;

// The components the show window holds, as laid out on the window.
struct ShowComponents {
  ShowSurface& Window;
  CaptionBox& Caption;
  TransitionPlayer& PicShow;
  PictureLoader& Pictures;
  Timer& TimerMedia;
  Timer& TimerFlash;
  Timer& TimerMusic;
  ShowPlatform& Platform;
  RandomSource& Random;
  VideoPlayer& FilterGraph;  // the video graph and its window
  Timer& TimerVideo;         // gives up a video whose opening or completion never comes
  MusicPlayer& AudioPlay;
  FlashPanel& Panel1;
  FlashPlayer& Flash;
};

struct ShowPaths {
  std::string ProgramFile;
  std::string TempDirectory;
  std::string SettingsPath;  // where the settings file lives (chosen at start-up)
};

// Component settings at creation.
inline constexpr Point kPicShowStart{16, 16};
inline constexpr Point kCaptionStart{95, 1};
inline constexpr int kCaptionMargin = 1;
inline constexpr int kInitialEffect = 51;
inline constexpr std::uint32_t kFirstTickMs = 100;
inline constexpr std::uint32_t kMusicFirstTickMs = 1000;
inline constexpr std::uint32_t kSplashPauseMs = 1500;
// How long past its length a video may run before the show takes it back without a completion.
inline constexpr std::uint32_t kVideoGraceMs = 5000;
// How long the show waits for a video to open before it passes the item over. Opening reads the
// file's headers; a source that takes longer has stuck on a broken file.
inline constexpr std::uint32_t kVideoOpenLimitMs = 15000;
// The shortest time a track holds the music timer: a track that reports no length, or fails,
// lets the list move on after it.
inline constexpr std::uint32_t kShortestTrackMs = 1000;
// Test ticks of Timer_Flash that end a movie: at its first tick's frame, or resting on one frame.
inline constexpr int kFlashEndTicks = 20;
inline constexpr TColor kBtnFace = 0x8000000F;
inline constexpr TColor kBlack = 0x00000000;
inline constexpr TColor kRed = 0x000000FF;

class TFormMedia {
 public:
  TFormMedia(ShowComponents components, ShowPaths paths);

  // Creation: extracts the media, loads the settings, hides the cursor. A set-up error ends it
  // at that step and propagates to the caller, which reports it; the window stays open.
  void FormCreate();
  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  void FormDestroy();
  // The show window changed size.
  void FormResize();

  void Timer_MediaTimer();
  void Timer_FlashTimer();
  void Timer_MusicTimer();
  void Timer_VideoTimer();
  // The video player's reports: the file asked for is open, it could not be opened or started,
  // or every stream has reached its end.
  void FilterGraphOpened(const VideoPlayer::OpenedFile& file);
  void FilterGraphFailed();
  void FilterGraphGraphComplete();
  // The music player's report, once the track it was asked to play plays, of its length (0 for
  // a track that could not be played), or that its length is not known.
  void AudioPlayNotifyStreamDuration(std::uint32_t seconds);
  void AudioPlayNotifyNoLength();
  // The Flash panel's size changed.
  void Panel1Resize();
  // The Flash player's report that the movie it took could not be loaded after all (a player
  // that loads on its own thread finds out late): the item is passed over as a broken one.
  void FlashMovieFailed();

  // Sees every message taken from the queue; an exit input ends the show.
  void ApplicationEvents1Message(const InputMessage& input);
  void CheckPasswordAndClose();
  // Handles window messages until the given time has passed (tick wrap included).
  void PauseWithMessages(std::uint32_t milliseconds);

  const ShowState& State() const { return state_; }
  const MusicList& lstAudio() const { return music_; }
  // Hidden since creation, and not shown for a Flash movie meanwhile.
  bool CursorHidden() const { return cursorHidden_ && !flashPointerShown_; }

 private:
  void LoadShowSettings();
  void ApplyBackground(const SettingsReader& settings);
  void ApplyPlainBackground(const SettingsReader& settings);
  void ApplyGradientBackground(const SettingsReader& settings);
  void ApplyPictureBackground(const SettingsReader& settings);
  void ShowSplash();
  // The picture at the size it is shown at: shrunk when it is larger than the window.
  Bitmap ShrunkToWindow(Bitmap picture) const;
  void SetWindowColor(TColor color);

  // The sequencer's steps.
  void PlaceCaption(const std::string& text);
  // False when the item cannot be shown (missing, unreadable, undecodable).
  bool PresentPicture(const std::string& file, const std::string& transition);
  // Asks the player for the video; the sequencer waits for its report.
  void PresentVideo(int index, const std::string& file);
  void SizeVideoWindow();
  void ClearVideoGraph();
  // Lets the picture loader begin on the item at CurrentIndex when it is a picture.
  void DecodeNextAhead();
  // True when a track was handed to the player to play.
  bool StartSelectedTrack();
  void ChooseNextTrack();
  // False when the movie cannot be read or loaded; what was shown before stays.
  bool PresentFlash(const std::string& file);
  void SizeAndPlaceFlashPanel(const std::string& file);
  void TestFlashEnd();
  void EndFlashItem();
  // Hides the panel and shows again what the movie covered.
  void WithdrawFlashPanel(bool picShowWasVisible, bool videoWasVisible);
  void SkipItem();
  // The next item comes at once, unless none can be shown.
  void GoOnAtOnce();
  void AdvanceIndex();
  int ChooseEffectNumber(const std::string& transition);

  ShowComponents c_;
  ShowPaths paths_;
  ShowState state_;
  MusicList music_;
  bool cursorHidden_ = false;
  TColor windowColor_ = kBtnFace;
  FillTiling backgroundTiling_ = FillTiling::Tiled;
  bool presenting_ = false;       // inside a picture tick: a nested tick must not present
  std::vector<bool> unshowable_;  // items that failed once are passed over at once
  Bitmap lastPicture_;            // the picture shown last, after shrinking
  enum class VideoPhase { None, Opening, Playing };
  VideoPhase videoPhase_ = VideoPhase::None;  // the sequencer waits while not None
  int videoItem_ = -1;                        // the playlist index of the video asked for
  bool awaitingTrackReport_ = false;          // the music timer waits for the player's report
  bool flashPointerShown_ = false;            // the pointer is up for the movie now playing
  int restingFrame_ = 0;                      // the frame of the last Timer_Flash test
  int restingTicks_ = 0;  // tests in a row that found the movie on restingFrame_
  struct FlashItem {
    int Index = -1;  // in the playlist
    bool PicShowWasVisible = false, VideoWasVisible = false;
  };
  FlashItem flashItem_;  // the movie item now playing or loading
};

}  // namespace lumavant
