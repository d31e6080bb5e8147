// MP3 frame headers, as the system decoder must be told them.

#include "components/swf/sound/Mp3Header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumavant::swf::sound {
namespace {

struct HeaderCase {
  const char* Name;
  std::vector<std::uint8_t> Bytes;
  int Version, Bitrate, SampleRate, Channels, FrameBytes, SamplesPerFrame;
};

class Mp3HeaderCases : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Mp3HeaderCases, Reads) {
  const HeaderCase& c = GetParam();
  const auto header = FindMp3FrameHeader(c.Bytes.data(), c.Bytes.size());
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->Version, c.Version);
  EXPECT_EQ(header->Bitrate, c.Bitrate);
  EXPECT_EQ(header->SampleRate, c.SampleRate);
  EXPECT_EQ(header->Channels, c.Channels);
  EXPECT_EQ(header->FrameBytes, c.FrameBytes);
  EXPECT_EQ(header->SamplesPerFrame, c.SamplesPerFrame);
}

// FF FB 90 64: MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, joint stereo: 144 * 128000 / 44100 = 417.
// FF FB 92 C4: the same with padding, mono: 418. FF F3 60 C4: MPEG-2, 48 kbit/s at 22.05 kHz,
// mono: 72 * 48000 / 22050 = 156. FF E3 10 C4: MPEG-2.5, 8 kbit/s at 11.025 kHz: 52.
INSTANTIATE_TEST_SUITE_P(
    Frames, Mp3HeaderCases,
    ::testing::Values(HeaderCase{"Mpeg1", {0xFF, 0xFB, 0x90, 0x64}, 1, 128000, 44100, 2, 417, 1152},
                      HeaderCase{
                          "Padded", {0xFF, 0xFB, 0x92, 0xC4}, 1, 128000, 44100, 1, 418, 1152},
                      HeaderCase{"Mpeg2", {0xFF, 0xF3, 0x60, 0xC4}, 2, 48000, 22050, 1, 156, 576},
                      HeaderCase{"Mpeg25", {0xFF, 0xE3, 0x10, 0xC4}, 25, 8000, 11025, 1, 52, 576},
                      HeaderCase{"AfterJunk",
                                 {0x00, 0xFF, 0x12, 0xFF, 0xFB, 0x90, 0x64},
                                 1,
                                 128000,
                                 44100,
                                 2,
                                 417,
                                 1152}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Mp3Header, InvalidHeadersAreNotTaken) {
  const std::vector<std::vector<std::uint8_t>> invalid = {
      {0xFF, 0xFD, 0x90, 0x64},  // Layer II
      {0xFF, 0xEB, 0x90, 0x64},  // reserved version
      {0xFF, 0xFB, 0x00, 0x64},  // free format
      {0xFF, 0xFB, 0xF0, 0x64},  // bad bitrate
      {0xFF, 0xFB, 0x9C, 0x64},  // reserved sample rate
      {0xFF, 0xFB, 0x90},        // cut short
  };
  for (const auto& bytes : invalid) {
    EXPECT_FALSE(FindMp3FrameHeader(bytes.data(), bytes.size()).has_value())
        << int(bytes[1]) << " " << int(bytes.size() > 2 ? bytes[2] : 0);
  }
  std::size_t offset = 99;
  const std::vector<std::uint8_t> later = {1, 2, 0xFF, 0xFB, 0x90, 0x64};
  ASSERT_TRUE(FindMp3FrameHeader(later.data(), later.size(), &offset).has_value());
  EXPECT_EQ(offset, 2u);
}

}  // namespace
}  // namespace lumavant::swf::sound
