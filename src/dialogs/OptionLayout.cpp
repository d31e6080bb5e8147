/*
 * Supplies the entries of the dialog's list controls, where an entry's position is its item index:
 * cmbCaptionPosition starts at 1 in kOptionLayout, which selects "Top Center".
 */
#include "dialogs/OptionLayout.h"

#include "show/MediaSizeRules.h"

namespace lumavant {

namespace {

// Keeps the order of the rules, so a selected index also picks the matching rule.
std::vector<std::string> SizeNames(const MediaSizeRules& rules) {
  std::vector<std::string> names;
  for (const MediaSizeRule& rule : rules)
    names.emplace_back(rule.Name);
  return names;
}

}  // namespace

std::vector<std::string> OptionItems(OptionControl control) {
  switch (control) {
    case OptionControl::cmbCaptionPosition:
      return {"Top Left",    "Top Center",    "Top Right",
              "Buttom Left", "Buttom Middle", "Buttom Right"};
    case OptionControl::ComboBox2:
      return {"Sequential", "Random"};
    case OptionControl::cmbVideoSize:
      return SizeNames(kVideoSizeRules);
    case OptionControl::cmbFlashSize:
      return SizeNames(kFlashSizeRules);
    default:
      return {};
  }
}

}  // namespace lumavant
