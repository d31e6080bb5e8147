// A console check of the Windows sound side, run under Wine by the tests: decodes an MP3 file
// through the system's codec and plays a tone through the wave output. Prints what it found,
// one "key value" line each, for the test to compare.

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "components/swf/sound/Mixer.h"
#include "win32/media/AcmMp3Decoder.h"
#include "win32/media/WaveOutput.h"

namespace {

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// Crossings of the first channel from well below zero to well above: one a period of a tone.
// The margin keeps the codec's quiet start and its noise from counting.
int UpwardCrossings(const lumavant::swf::sound::PcmSound& sound) {
  int crossings = 0;
  bool below = false;
  for (std::size_t i = 0; i < sound.Frames(); ++i) {
    const int sample = sound.Samples[i * std::size_t(sound.Channels)];
    if (sample < -1000)
      below = true;
    if (sample > 1000 && below) {
      ++crossings;
      below = false;
    }
  }
  return crossings;
}

int DecodeFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  // The decoder takes a movie's MP3 sound as stored: a 16-bit seek count before the frames.
  bytes.insert(bytes.begin(), {0, 0});
  lumavant::AcmMp3Decoder decoder;
  const auto sound = lumavant::swf::sound::DecodeSound({2, 44100, true, false}, bytes.data(),
                                                       bytes.size(), 0xFFFFFFFFu, &decoder);
  std::printf("rate %d\nchannels %d\nframes %zu\ncrossings %d\n", sound.Rate, sound.Channels,
              sound.Frames(), UpwardCrossings(sound));
  return sound.Frames() > 0 ? 0 : 1;
}

int PlayTone(int milliseconds) {
  lumavant::swf::sound::Mixer mixer;
  auto tone = std::make_shared<lumavant::swf::sound::PcmSound>();
  for (int i = 0; i < 44100 * milliseconds / 1000; ++i) {
    tone->Samples.push_back(std::int16_t(8000 * std::sin(i * 2 * 3.14159265 * 440 / 44100)));
  }
  auto start = std::chrono::steady_clock::now();
  {
    lumavant::WaveOutput output(mixer);
    std::printf("opened %d\nopening %lld\n", output.Opened() ? 1 : 0, MillisecondsSince(start));
    start = std::chrono::steady_clock::now();
    mixer.StartSound(1, tone, {});
    while (mixer.IsPlaying(1) && MillisecondsSince(start) < 10000) {
      Sleep(20);
    }
    std::printf("playing %lld\n", MillisecondsSince(start));
    std::printf("written %llu\n", static_cast<unsigned long long>(output.FramesWritten()));
  }
  std::printf("finished %d\nelapsed %lld\n", mixer.IsPlaying(1) ? 0 : 1, MillisecondsSince(start));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "decode")
    return DecodeFile(argv[2]);
  if (argc == 3 && std::string_view(argv[1]) == "play")
    return PlayTone(std::atoi(argv[2]));
  std::fprintf(stderr, "usage: sound_check decode FILE.mp3 | play MILLISECONDS\n");
  return 2;
}
