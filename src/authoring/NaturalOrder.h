#pragma once
// The order a person expects of file names: runs of digits compare by their number ("2.jpg"
// before "10.jpg"), letters without regard to case.

#include <string_view>

namespace lumavant {

bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace lumavant
