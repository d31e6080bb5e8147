/*
 * Looks for an MP3 frame header by trying each byte offset in turn and unpacks the first four
 * bytes that form a valid one. ParseAt does the bit work and refuses reserved values;
 * FindMp3FrameHeader keeps its reads within the data.
 */
#include "components/swf/sound/Mp3Header.h"

#include <array>

namespace lumavant::swf::sound {

namespace {

constexpr std::array<int, 15> kBitratesMpeg1 = {0,   32,  40,  48,  56,  64,  80, 96,
                                                112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int, 15> kBitratesMpeg2 = {0,  8,  16, 24,  32,  40,  48, 56,
                                                64, 80, 96, 112, 128, 144, 160};
constexpr std::array<int, 3> kRatesMpeg1 = {44100, 48000, 32000};

// Reads p[0] to p[3], so the caller must have four bytes there.
std::optional<Mp3FrameHeader> ParseAt(const std::uint8_t* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
    return std::nullopt;
  const int versionBits = (p[1] >> 3) & 3;
  const int layerBits = (p[1] >> 1) & 3;
  const int bitrateIndex = p[2] >> 4;
  const int rateIndex = (p[2] >> 2) & 3;
  // Layer bits of 1 mean Layer III. Refusing these indexes also keeps the table lookups below in
  // range.
  if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 ||
      rateIndex == 3) {
    return std::nullopt;
  }
  Mp3FrameHeader header;
  header.Version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  const bool mpeg1 = header.Version == 1;
  header.Bitrate = (mpeg1 ? kBitratesMpeg1 : kBitratesMpeg2)[std::size_t(bitrateIndex)] * 1000;
  const int divisor = mpeg1 ? 1 : header.Version == 2 ? 2 : 4;
  header.SampleRate = kRatesMpeg1[std::size_t(rateIndex)] / divisor;
  header.Channels = ((p[3] >> 6) & 3) == 3 ? 1 : 2;
  header.SamplesPerFrame = mpeg1 ? 1152 : 576;
  const int padding = (p[2] >> 1) & 1;
  // At 128000 bits per second and 44100 Hz, MPEG-1 gives 144 * 128000 / 44100 = 417 bytes, or 418
  // with padding.
  header.FrameBytes = header.SamplesPerFrame / 8 * header.Bitrate / header.SampleRate + padding;
  return header;
}

}  // namespace

std::optional<Mp3FrameHeader> FindMp3FrameHeader(const std::uint8_t* data, std::size_t size,
                                                 std::size_t* offset) {
  // Written as a sum because size - 4 would wrap around for fewer than four bytes. offset is left
  // untouched when nothing is found.
  for (std::size_t at = 0; at + 4 <= size; ++at) {
    if (auto header = ParseAt(data + at)) {
      if (offset != nullptr)
        *offset = at;
      return header;
    }
  }
  return std::nullopt;
}

}  // namespace lumavant::swf::sound
