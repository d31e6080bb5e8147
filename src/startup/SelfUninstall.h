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

// How often the removal script tries to delete the program, a second apart, before it gives up.
constexpr int kUninstallTries = 60;

// Whether a path can stand in the removal script: "?" and "*" would make "del" delete every file
// they match, and controls or quotes would end the word or the line.
bool IsScriptSafeName(const std::string& path);

// The removal script's text, every line ended by CR LF. folder and program are the program's
// folder and file, in their 8.3 forms where the system has them. The script changes to the
// folder (drive included) and deletes the program, trying kUninstallTries times a second apart;
// once the program is gone it deletes the settings-named file (and "Xaudio.dll" when the raw
// second argument is exactly "/audio"), and it deletes itself either way. Throws
// std::invalid_argument when folder or program is no IsScriptSafeName.
std::string UninstallScript(const std::string& folder, const std::string& program,
                            const std::string& rawSecondArgument);

std::string UninstallMessage(const std::string& programFile);

// Why nothing was uninstalled, in the reason's words (a sentence ending with its full stop).
std::string UninstallRefusedMessage(const std::string& programFile, const std::string& reason);

// Why nothing was uninstalled: the script at scriptPath could not be written or started.
std::string UninstallFailedMessage(const std::string& programFile, const std::string& scriptPath,
                                   const std::string& reason);

}  // namespace lumavant
