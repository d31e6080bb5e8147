/*
 * Stands in for the window and the platform behind a TFormOption, so that tests run the real form
 * code without a screen. The form writes into the fakes through the two interfaces, and a test
 * reads the stored state back from the same objects. The fixture builds the form on first use, so
 * its paths have to be final before Form(), Show() or PressOk() is first called. Show() comes
 * before PressOk(), since saving takes what loading put into the controls.
 */
#pragma once
// A fake options dialog that keeps each control's state as the Win32 controls would, and a
// fixture that builds a TFormOption over it with a program file and settings file of the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "components/PictureLoader.h"
#include "dialogs/FormOption.h"
#include "dialogs/OptionLayout.h"
#include "package/FileSystem.h"
#include "package/PackageBuilder.h"

namespace lumavant::testing {

class FakeOptionDialog : public OptionDialog {
 public:
  struct Control {
    bool checked = false;
    int index = -1;
    std::string text;
    // A colour that no test expects, so a panel that was not coloured cannot pass for black or
    // red.
    std::uint32_t color = 0xDEADBEEF;
    bool visible = true;
    std::string hint;
    std::string picture;
  };

  bool Checked(OptionControl c) const override { return At(c).checked; }
  // Checking one of the image position buttons clears the whole group first, as radio buttons do.
  // Unchecking touches no other button, so a test can leave the group with none checked.
  void SetChecked(OptionControl c, bool checked) override {
    const auto& group = kImagePositionButtons;
    if (checked && std::find(group.begin(), group.end(), c) != group.end()) {
      for (OptionControl other : group)
        At(other).checked = false;
    }
    At(c).checked = checked;
  }
  int ItemIndex(OptionControl c) const override { return At(c).index; }
  // An index past the list fails the test but is still stored, with an empty text. A negative
  // index is accepted and also empties the text, as a combo box without a selection would.
  void SetItemIndex(OptionControl c, int index) override {
    const std::vector<std::string> items = OptionItems(c);
    EXPECT_LT(index, int(items.size())) << "item out of the list of control " << int(c);
    At(c).index = index;
    At(c).text = index >= 0 && index < int(items.size()) ? items[std::size_t(index)] : "";
  }
  std::string Text(OptionControl c) const override { return At(c).text; }
  void SetText(OptionControl c, const std::string& text) override { At(c).text = text; }
  std::uint32_t Color(OptionControl c) const override { return At(c).color; }
  void SetColor(OptionControl c, std::uint32_t color) override { At(c).color = color; }
  bool Visible(OptionControl c) const override { return At(c).visible; }
  void SetVisible(OptionControl c, bool visible) override { At(c).visible = visible; }
  // The page has to be visible by the time it is selected, so the form must settle the visibility
  // of its tabs first.
  void SetActivePage(OptionControl pageControl, OptionControl page) override {
    EXPECT_TRUE(Visible(page)) << "a hidden page cannot be selected: " << int(page);
    EXPECT_EQ(LayoutOf(page).Parent, pageControl);
    activePage_[pageControl] = page;
  }
  void SetHint(OptionControl c, const std::string& hint) override { At(c).hint = hint; }
  void LoadPicture(OptionControl c, const std::string& path) override {
    // The old picture goes first, so a failed load leaves an empty path behind.
    At(c).picture.clear();
    if (!readablePictures_.count(path))
      throw PictureError("cannot read " + path);
    At(c).picture = path;
  }
  void SetOuterHeight(int height) override { outerHeight_ = height; }
  void Close() override { ++closed_; }

  Control& At(OptionControl c) { return controls_[std::size_t(c)]; }
  const Control& At(OptionControl c) const { return controls_[std::size_t(c)]; }
  // Returns kTheForm when no page of this control has been selected yet.
  OptionControl ActivePage(OptionControl pageControl) const {
    auto found = activePage_.find(pageControl);
    return found == activePage_.end() ? kTheForm : found->second;
  }

  std::array<Control, std::size_t(OptionControl::Count)> controls_;
  std::map<OptionControl, OptionControl> activePage_;
  std::set<std::string> readablePictures_;
  // Stays 0 until SetOuterHeight is called, which lets a test see that the height was left alone.
  int outerHeight_ = 0;
  int closed_ = 0;
};

class FakeOptionPlatform : public OptionPlatform {
 public:
  void ProcessMessages() override { ++pumps_; }
  std::optional<std::uint32_t> RunColorDialog(std::uint32_t start) override {
    starts_.push_back(start);
    return answer_;
  }
  void OpenAddress(const std::string& address) override { opened_.push_back(address); }

  int pumps_ = 0;
  std::vector<std::uint32_t> starts_;
  // Empty means that the user cancelled the colour dialog.
  std::optional<std::uint32_t> answer_;
  std::vector<std::string> opened_;
};

// A dialog over the fakes for the program file Sea.scr; write its settings (and package), then
// call Show().
class OptionTest : public ::testing::Test {
 protected:
  OptionTest() {
    programFile_ = programs_.Write("Sea.scr", UnpatchedProgram());
    // This sets just the path. The file appears when a test writes it or when showing the form
    // extracts it.
    settingsPath_ = system_ / "Sea.ini";
  }

  void WriteSettings(const std::string& text) { system_.Write("Sea.ini", text); }
  std::string Settings() const { return ReadFile(settingsPath_); }
  // The program with a package: the settings entry, a preview, then these entries.
  void WritePackage(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string package = Entry("Sea.ini", "") + Entry("preview.png", "png");
    for (const auto& [name, data] : entries)
      package += Entry(name, data);
    programFile_ = programs_.Write("Sea.scr", PackagedProgram(package));
  }
  std::string WorkFolder() const { return temp_.Path() + "Sea" + kPathSeparator; }

  TFormOption& Form() {
    if (!form_) {
      // The paths are handed over once, so a test that changes settingsPath_ has to do so before
      // this point.
      form_ = std::make_unique<TFormOption>(
          dialog_, platform_,
          OptionPaths{programFile_, temp_.Path(), system_.Path(), settingsPath_});
    }
    return *form_;
  }
  // Creates and shows the dialog; returns the error text of loading, empty when none.
  std::string Show() {
    // Creation stays outside the try, so an exception from it fails the test, while one from
    // loading becomes the returned text.
    Form().FormCreate();
    try {
      Form().FormShow();
    } catch (const std::exception& error) {
      return error.what();
    }
    return std::string();
  }
  std::string PressOk() {
    try {
      Form().Button11Click();
    } catch (const std::exception& error) {
      return error.what();
    }
    return std::string();
  }

  TempFolder programs_, system_, temp_;
  std::string programFile_, settingsPath_;
  FakeOptionDialog dialog_;
  FakeOptionPlatform platform_;
  // Declared last and so destroyed first, while the fakes and folders it was built over still
  // exist.
  std::unique_ptr<TFormOption> form_;
};

}  // namespace lumavant::testing
