#pragma once
// MP3 sound of a movie decoded by the system's MP3 codec through the Audio Compression Manager.

#include "components/swf/sound/SoundDecoding.h"

namespace lumavant {

class AcmMp3Decoder : public swf::sound::Mp3Decoder {
 public:
  // 16-bit samples at the frames' own rate and channels; nothing when the bytes hold no MP3
  // frame or the system has no codec for them.
  swf::sound::PcmSound Decode(const std::uint8_t* data, std::size_t size) override;
};

}  // namespace lumavant
