#pragma once
// "unins": removes the saver's uninstall entry, starts a hidden script that deletes the program
// once it has ended, and tells the user.

#include <string>

namespace lumavant {

class Application;

void RunSelfUninstall(Application& app, const std::string& programFile,
                      const std::string& rawSecondArgument);

}  // namespace lumavant
