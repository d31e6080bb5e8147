// Start-up: makes sure the settings file exists, reads the screen-saver command line and runs
// one of the five modes.

#include <windows.h>
#include <objbase.h>

#include <memory>

#include "win32/base/Application.h"
#include "win32/dialogs/PreviewMode.h"
#include "win32/dialogs/SelfUninstall.h"
#include "win32/dialogs/OptionsWindow.h"
#include "win32/show/ShowWindow.h"
#include "package/Extraction.h"
#include "package/SystemFolders.h"
#include "settings/SettingsLocation.h"
#include "startup/CommandLine.h"

namespace lumavant {

namespace {

constexpr char kTitle[] = "Lumavant";
constexpr char kSemaphoreName[] = "Lumavant";

// Without a user folder the system path is the only candidate; otherwise ChooseSettingsPath
// decides between the two.
std::string SettingsPathFor(const std::string& programFile) {
  const std::string systemPath = SettingsFilePath(programFile, SystemDirectory());
  const std::string userFolder = UserSettingsDirectory();
  if (userFolder.empty())
    return systemPath;
  return ChooseSettingsPath(systemPath, SettingsFilePath(programFile, userFolder));
}

void ChangePassword(Application& app, const StartupCommand& command) {
  // The full path makes the loader take the system folder's copy instead of searching other
  // folders. A library that does not load ends the password change silently, as does a missing
  // function below.
  HMODULE library = LoadLibraryA((SystemDirectory() + "MPR.DLL").c_str());
  if (!library)
    return;
  using PwdChangePassword = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
  auto change = reinterpret_cast<PwdChangePassword>(
      reinterpret_cast<void*>(GetProcAddress(library, "PwdChangePasswordA")));
  app.Guard([&] {
    if (!change)
      return;
    // Without a second argument the application's own window is the parent. ParseWindowHandle can
    // throw here, inside the guarded call.
    HWND parent = command.RawSecondArgument.empty()
                      ? app.Handle()
                      : reinterpret_cast<HWND>(ParseWindowHandle(command.SecondArgument));
    change("SCRSAVE", parent, 0, nullptr);
  });
  FreeLibrary(library);
}

void RunOptions(Application& app, const std::string& programFile, const std::string& settingsPath) {
  app.SetTitle(kTitle);
  OptionsWindow options(app, {programFile, TempDirectory(), SystemDirectory(), settingsPath});
  options.Start();
  // The message loop runs only if Start left a window behind.
  if (options.Handle())
    app.Run();
}

void RunShow(Application& app, const std::string& programFile, const std::string& settingsPath) {
  // The named semaphore serves purely as a marker that a show is running; nobody waits on it.
  // GetLastError has to be read straight after the call, before another call can change it. When
  // the name exists the handle is still valid and must be closed. If no semaphore can be made, the
  // show runs without this check.
  HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, kSemaphoreName);
  if (semaphore && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(semaphore);
    return;  // another show runs already
  }
  {
    // The inner block destroys the window before the semaphore is closed, so a second show is
    // turned away until this one is fully gone.
    ShowWindow show(app, {programFile, TempDirectory(), settingsPath});
    show.Start();
    if (show.Handle())
      app.Run();
  }
  // The name disappears with its last handle, and the next show can start.
  if (semaphore)
    CloseHandle(semaphore);
}

int Run(HINSTANCE instance) {
  Application app(instance);
  std::string programFile;
  try {
    // Everything below needs the program's path, so failing to get it is the one case that ends
    // with exit code 1.
    programFile = ProgramFilePath();
  } catch (const std::exception& error) {
    app.ShowUtf8(error.what(), MB_ICONERROR);
    return 1;
  }
  const std::string settingsPath = SettingsPathFor(programFile);
  // Comes before the command line is read, so the settings file is dealt with ahead of every mode.
  app.Guard([&] { ExtractSettingsFile(programFile, settingsPath); });
  // Replaces the whole extended style; a tool window gets no taskbar button.
  SetWindowLongA(app.Handle(), GWL_EXSTYLE, WS_EX_TOOLWINDOW);

  const std::vector<std::string> words = SplitCommandLine(GetCommandLineA());
  // Drops the program name. The test for an empty list matters, as stepping past the start of an
  // empty vector is undefined.
  const StartupCommand command = ParseStartupCommand(
      std::vector<std::string>(words.begin() + (words.empty() ? 0 : 1), words.end()));
  // Must be tested before RunMode, which still holds its default rmShow for "unins" and would
  // start the show.
  if (command.Uninstall) {
    RunSelfUninstall(app, programFile, command.RawSecondArgument);
    return 0;
  }
  // Handled apart from the switch because ChangePassword does its own guarding around the library
  // call.
  if (command.RunMode == TRunMode::rmChangePassword) {
    ChangePassword(app, command);
    return 0;
  }
  app.Guard([&] {
    switch (command.RunMode) {
      case TRunMode::rmPreview:
        // Unlike the password change, the preview has no window to fall back on: the second
        // argument always goes through ParseWindowHandle.
        RunPreview(app, reinterpret_cast<HWND>(ParseWindowHandle(command.SecondArgument)),
                   {programFile, TempDirectory(), settingsPath});
        break;
      case TRunMode::rmOptions:
        RunOptions(app, programFile, settingsPath);
        break;
      case TRunMode::rmShow:
        RunShow(app, programFile, settingsPath);
        break;
      case TRunMode::rmChangePassword:
        break;
    }
  });
  return 0;
}

}  // namespace

}  // namespace lumavant

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // The Application object lives inside Run, so it is destroyed before COM is shut down on this
  // thread.
  const int result = lumavant::Run(instance);
  CoUninitialize();
  return result;
}
