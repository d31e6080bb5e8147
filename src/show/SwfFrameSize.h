#pragma once
// The frame size of a Flash movie, read from its header: the FrameSize RECT (in twips) that
// starts at byte 8. Only Xmax and Ymax count; the signature is not looked at, so a compressed
// movie or a file that is no movie gives whatever its bytes say.

#include <array>
#include <cstdint>
#include <string>

namespace lumavant {

inline constexpr std::size_t kSwfRectOffset = 8;
inline constexpr std::size_t kSwfRectBytes = 17;  // room for the largest RECT: 5 + 4 x 31 bits

using SwfRectBytes = std::array<std::uint8_t, kSwfRectBytes>;

// The 17 bytes from offset 8, read with others free to read and write the file meanwhile.
// Throws FileError when the file cannot be opened or holds fewer than 25 bytes.
SwfRectBytes ReadSwfRectBytes(const std::string& fileName);

// Xmax and Ymax of a RECT, each an unsigned Nbits-bit field, in twips.
std::uint32_t SwfRectXmax(const SwfRectBytes& rect);
std::uint32_t SwfRectYmax(const SwfRectBytes& rect);

// The frame's width and height in pixels: Xmax and Ymax in twips divided by 20, fraction
// dropped. Each opens the file itself.
std::int32_t SwfFrameWidth(const std::string& fileName);
std::int32_t SwfFrameHeight(const std::string& fileName);

}  // namespace lumavant
