// The show window's set-up: the settings into the show state, the background, the lists and
// the timers.

#include "components/gradient/Gradient.h"
#include "package/Extraction.h"
#include "package/FileSystem.h"
#include "package/IniFile32.h"
#include "settings/SettingsSchema.h"
#include "components/fill/BackgroundFill.h"
#include "show/FormMedia.h"
#include "show/Playlist.h"

namespace lumavant {

namespace {

constexpr int kBackgroundColor = 1;
constexpr int kBackgroundGradient = 2;
constexpr int kBackgroundPicture = 3;

// Red goes into the lowest byte, green into the next and blue into the third, so 255, 128, 0 gives
// 0x0080FF. The parts are not masked: each must lie in 0 to 255, or it spills into its neighbour.
TColor ColorFromParts(int red, int green, int blue) {
  return TColor(red) | (TColor(green) << 8) | (TColor(blue) << 16);
}

}  // namespace

// Fills state_ from the settings, then starts the first timer. The order matters: the settings
// reader needs the work folder, the ini object needs the extracted file, and both list builders
// are handed the state_ filled above them.
void TFormMedia::LoadShowSettings() {
  state_.WorkFolder = WorkingFolder(paths_.ProgramFile, paths_.TempDirectory);
  // Whenever the lambda is called, window messages are handled while state_ still lacks every
  // setting read below.
  CreateWorkingFolder(state_.WorkFolder, [this] { c_.Platform.ProcessMessages(); });

  state_.SettingsPath = paths_.SettingsPath;
  ExtractSettingsFile(paths_.ProgramFile, state_.SettingsPath);
  const TIniFile32 ini(state_.SettingsPath);
  const SettingsReader settings(ini, state_.WorkFolder);

  state_.MouseMoveAllowed = settings.Flag(SettingId::GeneralAllowMouseMove);
  state_.CaptionsShown = settings.Flag(SettingId::GeneralAllowShowCaption);
  // Colour and place are read only for a show with captions; the sequencer looks at CaptionPlace
  // under the same flag.
  if (state_.CaptionsShown) {
    c_.Caption.SetFontColor(
        PlainColor(settings.Color(SettingId::GeneralCaptionColor), c_.Platform));
    state_.CaptionPlace = settings.Integer(SettingId::GeneralCaptionPosition);
  }
  state_.ItemOrder = settings.Integer(SettingId::GeneralOrder);

  ApplyBackground(settings);

  // Kept as read, even when zero or negative: ItemIntervalMs raises it to at least one second when
  // the sequencer sets its interval.
  state_.ImageSeconds = settings.Integer(SettingId::ImageIntervalTime);
  state_.ImagePlacement = settings.Text(SettingId::ImageImagePosition);
  state_.ClearBeforeImage = settings.Flag(SettingId::ImageClearImage);

  // Not checked here: FindSizeRule answers null for a number outside its table, and the panel then
  // keeps its size.
  state_.FlashSizeMode = settings.Integer(SettingId::FlashDisplaySize);
  state_.FlashRandomPlace = settings.Flag(SettingId::FlashRandomPostion);
  state_.FlashMouseMoveAllowed = settings.Flag(SettingId::FlashAllowMouseMove);
  state_.FlashMouseClickAllowed = settings.Flag(SettingId::FlashAllowMouseClick);

  state_.VideoSizeMode = settings.Integer(SettingId::VideoDisplaySize);
  state_.VideoRandomPlace = settings.Flag(SettingId::VideoRandomPosition);
  state_.VideoSoundMuted = settings.Flag(SettingId::VideoDontPlaySound);

  state_.MusicMode = settings.Text(SettingId::MusicPlayingMode);
  state_.MusicOrder = settings.Integer(SettingId::MusicPlayingOrder);
  state_.MusicLoop = settings.Flag(SettingId::MusicAllowAudioLoop);

  state_.SplashEnabled = settings.Flag(SettingId::SplashAllowSplash);
  if (state_.SplashEnabled)
    state_.SplashPath = settings.FileName(SettingId::SplashSplashPic);

  BuildPlaylist(settings, state_, c_.Random);
  BuildMusicList(settings, state_, music_, c_.Random, c_.TimerMusic);

  // Without a splash the sequencer starts at once. With one, TimerFlash runs instead, and its
  // handler calls ShowSplash as long as SplashDone is false, so the sequencer has to stay off
  // until then.
  state_.SplashDone = !state_.SplashEnabled;
  if (state_.SplashDone) {
    c_.TimerMedia.SetEnabled(true);
  } else {
    c_.TimerFlash.SetEnabled(true);
    c_.TimerMedia.SetEnabled(false);
  }
}

// windowColor_ keeps the colour as given, and the picture background resolves it again later. The
// window and the caption box take the plain value, while PicShow takes it converted to a pixel.
void TFormMedia::SetWindowColor(TColor color) {
  windowColor_ = color;
  const std::uint32_t plain = PlainColor(color, c_.Platform);
  c_.Window.SetColor(plain);
  c_.Caption.SetBoxColor(plain);
  c_.PicShow.SetColor(PixelFromColorRef(plain));
}

void TFormMedia::ApplyBackground(const SettingsReader& settings) {
  switch (Low16(settings.Integer(SettingId::BackgroundType))) {
    case kBackgroundColor:
      ApplyPlainBackground(settings);
      break;
    case kBackgroundGradient:
      ApplyGradientBackground(settings);
      break;
    case kBackgroundPicture:
      ApplyPictureBackground(settings);
      break;
    default:
      break;  // the window keeps its own look
  }
}

void TFormMedia::ApplyPlainBackground(const SettingsReader& settings) {
  c_.Window.SetBackgroundPicture(Bitmap());
  TColor color;
  if (settings.OneOnlyFlag(SettingId::BackgroundRandomColor)) {
    // Drawn in the order blue, red, green. Reordering these lines would give other colours for the
    // same sequence of random numbers.
    const int blue = c_.Random.Random(255);
    const int red = c_.Random.Random(255);
    const int green = c_.Random.Random(255);
    color = ColorFromParts(red, green, blue);
  } else {
    color = settings.Color(SettingId::BackgroundColor);
  }
  SetWindowColor(color);
}

// The gradient is painted once, into a bitmap of the client area's present size, and handed over
// to the window. windowColor_ is left alone.
void TFormMedia::ApplyGradientBackground(const SettingsReader& settings) {
  const int direction = settings.StrictInteger(SettingId::BackgroundGradientDirection);
  const TColor from = settings.Color(SettingId::BackgroundColorFrom);
  const TColor to = settings.Color(SettingId::BackgroundColorTo);
  const Size size = c_.Window.ClientSize();
  Bitmap gradient(size.Width, size.Height);
  PaintGradient(gradient, GradientStyleFromDirection(direction),
                PixelFromColorRef(PlainColor(from, c_.Platform)),
                PixelFromColorRef(PlainColor(to, c_.Platform)));
  c_.Window.SetBackgroundPicture(std::move(gradient));
}

// Composes the picture over the window colour in a bitmap as large as the client area. Each early
// return comes before SetBackgroundPicture, so the window keeps the background it had; only a
// missing file is announced to the user.
void TFormMedia::ApplyPictureBackground(const SettingsReader& settings) {
  // ImageKeep asks that the picture keep its proportions when it is stretched over the screen.
  const bool keepProportions = settings.OneOnlyFlag(SettingId::BackgroundImageKeep);
  const std::string path = settings.FileName(SettingId::BackgroundPicFile);
  const int style = settings.Integer(SettingId::BackgroundImageStyle);
  if (!FileExists(path)) {
    c_.Platform.ShowInformation("Background image does not exist.");
    return;
  }
  std::optional<Bitmap> picture;
  try {
    picture = c_.Pictures.Load(path);
  } catch (const PictureError&) {
    return;  // a background that cannot be decoded leaves the window's colour; the show goes on
  }
  // Load gives no picture, rather than an exception, for a file of a kind no decoder knows.
  if (!picture)
    return;
  backgroundTiling_ = FillTilingFromStyle(style, backgroundTiling_);
  // The proportions flag changes only this local copy, so backgroundTiling_ keeps the mode that
  // came from the style. The flag has no effect on tilings other than Stretched.
  FillTiling tiling = backgroundTiling_;
  if (keepProportions && tiling == FillTiling::Stretched)
    tiling = FillTiling::StretchedKeepRatio;
  const Size size = c_.Window.ClientSize();
  // Filled with the window colour first, which shows wherever the picture does not cover the area.
  Bitmap area(size.Width, size.Height, PixelFromColorRef(PlainColor(windowColor_, c_.Platform)));
  // Must come before the picture is moved into lastPicture_ below, which leaves nothing dependable
  // to draw from.
  DrawBackgroundPicture(area, *picture, tiling);
  c_.Window.SetBackgroundPicture(std::move(area));
  // The background is the previous picture of an item that no decoder knows.
  lastPicture_ = ShrunkToWindow(std::move(*picture));
}

}  // namespace lumavant
