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
#include "PackOptions.h"

namespace {

using namespace lumavant;

// Neither Run nor ParsePackOptions reads this text, so a new command or option has to be added
// here by hand as well.
constexpr const char* kUsage =
    "usage:\n"
    "  lumavant-pack pack --player PLAYER --settings SETTINGS.ini --preview PICTURE\n"
    "                     --output SAVER.scr [MEDIA ...]\n"
    "      The settings become the first entry, the preview picture the second, then the\n"
    "      media files under their own names (name a banner picture BannerPic.<ext>).\n"
    "  lumavant-pack list SAVER.scr\n"
    "  lumavant-pack extract SAVER.scr FOLDER\n"
    "  lumavant-pack move --from OLD.scr --player PLAYER --output NEW.scr\n"
    "  lumavant-pack new FOLDER --output SAVER.scr [--title TEXT] [--interval SECONDS]\n"
    "                    [--player PLAYER] [--no-captions]\n"
    "      A saver of the folder's pictures, movies and videos (in name order, captions from\n"
    "      their names) and its music; About.txt, Readme.txt and BannerPic.* go to the\n"
    "      options dialog. The settings are kept beside the saver (SAVER.ini) for 'pack'.\n"
    "      PLAYER defaults to the Windows player built beside the packer.\n"
    "  lumavant-pack check SAVER.scr [--json]\n"
    "  lumavant-pack check SETTINGS.ini FOLDER [--json]\n"
    "      What the player will do with every item, and what will go wrong; exit status 1\n"
    "      when anything would be skipped or read otherwise than written.\n";

// What follows an error: the usage is a screen long and would push the error out of sight.
constexpr const char* kSeeHelp = "Run 'lumavant-pack --help' for the commands and options.\n";

// The four checks come before anything is opened or written, so a missing option leaves no
// half-made saver behind.
int Pack(const PackOptions& o) {
  RequireOption(o.player, "--player");
  RequireOption(o.settings, "--settings");
  RequireOption(o.preview, "--preview");
  RequireOption(o.output, "--output");
  // The order of this list carries meaning: settings first, preview second, then the media in the
  // order they were given. Inserting a source ahead of these two would break what the usage text
  // promises.
  std::vector<PackageSource> sources = {{FileNameOf(o.settings), o.settings},
                                        {FileNameOf(o.preview), o.preview}};
  for (const std::string& file : o.files)
    sources.push_back({FileNameOf(file), file});
  WritePackagedProgram(o.player, sources, o.output);
  return 0;
}

// A damaged package is listed or extracted as far as it can be read, and then reported.
int ReportDamage(const PackageReader& package, const std::string& saver) {
  // Both callers ask this after their loop over the entries has ended, so whatever could be read
  // is already printed or written. The result is the command's exit status.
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
  // The printable form of the name is for the terminal only; the size is what the entry's header
  // states, not a count of bytes read.
  while (auto entry = package.Next())
    std::printf("%10d  %s\n", int(entry->Size), PrintableName(entry->Name).c_str());
  return ReportDamage(package, saver);
}

int Extract(const std::string& saver, const std::string& folder) {
  // An empty folder would put every entry at the root of the drive.
  if (folder.empty())
    throw std::runtime_error("the folder to extract into is empty");
  // Made before the first entry is written, since the files below are opened inside it.
  CreateFolder(folder);
  std::string prefix = folder;
  // back() needs a string that isn't empty, which the check above ensures. Either slash counts as
  // an ending: "out/" stays as it is, while "out" gains the separator.
  if (prefix.back() != '/' && prefix.back() != '\\')
    prefix += kPathSeparator;
  PackageReader package(saver);
  while (auto entry = package.Next()) {
    const std::string shown = PrintableName(entry->Name);
    // The name is joined to the prefix as it stands, so one with a path in it could land outside
    // the folder. The test takes the raw name, not the printable one, because the raw name is what
    // the file is opened with. A skipped entry is reported but doesn't change the exit status.
    if (!IsPlainFileName(entry->Name)) {
      std::fprintf(stderr, "skipped '%s': not a plain file name\n", shown.c_str());
      continue;
    }
    OutputFile out(prefix + entry->Name);
    const std::int64_t copied = package.CopyData(out);
    // Closed before the name is printed, so a name on stdout stands for a finished file.
    out.Close();
    // A short copy keeps what was written. If the header states 100 bytes and 60 were copied, the
    // file stays with those 60, the message goes to stderr, and the loop goes on to ask for the
    // next entry.
    if (copied != entry->Size)
      std::fprintf(stderr, "'%s' is cut short: %lld of %d bytes\n", shown.c_str(),
                   (long long)copied, int(entry->Size));
    else
      std::printf("%s\n", shown.c_str());
  }
  return ReportDamage(package, saver);
}

// MovePackage takes three paths, so the compiler won't notice a swap: the saver that gives the
// package, the player that receives it, then the result.
int Move(const PackOptions& o) {
  RequireOption(o.from, "--from");
  RequireOption(o.player, "--player");
  RequireOption(o.output, "--output");
  MovePackage(o.from, o.player, o.output);
  return 0;
}

// Returns the exit status of the command it picks. Wrong use is thrown rather than returned, so
// that main prints every such error in the same way.
int Run(const std::vector<std::string>& args, const std::string& packerPath) {
  if (args.empty())
    throw std::runtime_error("no command");
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "pack")
    return Pack(ParsePackOptions(rest));
  if (command == "move")
    return Move(ParsePackOptions(rest));
  if (command == "new")
    return NewSaverCommand(ParsePackOptions(rest), packerPath);
  if (command == "check")
    return CheckSaverCommand(ParsePackOptions(rest));
  // These two take their arguments as they are, without ParsePackOptions, so "list --json" looks
  // for a saver named "--json". The count is part of the test: "extract" with one argument matches
  // nothing here and ends at the error below.
  if (command == "list" && rest.size() == 1)
    return List(rest[0]);
  if (command == "extract" && rest.size() == 2)
    return Extract(rest[0], rest[1]);
  throw std::runtime_error("unknown command or wrong arguments: " + command);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The empty case has to be tested first, because args[0] doesn't exist then. Help that was asked
  // for is output (stdout, status 0); a call without arguments is a mistake (stderr, status 2).
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  try {
    // The packer's own path goes along for "new", which finds the default player from it.
    return Run(args, argv[0]);
  } catch (const std::exception& error) {
    // The message can contain text from the command line, such as an unknown option, so it is made
    // printable first. Status 1 therefore means either an error or a problem that a command itself
    // reported.
    std::fprintf(stderr, "lumavant-pack: %s\n%s", PrintableName(error.what()).c_str(), kSeeHelp);
    return 1;
  }
}
