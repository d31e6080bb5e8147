#pragma once
// The header of an MP3 (MPEG-1, 2 and 2.5 Layer III) frame: what a system decoder must be told
// before it takes a movie's MP3 bytes.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace lumavant::swf::sound {

struct Mp3FrameHeader {
  int Version = 1;     // 1 (MPEG-1), 2 (MPEG-2) or 25 (MPEG-2.5)
  int Bitrate = 0;     // bits per second
  int SampleRate = 0;  // Hz
  int Channels = 2;
  int FrameBytes = 0;       // this frame's length, header included
  int SamplesPerFrame = 0;  // 1152 for MPEG-1, 576 for the others
};

// The first Layer III frame header at or after data, if a valid one starts within size bytes
// (free-format and reserved values are not valid).
std::optional<Mp3FrameHeader> FindMp3FrameHeader(const std::uint8_t* data, std::size_t size,
                                                 std::size_t* offset = nullptr);

}  // namespace lumavant::swf::sound
