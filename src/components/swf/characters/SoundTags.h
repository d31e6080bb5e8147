#pragma once
// The sound tags of a movie: DefineSound decoded once into a character, the sound info that
// StartSound, StartSound2 and DefineButtonSound carry, the export names that scripts and
// StartSound2 find sounds by, and the streaming sound of each timeline (SoundStreamHead and one
// SoundStreamBlock per frame), decoded at load into one block of samples per frame.

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "components/swf/characters/Characters.h"
#include "components/swf/characters/Definitions.h"
#include "components/swf/file/SwfFile.h"
#include "components/swf/file/SwfReader.h"
#include "components/swf/sound/SoundDecoding.h"

namespace lumavant::swf::core {

// The decoded samples of all sounds of a movie together (128 MB); sounds beyond it stay silent.
constexpr std::size_t kMaxMovieSoundSamples = std::size_t(1) << 26;

// SOUNDINFO: sync flags, in and out points, loops and the envelope.
sound::SoundInfo ReadSoundInfo(SwfReader& r);

// The sounds of a button's four transitions (out to up, up to over, over to down, down to
// over), as DefineButtonSound gives them; a sound id of 0 plays nothing.
struct ButtonSound {
  int SoundId = 0;
  sound::SoundInfo Info;
};
using ButtonSounds = std::array<ButtonSound, 4>;

// Reads the sound tags of one movie; shared by the main timeline and every sprite.
class SoundLoader {
 public:
  explicit SoundLoader(sound::Mp3Decoder* mp3) : mp3_(mp3) {}

  // DefineSound as a character; an empty Defined when the sound cannot be decoded or the
  // movie's allowance of samples is spent.
  Defined DefineSound(const Tag& tag);
  static std::pair<int, ButtonSounds> ReadButtonSounds(const Tag& tag);

  // StartSound2 names its sound by class; the names are known once the whole movie is read.
  void AddPendingName(std::string name, std::shared_ptr<SoundCommand> command);
  void ResolveNames(const std::map<std::string, int>& exports);

  // Takes samples from the movie's allowance; false when they do not fit.
  bool Charge(std::size_t samples);
  sound::Mp3Decoder* Mp3() const { return mp3_; }
  // Whether any sound or stream block with samples was read.
  bool Heard() const { return heard_; }
  void MarkHeard() { heard_ = true; }

 private:
  sound::Mp3Decoder* mp3_;
  std::size_t samplesLeft_ = kMaxMovieSoundSamples;
  std::vector<std::pair<std::string, std::shared_ptr<SoundCommand>>> pending_;
  bool heard_ = false;
};

// The sound tags of one timeline: StartSound and StartSound2 as frame commands, and its
// stream's blocks. MP3 frames run across blocks (the bit reservoir), so an MP3 stream is
// decoded as a whole in Finish and cut into the blocks' sample counts.
class TimelineSoundBuilder {
 public:
  explicit TimelineSoundBuilder(SoundLoader& loader) : loader_(loader) {}

  // Appends the command of a sound tag to frame; false for any other tag.
  bool Add(const Tag& tag, std::vector<FrameCommand>& frame);
  void Finish();

 private:
  bool Read(const Tag& tag, std::vector<FrameCommand>& frame);
  void AddBlock(const Tag& tag, std::vector<FrameCommand>& frame);

  SoundLoader& loader_;
  bool hasHead_ = false;
  sound::SoundFormat format_;
  std::vector<std::uint8_t> mp3Bytes_;
  std::vector<std::pair<std::shared_ptr<SoundCommand>, std::size_t>> mp3Blocks_;  // samples
};

}  // namespace lumavant::swf::core
