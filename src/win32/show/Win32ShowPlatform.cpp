/*
 * Answers the show's questions to Windows through direct Win32 calls and keeps no answer between
 * them. The message box and the password prompt both use owner_, which is null until SetOwner is
 * called. A setting that cannot be read comes back as nullopt, and a password check that cannot
 * run reports whether the library or its function was not found.
 */
#include "win32/show/Win32ShowPlatform.h"

#include <cstdlib>

#include "package/SystemFolders.h"

namespace lumavant {

Point Win32ShowPlatform::CursorPos() {
  POINT at{};
  GetCursorPos(&at);
  return {at.x, at.y};
}

void Win32ShowPlatform::ShowInformation(const std::string& text) {
  MessageBoxA(owner_, text.c_str(), app_.Title().c_str(), MB_OK | MB_ICONINFORMATION);
}

bool Win32ShowPlatform::IsWin9xFamily() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&version))
    return false;
#pragma GCC diagnostic pop
  return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

std::optional<std::int32_t> Win32ShowPlatform::ScreenSaveUsePassword() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\desktop", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return std::nullopt;
  std::optional<std::int32_t> result;
  BYTE data[64] = {};
  // One byte less than the zeroed buffer, so a string stored without its terminator still ends in
  // a zero for strtol.
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  if (RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, &type, data, &size) ==
      ERROR_SUCCESS) {
    if ((type == REG_DWORD || type == REG_BINARY) && size >= 4) {
      result = *reinterpret_cast<std::int32_t*>(data);
    } else if (type == REG_SZ) {
      char* end = nullptr;
      long value = std::strtol(reinterpret_cast<char*>(data), &end, 10);
      // The whole string must be a number: "1" gives 1, while "1x" and an empty string give
      // nullopt.
      if (end != reinterpret_cast<char*>(data) && *end == '\0')
        result = std::int32_t(value);
    }
  }
  RegCloseKey(key);
  return result;
}

PasswordCheck Win32ShowPlatform::VerifyScreenSavePassword() {
  HMODULE library = LoadLibraryA((SystemDirectory() + "PASSWORD.CPL").c_str());
  if (!library)
    return PasswordCheck::LibraryMissing;
  using Verify = BOOL(WINAPI*)(HWND);
  auto verify = reinterpret_cast<Verify>(
      reinterpret_cast<void*>(GetProcAddress(library, "VerifyScreenSavePwd")));
  PasswordCheck result = PasswordCheck::FunctionMissing;
  if (verify)
    result = verify(owner_) ? PasswordCheck::Confirmed : PasswordCheck::Refused;
  // The function's code lives in the library, so it can be released only after verify has
  // returned.
  FreeLibrary(library);
  return result;
}

}  // namespace lumavant
