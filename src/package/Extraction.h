#pragma once
// Copying the package's files out of the program file: the settings file once into its place,
// the media into the working folder under the temp directory, and removing them again.

#include <functional>
#include <string>

namespace lumavant {

// The name part of a path (after the last "\" or "/").
std::string FileNameOf(const std::string& path);
// The folder part of a path, with its trailing separator.
std::string FolderOf(const std::string& path);
// The name with its extension (from the last ".") replaced; a name without "." gets the
// replacement appended.
std::string ChangeExtension(const std::string& name, const std::string& extension);

// The extension of the path's file name, from its last "." on, the dot included, with the ASCII
// letters lower-cased; empty when the name has no ".".
std::string LowerExtension(const std::string& path);

// The folder followed by the program file's name with the extension ".ini".
std::string SettingsFilePath(const std::string& programFile, const std::string& folder);
// The temp directory followed by the program file's name with its extension replaced by the
// path separator: the folder the show and the options dialog extract into.
std::string WorkingFolder(const std::string& programFile, const std::string& tempDirectory);

// A name that stays inside the folder it is joined to: no folder separator, no drive, not "."
// or "..", no reserved device name, no character that Windows refuses in a file name.
bool IsPlainFileName(const std::string& name);

// Copies the package's first entry to target unless a file stands there already. A program
// without package leaves an empty file. Throws FileError when target cannot be created.
void ExtractSettingsFile(const std::string& programFile, const std::string& target);

// Handles pending window messages; the folder creation loop calls it before every attempt.
using MessagePump = std::function<void()>;

constexpr int kFolderCreationAttempts = 50;

// Creates the folder (one level), handling messages between attempts; throws FileError naming
// the folder when it still does not exist after kFolderCreationAttempts tries.
void CreateWorkingFolder(const std::string& folder, const MessagePump& pump);

// Extracts every entry (all) or only the banner picture and the ".txt" files (not all) into
// the working folder. Nothing happens for a program without package. Entries whose names are
// not plain file names are skipped.
void ExtractMedia(const std::string& programFile, const std::string& workFolder, bool all,
                  const MessagePump& pump);

// Whether ExtractMedia with all = false takes this entry.
bool IsDialogEntry(const std::string& name);

// Deletes the settings-named file beside the program (unless the program lies in the system
// directory), every entry's file in the working folder, and the folder when it is empty.
void RemoveWorkingFiles(const std::string& programFile, const std::string& systemDirectory,
                        const std::string& workFolder);

}  // namespace lumavant
