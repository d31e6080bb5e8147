#pragma once
// Decoding of the sound formats a movie stores: uncompressed 8- and 16-bit samples (in the
// machine's order for the oldest format, little-endian for the later one) and the format's own
// ADPCM. MP3 goes through a decoder the host gives (the system's codec); Nellymoser has no
// decoder here and plays as silence of the right length.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "components/swf/sound/SoundData.h"

namespace lumavant::swf::sound {

enum class Codec {
  RawNative = 0,  // uncompressed, in the byte order of the machine that made it (little-endian)
  Adpcm = 1,
  Mp3 = 2,
  RawLittle = 3,  // uncompressed, little-endian
  Nellymoser16k = 4,
  Nellymoser8k = 5,
  Nellymoser = 6,
  Speex = 11,
};

// The four-bit format, rate, size and type fields that precede every sound.
struct SoundFormat {
  int FormatCode = 0;
  int Rate = kOutputRate;  // in Hz: 5512, 11025, 22050 or 44100
  bool SixteenBit = true;
  bool Stereo = false;
};

// Reads the packed byte of DefineSound and the stream heads: format (4 bits), rate (2 bits),
// 16-bit (1 bit), stereo (1 bit).
SoundFormat ParseSoundFormat(std::uint8_t packed);

class SoundDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Turns compressed MP3 frames into samples; the host's implementation uses the system's codec.
class Mp3Decoder {
 public:
  virtual ~Mp3Decoder() = default;
  virtual PcmSound Decode(const std::uint8_t* data, std::size_t size) = 0;
};

// Sounds longer than this many frames are cut (about 13.5 minutes at 44.1 kHz).
inline constexpr std::uint32_t kMaxSoundFrames = 36'000'000;

// Decodes a whole sound. frameCount is the number of sample frames the movie states (a bound,
// the data may hold fewer); mp3 may be null, and MP3 sounds then decode to nothing. Throws
// SoundDecodeError for a format this player does not know.
PcmSound DecodeSound(const SoundFormat& format, const std::uint8_t* data, std::size_t size,
                     std::uint32_t frameCount, Mp3Decoder* mp3);

// The step sizes of the format's ADPCM, by step index.
extern const std::array<int, 89> kAdpcmStepSizes;

// The format's ADPCM: a 2-bit code size, then packets of 4096 frames, each channel starting from
// a 16-bit sample and a 6-bit step index. Stops at maxFrames or where the data ends.
PcmSound DecodeAdpcm(const std::uint8_t* data, std::size_t size, int channels, int rate,
                     std::uint32_t maxFrames);

}  // namespace lumavant::swf::sound
