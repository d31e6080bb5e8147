/*
 * Turns a run of MP3 bytes into 16-bit samples with a system codec. The first frame header found
 * fixes the rate, the channels and both formats the conversion stream is opened with. Input then
 * goes through a fixed buffer in chunks, and what the codec leaves is carried to the front for the
 * next round. A failure before the loop gives an empty sound, while one inside it keeps the
 * samples decoded so far.
 */
#include "win32/media/AcmMp3Decoder.h"

// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>
// clang-format on

#include <algorithm>
#include <vector>

#include "components/swf/sound/Mp3Header.h"

namespace lumavant {

namespace {

using swf::sound::PcmSound;

// An open conversion stream, closed once.
class AcmStream {
 public:
  AcmStream(const MPEGLAYER3WAVEFORMAT& source, const WAVEFORMATEX& target) {
    // The ACM takes non-const format pointers, hence the casts. The handle is set back to null on
    // failure, which is what Decode tests and what keeps the destructor from closing a stream that
    // never opened.
    if (acmStreamOpen(&handle_, nullptr, const_cast<WAVEFORMATEX*>(&source.wfx),
                      const_cast<WAVEFORMATEX*>(&target), nullptr, 0, 0,
                      ACM_STREAMOPENF_NONREALTIME) != 0) {
      handle_ = nullptr;
    }
  }
  ~AcmStream() {
    if (handle_ != nullptr)
      acmStreamClose(handle_, 0);
  }
  AcmStream(const AcmStream&) = delete;
  AcmStream& operator=(const AcmStream&) = delete;
  HACMSTREAM Get() const { return handle_; }

 private:
  HACMSTREAM handle_ = nullptr;
};

MPEGLAYER3WAVEFORMAT SourceFormat(const swf::sound::Mp3FrameHeader& frame) {
  MPEGLAYER3WAVEFORMAT format{};
  format.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  format.wfx.nChannels = WORD(frame.Channels);
  format.wfx.nSamplesPerSec = DWORD(frame.SampleRate);
  // Bits to bytes: 128000 bits per second gives 16000.
  format.wfx.nAvgBytesPerSec = DWORD(frame.Bitrate / 8);
  format.wfx.nBlockAlign = 1;
  format.wfx.wBitsPerSample = 0;
  // The extra bytes are the MP3 fields after wfx; the codec reads them only as far as this size
  // says.
  format.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  format.wID = MPEGLAYER3_ID_MPEG;
  format.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
  format.nBlockSize = WORD(frame.FrameBytes);
  format.nFramesPerBlock = 1;
  format.nCodecDelay = 0;
  return format;
}

WAVEFORMATEX TargetFormat(const swf::sound::Mp3FrameHeader& frame) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = WORD(frame.Channels);
  format.nSamplesPerSec = DWORD(frame.SampleRate);
  format.wBitsPerSample = 16;
  // One sample for every channel: 4 bytes for stereo, 2 for mono.
  format.nBlockAlign = WORD(2 * frame.Channels);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  return format;
}

// Converts one chunk of input; appends what came out. Returns the input bytes the codec took.
DWORD ConvertChunk(HACMSTREAM stream, std::vector<BYTE>& input, DWORD inputBytes,
                   std::vector<BYTE>& output, DWORD flags, std::vector<std::int16_t>& samples) {
  ACMSTREAMHEADER header{};
  header.cbStruct = sizeof header;
  header.pbSrc = input.data();
  header.cbSrcLength = inputBytes;
  header.pbDst = output.data();
  header.cbDstLength = DWORD(output.size());
  if (acmStreamPrepareHeader(stream, &header, 0) != 0)
    return 0;
  const MMRESULT result = acmStreamConvert(stream, &header, flags);
  acmStreamUnprepareHeader(stream, &header, 0);
  if (result != 0)
    return 0;
  const auto* pcm = reinterpret_cast<const std::int16_t*>(output.data());
  // The codec reports bytes and a sample has two: 4608 bytes used append 2304 samples.
  samples.insert(samples.end(), pcm, pcm + header.cbDstLengthUsed / 2);
  return header.cbSrcLengthUsed;
}

}  // namespace

PcmSound AcmMp3Decoder::Decode(const std::uint8_t* data, std::size_t size) {
  std::size_t start = 0;
  const auto frame = swf::sound::FindMp3FrameHeader(data, size, &start);
  if (!frame)
    return {};
  const MPEGLAYER3WAVEFORMAT source = SourceFormat(*frame);
  const WAVEFORMATEX target = TargetFormat(*frame);
  AcmStream stream(source, target);
  if (stream.Get() == nullptr)
    return {};

  PcmSound sound;
  sound.Rate = frame->SampleRate;
  sound.Channels = frame->Channels;
  const std::size_t maxSamples =
      std::size_t(swf::sound::kMaxSoundFrames) * std::size_t(frame->Channels);
  constexpr DWORD kChunk = 16 * 1024;
  std::vector<BYTE> input(kChunk);
  DWORD outputSize = 0;
  // Sized for a full chunk, the output buffer serves every round, because pending and fresh bytes
  // together never exceed kChunk.
  if (acmStreamSize(stream.Get(), kChunk, &outputSize, ACM_STREAMSIZEF_SOURCE) != 0 ||
      outputSize == 0) {
    return {};
  }
  std::vector<BYTE> output(outputSize);
  std::size_t at = start;
  DWORD pending = 0;  // bytes at the front of input the codec has not taken yet
  DWORD flags = ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_BLOCKALIGN;
  while (sound.Samples.size() < maxSamples) {
    const DWORD fresh = DWORD(std::min<std::size_t>(kChunk - pending, size - at));
    std::copy_n(data + at, fresh, input.begin() + pending);
    at += fresh;
    const DWORD available = pending + fresh;
    // The last chunk drops BLOCKALIGN so that a partial block is taken too, and END lets the codec
    // flush. START stays if this chunk is also the first.
    if (at >= size)
      flags = (flags & ACM_STREAMCONVERTF_START) | ACM_STREAMCONVERTF_END;
    const DWORD used = ConvertChunk(stream.Get(), input, available, output, flags, sound.Samples);
    // With the buffer full of pending bytes and none taken, no later round could differ, so the
    // loop would never end.
    if (at >= size || (used == 0 && fresh == 0))
      break;
    pending = available - std::min(used, available);
    // If 16000 of 16384 bytes were taken, the last 384 move to the front and the next round reads
    // at most 16000 fresh ones.
    std::copy(input.begin() + (available - pending), input.begin() + available, input.begin());
    flags &= ~DWORD(ACM_STREAMCONVERTF_START);
  }
  // The last chunk may overshoot the limit. The limit is a multiple of the channel count, so the
  // cut leaves no half frame.
  if (sound.Samples.size() > maxSamples)
    sound.Samples.resize(maxSamples);
  return sound;
}

}  // namespace lumavant
