/*
 * Turns the arguments after the command name into a PackOptions in one pass, where an option given
 * twice keeps its last value, and gives the commands a check for the options they can't do
 * without.
 */
#include "PackOptions.h"

#include <stdexcept>

namespace lumavant {

PackOptions ParsePackOptions(const std::vector<std::string>& args) {
  PackOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Taking a value moves i past it, so the loop doesn't read it again as an option or a file.
    // The value isn't looked at: "--title --json" makes the title "--json".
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
    else if (arg == "--title")
      options.title = value();
    else if (arg == "--interval")
      options.interval = value();
    else if (arg == "--no-captions")
      options.noCaptions = true;
    else if (arg == "--json")
      options.json = true;
    else if (arg.starts_with("--"))
      throw std::runtime_error("unknown option " + arg);
    else
      options.files.push_back(arg);
  }
  return options;
}

// An option left out and one given as an empty string look the same here.
void RequireOption(const std::string& value, const char* what) {
  if (value.empty())
    throw std::runtime_error(std::string("missing ") + what);
}

}  // namespace lumavant
