#pragma once
// Which names the program may write as files: an entry's name inside the working folder, and
// the saver's own name, which names the working folder and the settings file. The player, the
// packer and the extraction all ask here, so a name the packer accepts is a name the player can
// create.

#include <cstddef>
#include <string>

namespace lumavant {

// The longest path the ANSI file calls take (MAX_PATH less its terminating zero), and the
// longest single name a Windows file system keeps.
constexpr std::size_t kMaxPathLength = 259;
constexpr std::size_t kMaxNameLength = 255;

// A name that stays inside the folder it is joined to and names a file there: not empty, at most
// kMaxNameLength characters, no folder separator or drive, not "." or "..", no device name
// (CON, CONIN$, COM0, LPT with a superscript digit...) with or without extension, no character
// that Windows refuses in a file name.
bool IsPlainFileName(const std::string& name);

// A plain file name that Windows also keeps as it is for a folder: no trailing "." or blank,
// which Windows would drop and so name another folder.
bool IsPlainFolderName(const std::string& name);

// Whether folder + name stays within kMaxPathLength; folder ends with its separator.
bool FitsInFolder(const std::string& folder, const std::string& name);

// The name that the working folder and the settings file take from the program file: its file
// name without extension when that is a plain folder name, otherwise a stand-in made of
// "Lumavant-" and eight hexadecimal digits that follow from the file name, so every window of
// the same saver agrees on it.
std::string SaverFolderName(const std::string& programFile);

// How the text a command prints is read: the Windows console takes the ANSI code page, where
// every byte from 0x80 up is a character; a native terminal takes UTF-8, where stray bytes and
// the C1 controls (U+0080 to U+009F) can start escape sequences.
enum class TerminalText { Ansi, Utf8 };
#ifdef _WIN32
constexpr TerminalText kTerminalText = TerminalText::Ansi;
#else
constexpr TerminalText kTerminalText = TerminalText::Utf8;
#endif

// The name with every byte that a terminal could take as a control written as \xNN, so that a
// name from a hostile package can be printed: the C0 controls and DEL, and for UTF-8 also the C1
// controls and bytes that are no part of a well-formed sequence.
std::string PrintableName(const std::string& name, TerminalText terminal = kTerminalText);

}  // namespace lumavant
