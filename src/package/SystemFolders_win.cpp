/*
 * Asks Windows for folders and for the running program's path, anew on each call. Folder paths
 * come from ANSI calls into fixed buffers, while the program's own path is fetched in UTF-16 by
 * WideProgramPath so that no character is lost. From there it takes three ways: ProgramFilePath
 * narrows it through ExactAnsi, long form first and short form second; ProgramFilePathUtf8
 * converts it for display; IsProgramFile opens it and compares file identities.
 */
#include "package/SystemFolders.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <optional>

#include "package/FileSystem.h"

namespace lumavant {

std::string TempDirectory() {
  char buffer[1024];
  DWORD length = GetTempPathA(sizeof buffer, buffer);
  // The call returns 0 on failure and the size it needs when the buffer is too small; in both
  // cases the buffer holds no usable path.
  if (length == 0 || length >= sizeof buffer)
    return std::string();
  return std::string(buffer, length);
}

std::string SystemDirectory() {
  char buffer[MAX_PATH] = "";
  GetSystemDirectoryA(buffer, sizeof buffer);
  std::string folder = buffer;
  if (folder.empty() || folder.back() != '\\')
    folder += '\\';
  return folder;
}

std::string ShortPathName(const std::string& path) {
  char buffer[MAX_PATH];
  DWORD length = GetShortPathNameA(path.c_str(), buffer, MAX_PATH - 1);
  if (length == 0 || length >= MAX_PATH - 1)
    return std::string();
  return std::string(buffer, length);
}

std::string LongPathName(const std::string& path) {
  char buffer[MAX_PATH * 4];
  DWORD length = GetLongPathNameA(path.c_str(), buffer, sizeof buffer);
  // Also taken when the path does not exist, because the system can only expand names it finds on
  // disk.
  if (length == 0 || length >= sizeof buffer)
    return path;
  return std::string(buffer, length);
}

namespace {

// The running program's path as the system holds it, in its long form (Windows may start a
// screen saver by its 8.3 path).
std::wstring WideProgramPath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (length == 0)
      return std::wstring();
    // A path that does not fit is cut and the buffer's full size returned, so only a smaller
    // length proves it complete. Otherwise the buffer doubles: 260, 520, 1040 and so on.
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  // Without a buffer the call returns the size including the terminating zero; with one it returns
  // the length without it. A path of 30 characters gives 31, then 30, so a second result that is
  // not smaller than the first means failure.
  const DWORD longLength = GetLongPathNameW(buffer.c_str(), nullptr, 0);
  std::wstring longPath(longLength, L'\0');
  const DWORD written =
      longLength == 0 ? 0 : GetLongPathNameW(buffer.c_str(), longPath.data(), longLength);
  if (written == 0 || written >= longLength)
    return buffer;
  longPath.resize(written);
  return longPath;
}

// Same two-step call as for the long form, but a failure gives an empty string, which ExactAnsi
// turns into "no answer".
std::wstring WideShortPath(const std::wstring& path) {
  const DWORD length = GetShortPathNameW(path.c_str(), nullptr, 0);
  std::wstring shortPath(length, L'\0');
  const DWORD written = length == 0 ? 0 : GetShortPathNameW(path.c_str(), shortPath.data(), length);
  if (written == 0 || written >= length)
    return std::wstring();
  shortPath.resize(written);
  return shortPath;
}

// Measures first, then converts. The explicit text length keeps a terminating zero out of the
// result. usedDefault must be null for CP_UTF8, since Windows rejects the call otherwise.
std::string Narrow(const std::wstring& text, UINT codePage, DWORD flags, BOOL* usedDefault) {
  const int length = WideCharToMultiByte(codePage, flags, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, usedDefault);
  std::string out(std::size_t(std::max(length, 0)), '\0');
  if (length > 0)
    WideCharToMultiByte(codePage, flags, text.data(), int(text.size()), out.data(), length, nullptr,
                        usedDefault);
  return out;
}

// The path in the ANSI code page when every character has its own code there; nothing when
// one would become "?" or a look-alike (best fit turns "Ω" into "O"), which names another file.
std::optional<std::string> ExactAnsi(const std::wstring& path) {
  if (path.empty())
    return std::nullopt;
  BOOL usedDefault = FALSE;
  std::string ansi = Narrow(path, CP_ACP, WC_NO_BEST_FIT_CHARS, &usedDefault);
  // Neither "?" nor "*" can stand in a file name, so finding one means that a character was
  // replaced.
  if (usedDefault || ansi.empty() || ansi.find_first_of("?*") != std::string::npos)
    return std::nullopt;
  // Converting back and comparing catches any substitution that the flag did not report.
  const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
  std::wstring back(std::size_t(std::max(length, 0)), L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), back.data(), length);
  if (back != path)
    return std::nullopt;
  return ansi;
}

}  // namespace

std::string ProgramFilePath() {
  const std::wstring path = WideProgramPath();
  if (std::optional<std::string> ansi = ExactAnsi(path))
    return *ansi;
  // Where the file has no 8.3 name, the system may hand back the long name, which ExactAnsi
  // refuses again; the error below then follows.
  if (std::optional<std::string> ansi = ExactAnsi(WideShortPath(path)))
    return *ansi;
  throw FileError("The screen saver cannot run from \"" + ProgramFilePathUtf8() +
                  "\": the system's code page cannot write this path, and the file has no short "
                  "(8.3) name. Rename it with Latin letters.");
}

std::string ProgramFilePathUtf8() {
  return Narrow(WideProgramPath(), CP_UTF8, 0, nullptr);
}

bool IsProgramFile(const std::string& path) {
  const std::optional<FileIdentity> named = IdentityOf(path);
  if (!named)
    return false;
  // Access 0 asks for the file's attributes only, and sharing everything lets the open succeed
  // while others use the file. The wide path works even where ProgramFilePath would throw.
  HANDLE file = CreateFileW(WideProgramPath().c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL known = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  // Volume serial number and file index together identify a file under any spelling. The high half
  // is widened before the shift, as shifting a 32-bit value by 32 is undefined: high 1 and low 5
  // give 0x100000005.
  return known &&
         *named == FileIdentity{info.dwVolumeSerialNumber,
                                (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::string UserSettingsDirectory() {
  char buffer[MAX_PATH] = "";
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer)))
    return std::string();
  std::string folder = buffer;
  // Must come before back(), which is undefined on an empty string.
  if (folder.empty())
    return folder;
  if (folder.back() != '\\')
    folder += '\\';
  return folder + "Lumavant\\";
}

}  // namespace lumavant
