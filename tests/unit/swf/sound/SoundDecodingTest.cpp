// The sound formats a movie stores, decoded to 16-bit samples.

#include "components/swf/sound/SoundDecoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumavant::swf::sound {
namespace {

// Packs bit fields most significant bit first, as the format stores them.
class BitWriter {
 public:
  void Put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ % 8 == 0)
        bytes_.push_back(0);
      if ((value >> i) & 1)
        bytes_.back() |= std::uint8_t(0x80 >> (used_ % 8));
      ++used_;
    }
  }
  void PutSigned(std::int32_t value, int bits) {
    Put(std::uint32_t(value) & ((1u << bits) - 1), bits);
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  int used_ = 0;
};

PcmSound Adpcm(const BitWriter& bits, int channels, std::uint32_t maxFrames = 100000) {
  return DecodeAdpcm(bits.Bytes().data(), bits.Bytes().size(), channels, 11025, maxFrames);
}

// Worked by hand from the format's step table: from 1000 at index 0 (step 7), code 0111 adds
// 7 + 3 + 1 (+ 0 for the last half step) and moves the index by 8 (step 16); code 1000 then
// subtracts only the rounding step 16 >> 3 = 2 and moves the index back by 1 (step 14), and
// code 0100 adds 14 + 14 >> 3 = 15.
TEST(Adpcm, FourBitCodesFollowTheStepTable) {
  BitWriter bits;
  bits.Put(2, 2);  // 4-bit codes
  bits.PutSigned(1000, 16);
  bits.Put(0, 6);
  for (std::uint32_t code : {0b0111u, 0b1000u, 0b0100u})
    bits.Put(code, 4);
  // The stated length ends the sound; the bits that pad the last byte are no samples.
  const PcmSound sound = Adpcm(bits, 1, 4);
  EXPECT_EQ(sound.Channels, 1);
  EXPECT_EQ(sound.Rate, 11025);
  EXPECT_EQ(sound.Samples, (std::vector<std::int16_t>{1000, 1011, 1009, 1024}));
}

// Two-bit codes: a sign and one magnitude bit. From 0 at index 10 (step 19): code 01 adds
// 19 + 9 = 28 and moves the index by 2 (step 23); code 11 subtracts 23 + 11 = 34.
TEST(Adpcm, TwoBitCodes) {
  BitWriter bits;
  bits.Put(0, 2);
  bits.PutSigned(0, 16);
  bits.Put(10, 6);
  bits.Put(0b01, 2);
  bits.Put(0b11, 2);
  EXPECT_EQ(Adpcm(bits, 1, 3).Samples, (std::vector<std::int16_t>{0, 28, -6}));
}

TEST(Adpcm, SamplesClampAtTheSixteenBitLimits) {
  BitWriter bits;
  bits.Put(3, 2);  // 5-bit codes
  bits.PutSigned(32000, 16);
  bits.Put(63, 6);  // step 3024: 01111 adds 3024 + 1512 + 756 + 378 + 189 = 5859
  bits.Put(0b01111, 5);
  for (int i = 0; i < 6; ++i)
    bits.Put(0b11111, 5);
  const PcmSound sound = Adpcm(bits, 1, 8);
  ASSERT_EQ(sound.Samples.size(), 8u);
  EXPECT_EQ(sound.Samples[1], 32767) << "not wrapped to a negative sample";
  EXPECT_EQ(sound.Samples[7], -32768) << "not wrapped to a positive sample";
}

TEST(Adpcm, StereoCodesAlternateLeftAndRight) {
  BitWriter bits;
  bits.Put(2, 2);
  bits.PutSigned(1000, 16);  // left
  bits.Put(0, 6);
  bits.PutSigned(-1000, 16);  // right
  bits.Put(0, 6);
  bits.Put(0b0111, 4);  // left up by 11
  bits.Put(0b1111, 4);  // right down by 11
  const PcmSound sound = Adpcm(bits, 2);
  EXPECT_EQ(sound.Channels, 2);
  EXPECT_EQ(sound.Samples, (std::vector<std::int16_t>{1000, -1000, 1011, -1011}));
}

// Every 4096 frames each channel starts again from a sample and step index of its own.
TEST(Adpcm, PacketsOf4096FramesStartAfresh) {
  BitWriter bits;
  bits.Put(2, 2);
  bits.PutSigned(100, 16);
  bits.Put(0, 6);
  for (int i = 1; i < 4096; ++i)
    bits.Put(0b0001, 4);  // each adds 1 at the smallest step
  bits.PutSigned(-5000, 16);
  bits.Put(0, 6);
  bits.Put(0b0111, 4);
  const PcmSound sound = Adpcm(bits, 1, 4098);
  ASSERT_EQ(sound.Samples.size(), 4098u);
  EXPECT_EQ(sound.Samples[4095], 100 + 4095);
  EXPECT_EQ(sound.Samples[4096], -5000);
  EXPECT_EQ(sound.Samples[4097], -4989);
}

TEST(Adpcm, StopsAtTheStatedLengthOrWhereTheDataEnds) {
  BitWriter bits;
  bits.Put(2, 2);
  bits.PutSigned(0, 16);
  bits.Put(0, 6);
  for (int i = 0; i < 10; ++i)
    bits.Put(0b0001, 4);
  EXPECT_EQ(Adpcm(bits, 1, 5).Samples.size(), 5u);
  EXPECT_EQ(Adpcm(bits, 1).Samples.size(), 11u);
  // A stereo frame whose right code is missing is dropped (2-bit codes: the data ends on a
  // byte boundary right after the left code).
  BitWriter stereo;
  stereo.Put(0, 2);
  stereo.PutSigned(0, 16);
  stereo.Put(0, 6);
  stereo.PutSigned(0, 16);
  stereo.Put(0, 6);
  stereo.Put(0b01, 2);
  ASSERT_EQ(stereo.Bytes().size(), 6u);
  EXPECT_EQ(Adpcm(stereo, 2).Samples.size(), 2u);
  EXPECT_TRUE(DecodeAdpcm(nullptr, 0, 1, 11025, 100).Samples.empty());
}

TEST(SoundFormat, PackedByteGivesFormatRateSizeAndChannels) {
  const SoundFormat adpcm = ParseSoundFormat(0x16);  // 0001 01 1 0
  EXPECT_EQ(adpcm.FormatCode, 1);
  EXPECT_EQ(adpcm.Rate, 11025);
  EXPECT_TRUE(adpcm.SixteenBit);
  EXPECT_FALSE(adpcm.Stereo);
  const SoundFormat mp3 = ParseSoundFormat(0x2F);  // 0010 11 1 1
  EXPECT_EQ(mp3.FormatCode, 2);
  EXPECT_EQ(mp3.Rate, 44100);
  EXPECT_TRUE(mp3.Stereo);
  EXPECT_EQ(ParseSoundFormat(0x30).Rate, 5512);
}

TEST(RawSound, EightBitIsUnsignedAndSixteenBitLittleEndian) {
  const std::vector<std::uint8_t> eight = {128, 255, 0, 129};
  SoundFormat format{3, 22050, false, false};
  EXPECT_EQ(DecodeSound(format, eight.data(), eight.size(), 100, nullptr).Samples,
            (std::vector<std::int16_t>{0, 127 * 256, -128 * 256, 256}));
  const std::vector<std::uint8_t> sixteen = {0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80, 0x01};
  format = {0, 44100, true, false};
  // The odd last byte is half a sample and is dropped.
  EXPECT_EQ(DecodeSound(format, sixteen.data(), sixteen.size(), 100, nullptr).Samples,
            (std::vector<std::int16_t>{0x1234, -1, -32768}));
  format = {3, 44100, true, true};
  const PcmSound stereo = DecodeSound(format, sixteen.data(), sixteen.size(), 1, nullptr);
  EXPECT_EQ(stereo.Channels, 2);
  EXPECT_EQ(stereo.Samples, (std::vector<std::int16_t>{0x1234, -1})) << "one frame stated";
}

class FakeMp3 : public Mp3Decoder {
 public:
  PcmSound Decode(const std::uint8_t* data, std::size_t size) override {
    seen.assign(data, data + size);
    PcmSound sound;
    sound.Rate = 22050;
    sound.Samples = {1, 2, 3, 4, 5};
    return sound;
  }
  std::vector<std::uint8_t> seen;
};

TEST(Mp3Sound, FramesAfterTheSeekCountGoToTheHostDecoderAndAreCutToTheStatedLength) {
  const std::vector<std::uint8_t> data = {0x10, 0x00, 0xFF, 0xFB, 0x90};
  FakeMp3 mp3;
  const PcmSound sound = DecodeSound({2, 22050, true, false}, data.data(), data.size(), 3, &mp3);
  EXPECT_EQ(mp3.seen, (std::vector<std::uint8_t>{0xFF, 0xFB, 0x90}));
  EXPECT_EQ(sound.Samples, (std::vector<std::int16_t>{1, 2, 3}));
  EXPECT_TRUE(
      DecodeSound({2, 22050, true, false}, data.data(), data.size(), 3, nullptr).Samples.empty())
      << "no decoder: nothing";
}

TEST(OtherSound, NellymoserIsSilenceBoundedByItsDataAndUnknownFormatsAreRefused) {
  const std::vector<std::uint8_t> data(128, 0x55);
  const PcmSound nelly =
      DecodeSound({6, 22050, true, false}, data.data(), data.size(), 0xFFFFFFFFu, nullptr);
  EXPECT_EQ(nelly.Samples.size(), 3u * 256u) << "two blocks of 256 and one more at most";
  for (std::int16_t s : nelly.Samples)
    ASSERT_EQ(s, 0);
  EXPECT_THROW(DecodeSound({9, 22050, true, false}, data.data(), data.size(), 10, nullptr),
               SoundDecodeError);
}

}  // namespace
}  // namespace lumavant::swf::sound
