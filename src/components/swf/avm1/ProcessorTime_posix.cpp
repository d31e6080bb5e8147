/*
 * Reads the calling thread's processor clock and joins seconds and nanoseconds into milliseconds.
 */
#include "components/swf/avm1/ProcessorTime.h"

#include <ctime>

namespace lumavant::avm1 {

double ThreadProcessorMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

}  // namespace lumavant::avm1
