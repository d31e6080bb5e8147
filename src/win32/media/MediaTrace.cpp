/*
 * Appends one line per call, led by the system's tick count, to the file the environment names;
 * without a usable name, or when the file cannot be opened, the call does nothing.
 */
#include "win32/media/MediaTrace.h"

#include <windows.h>

namespace lumavant {

namespace {

// Read once, at the first call, and kept. An unset variable gives length 0 and one too long gives
// the size it needs, so both leave the path empty.
const std::string& TracePath() {
  static const std::string path = [] {
    char buffer[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("LUMAVANT_MEDIA_TRACE", buffer, sizeof buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
  }();
  return path;
}

}  // namespace

void MediaTrace(const std::string& line) {
  const std::string& path = TracePath();
  if (path.empty())
    return;
  // Opened for each line, so that a program that is killed still leaves every line written.
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return;
  const std::string text = std::to_string(GetTickCount()) + " " + line + "\r\n";
  DWORD written = 0;
  WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace lumavant
