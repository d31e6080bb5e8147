#pragma once
// Where the settings file lives. The system folder stays first, so installations that keep
// their settings there go on using them; a user who may not create files there (the normal case
// on current Windows) gets a settings file of their own instead. The show, the options dialog
// and the preview all call this, so they agree on one path.

#include <string>

namespace lumavant {

// Returns systemPath when a file stands there or one can be created there; otherwise userPath,
// after creating the folders it needs. When even those cannot be created, systemPath again, so
// that the later write reports the usual error. Leaves no file behind in the system folder.
std::string ChooseSettingsPath(const std::string& systemPath, const std::string& userPath);

}  // namespace lumavant
