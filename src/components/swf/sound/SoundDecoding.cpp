#include "components/swf/sound/SoundDecoding.h"

#include <algorithm>
#include <array>
#include <string>

namespace lumavant::swf::sound {

namespace {

constexpr std::array<int, 4> kRates = {5512, 11025, 22050, 44100};

PcmSound DecodeRaw(const SoundFormat& format, const std::uint8_t* data, std::size_t size,
                   std::size_t frameLimit) {
  PcmSound sound;
  sound.Rate = format.Rate;
  sound.Channels = format.Stereo ? 2 : 1;
  const std::size_t bytesPerSample = format.SixteenBit ? 2 : 1;
  const std::size_t frames =
      std::min(frameLimit, size / (bytesPerSample * std::size_t(sound.Channels)));
  const std::size_t count = frames * std::size_t(sound.Channels);
  sound.Samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (format.SixteenBit) {
      sound.Samples[i] = std::int16_t(data[2 * i] | (data[2 * i + 1] << 8));
    } else {
      // Eight-bit samples are unsigned, silence at 128.
      sound.Samples[i] = std::int16_t((int(data[i]) - 128) * 256);
    }
  }
  return sound;
}

// Nellymoser packs 256 samples into each 64-byte block, so the data bounds the stated length.
PcmSound Silence(const SoundFormat& format, std::size_t size, std::size_t frameLimit) {
  const std::size_t frames = std::min(frameLimit, size / 64 * 256 + 256);
  PcmSound sound;
  sound.Rate = format.Rate;
  sound.Channels = 1;
  sound.Samples.assign(frames, 0);
  return sound;
}

PcmSound DecodeMp3(const std::uint8_t* data, std::size_t size, std::size_t frameLimit,
                   Mp3Decoder* mp3) {
  // The frames follow a 16-bit count of samples to skip when seeking, which playing from the
  // start does not need.
  if (mp3 == nullptr || size <= 2)
    return {};
  PcmSound sound = mp3->Decode(data + 2, size - 2);
  if (sound.Channels < 1 || sound.Channels > 2)
    return {};
  if (sound.Frames() > frameLimit)
    sound.Samples.resize(frameLimit * std::size_t(sound.Channels));
  return sound;
}

}  // namespace

SoundFormat ParseSoundFormat(std::uint8_t packed) {
  SoundFormat format;
  format.FormatCode = packed >> 4;
  format.Rate = kRates[(packed >> 2) & 3];
  format.SixteenBit = (packed & 2) != 0;
  format.Stereo = (packed & 1) != 0;
  return format;
}

PcmSound DecodeSound(const SoundFormat& format, const std::uint8_t* data, std::size_t size,
                     std::uint32_t frameCount, Mp3Decoder* mp3) {
  const std::size_t frameLimit = std::min(frameCount, kMaxSoundFrames);
  switch (Codec(format.FormatCode)) {
    case Codec::RawNative:
    case Codec::RawLittle:
      return DecodeRaw(format, data, size, frameLimit);
    case Codec::Adpcm:
      return DecodeAdpcm(data, size, format.Stereo ? 2 : 1, format.Rate, std::uint32_t(frameLimit));
    case Codec::Mp3:
      return DecodeMp3(data, size, frameLimit, mp3);
    case Codec::Nellymoser16k:
    case Codec::Nellymoser8k:
    case Codec::Nellymoser:
    case Codec::Speex:
      // No decoder of ours: the sound keeps its length, so whatever waits for it still waits.
      return Silence(format, size, frameLimit);
  }
  throw SoundDecodeError("unknown sound format " + std::to_string(format.FormatCode));
}

}  // namespace lumavant::swf::sound
