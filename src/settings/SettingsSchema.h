#pragma once
// Every key of the settings file, described once: its section, key, value form, the default its
// readers pass, who reads it and whether the options dialog writes it. The show, the options
// dialog and the preview name a setting by its SettingId and read it through SettingsReader, so
// no key name or default is spelled anywhere else.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumavant {

class TIniFile32;

// How a value's text is interpreted.
enum class ValueForm : std::uint8_t {
  Text,           // trimmed text; absent or empty gives the default
  Integer,        // an integer text; anything else gives the default
  Flag,           // an integer, on when not 0
  OneOnlyFlag,    // an integer, on only when its low 16 bits as a 16-bit number equal 1
  Color,          // a colour name or integer text; anything else is a ConvertError
  StrictInteger,  // an integer text with a text default; anything else is a ConvertError
  FileName,       // a package entry's name, read with the working folder in front
};

// The windows that read a setting, as bits.
using Readers = std::uint8_t;
inline constexpr Readers kShow = 1;
inline constexpr Readers kOptions = 2;
inline constexpr Readers kPreview = 4;

namespace section {
inline constexpr std::string_view kMain = "Main";
inline constexpr std::string_view kAuthor = "Author";
inline constexpr std::string_view kGeneral = "General";
inline constexpr std::string_view kReadme = "Readme";
inline constexpr std::string_view kBanner = "Banner";
inline constexpr std::string_view kPreview = "Preview";
inline constexpr std::string_view kBackground = "Background";
inline constexpr std::string_view kImage = "Image";
inline constexpr std::string_view kFlash = "Flash";
inline constexpr std::string_view kVideo = "Video";
inline constexpr std::string_view kMusic = "Music";
inline constexpr std::string_view kSplash = "Splash";
inline constexpr std::string_view kMedia = "Media";
inline constexpr std::string_view kCaption = "Caption";
inline constexpr std::string_view kTransition = "Transition";
inline constexpr std::string_view kMusicFile = "MusicFile";
}  // namespace section

// Where "General" Website leads when the package names no address.
inline constexpr std::string_view kDefaultWebsite = "https://lumavant.example/";

enum class SettingId : std::uint8_t {
  MainCaption,
  MainFlashEnable,
  MainMediaFile,
  AuthorName,
  AuthorOrganization,
  AuthorCopyright,
  GeneralAllowMouseMove,
  GeneralAllowShowCaption,
  GeneralCaptionColor,
  GeneralCaptionPosition,
  GeneralOrder,
  GeneralAllowEnabled,
  GeneralWebsiteEnable,
  GeneralWebsite,
  ReadmeAllowReadme,
  BannerAllowBanner,
  BannerBannerPic,
  BannerBannerHint,
  BannerBannerWeb,
  PreviewAllowPreview,
  PreviewPicFile,
  BackgroundType,
  BackgroundRandomColor,
  BackgroundColor,
  BackgroundGradientDirection,
  BackgroundColorFrom,
  BackgroundColorTo,
  BackgroundImageKeep,
  BackgroundPicFile,
  BackgroundImageStyle,
  ImageIntervalTime,
  ImageImagePosition,
  ImageClearImage,
  FlashDisplaySize,
  FlashRandomPostion,
  FlashAllowMouseMove,
  FlashAllowMouseClick,
  FlashAutoEnable,
  FlashFlipEnable,
  FlashFlipTimeInterval,
  VideoDisplaySize,
  VideoRandomPosition,
  VideoDontPlaySound,
  MusicPlayingMode,
  MusicPlayingOrder,
  MusicAllowAudioLoop,
  SplashAllowSplash,
  SplashSplashPic,
  Count,
};

struct Setting {
  SettingId Id;
  std::string_view Section;
  std::string_view Key;
  ValueForm Form;
  // The default its readers pass: TextDefault for the text, colour, strict integer and file
  // name forms, NumberDefault for the integer and flag forms. A key whose readers passed
  // different defaults would get one row per default, each naming its readers.
  std::string_view TextDefault;
  std::int32_t NumberDefault;
  Readers ReadBy;
  // Position 1 to 18 in the options dialog's save order; 0 for a key nobody writes.
  std::uint8_t WriteOrder;
};

// clang-format off
inline constexpr std::array<Setting, std::size_t(SettingId::Count)> kSettings = {{
  {SettingId::MainCaption, section::kMain, "Caption", ValueForm::Text, "Lumavant", 0, kOptions, 0},
  {SettingId::MainFlashEnable, section::kMain, "FlashEnable", ValueForm::Flag, "", 0, kOptions, 0},
  {SettingId::MainMediaFile, section::kMain, "MediaFile", ValueForm::Integer, "", 0, kShow, 0},
  {SettingId::AuthorName, section::kAuthor, "Name", ValueForm::Text, "", 0, kOptions, 0},
  {SettingId::AuthorOrganization, section::kAuthor, "Organization", ValueForm::Text, "", 0, kOptions, 0},
  {SettingId::AuthorCopyright, section::kAuthor, "Copyright", ValueForm::Text, "", 0, kOptions, 0},
  {SettingId::GeneralAllowMouseMove, section::kGeneral, "AllowMouseMove", ValueForm::Flag, "", 1, kShow | kOptions, 1},
  {SettingId::GeneralAllowShowCaption, section::kGeneral, "AllowShowCaption", ValueForm::Flag, "", 1, kShow | kOptions, 2},
  {SettingId::GeneralCaptionColor, section::kGeneral, "CaptionColor", ValueForm::Color, "clRed", 0, kShow | kOptions, 3},
  {SettingId::GeneralCaptionPosition, section::kGeneral, "CaptionPosition", ValueForm::Integer, "", 1, kShow | kOptions, 4},
  {SettingId::GeneralOrder, section::kGeneral, "Order", ValueForm::Integer, "", 0, kShow | kOptions, 5},
  {SettingId::GeneralAllowEnabled, section::kGeneral, "AllowEnabled", ValueForm::Flag, "", 1, kOptions, 0},
  {SettingId::GeneralWebsiteEnable, section::kGeneral, "WebsiteEnable", ValueForm::Flag, "", 1, kOptions, 0},
  {SettingId::GeneralWebsite, section::kGeneral, "Website", ValueForm::Text, kDefaultWebsite, 0, kOptions, 0},
  {SettingId::ReadmeAllowReadme, section::kReadme, "AllowReadme", ValueForm::Flag, "", 0, kOptions, 0},
  {SettingId::BannerAllowBanner, section::kBanner, "AllowBanner", ValueForm::OneOnlyFlag, "", 0, kOptions, 0},
  {SettingId::BannerBannerPic, section::kBanner, "BannerPic", ValueForm::FileName, "", 0, kOptions, 0},
  {SettingId::BannerBannerHint, section::kBanner, "BannerHint", ValueForm::Text, "", 0, kOptions, 0},
  {SettingId::BannerBannerWeb, section::kBanner, "BannerWeb", ValueForm::Text, "", 0, kOptions, 0},
  {SettingId::PreviewAllowPreview, section::kPreview, "AllowPreview", ValueForm::OneOnlyFlag, "", 0, kPreview, 0},
  {SettingId::PreviewPicFile, section::kPreview, "PicFile", ValueForm::FileName, "", 0, kPreview, 0},
  {SettingId::BackgroundType, section::kBackground, "Type", ValueForm::Integer, "", 1, kShow, 0},
  {SettingId::BackgroundRandomColor, section::kBackground, "RandomColor", ValueForm::OneOnlyFlag, "", 0, kShow, 0},
  {SettingId::BackgroundColor, section::kBackground, "Color", ValueForm::Color, "$8000", 0, kShow, 0},
  {SettingId::BackgroundGradientDirection, section::kBackground, "GradientDirection", ValueForm::StrictInteger, "0", 0, kShow, 0},
  {SettingId::BackgroundColorFrom, section::kBackground, "ColorFrom", ValueForm::Color, "clBlue", 0, kShow, 0},
  {SettingId::BackgroundColorTo, section::kBackground, "ColorTo", ValueForm::Color, "clBlack", 0, kShow, 0},
  {SettingId::BackgroundImageKeep, section::kBackground, "ImageKeep", ValueForm::OneOnlyFlag, "", 0, kShow, 0},
  {SettingId::BackgroundPicFile, section::kBackground, "PicFile", ValueForm::FileName, "", 0, kShow, 0},
  {SettingId::BackgroundImageStyle, section::kBackground, "ImageStyle", ValueForm::Integer, "", 0, kShow, 0},
  {SettingId::ImageIntervalTime, section::kImage, "IntervalTime", ValueForm::Integer, "", 8, kShow | kOptions, 6},
  {SettingId::ImageImagePosition, section::kImage, "ImagePosition", ValueForm::Text, "Center", 0, kShow | kOptions, 7},
  {SettingId::ImageClearImage, section::kImage, "ClearImage", ValueForm::Flag, "", 0, kShow | kOptions, 8},
  {SettingId::FlashDisplaySize, section::kFlash, "DisplaySize", ValueForm::Integer, "", 0, kShow | kOptions, 9},
  {SettingId::FlashRandomPostion, section::kFlash, "RandomPostion", ValueForm::Flag, "", 0, kShow | kOptions, 10},
  {SettingId::FlashAllowMouseMove, section::kFlash, "AllowMouseMove", ValueForm::Flag, "", 0, kShow | kOptions, 11},
  {SettingId::FlashAllowMouseClick, section::kFlash, "AllowMouseClick", ValueForm::Flag, "", 0, kShow | kOptions, 12},
  {SettingId::FlashAutoEnable, section::kFlash, "AutoEnable", ValueForm::Flag, "", 0, kOptions, 13},
  {SettingId::FlashFlipEnable, section::kFlash, "FlipEnable", ValueForm::Flag, "", 0, kOptions, 14},
  {SettingId::FlashFlipTimeInterval, section::kFlash, "FlipTimeInterval", ValueForm::Integer, "", 8, kOptions, 15},
  {SettingId::VideoDisplaySize, section::kVideo, "DisplaySize", ValueForm::Integer, "", 0, kShow | kOptions, 16},
  {SettingId::VideoRandomPosition, section::kVideo, "RandomPosition", ValueForm::Flag, "", 0, kShow | kOptions, 17},
  {SettingId::VideoDontPlaySound, section::kVideo, "DontPlaySound", ValueForm::Flag, "", 0, kShow | kOptions, 18},
  {SettingId::MusicPlayingMode, section::kMusic, "PlayingMode", ValueForm::Text, "Complete", 0, kShow, 0},
  {SettingId::MusicPlayingOrder, section::kMusic, "PlayingOrder", ValueForm::Integer, "", 0, kShow, 0},
  {SettingId::MusicAllowAudioLoop, section::kMusic, "AllowAudioLoop", ValueForm::Flag, "", 0, kShow, 0},
  {SettingId::SplashAllowSplash, section::kSplash, "AllowSplash", ValueForm::Flag, "", 0, kShow, 0},
  {SettingId::SplashSplashPic, section::kSplash, "SplashPic", ValueForm::FileName, "", 0, kShow, 0},
}};
// clang-format on

constexpr const Setting& SettingOf(SettingId id) {
  return kSettings[std::size_t(id)];
}

// The show items: key "File_" + k in "Media" and so on, for k = 1 to "Main" MediaFile.
enum class SettingFamily : std::uint8_t { MediaFile, ItemCaption, ItemTransition, Count };

struct NumberedSetting {
  SettingFamily Family;
  std::string_view Section;
  std::string_view KeyPrefix;
  ValueForm Form;
  std::string_view TextDefault;
};

inline constexpr std::array<NumberedSetting, std::size_t(SettingFamily::Count)> kNumberedSettings =
    {{
        {SettingFamily::MediaFile, section::kMedia, "File_", ValueForm::FileName, "aaa"},
        {SettingFamily::ItemCaption, section::kCaption, "Caption_", ValueForm::Text, " "},
        {SettingFamily::ItemTransition, section::kTransition, "Transition_", ValueForm::Text,
         "Random"},
    }};

constexpr const NumberedSetting& NumberedSettingOf(SettingFamily family) {
  return kNumberedSettings[std::size_t(family)];
}

// The key of show item k: the prefix and k in decimal without leading zeros.
std::string NumberedKey(SettingFamily family, int k);

inline constexpr std::size_t kOptionsWriteCount = 18;

// The keys the options dialog saves, in the order it saves them, taken from WriteOrder.
constexpr std::array<SettingId, kOptionsWriteCount> OptionsWriteOrder() {
  std::array<SettingId, kOptionsWriteCount> order{};
  for (const Setting& s : kSettings) {
    if (s.WriteOrder != 0)
      order[s.WriteOrder - 1] = s.Id;
  }
  return order;
}

inline constexpr std::array<SettingId, kOptionsWriteCount> kOptionsWrittenSettings =
    OptionsWriteOrder();

namespace schema_checks {
constexpr bool RowsFollowIds() {
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    if (std::size_t(kSettings[i].Id) != i)
      return false;
  }
  for (std::size_t i = 0; i < kNumberedSettings.size(); ++i) {
    if (std::size_t(kNumberedSettings[i].Family) != i)
      return false;
  }
  return true;
}
constexpr bool EachWritePositionOnce() {
  std::array<int, kOptionsWriteCount + 1> seen{};
  for (const Setting& s : kSettings) {
    if (s.WriteOrder > kOptionsWriteCount)
      return false;
    ++seen[s.WriteOrder];
  }
  for (std::size_t i = 1; i <= kOptionsWriteCount; ++i) {
    if (seen[i] != 1)
      return false;
  }
  return true;
}
static_assert(RowsFollowIds(), "kSettings rows must stand in SettingId order");
static_assert(EachWritePositionOnce(), "each options save position 1..18 must be used once");
}  // namespace schema_checks

// Reads settings of one open settings file by their table rows. The caller's window decides
// which rows it reads; each read checks that the row has the form the reader asks for.
class SettingsReader {
 public:
  // workFolder ends with the path separator; file name settings are read with it in front.
  SettingsReader(const TIniFile32& ini, std::string workFolder);

  std::string Text(SettingId id) const;
  std::int32_t Integer(SettingId id) const;
  bool Flag(SettingId id) const;
  bool OneOnlyFlag(SettingId id) const;
  // Throw ConvertError for a text that is neither a colour name nor an integer.
  std::uint32_t Color(SettingId id) const;
  std::int32_t StrictInteger(SettingId id) const;
  std::string FileName(SettingId id) const;

  // Show item k's text (caption, transition) or full file path.
  std::string NumberedText(SettingFamily family, int k) const;
  std::string NumberedFileName(SettingFamily family, int k) const;

  // The music files' full paths in file order: the keys of "MusicFile"; lines without "="
  // are not part of the list, a name standing twice is in it twice.
  std::vector<std::string> MusicFiles() const;

 private:
  const TIniFile32& ini_;
  std::string workFolder_;
};

// The low 16 bits of a value read as a signed 16-bit number, as the one-only flags and
// "Background" Type are compared.
constexpr std::int16_t Low16(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// Saves the options dialog's keys. Only rows with a WriteOrder may be written, each in its own
// form: flags as "1"/"0", integers in decimal, colours as colour text, texts unchanged.
class SettingsWriter {
 public:
  explicit SettingsWriter(TIniFile32& ini) : ini_(ini) {}

  void Flag(SettingId id, bool value);
  void Integer(SettingId id, std::int32_t value);
  void Color(SettingId id, std::uint32_t value);
  void Text(SettingId id, std::string_view value);

 private:
  TIniFile32& ini_;
};

}  // namespace lumavant
