#pragma once
// The folders the program works in, as the system reports them.

#include <string>

namespace lumavant {

// The user's temp directory, ending with the path separator.
std::string TempDirectory();
// The Windows system directory, always ending with the path separator.
std::string SystemDirectory();
// The short (8.3) form of a path; empty when the system cannot give one.
std::string ShortPathName(const std::string& path);
// The long form of a path (Windows may start a screen saver by its 8.3 path); the path itself
// when the system cannot give one.
std::string LongPathName(const std::string& path);
// The full path of the running program's own file, in its long form.
std::string ProgramFilePath();
// The per-user folder for settings when the system directory is not writable, ending with the
// path separator (for example C:\Users\Ann\AppData\Roaming\Lumavant\); not created here.
std::string UserSettingsDirectory();

}  // namespace lumavant
