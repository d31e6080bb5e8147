/*
 * Fills the options dialog from the settings file, writes the edited values back and answers its
 * buttons and links. One table, kEditedSettings, serves both directions: LoadRow and SaveRow take
 * its rows and choose the dialog call by the row's kind. The constructor gives the controls fixed
 * starting values, FormCreate extracts the files into the working folder, and LoadSettings reads
 * them from there, so it has to come after both. What the user changes stays in the controls until
 * SaveSettings runs.
 */
#include "dialogs/FormOption.h"

#include <array>
#include <exception>
#include <optional>

#include "dialogs/OptionLayout.h"
#include "dialogs/OptionValues.h"
#include "dialogs/WebAddress.h"
#include "package/Extraction.h"
#include "package/FileSystem.h"
#include "package/IniFile32.h"
#include "settings/SettingsSchema.h"

namespace lumavant {

namespace {

using C = OptionControl;

// Decides which dialog call moves the value and as which type the setting is read and written.
enum class RowKind : std::uint8_t { CheckBox, ColorPanel, List, SpinBox, ImagePosition };

// The edited settings, in the order they are loaded and saved.
struct EditedSetting {
  SettingId Setting;
  OptionControl Control;  // the first of the four buttons for the image position
  RowKind Kind;
};

// A new setting needs a row here and a place in kOptionsWrittenSettings at the same index, or the
// check below stops the build.
constexpr std::array<EditedSetting, kOptionsWriteCount> kEditedSettings = {{
    {SettingId::GeneralAllowMouseMove, C::chbAllowMouseMove, RowKind::CheckBox},
    {SettingId::GeneralAllowShowCaption, C::chbAllowShowCaption, RowKind::CheckBox},
    {SettingId::GeneralCaptionColor, C::PanelCaption, RowKind::ColorPanel},
    {SettingId::GeneralCaptionPosition, C::cmbCaptionPosition, RowKind::List},
    {SettingId::GeneralOrder, C::ComboBox2, RowKind::List},
    {SettingId::ImageIntervalTime, C::SpinEdit1, RowKind::SpinBox},
    {SettingId::ImageImagePosition, C::radioImageCenter, RowKind::ImagePosition},
    {SettingId::ImageClearImage, C::chbClearImage, RowKind::CheckBox},
    {SettingId::FlashDisplaySize, C::cmbFlashSize, RowKind::List},
    {SettingId::FlashRandomPostion, C::chbFlashRandomPos, RowKind::CheckBox},
    {SettingId::FlashAllowMouseMove, C::chbFlashShowCursor, RowKind::CheckBox},
    {SettingId::FlashAllowMouseClick, C::chbFlashAllowClick, RowKind::CheckBox},
    {SettingId::FlashAutoEnable, C::chbFlashAuto, RowKind::CheckBox},
    {SettingId::FlashFlipEnable, C::chbFlashPeriod, RowKind::CheckBox},
    {SettingId::FlashFlipTimeInterval, C::SpinEdit3, RowKind::SpinBox},
    {SettingId::VideoDisplaySize, C::cmbVideoSize, RowKind::List},
    {SettingId::VideoRandomPosition, C::chbVideoRandomPosition, RowKind::CheckBox},
    {SettingId::VideoDontPlaySound, C::chbVideoMute, RowKind::CheckBox},
}};

constexpr bool FollowsWriteOrder() {
  for (std::size_t i = 0; i < kEditedSettings.size(); ++i) {
    if (kEditedSettings[i].Setting != kOptionsWrittenSettings[i])
      return false;
  }
  return true;
}
static_assert(FollowsWriteOrder(), "the dialog's rows must follow the settings' write order");

struct PositionWord {
  std::string_view Word;
  OptionControl Button;
};

// Words are compared exactly; "Tile" is shown as the stretch choice and saved as "Stretch".
constexpr std::array<PositionWord, 4> kSavedPositionWords = {{
    {"Center", C::radioImageCenter},
    {"Random", C::radioImageRandomPosition},
    {"Fit", C::radioImageFit},
    {"Stretch", C::radioImageStretch},
}};
// Kept out of the list above because SaveRow goes through that list to find the word to write;
// this one is only understood when loading.
constexpr PositionWord kTileWord = {"Tile", C::radioImageStretch};

constexpr std::string_view kAboutFile = "About.txt";
constexpr std::string_view kReadmeFile = "Readme.txt";

void LoadRow(OptionDialog& dialog, const SettingsReader& settings, const EditedSetting& row) {
  switch (row.Kind) {
    case RowKind::CheckBox:
      dialog.SetChecked(row.Control, settings.Flag(row.Setting));
      break;
    case RowKind::ColorPanel:
      dialog.SetColor(row.Control, settings.Color(row.Setting));
      break;
    case RowKind::List: {
      const std::int32_t value = settings.Integer(row.Setting);
      const auto count = std::int32_t(OptionItems(row.Control).size());
      // An index the list does not have is passed on as -1, so a value of 5 in a list of five
      // items picks none of them.
      dialog.SetItemIndex(row.Control, value >= 0 && value < count ? int(value) : -1);
      break;
    }
    case RowKind::SpinBox:
      dialog.SetText(row.Control, std::to_string(ClampToSpinRange(settings.Integer(row.Setting))));
      break;
    case RowKind::ImagePosition: {
      const std::string word = settings.Text(row.Setting);
      // A word that matches nothing checks no button, so the choice made at creation stays.
      for (const PositionWord& known : kSavedPositionWords) {
        if (word == known.Word)
          dialog.SetChecked(known.Button, true);
      }
      if (word == kTileWord.Word)
        dialog.SetChecked(kTileWord.Button, true);
      break;
    }
  }
}

void SaveRow(const OptionDialog& dialog, SettingsWriter& writer, const EditedSetting& row) {
  switch (row.Kind) {
    case RowKind::CheckBox:
      writer.Flag(row.Setting, dialog.Checked(row.Control));
      break;
    case RowKind::ColorPanel:
      writer.Color(row.Setting, dialog.Color(row.Control));
      break;
    case RowKind::List:
      writer.Integer(row.Setting, dialog.ItemIndex(row.Control));
      break;
    case RowKind::SpinBox:
      writer.Integer(row.Setting, SpinBoxValue(dialog.Text(row.Control)));
      break;
    case RowKind::ImagePosition:
      // The first checked button in table order decides, and the return makes sure that one word
      // at most is written.
      for (const PositionWord& known : kSavedPositionWords) {
        if (dialog.Checked(known.Button)) {
          writer.Text(row.Setting, known.Word);
          return;
        }
      }
      break;  // no button checked: nothing is written for this row
  }
}

}  // namespace

// The dialog and the platform are held by reference and must outlive this object. No file is read
// here; that is left to FormCreate and LoadSettings.
TFormOption::TFormOption(OptionDialog& dialog, OptionPlatform& platform, OptionPaths paths)
    : dialog_(dialog), platform_(platform), paths_(std::move(paths)) {
  ApplyCreationState();
}

// Built from the same two paths at each call, so extracting, loading and cleaning up all mean the
// same folder. File names are appended to it directly, so it has to end in a separator.
std::string TFormOption::WorkFolder() const {
  return WorkingFolder(paths_.ProgramFile, paths_.TempDirectory);
}

void TFormOption::ApplyCreationState() {
  for (const OptionLayoutRow& row : kOptionLayout) {
    if (!row.Caption.empty())
      dialog_.SetText(row.Id, std::string(row.Caption));
    // The meaning of Initial depends on the kind: a checked flag for boxes and radio buttons, an
    // item index for drop-down lists, a number for spin boxes.
    switch (row.Kind) {
      case ControlKind::CheckBox:
      case ControlKind::RadioButton:
        dialog_.SetChecked(row.Id, row.Initial != 0);
        break;
      case ControlKind::DropDownList:
        dialog_.SetItemIndex(row.Id, row.Initial);
        break;
      case ControlKind::EditableList:
        dialog_.SetText(row.Id, std::string(kOrderTextAtCreation));
        break;
      case ControlKind::SpinEdit:
        dialog_.SetText(row.Id, std::to_string(row.Initial));
        break;
      case ControlKind::ColorPanel:
        dialog_.SetColor(row.Id, kCaptionColorAtCreation);
        break;
      case ControlKind::AboutMemo:
        dialog_.SetText(row.Id, std::string(kAboutTextAtCreation));
        break;
      default:
        break;
    }
    if (!row.Visible)
      dialog_.SetVisible(row.Id, false);
  }
  dialog_.SetActivePage(C::PageControl3, C::TabSheet10);
  dialog_.SetActivePage(C::PageControl1, C::TabSheet2);
}

void TFormOption::FormCreate() {
  // The callback lets waiting window messages through during the extraction, so that a large
  // package does not freeze the dialog.
  ExtractMedia(paths_.ProgramFile, WorkFolder(), false, [this] { platform_.ProcessMessages(); });
}

void TFormOption::FormDestroy() {
  RemoveWorkingFiles(paths_.ProgramFile, paths_.SystemDirectory, WorkFolder());
}

void TFormOption::LoadSettings() {
  std::exception_ptr firstError;
  auto step = [&](auto&& action) {
    try {
      action();
    } catch (...) {
      // Only the first error is kept, since later ones may just follow from it; the action that
      // failed is abandoned and the next step goes on.
      if (!firstError)
        firstError = std::current_exception();
    }
  };
  // Comes before the settings file is opened, so that a freshly extracted file is the one read. If
  // it fails, loading goes on with whatever is at that path.
  step([&] { ExtractSettingsFile(paths_.ProgramFile, paths_.SettingsPath); });
  const TIniFile32 ini(paths_.SettingsPath);
  const SettingsReader settings(ini, WorkFolder());
  step([&] { LoadInformation(settings); });
  step([&] { LoadTextFiles(); });
  step([&] { LoadBanner(settings); });
  // Needs the tab visibility that LoadInformation has just set, so it cannot move above that step.
  step([&] { SelectFirstVisibleTab(); });
  // Each row gets its own step, so a bad caption colour, third in the table, does not keep the
  // fifteen rows after it from loading.
  for (const EditedSetting& row : kEditedSettings)
    step([&] { LoadRow(dialog_, settings, row); });
  if (firstError)
    std::rethrow_exception(firstError);
}

void TFormOption::LoadInformation(const SettingsReader& settings) {
  dialog_.SetText(C::labTitle, "Screen Saver Title: " + settings.Text(SettingId::MainCaption));
  dialog_.SetVisible(C::tabFlash, settings.Flag(SettingId::MainFlashEnable));
  dialog_.SetText(C::labAuthor, "Name: " + settings.Text(SettingId::AuthorName));
  dialog_.SetText(C::labOrganization,
                  "Organization: " + settings.Text(SettingId::AuthorOrganization));
  dialog_.SetText(C::labCopyright, "Copyright: " + settings.Text(SettingId::AuthorCopyright));
  dialog_.SetVisible(C::TabSheet2, settings.Flag(SettingId::GeneralAllowEnabled));
  dialog_.SetVisible(C::Bt_Web, settings.Flag(SettingId::GeneralWebsiteEnable));
  // Kept for Bt_WebClick, which opens it later without reading the settings again.
  homepageAddress_ = settings.Text(SettingId::GeneralWebsite);
  dialog_.SetVisible(C::TabSheet3, settings.Flag(SettingId::ReadmeAllowReadme));
}

// A file that is not in the working folder leaves its box with the text it had before.
void TFormOption::LoadTextFiles() {
  const std::string about = WorkFolder() + std::string(kAboutFile);
  if (FileExists(about))
    dialog_.SetText(C::memoAbout, TextForMultiLineBox(ReadWholeFile(about)));
  const std::string readme = WorkFolder() + std::string(kReadmeFile);
  if (FileExists(readme))
    dialog_.SetText(C::memoReadme, TextForMultiLineBox(ReadWholeFile(readme)));
}

void TFormOption::LoadBanner(const SettingsReader& settings) {
  // Without a banner the window is made shorter to close the gap, and the hint and the banner
  // address are not read.
  if (!settings.OneOnlyFlag(SettingId::BannerAllowBanner)) {
    dialog_.SetVisible(C::ImageTop, false);
    dialog_.SetOuterHeight(kOuterHeightWithoutBanner);
    return;
  }
  dialog_.SetVisible(C::ImageTop, true);
  // The try holds the picture alone, so the hint and the click address are still set when it
  // cannot be loaded.
  try {
    dialog_.LoadPicture(C::ImageTop, settings.FileName(SettingId::BannerBannerPic));
  } catch (const std::exception&) {
    // A missing or unreadable banner leaves its area in the face colour; nothing to report.
  }
  dialog_.SetHint(C::ImageTop, settings.Text(SettingId::BannerBannerHint));
  bannerAddress_ = settings.Text(SettingId::BannerBannerWeb);
}

// Tries the tabs in order: with TabSheet2 hidden and TabSheet3 visible, TabSheet3 opens. TabSheet4
// is the fallback, and its visibility is not checked.
void TFormOption::SelectFirstVisibleTab() {
  for (OptionControl tab : {C::TabSheet2, C::TabSheet3}) {
    if (dialog_.Visible(tab)) {
      dialog_.SetActivePage(C::PageControl1, tab);
      return;
    }
  }
  dialog_.SetActivePage(C::PageControl1, C::TabSheet4);
}

void TFormOption::SaveSettings() {
  TIniFile32 ini(paths_.SettingsPath);
  SettingsWriter writer(ini);
  for (const EditedSetting& row : kEditedSettings) {
    try {
      SaveRow(dialog_, writer, row);
    } catch (const FileError&) {
      // Replaces the error with one that names the settings file. Throwing also ends the loop, so
      // the rows after the failed one are not written.
      throw FileError("Cannot create file " + paths_.SettingsPath);
    }
  }
}

void TFormOption::Button11Click() {
  // Has to come before Close: an error thrown here skips the closing, and the user's entries are
  // still in the dialog.
  SaveSettings();
  dialog_.Close();
}

void TFormOption::Button1Click() {
  dialog_.Close();
}

void TFormOption::PanelCaptionClick() {
  // The colour dialog opens with the colour last chosen in it, not the one the panel shows.
  // Cancelling changes neither, and a new colour reaches the file only through SaveSettings.
  const std::optional<std::uint32_t> chosen = platform_.RunColorDialog(lastChosenColor_);
  if (!chosen)
    return;
  lastChosenColor_ = *chosen;
  dialog_.SetColor(C::PanelCaption, *chosen);
}

void TFormOption::ImageTopClick() {
  OpenAddress(bannerAddress_);
}

void TFormOption::Bt_WebClick() {
  OpenAddress(homepageAddress_);
}

// The addresses come from the settings file, so the platform is given only what OpenableWebAddress
// returns; if it returns nothing, the click does nothing.
void TFormOption::OpenAddress(const std::string& address) {
  if (const std::optional<std::string> openable = OpenableWebAddress(address))
    platform_.OpenAddress(*openable);
}

void TFormOption::SpinEditExit(OptionControl spinEdit) {
  // A number outside the range is pulled into it; text that is no number stays for the user.
  const std::optional<std::int32_t> number = SpinBoxNumber(dialog_.Text(spinEdit));
  // The text is replaced only when clamping changes the number, so a number within the range stays
  // just as it was typed.
  if (number && ClampToSpinRange(*number) != *number)
    dialog_.SetText(spinEdit, std::to_string(ClampToSpinRange(*number)));
}

}  // namespace lumavant
