/*
 * Resolves a stored colour to a plain one; the system flag is tested first, because flagged values
 * also exceed 0x00FFFFFF and would otherwise become the window colour.
 */
#include "show/ShowPlatform.h"

namespace lumavant {

namespace {
constexpr TColor kSystemColorFlag = 0x80000000u;
constexpr int kColorWindow = 5;
}  // namespace

std::uint32_t PlainColor(TColor color, ShowPlatform& platform) {
  if (color & kSystemColorFlag)
    return platform.SystemColor(int(color & 0xFF));
  if (color > 0x00FFFFFFu)
    return platform.SystemColor(kColorWindow);
  return color;
}

}  // namespace lumavant
