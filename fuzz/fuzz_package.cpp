// Feeds arbitrary bytes to the package walk as a program file: the marker and offset, every
// entry header, name and size, the extraction of the media and the settings file into a scratch
// folder, their removal, and the move onto another player. The first byte chooses whether the
// bytes are the whole program file or a package behind a well-formed marker (which reaches the
// entries far more often), and whether all entries or the dialog's are extracted. Run:
//   fuzz_package -max_total_time=600 corpus/
// A crash, a sanitizer report or a broken property aborts.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "package/Extraction.h"
#include "package/FileNames.h"
#include "package/FileSystem.h"
#include "package/Package.h"
#include "package/PackageWriter.h"

namespace {

namespace fs = std::filesystem;
using namespace lumavant;

void Check(bool condition) {
  if (!condition)
    std::abort();
}

const fs::path& Scratch() {
  static const fs::path path = [] {
    const char* dir = std::getenv("TMPDIR");
    return fs::path(dir && *dir ? dir : "/tmp") / ("fuzz_package_" + std::to_string(getpid()));
  }();
  return path;
}

void WriteRaw(const std::string& path, std::string_view bytes) {
  OutputFile out(path);
  out.Write(bytes.data(), bytes.size());
  out.Close();
}

// A linked program's first bytes: "MZ", the stub text at byte 80, padding to 1024.
std::string Stub(bool marked, std::size_t packageOffset) {
  std::string bytes(1024, '\x90');
  bytes.replace(0, 2, "MZ");
  bytes.replace(80, 12, marked ? "Size" + std::string(8, ' ') : "This program");
  if (marked)
    for (int i = 0; i < 4; ++i)
      bytes[std::size_t(84 + i)] = char((packageOffset >> (8 * i)) & 0xFF);
  return bytes;
}

struct WalkResult {
  std::vector<EntryHeader> entries;
  std::vector<std::string> data;  // what a copy of each entry gave
  bool damaged = false;
};

WalkResult Walk(const std::string& program) {
  WalkResult result;
  PackageReader reader(program);
  const std::string copy = (Scratch() / "copy").string();
  while (auto entry = reader.Next()) {
    OutputFile out(copy);
    const std::int64_t copied = reader.CopyData(out);
    out.Close();
    Check(copied >= 0 && copied <= entry->Size);
    Check(entry->Name.size() <= std::size_t(kEntryNameSize));
    Check(entry->Name.find('\0') == std::string::npos);
    result.entries.push_back(*entry);
    result.data.push_back(ReadWholeFile(copy));
    Check(result.data.back().size() == std::size_t(copied));
  }
  result.damaged = reader.Damaged();
  return result;
}

void CheckExtraction(const WalkResult& walk, const fs::path& temp, const std::string& work,
                     bool all) {
  // Nothing lands in the temp folder but the working folder.
  for (const auto& item : fs::directory_iterator(temp))
    Check(item.path().string() + "/" == work);
  std::map<std::string, std::string> expected;  // a later entry of one name overwrites
  for (std::size_t i = 0; i < walk.entries.size(); ++i) {
    const std::string& name = walk.entries[i].Name;
    if (IsPlainFileName(name) && FitsInFolder(work, name) && (all || IsDialogEntry(name)))
      expected[name] = walk.data[i];
  }
  std::size_t found = 0;
  if (fs::exists(work)) {
    for (const auto& item : fs::directory_iterator(work)) {
      const auto at = expected.find(item.path().filename().string());
      Check(at != expected.end());
      Check(ReadWholeFile(item.path().string()) == at->second);
      ++found;
    }
  }
  Check(found == expected.size());
}

void CheckMove(const WalkResult& walk, const std::string& program, const std::string& player) {
  const std::string moved = (Scratch() / "moved.scr").string();
  bool refusable = walk.damaged;
  for (const EntryHeader& entry : walk.entries)
    refusable = refusable || !IsPlainFileName(entry.Name);
  try {
    MovePackage(program, player, moved);
  } catch (const std::runtime_error&) {
    Check(refusable);
    Check(!fs::exists(moved));
    return;
  }
  Check(!refusable);
  const WalkResult again = Walk(moved);
  Check(!again.damaged);
  Check(again.entries.size() == walk.entries.size());
  for (std::size_t i = 0; i < walk.entries.size(); ++i) {
    Check(again.entries[i].Name == walk.entries[i].Name);
    Check(again.data[i] == walk.data[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::uint8_t mode = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool wrapped = (mode & 1) != 0;
  const bool all = (mode & 2) == 0;

  std::error_code ignored;
  fs::remove_all(Scratch(), ignored);
  const fs::path programs = Scratch() / "programs";
  const fs::path temp = Scratch() / "temp";
  const fs::path system = Scratch() / "system";
  for (const fs::path& folder : {programs, temp, system})
    fs::create_directories(folder);

  const std::string program = (programs / "Sea.scr").string();
  WriteRaw(program, wrapped ? Stub(true, 1024) + std::string(rest) : std::string(rest));
  const std::string player = (programs / "player.scr").string();
  WriteRaw(player, Stub(false, 0));

  PackageOffset(program);
  const WalkResult walk = Walk(program);

  const std::string work = WorkingFolder(program, temp.string() + "/");
  try {
    ExtractMedia(program, work, all, {});
  } catch (const FileError&) {
    Check(false);  // the folder could be created, and entries that fail are skipped
  }
  if (!IsUnpatchedStub(program))
    CheckExtraction(walk, temp, work, all);

  const std::string settings = SettingsFilePath(program, system.string());
  ExtractSettingsFile(program, settings);
  Check(ReadWholeFile(settings) == (walk.entries.empty() ? std::string() : walk.data[0]));

  RemoveWorkingFiles(program, system.string(), work);
  Check(!fs::exists(work));

  CheckMove(walk, program, player);
  fs::remove_all(Scratch(), ignored);
  return 0;
}
