/*
 * Prepares the removal of the program: deletes its uninstall entry from the registry, writes
 * unins.bat into the program's folder, starts that script hidden and shows a message. The script
 * runs as a process of its own, and a failed write stops the sequence before the start.
 */
#include "SelfUninstall.h"

#include <windows.h>
#include <shlwapi.h>

#include "Application.h"
#include "package/Extraction.h"
#include "package/FileSystem.h"
#include "package/SystemFolders.h"
#include "startup/SelfUninstall.h"

namespace lumavant {

namespace {

constexpr char kUninstallKey[] = "software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

void DeleteUninstallEntry(const std::string& programFile) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return;
  // SHDeleteKeyA removes the entry together with its subkeys, where RegDeleteKeyA would refuse a
  // key that has any.
  SHDeleteKeyA(key, UninstallEntryName(programFile).c_str());
  RegCloseKey(key);
}

void StartHidden(const std::string& scriptPath) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  std::string commandLine = scriptPath;
  // The script's "cd" does not change the drive, so it starts in the program's own folder.
  const std::string folder = FolderOf(scriptPath);
  if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, IDLE_PRIORITY_CLASS,
                     nullptr, folder.c_str(), &startup, &process)) {
    // Closing the handles does not end the script; it runs on by itself.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

}  // namespace

void RunSelfUninstall(Application& app, const std::string& programFile,
                      const std::string& rawSecondArgument) {
  DeleteUninstallEntry(programFile);
  const std::string scriptPath = FolderOf(programFile) + "unins.bat";
  // Guard catches exceptions and returns nothing, so this flag, set only after the write has
  // returned, tells success from failure.
  bool written = false;
  app.Guard([&] {
    ReplaceFileAtomically(
        scriptPath, UninstallScript(ShortPathName(FolderOf(programFile)),
                                    ShortPathName(programFile), rawSecondArgument == "/audio"));
    written = true;
  });
  if (!written)
    return;  // the error box said why; nothing will delete the program
  StartHidden(scriptPath);
  MessageBoxA(nullptr, UninstallMessage(programFile).c_str(), app.Title().c_str(),
              MB_OK | MB_ICONINFORMATION);
}

}  // namespace lumavant
