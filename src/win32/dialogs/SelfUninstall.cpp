#include "win32/dialogs/SelfUninstall.h"

#include <windows.h>
#include <shlwapi.h>

#include "package/Extraction.h"
#include "package/FileSystem.h"
#include "package/SystemFolders.h"
#include "startup/SelfUninstall.h"
#include "win32/base/Application.h"

namespace lumavant {

namespace {

constexpr char kUninstallKey[] = "software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

void DeleteUninstallEntry(const std::string& programFile) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return;
  SHDeleteKeyA(key, UninstallEntryName(programFile).c_str());
  RegCloseKey(key);
}

// The 8.3 form the script names the files by; the long form when the system has none.
std::string ShortOrLong(const std::string& path) {
  const std::string shortPath = ShortPathName(path);
  return shortPath.empty() ? path : shortPath;
}

// Starts the script hidden, at idle priority, in the program's folder. Quoted: unquoted, a path
// with a blank in it would start a program named by the path's first word.
DWORD StartHidden(const std::string& scriptPath) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  std::string commandLine = "\"" + scriptPath + "\"";
  const std::string folder = FolderOf(scriptPath);
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, IDLE_PRIORITY_CLASS,
                      nullptr, folder.c_str(), &startup, &process))
    return GetLastError();
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ERROR_SUCCESS;
}

}  // namespace

void RunSelfUninstall(Application& app, const std::string& programFile,
                      const std::string& rawSecondArgument) {
  const std::string scriptPath = FolderOf(programFile) + "unins.bat";
  // Nothing is removed unless the script that deletes the program runs: the entry goes only
  // after the script has started, and success is reported only then.
  try {
    ReplaceFileAtomically(scriptPath, UninstallScript(ShortOrLong(FolderOf(programFile)),
                                                      ShortOrLong(programFile), rawSecondArgument));
  } catch (const std::exception& error) {
    app.ShowError(UninstallFailedMessage(programFile, scriptPath,
                                         std::string("could not be written. ") + error.what()));
    return;
  }
  if (const DWORD error = StartHidden(scriptPath); error != ERROR_SUCCESS) {
    DeleteFileQuietly(scriptPath);
    app.ShowError(UninstallFailedMessage(
        programFile, scriptPath, "could not be started (error " + std::to_string(error) + ")."));
    return;
  }
  DeleteUninstallEntry(programFile);
  MessageBoxA(nullptr, UninstallMessage(programFile).c_str(), app.Title().c_str(),
              MB_OK | MB_ICONINFORMATION);
}

}  // namespace lumavant
