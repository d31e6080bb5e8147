#pragma once
// A trace of the media players' steps (tracks opened, lengths, videos rendered, graphs
// released) for whoever needs to see what played on a machine without sound or screen. Off
// unless the environment variable LUMAVANT_MEDIA_TRACE names a file; lines are appended to it.

#include <string>

namespace lumavant {

void MediaTrace(const std::string& line);

}  // namespace lumavant
