#pragma once
// The options dialog: tells the user about the screen saver and edits the show's settings. Its
// handlers carry the logic; the Win32 dialog (OptionsWindow) builds the controls, forwards its
// events here and reports what a handler raises.

#include <cstdint>
#include <string>

#include "dialogs/OptionDialog.h"

namespace lumavant {

class SettingsReader;

struct OptionPaths {
  std::string ProgramFile;
  std::string TempDirectory;
  std::string SystemDirectory;
  std::string SettingsPath;  // where the settings file lives (chosen at start-up)
};

class TFormOption {
 public:
  // Puts every control into its state at creation.
  TFormOption(OptionDialog& dialog, OptionPlatform& platform, OptionPaths paths);

  // Extracts the banner picture and the text files into the working folder.
  void FormCreate();
  void FormShow() { LoadSettings(); }
  void FormDestroy();

  // "&OK": saves and closes; when saving fails the error propagates and the dialog stays open.
  void Button11Click();
  // "&Cancel" and the close box: closes without saving.
  void Button1Click();
  void PanelCaptionClick();
  void ImageTopClick();
  void Bt_WebClick();
  // A spin box lost the keyboard focus: its number is pulled into the range.
  void SpinEditExit(OptionControl spinEdit);

  // Fills the controls from the settings file. Each step runs on its own: an error in one
  // (a colour text that is not a colour) leaves its control as it was, the later steps still
  // run, and the first error is raised at the end.
  void LoadSettings();
  // Writes the 18 edited keys in order, each write saving the file. A failing write raises
  // "Cannot create file" with the settings file's path; the keys before it are saved.
  void SaveSettings();

  const std::string& HomepageAddress() const { return homepageAddress_; }
  const std::string& BannerAddress() const { return bannerAddress_; }
  std::string WorkFolder() const;

 private:
  void ApplyCreationState();
  void LoadInformation(const SettingsReader& settings);
  void LoadTextFiles();
  void LoadBanner(const SettingsReader& settings);
  void SelectFirstVisibleTab();
  void OpenAddress(const std::string& address);

  OptionDialog& dialog_;
  OptionPlatform& platform_;
  OptionPaths paths_;
  std::string homepageAddress_;
  std::string bannerAddress_;
  std::uint32_t lastChosenColor_ = 0;  // the colour dialog starts where it ended, black at first
};

}  // namespace lumavant
