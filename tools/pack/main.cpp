// lumavant-pack: builds a screen saver from the player and its files, lists and extracts the
// package of a screen saver, and moves a package onto another player.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "package/Extraction.h"
#include "package/FileNames.h"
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

// What follows an error: the usage is a screen long and would push the error out of sight.
constexpr const char* kSeeHelp = "Run 'lumavant-pack --help' for the commands and options.\n";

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

int Pack(const Options& o) {
  Require(o.player, "--player");
  Require(o.settings, "--settings");
  Require(o.preview, "--preview");
  Require(o.output, "--output");
  std::vector<PackageSource> sources = {{FileNameOf(o.settings), o.settings},
                                        {FileNameOf(o.preview), o.preview}};
  for (const std::string& file : o.files)
    sources.push_back({FileNameOf(file), file});
  WritePackagedProgram(o.player, sources, o.output);
  return 0;
}

// A damaged package is listed or extracted as far as it can be read, and then reported.
int ReportDamage(const PackageReader& package, const std::string& saver) {
  if (!package.Damaged())
    return 0;
  std::fprintf(stderr,
               "lumavant-pack: the package of '%s' is damaged: a header or the data of an entry "
               "is cut short, or a size is negative\n",
               PrintableName(saver).c_str());
  return 1;
}

int List(const std::string& saver) {
  PackageReader package(saver);  // first: a file that cannot be read prints nothing but the error
  std::printf("package offset %lld\n", (long long)PackageOffset(saver));
  while (auto entry = package.Next())
    std::printf("%10d  %s\n", int(entry->Size), PrintableName(entry->Name).c_str());
  return ReportDamage(package, saver);
}

int Extract(const std::string& saver, const std::string& folder) {
  // An empty folder would put every entry at the root of the drive.
  if (folder.empty())
    throw std::runtime_error("the folder to extract into is empty");
  CreateFolder(folder);
  std::string prefix = folder;
  if (prefix.back() != '/' && prefix.back() != '\\')
    prefix += kPathSeparator;
  PackageReader package(saver);
  while (auto entry = package.Next()) {
    const std::string shown = PrintableName(entry->Name);
    if (!IsPlainFileName(entry->Name)) {
      std::fprintf(stderr, "skipped '%s': not a plain file name\n", shown.c_str());
      continue;
    }
    OutputFile out(prefix + entry->Name);
    const std::int64_t copied = package.CopyData(out);
    out.Close();
    if (copied != entry->Size)
      std::fprintf(stderr, "'%s' is cut short: %lld of %d bytes\n", shown.c_str(),
                   (long long)copied, int(entry->Size));
    else
      std::printf("%s\n", shown.c_str());
  }
  return ReportDamage(package, saver);
}

int Move(const Options& o) {
  Require(o.from, "--from");
  Require(o.player, "--player");
  Require(o.output, "--output");
  MovePackage(o.from, o.player, o.output);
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
    std::fprintf(stderr, "lumavant-pack: %s\n%s", PrintableName(error.what()).c_str(), kSeeHelp);
    return 1;
  }
}
