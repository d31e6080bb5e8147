// The sound tags of the SWF writer: DefineSound, StartSound and StartSound2 with their sound
// info, a timeline's stream (head and blocks); and a 4-bit ADPCM encoder so that
// movies can carry their sound compressed as authoring tools wrote it.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>

#include "SwfMovieWriter.h"

namespace lumavant::swf {

namespace {

constexpr std::array<int, 89> kStepSizes = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr std::array<int, 8> kIndexShifts = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr std::size_t kPacketFrames = 4096;

// The 4-bit code nearest to the step from sample to target; sample and index move as a
// decoder's would.
std::uint32_t EncodeStep(int& sample, int& index, int target) {
  int step = kStepSizes[std::size_t(index)];
  const int difference = target - sample;
  std::uint32_t code = difference < 0 ? 8 : 0;
  int magnitude = std::abs(difference);
  int moved = 0;
  for (std::uint32_t bit = 4; bit != 0; bit >>= 1) {
    if (magnitude >= step) {
      code |= bit;
      magnitude -= step;
      moved += step;
    }
    step >>= 1;
  }
  moved += step;
  sample = std::clamp(sample + ((code & 8) ? -moved : moved), -32768, 32767);
  index = std::clamp(index + kIndexShifts[code & 7], 0, int(kStepSizes.size()) - 1);
  return code;
}

}  // namespace

std::uint8_t SoundClip::PackedFormat() const {
  return std::uint8_t((Format << 4) | ((RateCode & 3) << 2) | 2 | (Stereo ? 1 : 0));
}

SoundClip SoundClip::Pcm(const std::vector<std::int16_t>& samples, std::uint8_t rateCode) {
  SoundClip clip;
  clip.Format = 3;
  clip.RateCode = rateCode;
  clip.Frames = std::uint32_t(samples.size());
  ByteWriter w;
  for (std::int16_t s : samples)
    w.U16(std::uint16_t(s));
  clip.Data = w.Bytes();
  return clip;
}

SoundClip SoundClip::Adpcm(const std::vector<std::int16_t>& samples, std::uint8_t rateCode) {
  SoundClip clip;
  clip.Format = 1;
  clip.RateCode = rateCode;
  clip.Frames = std::uint32_t(samples.size());
  BitWriter bits;
  bits.Unsigned(2, 2);  // 4-bit codes
  int sample = 0;
  int index = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (i % kPacketFrames == 0) {
      // Each packet starts with the step that its first move needs.
      const int move = i + 1 < samples.size() ? std::abs(samples[i + 1] - samples[i]) : 0;
      index =
          int(std::lower_bound(kStepSizes.begin(), kStepSizes.end(), move) - kStepSizes.begin());
      index = std::min(index, int(kStepSizes.size()) - 1);
      sample = samples[i];
      bits.Signed(sample, 16);
      bits.Unsigned(std::uint32_t(index), 6);
    } else {
      bits.Unsigned(EncodeStep(sample, index, samples[i]), 4);
    }
  }
  clip.Data = bits.Bytes();
  return clip;
}

std::string SoundStart::Bytes() const {
  ByteWriter w;
  w.U8(std::uint8_t((SyncStop ? 0x20 : 0) | (NoMultiple ? 0x10 : 0) |
                    (Envelope.empty() ? 0 : 0x08) | (Loops ? 0x04 : 0) | (OutPoint ? 0x02 : 0) |
                    (InPoint ? 0x01 : 0)));
  if (InPoint)
    w.U32(*InPoint);
  if (OutPoint)
    w.U32(*OutPoint);
  if (Loops)
    w.U16(*Loops);
  if (!Envelope.empty()) {
    w.U8(std::uint8_t(Envelope.size()));
    for (const Level& level : Envelope)
      w.U32(level.Position).U16(level.Left).U16(level.Right);
  }
  return w.Bytes();
}

TagList& TagList::DefineSound(std::uint16_t id, const SoundClip& sound) {
  ByteWriter w;
  w.U16(id).U8(sound.PackedFormat()).U32(sound.Frames).Raw(sound.Data);
  return Tag(kTagDefineSound, w.Bytes());
}

TagList& TagList::StartSound(std::uint16_t id, const SoundStart& start) {
  ByteWriter w;
  w.U16(id).Raw(start.Bytes());
  return Tag(kTagStartSound, w.Bytes());
}

TagList& TagList::StartSound2(std::string_view exportName, const SoundStart& start) {
  ByteWriter w;
  w.String(exportName).Raw(start.Bytes());
  return Tag(kTagStartSound2, w.Bytes());
}

TagList& TagList::SoundStreamHead(const SoundClip& format, std::uint16_t samplesPerBlock) {
  ByteWriter w;
  w.U8(format.PackedFormat() & 0x0F).U8(format.PackedFormat()).U16(samplesPerBlock);
  return Tag(kTagSoundStreamHead, w.Bytes());
}

TagList& TagList::SoundStreamBlock(std::string_view data) {
  return Tag(kTagSoundStreamBlock, data);
}

std::uint16_t MovieWriter::DefineSound(const SoundClip& sound) {
  const std::uint16_t id = NextId();
  timeline_.DefineSound(id, sound);
  return id;
}

}  // namespace lumavant::swf
