/*
 * Takes the raw command line apart and turns it into a mode. SplitCommandLine gives the words,
 * ParseStartupCommand expects them without the program name, and ParseWindowHandle is left to the
 * modes that need a window, so a bad handle does not disturb the choice of mode.
 */
#include "startup/CommandLine.h"

#include "package/AsciiText.h"
#include "package/IniFile32.h"
#include "settings/ValueExcerpt.h"

namespace lumavant {

namespace {

// "/X" or "-X" as the first two characters, or "X" as the first.
bool SelectsLetter(const std::string& argument, char letter) {
  // Only the start of the argument counts, so "/C:1234" and "CONFIG" both select 'C'. The letter
  // must be a capital, since the caller passes upper-cased text.
  if (argument.empty())
    return false;
  if (argument[0] == letter)
    return true;
  return argument.size() >= 2 && (argument[0] == '/' || argument[0] == '-') &&
         argument[1] == letter;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> items;
  std::size_t at = 0;
  while (true) {
    while (at < commandLine.size() && (unsigned char)commandLine[at] <= ' ')
      ++at;
    if (at >= commandLine.size())
      break;
    std::string item;
    bool quoted = false;
    for (; at < commandLine.size(); ++at) {
      char c = commandLine[at];
      // A quote switches grouping on or off even inside a word: a"b c"d becomes the single item ab
      // cd. An unclosed quote runs to the end of the line, and "" gives an empty item that is
      // kept.
      if (c == '"') {
        quoted = !quoted;
      } else if ((unsigned char)c <= ' ' && !quoted) {
        break;
      } else {
        item += c;
      }
    }
    items.push_back(item);
  }
  return items;
}

StartupCommand ParseStartupCommand(const std::vector<std::string>& arguments) {
  StartupCommand command;
  if (!arguments.empty())
    command.RawFirstArgument = arguments[0];
  if (arguments.size() > 1)
    command.RawSecondArgument = arguments[1];
  command.FirstArgument = AsciiUpper(command.RawFirstArgument);
  command.SecondArgument = AsciiUpper(command.RawSecondArgument);

  // Compared in the raw spelling, so "UNINS" does not uninstall; it matches no letter below and
  // starts the show.
  if (command.RawFirstArgument == "unins") {
    command.Uninstall = true;
    return command;
  }
  const std::string& first = command.FirstArgument;
  if (SelectsLetter(first, 'A')) {
    command.RunMode = TRunMode::rmChangePassword;
  } else if (SelectsLetter(first, 'P')) {
    command.RunMode = TRunMode::rmPreview;
  } else if (SelectsLetter(first, 'C') || first.empty()) {
    // No argument at all opens the options, while an unknown one such as "/S" keeps the default,
    // rmShow.
    command.RunMode = TRunMode::rmOptions;
  }
  return command;
}

std::intptr_t ParseWindowHandle(const std::string& text) {
  // The integer forms of the settings file: decimal, or "$", "x" or "0x" and hexadecimal digits.
  const std::optional<std::int32_t> value = ParseIniInteger(text);
  if (!value)
    throw CommandLineError(QuotedExcerpt(text) + " is not a valid window handle.");
  // The value is a signed 32-bit number, so a negative one is sign-extended where pointers are
  // wider.
  return std::intptr_t(*value);
}

}  // namespace lumavant
