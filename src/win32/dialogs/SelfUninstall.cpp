#include "win32/dialogs/SelfUninstall.h"

#include <windows.h>
#include <shlwapi.h>

#include <optional>

#include "package/Extraction.h"
#include "package/FileSystem.h"
#include "package/SystemFolders.h"
#include "startup/SelfUninstall.h"
#include "win32/base/Application.h"
#include "win32/base/WideText.h"

namespace lumavant {

namespace {

constexpr wchar_t kUninstallKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// By the wide calls: the installer named the entry after the saver's own name, which the ANSI
// code page may not be able to write. A 32-bit installer on 64-bit Windows wrote it in the 32-bit
// view of the registry, a 64-bit one in the 64-bit view: both are looked in (on 32-bit Windows
// the two flags name the one registry).
void DeleteUninstallEntry(const std::string& programFileUtf8) {
  const std::wstring entry = WideFromUtf8(UninstallEntryName(programFileUtf8));
  for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_ALL_ACCESS | view, &key) !=
        ERROR_SUCCESS)
      continue;
    SHDeleteKeyW(key, entry.c_str());
    RegCloseKey(key);
  }
}

// The 8.3 form the script names the files by; the long form when the system has none.
std::string ShortOrLong(const std::string& path) {
  const std::string shortPath = ShortPathName(path);
  return shortPath.empty() ? path : shortPath;
}

// Why the script as written would not remove the program, or nothing when it would. folder and
// program are the forms the script names them by.
std::optional<std::string> WhyNotRemovable(const std::string& folder, const std::string& program) {
  if (!IsScriptSafeName(folder) || !IsScriptSafeName(program))
    return "its path cannot be written into the removal script.";
  std::string named = folder;
  if (named.empty() || named.back() != '\\')
    named += '\\';
  named += FileNameOf(program);
  if (!IsProgramFile(named))
    return "the removal script would name \"" + named + "\", which is not the program's file.";
  const DWORD attributes = GetFileAttributesA(program.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return "the program file is read-only.";
  HANDLE file =
      CreateFileA(program.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return "the program file cannot be deleted (error " + std::to_string(GetLastError()) + ").";
  CloseHandle(file);
  return std::nullopt;
}

// Starts the script hidden, at idle priority, in the program's folder, and held until Resume:
// it runs once this program is about to end, so its bounded tries are not spent while the user
// reads the closing message. Quoted: unquoted, a path with a blank in it would start a program
// named by the path's first word.
class HeldScript {
 public:
  DWORD Start(const std::string& scriptPath) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    std::string commandLine = "\"" + scriptPath + "\"";
    const std::string folder = FolderOf(scriptPath);
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                        IDLE_PRIORITY_CLASS | CREATE_SUSPENDED, nullptr, folder.c_str(), &startup,
                        &process_))
      return GetLastError();
    return ERROR_SUCCESS;
  }

  void Resume() {
    if (!process_.hThread)
      return;
    ResumeThread(process_.hThread);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    process_ = {};
  }

  ~HeldScript() { Resume(); }

 private:
  PROCESS_INFORMATION process_{};
};

}  // namespace

void RunSelfUninstall(Application& app, const std::string& programFile,
                      const std::string& rawSecondArgument) {
  const std::string scriptPath = FolderOf(programFile) + "unins.bat";
  const std::string folder = ShortOrLong(FolderOf(programFile));
  const std::string program = ShortOrLong(programFile);
  // Nothing is removed unless the script will remove the program: the entry goes only after the
  // script has started, and success is reported only then.
  if (const std::optional<std::string> why = WhyNotRemovable(folder, program)) {
    app.ShowError(UninstallRefusedMessage(programFile, *why));
    return;
  }
  try {
    ReplaceFileAtomically(scriptPath, UninstallScript(folder, program, rawSecondArgument));
  } catch (const std::exception& error) {
    app.ShowError(UninstallFailedMessage(programFile, scriptPath,
                                         std::string("could not be written. ") + error.what()));
    return;
  }
  HeldScript script;
  if (const DWORD error = script.Start(scriptPath); error != ERROR_SUCCESS) {
    DeleteFileQuietly(scriptPath);
    app.ShowError(UninstallFailedMessage(
        programFile, scriptPath, "could not be started (error " + std::to_string(error) + ")."));
    return;
  }
  const std::string programFileUtf8 = ProgramFilePathUtf8();
  DeleteUninstallEntry(programFileUtf8);
  app.ShowUtf8(UninstallMessage(programFileUtf8), MB_ICONINFORMATION);
  script.Resume();
}

}  // namespace lumavant
