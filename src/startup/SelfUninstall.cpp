#include "startup/SelfUninstall.h"

#include "package/Extraction.h"

namespace lumavant {

std::string SaverName(const std::string& programFile) {
  const std::string name = FileNameOf(programFile);
  return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

std::string UninstallEntryName(const std::string& programFile) {
  return SaverName(programFile) + " Screen Saver";
}

std::string UninstallScript(const std::string& shortFolder, const std::string& shortProgram,
                            bool deleteAudioLibrary) {
  const std::string file = FileNameOf(shortProgram);
  std::string script = "@echo off\r\n";
  script += "cd " + shortFolder + "\r\n";
  script += ":loop\r\n";
  script += "del " + file + "\r\n";
  script += "del " + ChangeExtension(file, ".ini") + "\r\n";
  if (deleteAudioLibrary)
    script += "del Xaudio.dll\r\n";
  script += "if exist " + file + " goto loop\r\n";
  script += "del unins.bat\r\n";
  return script;
}

std::string UninstallMessage(const std::string& programFile) {
  return SaverName(programFile) + " was successful uninstalled from your computer.";
}

}  // namespace lumavant
