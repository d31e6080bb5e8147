#pragma once
// The self-uninstall's texts: the saver's name, its uninstall entry and the removal script that
// deletes the program once it has ended.

#include <string>

namespace lumavant {

// The program file's name without folder, minus its last four characters ("Sea.scr" -> "Sea").
std::string SaverName(const std::string& programFile);

// The subkey under ...\CurrentVersion\Uninstall that the installer made for this saver.
std::string UninstallEntryName(const std::string& programFile);

// A path or name as one word of a batch line: as it stands when cmd reads it as one plain
// word, otherwise in double quotes; "%" is doubled either way so the script never expands it.
std::string BatchWord(const std::string& text);

// The removal script's text, every line ended by CR LF. folder and program are the program's
// folder and file, in their 8.3 forms where the system has them. The script changes to the
// folder (drive included), deletes the program and its settings-named file until the program
// is gone (and "Xaudio.dll" when the raw second argument is exactly "/audio"), then itself.
std::string UninstallScript(const std::string& folder, const std::string& program,
                            const std::string& rawSecondArgument);

std::string UninstallMessage(const std::string& programFile);

// Why nothing was uninstalled: the script at scriptPath could not be written or started.
std::string UninstallFailedMessage(const std::string& programFile, const std::string& scriptPath,
                                   const std::string& reason);

}  // namespace lumavant
