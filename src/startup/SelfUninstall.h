#pragma once
// The self-uninstall's texts: the saver's name, its uninstall entry and the removal script that
// deletes the program once it has ended.

#include <string>

namespace lumavant {

// The program file's name without folder, minus its last four characters ("Sea.scr" -> "Sea").
std::string SaverName(const std::string& programFile);

// The subkey under ...\CurrentVersion\Uninstall that the installer made for this saver.
std::string UninstallEntryName(const std::string& programFile);

// The removal script's text, every line ended by CR LF. shortFolder and shortProgram are the
// 8.3 forms of the program's folder and of the program file.
std::string UninstallScript(const std::string& shortFolder, const std::string& shortProgram,
                            bool deleteAudioLibrary);

std::string UninstallMessage(const std::string& programFile);

}  // namespace lumavant
