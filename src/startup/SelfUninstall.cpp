#include "startup/SelfUninstall.h"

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
  return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

std::string UninstallEntryName(const std::string& programFile) {
  return SaverName(programFile) + " Screen Saver";
}

std::string BatchWord(const std::string& text) {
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

std::string UninstallScript(const std::string& folder, const std::string& program,
                            const std::string& rawSecondArgument) {
  const std::string file = FileNameOf(program);
  std::string script = "@echo off\r\n";
  script += "cd /d " + BatchWord(folder) + "\r\n";
  script += ":loop\r\n";
  script += "del " + BatchWord(file) + "\r\n";
  script += "del " + BatchWord(ChangeExtension(file, ".ini")) + "\r\n";
  if (rawSecondArgument == "/audio")
    script += "del Xaudio.dll\r\n";
  script += "if exist " + BatchWord(file) + " goto loop\r\n";
  script += "del unins.bat\r\n";
  return script;
}

std::string UninstallMessage(const std::string& programFile) {
  return SaverName(programFile) + " was successful uninstalled from your computer.";
}

std::string UninstallFailedMessage(const std::string& programFile, const std::string& scriptPath,
                                   const std::string& reason) {
  return SaverName(programFile) + " was not uninstalled: the removal script \"" + scriptPath +
         "\" " + reason + " Nothing was removed.";
}

}  // namespace lumavant
