// lumavant-pack: builds a screen saver from the player and its files, lists and extracts the
// package of a screen saver, and moves a package onto another player.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "package/Extraction.h"
#include "package/FileSystem.h"
#include "package/Package.h"
#include "package/PackageWriter.h"

namespace {

using namespace lumavant;

constexpr const char* kUsage =
    "usage:\n"
    "  lumavant-pack pack --player PLAYER --settings SETTINGS.ini --preview PICTURE\n"
    "                     --output SAVER.scr [MEDIA ...]\n"
    "      The settings become the first entry, the preview picture the second, then the\n"
    "      media files under their own names (name a banner picture BannerPic.<ext>).\n"
    "  lumavant-pack list SAVER.scr\n"
    "  lumavant-pack extract SAVER.scr FOLDER\n"
    "  lumavant-pack move --from OLD.scr --player PLAYER --output NEW.scr\n";

struct Options {
  std::string player, settings, preview, output, from;
  std::vector<std::string> files;
};

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size())
        throw std::runtime_error(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--player")
      options.player = value();
    else if (arg == "--settings")
      options.settings = value();
    else if (arg == "--preview")
      options.preview = value();
    else if (arg == "--output" || arg == "-o")
      options.output = value();
    else if (arg == "--from")
      options.from = value();
    else if (arg.starts_with("--"))
      throw std::runtime_error("unknown option " + arg);
    else
      options.files.push_back(arg);
  }
  return options;
}

void Require(const std::string& value, const char* what) {
  if (value.empty())
    throw std::runtime_error(std::string("missing ") + what);
}

// Leaves no half-written screen saver behind when building it fails.
template <typename Build>
void WriteOutput(const std::string& output, Build build) {
  try {
    build();
  } catch (...) {
    DeleteFileQuietly(output);
    throw;
  }
}

int Pack(const Options& o) {
  Require(o.player, "--player");
  Require(o.settings, "--settings");
  Require(o.preview, "--preview");
  Require(o.output, "--output");
  std::vector<PackageSource> sources = {{FileNameOf(o.settings), o.settings},
                                        {FileNameOf(o.preview), o.preview}};
  for (const std::string& file : o.files)
    sources.push_back({FileNameOf(file), file});
  WriteOutput(o.output, [&] { WritePackagedProgram(o.player, sources, o.output); });
  return 0;
}

int List(const std::string& saver) {
  std::printf("package offset %lld\n", (long long)PackageOffset(saver));
  PackageReader package(saver);
  while (auto entry = package.Next())
    std::printf("%10d  %s\n", int(entry->Size), entry->Name.c_str());
  return 0;
}

int Extract(const std::string& saver, const std::string& folder) {
  CreateFolder(folder);
  std::string prefix = folder;
  if (prefix.back() != '/' && prefix.back() != '\\')
    prefix += kPathSeparator;
  PackageReader package(saver);
  while (auto entry = package.Next()) {
    if (!IsPlainFileName(entry->Name)) {
      std::fprintf(stderr, "skipped '%s': not a plain file name\n", entry->Name.c_str());
      continue;
    }
    OutputFile out(prefix + entry->Name);
    package.CopyData(out);
    out.Close();
    std::printf("%s\n", entry->Name.c_str());
  }
  return 0;
}

int Move(const Options& o) {
  Require(o.from, "--from");
  Require(o.player, "--player");
  Require(o.output, "--output");
  WriteOutput(o.output, [&] { MovePackage(o.from, o.player, o.output); });
  return 0;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty())
    throw std::runtime_error("no command");
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "pack")
    return Pack(ParseOptions(rest));
  if (command == "move")
    return Move(ParseOptions(rest));
  if (command == "list" && rest.size() == 1)
    return List(rest[0]);
  if (command == "extract" && rest.size() == 2)
    return Extract(rest[0], rest[1]);
  throw std::runtime_error("unknown command or wrong arguments: " + command);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  try {
    return Run(args);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lumavant-pack: %s\n%s", error.what(), kUsage);
    return 1;
  }
}
