// The sound tags of the SWF writer: DefineSound, StartSound and StartSound2 with their sound
// info, a timeline's stream (head and blocks); and a 4-bit ADPCM encoder so that
// movies can carry their sound compressed as authoring tools wrote it.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>

#include "SwfMovieWriter.h"
#include "components/swf/sound/SoundDecoding.h"

namespace lumavant::swf {

namespace {

using sound::kAdpcmStepSizes;
// Indexed by the low three bits of a code, without its sign bit: codes 0 to 3 move the step index
// down by one, codes 4 to 7 move it up by 2 to 8.
constexpr std::array<int, 8> kIndexShifts = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr std::size_t kPacketFrames = 4096;

// The 4-bit code nearest to the step from sample to target; sample and index move as a
// decoder's would.
std::uint32_t EncodeStep(int& sample, int& index, int target) {
  // With sample 0, target 20 and a step of 16, the bits 4 and 1 are set (16 + 4), so the code is
  // 5. The half-unit added after the loop is 2, which leaves sample at 22 and raises index by 4.
  int step = kAdpcmStepSizes[std::size_t(index)];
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
  // What is left of step, an eighth of the first, is added for each code, even 0. Without it
  // sample would drift from what a decoder rebuilds.
  moved += step;
  sample = std::clamp(sample + ((code & 8) ? -moved : moved), -32768, 32767);
  index = std::clamp(index + kIndexShifts[code & 7], 0, int(kAdpcmStepSizes.size()) - 1);
  return code;
}

}  // namespace

// The format fills the high four bits, the rate bits 2 and 3, the 16-bit flag bit 1 and stereo bit
// 0. Mono PCM (format 3) at rate code 3 gives 0x3E.
std::uint8_t SoundClip::PackedFormat() const {
  return std::uint8_t((Format << 4) | ((RateCode & 3) << 2) | 2 | (Stereo ? 1 : 0));
}

SoundClip::SoundClip(std::uint8_t format, std::uint8_t rateCode, std::size_t frames)
    : Format(format), RateCode(rateCode), Frames(std::uint32_t(frames)) {}

// One sample is one frame here because the clip is mono. The cast keeps the bit pattern, so -2 is
// written as FE FF.
SoundClip SoundClip::Pcm(const std::vector<std::int16_t>& samples, std::uint8_t rateCode) {
  SoundClip clip(3, rateCode, samples.size());
  ByteWriter w;
  for (std::int16_t s : samples)
    w.U16(std::uint16_t(s));
  clip.Data = w.Bytes();
  return clip;
}

SoundClip SoundClip::Adpcm(const std::vector<std::int16_t>& samples, std::uint8_t rateCode) {
  SoundClip clip(1, rateCode, samples.size());
  BitWriter bits;
  // This field stands once at the head of the data, before the first packet, and not in each
  // packet.
  bits.Unsigned(2, 2);  // 4-bit codes
  int sample = 0;
  int index = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (i % kPacketFrames == 0) {
      // Each packet starts with the step that its first move needs.
      const int move = i + 1 < samples.size() ? std::abs(samples[i + 1] - samples[i]) : 0;
      index = int(std::lower_bound(kAdpcmStepSizes.begin(), kAdpcmStepSizes.end(), move) -
                  kAdpcmStepSizes.begin());
      index = std::min(index, int(kAdpcmStepSizes.size()) - 1);
      // The packet's first sample is stored whole, so errors of the codes before it end here. A
      // full packet is thus one raw sample and 4095 codes; the last one may be shorter.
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

// The flag byte announces which fields follow, so the writes below must keep this order. With
// Loops at 3 and nothing else set, the bytes are 04 03 00.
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
    // The number of points is stored in one byte, so an envelope must not have more than 255.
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

// Only the clip's format fields are used, not its samples. The first byte describes playback and
// has no format bits, the second describes the stream: 0x0E and 0x3E for mono PCM at rate code 3.
TagList& TagList::SoundStreamHead(const SoundClip& format, std::uint16_t samplesPerBlock) {
  ByteWriter w;
  w.U8(format.PackedFormat() & 0x0F).U8(format.PackedFormat()).U16(samplesPerBlock);
  return Tag(kTagSoundStreamHead, w.Bytes());
}

TagList& TagList::SoundStreamBlock(std::string_view data) {
  return Tag(kTagSoundStreamBlock, data);
}

// The tag is appended to the main timeline at once, so call this before adding the tags that use
// the id.
std::uint16_t MovieWriter::DefineSound(const SoundClip& sound) {
  const std::uint16_t id = NextId();
  timeline_.DefineSound(id, sound);
  return id;
}

}  // namespace lumavant::swf
