#include "startup/CommandLine.h"

#include <cctype>
#include <limits>

namespace lumavant {

namespace {

std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z')
      c = char(c - 'a' + 'A');
  return text;
}

// "/X" or "-X" as the first two characters, or "X" as the first.
bool SelectsLetter(const std::string& argument, char letter) {
  if (argument.empty())
    return false;
  if (argument[0] == letter)
    return true;
  return argument.size() >= 2 && (argument[0] == '/' || argument[0] == '-') &&
         argument[1] == letter;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::optional<std::int64_t> ParseInteger(const std::string& text) {
  std::size_t at = 0;
  bool negative = false;
  int base = 10;
  if (text.starts_with("$") || text.starts_with("x") || text.starts_with("X")) {
    base = 16;
    at = 1;
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    at = 2;
  } else if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    at = 1;
  }
  if (at >= text.size())
    return std::nullopt;
  std::uint64_t value = 0;
  for (; at < text.size(); ++at) {
    int digit = base == 16 ? HexDigit(text[at])
                           : (std::isdigit((unsigned char)text[at]) ? text[at] - '0' : -1);
    if (digit < 0)
      return std::nullopt;
    value = value * std::uint64_t(base) + std::uint64_t(digit);
    if (value > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
  }
  return negative ? -std::int64_t(value) : std::int64_t(value);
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
    command.RunMode = TRunMode::rmOptions;
  }
  return command;
}

std::intptr_t ParseWindowHandle(const std::string& text) {
  std::optional<std::int64_t> value = ParseInteger(text);
  if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
      *value > std::int64_t(std::numeric_limits<std::uint32_t>::max()))
    throw CommandLineError("'" + text + "' is not a valid window handle.");
  return std::intptr_t(*value);
}

}  // namespace lumavant
