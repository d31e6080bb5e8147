/*
 * Builds the names, messages and batch text for removing the program, as strings only; nothing
 * here writes, starts or deletes a file. Paths pass IsScriptSafeName first and then BatchWord,
 * because quoting alone cannot neutralise wildcards, quotes or line ends. The script waits for the
 * program to end by retrying the deletion.
 */
#include "startup/SelfUninstall.h"

#include <stdexcept>

#include "package/Extraction.h"

namespace lumavant {

namespace {

// Characters that cmd reads as part of a plain word: letters (ANSI ones included), digits and
// the punctuation of ordinary paths. Blanks, operators (& | < > ^), brackets, separators
// (; , =) and "%" need quotes or doubling.
bool IsPlainBatchCharacter(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80)
    return true;
  static constexpr std::string_view kPunctuation = "._-~\\:$#@{}'`";
  return kPunctuation.find(char(c)) != std::string_view::npos;
}

}  // namespace

std::string SaverName(const std::string& programFile) {
  const std::string name = FileNameOf(programFile);
  // Cuts four characters whatever they are; a name of four or fewer gives an empty string.
  return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

std::string UninstallEntryName(const std::string& programFile) {
  return SaverName(programFile) + " Screen Saver";
}

std::string BatchWord(const std::string& text) {
  // An empty text is not plain, so it becomes "" and still counts as a word. "%" is not a plain
  // character either: 100% comes out as "100%%", doubled and quoted.
  bool plain = !text.empty();
  std::string escaped;
  for (char c : text) {
    plain = plain && IsPlainBatchCharacter(static_cast<unsigned char>(c));
    escaped += c;
    if (c == '%')
      escaped += '%';
  }
  return plain ? escaped : "\"" + escaped + "\"";
}

bool IsScriptSafeName(const std::string& path) {
  for (char c : path) {
    // Without the cast, bytes from 0x80 up could be negative where char is signed and be refused
    // as controls.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || c == '?' || c == '*' || c == '"')
      return false;
  }
  return !path.empty();
}

std::string UninstallScript(const std::string& folder, const std::string& program,
                            const std::string& rawSecondArgument) {
  if (!IsScriptSafeName(folder) || !IsScriptSafeName(program))
    throw std::invalid_argument("a name with wildcards or controls cannot be put in the script");
  // Only the bare file name is used, so the deletions depend on the cd line that comes before
  // them.
  const std::string file = BatchWord(FileNameOf(program));
  std::string script = "@echo off\r\n";
  script += "cd /d " + BatchWord(folder) + "\r\n";
  script += "set tries=0\r\n";
  script += ":loop\r\n";
  // Windows refuses to delete a running program's file, so the first rounds may fail. Existence is
  // tested rather than the result of del, and each failed round adds one to tries until the limit
  // leads to the end label.
  script += "del " + file + "\r\n";
  script += "if not exist " + file + " goto removed\r\n";
  script += "set /a tries+=1\r\n";
  // %tries% is replaced when cmd reads the line. That gives the current count because the loop
  // uses goto; inside a bracketed block it would stay at its first value.
  script += "if %tries% geq " + std::to_string(kUninstallTries) + " goto end\r\n";
  // ping is the pause every Windows has; "timeout" refuses to run without a console's input.
  script += "ping -n 2 127.0.0.1 >nul\r\n";
  script += "goto loop\r\n";
  script += ":removed\r\n";
  // Reached only through the removed label, so a script that gives up leaves the settings file in
  // place.
  script += "del " + BatchWord(ChangeExtension(FileNameOf(program), ".ini")) + "\r\n";
  if (rawSecondArgument == "/audio")
    script += "del Xaudio.dll\r\n";
  script += ":end\r\n";
  // This stays last, since cmd reads a batch file from disk as it runs and finds no further lines
  // once it is gone. The name is relative to the folder set by cd.
  script += "del unins.bat\r\n";
  return script;
}

std::string UninstallMessage(const std::string& programFile) {
  return SaverName(programFile) + " was successful uninstalled from your computer.";
}

std::string UninstallRefusedMessage(const std::string& programFile, const std::string& reason) {
  return SaverName(programFile) + " was not uninstalled: " + reason + " Nothing was removed.";
}

std::string UninstallFailedMessage(const std::string& programFile, const std::string& scriptPath,
                                   const std::string& reason) {
  return UninstallRefusedMessage(programFile,
                                 "the removal script \"" + scriptPath + "\" " + reason);
}

}  // namespace lumavant
