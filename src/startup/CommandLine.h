#pragma once
// The screen-saver command line: which of the five modes the program runs, and the window
// handle that the preview and the password change take from it.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumavant {

enum class TRunMode { rmChangePassword, rmPreview, rmOptions, rmShow };

struct StartupCommand {
  bool Uninstall = false;  // the raw first argument is exactly "unins"
  TRunMode RunMode = TRunMode::rmShow;
  std::string FirstArgument;   // upper-cased (ASCII a..z only)
  std::string SecondArgument;  // upper-cased the same way
  std::string RawFirstArgument;
  std::string RawSecondArgument;
};

// Splits a Windows command line the way screen savers have always read it: blanks separate
// arguments, double quotes group blanks into one and are dropped. The first item is the
// program itself.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Chooses the mode from the arguments after the program name.
StartupCommand ParseStartupCommand(const std::vector<std::string>& arguments);

class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A window handle given on the command line: decimal with an optional sign, or hexadecimal
// after "$", "0x" or "x". Throws CommandLineError with a message naming the text otherwise.
std::intptr_t ParseWindowHandle(const std::string& text);

}  // namespace lumavant
