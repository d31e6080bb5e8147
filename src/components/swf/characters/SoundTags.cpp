/*
 * Turns sound tags into decoded sounds and into the frame commands that play them. SoundLoader
 * keeps the sample budget, the mark that something audible was decoded and the commands waiting
 * for an export name; TimelineSoundBuilder reads a timeline's tags and draws on that loader.
 * Commands are held by shared pointer, so one already placed in a frame can be completed later.
 * ResolveNames does this for sounds started by name, once the exports are known, and Finish for
 * MP3 stream blocks, once the last block has been added.
 */
#include "components/swf/characters/SoundTags.h"

#include <algorithm>
#include <exception>

namespace lumavant::swf::core {

namespace {

// A block holds one frame's sound: far less than this many sample frames at any rate.
constexpr std::uint32_t kMaxBlockFrames = 1u << 20;

// The first four bits say which optional fields follow the flag byte; the other two are switches
// with no data of their own.
enum : int {
  kHasInPoint = 0x01,
  kHasOutPoint = 0x02,
  kHasLoops = 0x04,
  kHasEnvelope = 0x08,
  kNoMultiple = 0x10,
  kSyncStop = 0x20,
};

std::shared_ptr<SoundCommand> StartCommand(int id, SwfReader& r) {
  auto command = std::make_shared<SoundCommand>();
  command->SoundId = id;
  command->Info = ReadSoundInfo(r);
  return command;
}

}  // namespace

// Optional fields are read in this fixed order, and only if their bit is set; the others keep
// their defaults. Flags of 0x05 mean an in point and a loop count, seven bytes in all.
sound::SoundInfo ReadSoundInfo(SwfReader& r) {
  sound::SoundInfo info;
  const int flags = r.U8();
  info.SyncStop = flags & kSyncStop;
  info.NoMultiple = flags & kNoMultiple;
  if (flags & kHasInPoint)
    info.InPoint = r.U32();
  if (flags & kHasOutPoint)
    info.OutPoint = r.U32();
  if (flags & kHasLoops)
    info.Loops = r.U16();
  if (flags & kHasEnvelope) {
    const int points = r.U8();
    for (int i = 0; i < points; ++i) {
      // Each point is read whole before it is tested, so dropping one leaves the reader at the
      // next. Positions 0, 500, 300, 800 keep 0, 500 and 800; equal positions are kept.
      sound::EnvelopePoint point;
      point.Position = r.U32();
      point.Left = r.U16();
      point.Right = r.U16();
      // Points out of order would make the levels run backwards; such a point is dropped.
      if (info.Envelope.empty() || point.Position >= info.Envelope.back().Position)
        info.Envelope.push_back(point);
    }
  }
  return info;
}

// All or nothing: a refused request leaves the budget as it was, so with 1000 left, 1200 fails but
// a later 800 still passes. Testing first keeps the remainder from going below zero.
bool SoundLoader::Charge(std::size_t samples) {
  if (samples > samplesLeft_)
    return false;
  samplesLeft_ -= samples;
  return true;
}

Defined SoundLoader::DefineSound(const Tag& tag) {
  SwfReader r(tag.Data, tag.Size);
  const int id = r.U16();
  const sound::SoundFormat format = sound::ParseSoundFormat(r.U8());
  const std::uint32_t frames = r.U32();
  auto character = std::make_shared<SoundCharacter>();
  // Set before decoding, so that length and rate remain even when decoding fails or the budget
  // refuses the samples.
  character->SampleFrames = frames;
  character->Rate = format.Rate;
  try {
    auto pcm = std::make_shared<sound::PcmSound>(
        sound::DecodeSound(format, r.Here(), r.Remaining(), frames, mp3_));
    if (Charge(pcm->Samples.size())) {
      character->Pcm = std::move(pcm);
      heard_ = true;
    }
  } catch (const std::exception&) {
    // a format we do not know, or the system's decoder failed: a sound that plays nothing, whose
    // length scripts still read
  }
  return {id, std::move(character)};
}

std::pair<int, ButtonSounds> SoundLoader::ReadButtonSounds(const Tag& tag) {
  SwfReader r(tag.Data, tag.Size);
  const int button = r.U16();
  ButtonSounds sounds;
  for (ButtonSound& transition : sounds) {
    transition.SoundId = r.U16();
    // An id of 0 has no sound info behind it; reading one would consume the next transition.
    if (transition.SoundId != 0)
      transition.Info = ReadSoundInfo(r);
  }
  return {button, std::move(sounds)};
}

void SoundLoader::AddPendingName(std::string name, std::shared_ptr<SoundCommand> command) {
  pending_.emplace_back(std::move(name), std::move(command));
}

// Call it when all exports are known: a name not found gets id 0 and is not tried again, because
// the list is cleared.
void SoundLoader::ResolveNames(const std::map<std::string, int>& exports) {
  for (auto& [name, command] : pending_) {
    const auto found = exports.find(name);
    command->SoundId = found == exports.end() ? 0 : found->second;
  }
  pending_.clear();
}

// True means the tag was a sound tag, even if it was broken. Read adds its command to the frame
// last, so an error leaves no half-read command there.
bool TimelineSoundBuilder::Add(const Tag& tag, std::vector<FrameCommand>& frame) {
  try {
    return Read(tag, frame);
  } catch (const SwfError&) {
    return true;  // a broken sound tag is left out; the frame plays without it
  }
}

bool TimelineSoundBuilder::Read(const Tag& tag, std::vector<FrameCommand>& frame) {
  SwfReader r(tag.Data, tag.Size);
  FrameCommand command;
  switch (tag.Code) {
    case tags::StartSound: {
      const int id = r.U16();
      command.Kind = CommandKind::StartSound;
      command.Sound = StartCommand(id, r);
      break;
    }
    case tags::StartSound2: {
      std::string name = r.String();
      auto start = StartCommand(0, r);
      // The pointer is copied here and moved into the frame below. Both refer to one command, so
      // the id set by ResolveNames shows up in the frame.
      loader_.AddPendingName(std::move(name), start);
      command.Kind = CommandKind::StartSound;
      command.Sound = std::move(start);
      break;
    }
    case tags::SoundStreamHead:
    case tags::SoundStreamHead2:
      r.U8();  // the playback format the player would like; ours mixes any format
      format_ = sound::ParseSoundFormat(r.U8());
      hasHead_ = true;
      return true;
    case tags::SoundStreamBlock:
      AddBlock(tag, frame);
      return true;
    default:
      return false;
  }
  frame.push_back(std::move(command));
  return true;
}

// MP3 data is only gathered here, because an MP3 frame may depend on bytes from earlier blocks.
// Other formats are decoded at once, block by block.
void TimelineSoundBuilder::AddBlock(const Tag& tag, std::vector<FrameCommand>& frame) {
  if (!hasHead_)
    return;  // a block without a head has no format
  auto block = std::make_shared<SoundCommand>();
  if (sound::Codec(format_.FormatCode) == sound::Codec::Mp3) {
    SwfReader r(tag.Data, tag.Size);
    const std::size_t samples = r.U16();
    r.U16();  // seek samples: where playing from this frame would start within the block
    mp3Bytes_.insert(mp3Bytes_.end(), r.Here(), r.Here() + r.Remaining());
    // The block enters the frame without samples; Finish fills it through this second pointer.
    mp3Blocks_.emplace_back(block, samples);
  } else {
    try {
      auto pcm = std::make_shared<sound::PcmSound>(
          sound::DecodeSound(format_, tag.Data, tag.Size, kMaxBlockFrames, nullptr));
      // Returning here leaves the frame without a stream command, as does a failed decode.
      if (pcm->Samples.empty() || !loader_.Charge(pcm->Samples.size()))
        return;
      block->Block = std::move(pcm);
      loader_.MarkHeard();
    } catch (const std::exception&) {
      return;
    }
  }
  FrameCommand command;
  command.Kind = CommandKind::StreamBlock;
  command.Sound = std::move(block);
  frame.push_back(std::move(command));
}

// Decodes the gathered MP3 data in one piece and deals the samples out to the blocks in order.
// Call it once, after the last block: the gathered data is kept, so a second call would decode and
// charge it again.
void TimelineSoundBuilder::Finish() {
  if (mp3Blocks_.empty() || loader_.Mp3() == nullptr)
    return;
  sound::PcmSound whole;
  try {
    // DecodeSound skips the seek count that comes before the frames of DefineSound's MP3.
    std::vector<std::uint8_t> bytes(2, 0);
    bytes.insert(bytes.end(), mp3Bytes_.begin(), mp3Bytes_.end());
    whole = sound::DecodeSound(format_, bytes.data(), bytes.size(), sound::kMaxSoundFrames,
                               loader_.Mp3());
  } catch (const std::exception&) {
    return;
  }
  if (whole.Samples.empty() || !loader_.Charge(whole.Samples.size()))
    return;
  loader_.MarkHeard();
  const std::size_t channels = std::size_t(whole.Channels);
  std::size_t at = 0;
  for (auto& [command, frames] : mp3Blocks_) {
    // Block counts are per channel, while Samples holds all channels: 1152 stereo frames take 2304
    // samples. The minimum lets the last block come up short and keeps at from passing the end.
    const std::size_t take = std::min(frames * channels, whole.Samples.size() - at);
    // A block that declares no samples, or comes after the decoded sound has run out, stays
    // without samples.
    if (take == 0)
      continue;
    auto pcm = std::make_shared<sound::PcmSound>();
    pcm->Rate = whole.Rate;
    pcm->Channels = whole.Channels;
    pcm->Samples.assign(whole.Samples.begin() + std::ptrdiff_t(at),
                        whole.Samples.begin() + std::ptrdiff_t(at + take));
    command->Block = std::move(pcm);
    at += take;
  }
}

}  // namespace lumavant::swf::core
