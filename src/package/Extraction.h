#pragma once
// Copying the package's files out of the program file: the settings file once into its place,
// the media into the working folder under the temp directory, and removing them again.

#include <functional>
#include <string>

#include "package/FileNames.h"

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

// The folder followed by the saver's name (SaverFolderName) with the extension ".ini".
std::string SettingsFilePath(const std::string& programFile, const std::string& folder);
// The temp directory followed by the saver's name (SaverFolderName) and the path separator: the
// folder the show and the options dialog extract into.
std::string WorkingFolder(const std::string& programFile, const std::string& tempDirectory);

// Copies the package's first entry to target unless a file stands there already. A program
// without package leaves an empty file. The copy is written beside target and moved into place
// whole, so a program ended in the middle leaves no cut settings file that would be kept
// forever; a file that another window put there meanwhile is kept. Throws FileError when target
// cannot be created.
void ExtractSettingsFile(const std::string& programFile, const std::string& target);

// Handles pending window messages; the folder creation loop calls it before every attempt.
using MessagePump = std::function<void()>;

constexpr int kFolderCreationAttempts = 50;

// Creates the folder (one level), handling messages between attempts; throws FileError naming
// the folder when it still does not exist after kFolderCreationAttempts tries.
void CreateWorkingFolder(const std::string& folder, const MessagePump& pump);

// Extracts every entry (all) or only the banner picture and the ".txt" files (not all) into
// the working folder. Nothing happens for a program without package. Entries whose names are
// not plain file names or do not fit the folder, and entries that cannot be written, are
// skipped: the rest of the show does not depend on them.
void ExtractMedia(const std::string& programFile, const std::string& workFolder, bool all,
                  const MessagePump& pump);

// Whether ExtractMedia with all = false takes this entry.
bool IsDialogEntry(const std::string& name);

// Deletes the settings-named file beside the program (unless the program lies in the system
// directory), the files the options dialog extracted (IsDialogEntry) from the working folder,
// and the folder when it is empty. A show of the same saver may be using the folder meanwhile:
// its media, and the folder with them, stay.
void RemoveWorkingFiles(const std::string& programFile, const std::string& systemDirectory,
                        const std::string& workFolder);

}  // namespace lumavant
