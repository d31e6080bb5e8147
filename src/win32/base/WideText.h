#pragma once
// UTF-8 text for the system's wide calls, for names the ANSI code page cannot write.

#include <windows.h>

#include <string>

namespace lumavant {

inline std::wstring WideFromUtf8(const std::string& utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(std::size_t(length > 0 ? length : 0), L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
  return wide;
}

}  // namespace lumavant
