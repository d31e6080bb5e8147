#pragma once
// The check's report for a terminal (aligned columns, one line per item, then the problems)
// and as JSON for tools.

#include <string>

#include "authoring/SaverCheck.h"

namespace lumavant {

std::string CheckReportAsText(const CheckReport& report);
std::string CheckReportAsJson(const CheckReport& report);

}  // namespace lumavant
