/*
 * Adds the calling thread's kernel and user times and gives them in milliseconds, or 0 when they
 * cannot be read.
 */
#include "components/swf/avm1/ProcessorTime.h"

#include <windows.h>

namespace lumavant::avm1 {

double ThreadProcessorMs() {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
    return 0;
  const auto ticks = [](const FILETIME& t) {
    return (unsigned long long)t.dwHighDateTime << 32 | t.dwLowDateTime;
  };
  // 10000 ticks make one millisecond.
  return double(ticks(kernel) + ticks(user)) / 10000.0;  // 100 ns units
}

}  // namespace lumavant::avm1
