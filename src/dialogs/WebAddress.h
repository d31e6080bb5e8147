#pragma once
// Which addresses the options dialog hands to the shell. The addresses come from the package,
// and the shell runs whatever it is given: a program path, a file in the working folder or a
// file: address would start a program. Only web and mail addresses are opened.

#include <optional>
#include <string>
#include <string_view>

namespace lumavant {

// The address to open, or nothing. Blanks around it are dropped; its scheme must be http,
// https or mailto in any letter case, or it must start with "www." (any case), which opens as
// "http://" + the address. Blanks, control characters and double quotes inside it
// are percent-encoded, so the browser's command line receives the address as one argument.
std::optional<std::string> OpenableWebAddress(std::string_view address);

}  // namespace lumavant
