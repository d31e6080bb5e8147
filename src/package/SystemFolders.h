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
// The full path of the running program's own file, as the ANSI file calls can open it: the long
// form when the system's code page can write every character of it, otherwise the short (8.3)
// form, which names the same file. Throws FileError when neither can be written: a name with a
// character replaced by "?" or a look-alike would name other files.
std::string ProgramFilePath();
// The running program's path in its long form, in UTF-8: the name to show the user and to look
// up what the installer named after it.
std::string ProgramFilePathUtf8();
// Whether path names the running program's own file (through any spelling of it).
bool IsProgramFile(const std::string& path);
// The per-user folder for settings when the system directory is not writable, ending with the
// path separator (for example C:\Users\Ann\AppData\Roaming\Lumavant\); not created here.
std::string UserSettingsDirectory();

}  // namespace lumavant
