#pragma once
// A loaded movie: its header, its dictionary of characters and its main timeline.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "components/swf/characters/Characters.h"
#include "components/swf/characters/ImageDecoder.h"
#include "components/swf/characters/SoundTags.h"
#include "components/swf/file/SwfError.h"
#include "components/swf/file/SwfFile.h"
#include "components/swf/sound/SoundDecoding.h"

namespace lumavant::swf::core {

// Limits that keep a hostile movie from taking the machine.
constexpr int kMaxStagePixels = 8192;  // per side of the stage
constexpr int kMaxFramesPerTimeline = 65535;
constexpr std::size_t kMaxCommandsPerTimeline = 1u << 20;
// Decoded bitmap pixels of one movie together (1 GiB of 32-bit pixels): each bitmap may be under
// its own limit while many of them together would take the machine's memory.
constexpr std::uint64_t kMaxMovieBitmapPixels = std::uint64_t(256) << 20;

struct Movie {
  SwfHeader Header;
  Dictionary Characters;
  TimelineDef Main;
  std::map<std::string, int> Exports;  // export name to character id (attachMovie, sounds)
  std::map<int, ButtonSounds> ButtonSoundsById;
  bool ActionScript3 = false;  // its scripts are of a kind we do not run
  bool HasSound = false;       // a sound or a stream block with samples
};

// Throws SwfError when the stage is empty or larger than the player draws.
void CheckStage(const SwfHeader& header);

// Parses every tag of the movie; throws SwfError when it cannot be played. Without an MP3
// decoder, MP3 sounds are silent.
Movie LoadMovie(std::vector<std::uint8_t> bytes, ImageDecoder& decoder,
                sound::Mp3Decoder* mp3 = nullptr);

// The frame commands of one control tag appended to frame (used by the main timeline and by
// sprites). Returns false when the tag is not a control tag.
bool ReadControlTag(const Tag& tag, int version, std::vector<FrameCommand>& frame);

}  // namespace lumavant::swf::core
