#include "components/swf/characters/Movie.h"

#include <cmath>

#include "components/swf/characters/Definitions.h"
#include "components/swf/file/SwfReader.h"

namespace lumavant::swf::core {
namespace {

PlaceCommand ReadPlaceObject1(SwfReader& r) {
  PlaceCommand p;
  p.CharacterId = r.U16();
  p.Depth = r.U16();
  p.HasMatrix = true;
  p.Transform = r.ReadMatrix();
  if (!r.AtEnd()) {
    p.HasColor = true;
    p.ColorXform = r.ReadColorTransform(false);
  }
  return p;
}

// The effects of a PlaceObject3 after its clip depth. A record we cannot read (an unknown
// filter, a list cut short) leaves the rest of the effects out and the placement as it is;
// false then, as what follows cannot be found.
bool ReadEffects(SwfReader& r, int flags2, PlaceCommand& p) {
  try {
    if (flags2 & 0x01) {
      p.Filters = ReadFilterList(r);
      p.HasFilters = true;
    }
    if (flags2 & 0x02) {
      p.Blend = int(BlendModeFromCode(r.U8()));
    }
    if (flags2 & 0x04) {
      p.CacheAsBitmap = r.U8();
    }
    if (flags2 & 0x20) {
      p.Visible = r.U8();
    }
  } catch (const SwfError&) {
    p.HasFilters = false;
    p.Filters.clear();
    return false;
  }
  return true;
}

ActionCode ReadCode(SwfReader& r, std::size_t size) {
  size = std::min(size, r.Remaining());
  auto code = std::make_shared<std::vector<std::uint8_t>>(r.Here(), r.Here() + size);
  r.Skip(size);
  return code;
}

// The clip events that follow a placement: a handler per set of events, up to a zero word.
ClipEventList ReadClipEvents(SwfReader& r, int version) {
  const bool wide = version >= 6;
  r.U16();                   // reserved
  wide ? r.U32() : r.U16();  // all the events together
  auto handlers = std::make_shared<std::vector<ClipEventHandler>>();
  while (!r.AtEnd()) {
    const std::uint32_t events = wide ? r.U32() : r.U16();
    if (events == 0) {
      break;
    }
    std::size_t size = r.U32();
    ClipEventHandler handler;
    handler.Events = events;
    if ((events & clip_events::KeyPress) && size > 0) {
      handler.KeyCode = r.U8();
      --size;
    }
    handler.Code = ReadCode(r, size);
    handlers->push_back(std::move(handler));
  }
  return handlers;
}

PlaceCommand ReadPlaceObject23(SwfReader& r, bool third, int version) {
  PlaceCommand p;
  const int flags = r.U8();
  const int flags2 = third ? r.U8() : 0;
  p.Move = flags & 0x01;
  p.Depth = r.U16();
  const bool hasImage = flags2 & 0x10;
  const bool hasClassName = flags2 & 0x08;
  if (hasClassName || (hasImage && (flags & 0x02))) {
    r.String();
  }
  if (flags & 0x02) {
    p.CharacterId = r.U16();
  }
  if (flags & 0x04) {
    p.HasMatrix = true;
    p.Transform = r.ReadMatrix();
  }
  if (flags & 0x08) {
    p.HasColor = true;
    p.ColorXform = r.ReadColorTransform(true);
  }
  if (flags & 0x10) {
    p.Ratio = r.U16();
  }
  if (flags & 0x20) {
    p.HasName = true;
    p.Name = r.String();
  }
  if (flags & 0x40) {
    p.ClipDepth = r.U16();
  }
  const bool effectsRead = !third || ReadEffects(r, flags2, p);
  if ((flags & 0x80) && effectsRead) {
    if (flags2 & 0x40) {
      r.Skip(std::min<std::size_t>(4, r.Remaining()));  // the opaque background
    }
    try {
      p.Events = ReadClipEvents(r, version);
    } catch (const SwfError&) {
      // cut-off events are left out; the placement itself still stands
    }
  }
  return p;
}

}  // namespace

bool ReadControlTag(const Tag& tag, int version, std::vector<FrameCommand>& frame) {
  SwfReader r(tag.Data, tag.Size);
  FrameCommand c;
  switch (tag.Code) {
    case tags::PlaceObject:
      c.Place = ReadPlaceObject1(r);
      break;
    case tags::PlaceObject2:
      c.Place = ReadPlaceObject23(r, false, version);
      break;
    case tags::PlaceObject3:
      c.Place = ReadPlaceObject23(r, true, version);
      break;
    case tags::RemoveObject:
      r.U16();
      c.Kind = CommandKind::Remove;
      c.Place.Depth = r.U16();
      break;
    case tags::RemoveObject2:
      c.Kind = CommandKind::Remove;
      c.Place.Depth = r.U16();
      break;
    case tags::SetBackgroundColor:
      c.Kind = CommandKind::Background;
      c.Background = r.Rgb();
      break;
    case tags::DoAction:
      c.Kind = CommandKind::Actions;
      c.Code = ReadCode(r, r.Remaining());
      break;
    case tags::DoInitAction:
      c.Kind = CommandKind::InitActions;
      c.SpriteId = r.U16();
      c.Code = ReadCode(r, r.Remaining());
      break;
    default:
      return false;
  }
  frame.push_back(c);
  return true;
}

namespace {

class TimelineBuilder {
 public:
  TimelineBuilder(TimelineDef& def, SoundLoader& sounds) : def_(def), sounds_(sounds) {
    def_.Frames.emplace_back();
  }

  // Returns false for tags that are not part of a timeline.
  bool Add(const Tag& tag, int version) {
    if (tag.Code == tags::ShowFrame) {
      if (def_.Frames.size() >= std::size_t(kMaxFramesPerTimeline)) {
        throw SwfError("The movie has too many frames.");
      }
      def_.Frames.emplace_back();
      return true;
    }
    if (tag.Code == tags::FrameLabel) {
      SwfReader r(tag.Data, tag.Size);
      def_.Labels.emplace(r.String(), int(def_.Frames.size()) - 1);
      return true;
    }
    if (!sounds_.Add(tag, def_.Frames.back()) &&
        !ReadControlTag(tag, version, def_.Frames.back())) {
      return false;
    }
    if (++commands_ > kMaxCommandsPerTimeline) {
      throw SwfError("The movie has too many commands.");
    }
    return true;
  }

  // The frame open after the last ShowFrame is dropped unless it holds commands. Returns
  // whether it was empty, so the timeline ended on a ShowFrame.
  bool Finish() {
    sounds_.Finish();
    if (def_.Frames.size() > 1 && def_.Frames.back().empty()) {
      def_.Frames.pop_back();
      return true;
    }
    return false;
  }

 private:
  TimelineDef& def_;
  TimelineSoundBuilder sounds_;
  std::size_t commands_ = 0;
};

std::shared_ptr<Sprite> ParseSprite(const Tag& tag, int version, SoundLoader& sounds) {
  SwfReader r(tag.Data, tag.Size);
  r.U16();  // id, read by the caller
  r.U16();  // frame count: the ShowFrame tags decide
  auto sprite = std::make_shared<Sprite>();
  sprite->ByteLength = r.Remaining();
  TimelineBuilder builder(sprite->Timeline, sounds);
  TagWalker walker(r.Here(), r.Remaining());
  Tag inner;
  while (walker.Next(inner)) {
    if (inner.Code != tags::SetBackgroundColor) {
      builder.Add(inner, version);
    }
  }
  // The walker stops at an End tag or where the data runs out; only the first leaves End here.
  const bool ended = inner.Code == tags::End;
  sprite->Timeline.Complete = builder.Finish() && ended;
  return sprite;
}

Defined ParseDefinition(const Tag& tag, int version, DefinitionContext& context) {
  switch (tag.Code) {
    case tags::DefineShape:
    case tags::DefineShape2:
    case tags::DefineShape3:
    case tags::DefineShape4:
      return ParseShapeTag(tag, version);
    case tags::DefineMorphShape:
    case tags::DefineMorphShape2:
      return ParseMorphTag(tag);
    case tags::DefineBits:
    case tags::DefineBitsJPEG2:
    case tags::DefineBitsJPEG3:
    case tags::DefineBitsJPEG4:
    case tags::DefineBitsLossless:
    case tags::DefineBitsLossless2:
      return ParseBitmapTag(tag, context);
    case tags::DefineFont:
    case tags::DefineFont2:
    case tags::DefineFont3:
      return ParseFontTag(tag);
    case tags::DefineText:
    case tags::DefineText2:
      return ParseTextTag(tag, context.Characters);
    case tags::DefineEditText:
      return ParseEditTextTag(tag);
    case tags::DefineButton:
    case tags::DefineButton2:
      return ParseButtonTag(tag);
    case tags::DefineSprite: {
      SwfReader r(tag.Data, tag.Size);
      const int id = r.U16();
      return {id, ParseSprite(tag, version, context.Sounds)};
    }
    case tags::DefineSound:
      return context.Sounds.DefineSound(tag);
    default:
      return {};
  }
}

// DefineButtonCxform: the colour transform of every record of a DefineButton (1) defined before.
void ApplyButtonColors(SwfReader& r, Dictionary& characters) {
  const int id = r.U16();
  const ColorTransform colors = r.ReadColorTransform(false);
  auto found = characters.find(id);
  if (found == characters.end() || found->second->Kind != CharacterKind::Button) {
    return;
  }
  auto button = std::make_shared<Button>(static_cast<const Button&>(*found->second));
  for (auto* state : {&button->UpState, &button->OverState, &button->DownState}) {
    for (PlaceCommand& part : *state) {
      part.ColorXform = colors;
    }
  }
  found->second = std::move(button);
}

// CSMTextSettings: how a text field defined before draws its glyphs.
void ApplyTextSettings(SwfReader& r, Dictionary& characters) {
  const int id = r.U16();
  const int bits = r.U8();
  auto found = characters.find(id);
  if (found == characters.end() || found->second->Kind != CharacterKind::EditText) {
    return;
  }
  auto text = std::make_shared<EditText>(static_cast<const EditText&>(*found->second));
  text->AdvancedAntiAlias = (bits >> 6) == 1;
  text->GridFit = (bits >> 3) & 7;
  text->Thickness = r.F32();
  text->Sharpness = r.F32();
  found->second = std::move(text);
}

// Tags about the movie as a whole: its exported names, the sounds of its buttons and the kind
// of scripts it carries.
bool ReadMovieInfo(const Tag& tag, Movie& movie) {
  SwfReader r(tag.Data, tag.Size);
  switch (tag.Code) {
    case tags::ExportAssets:
    case tags::SymbolClass: {
      const int count = r.U16();
      for (int i = 0; i < count && !r.AtEnd(); ++i) {
        const int id = r.U16();
        movie.Exports.emplace(r.String(), id);
      }
      return true;
    }
    case tags::DefineButtonSound:
      movie.ButtonSoundsById.insert(SoundLoader::ReadButtonSounds(tag));
      return true;
    case tags::FileAttributes:
      movie.ActionScript3 = !r.AtEnd() && (r.U8() & 0x08);
      return true;
    case tags::DoAbc:
    case tags::DoAbcDefine:
      movie.ActionScript3 = true;
      return true;
    case tags::DefineButtonCxform:
      ApplyButtonColors(r, movie.Characters);
      return true;
    case tags::CsmTextSettings:
      ApplyTextSettings(r, movie.Characters);
      return true;
    default:
      return false;
  }
}

bool PlacesAnything(const TimelineDef& timeline) {
  for (const auto& frame : timeline.Frames) {
    for (const FrameCommand& command : frame) {
      if (command.Kind == CommandKind::Place && command.Place.CharacterId >= 0) {
        return true;
      }
    }
  }
  return false;
}

// Adds up what every bitmap of the movie claims before any is decoded, so that a movie whose
// bitmaps are too large together is refused at once rather than after gigabytes of pixels.
void CheckBitmapBudget(const SwfFile& file) {
  TagWalker walker(file.Body.data() + file.TagsOffset, file.Body.size() - file.TagsOffset);
  std::uint64_t pixels = 0;
  Tag tag;
  while (walker.Next(tag)) {
    try {
      pixels += ClaimedBitmapPixels(tag);
    } catch (const SwfError&) {
      // A cut-off bitmap tag is left out when the movie is read.
    }
    if (pixels > kMaxMovieBitmapPixels) {
      throw SwfError("The movie's bitmaps are too large together to be played.");
    }
  }
}

}  // namespace

void CheckStage(const SwfHeader& header) {
  const TwipRect& stage = header.Stage;
  const double width = (double(stage.XMax) - stage.XMin) / kTwipsPerPixel;
  const double height = (double(stage.YMax) - stage.YMin) / kTwipsPerPixel;
  if (!(width > 0 && height > 0) || width > kMaxStagePixels || height > kMaxStagePixels) {
    throw SwfError("The movie's stage size is not playable.");
  }
}

Movie LoadMovie(std::vector<std::uint8_t> bytes, ImageDecoder& decoder, sound::Mp3Decoder* mp3) {
  SwfFile file = OpenSwf(std::move(bytes));
  Movie movie;
  movie.Header = file.Header;
  CheckStage(movie.Header);
  CheckBitmapBudget(file);
  SoundLoader sounds(mp3);
  TimelineBuilder builder(movie.Main, sounds);
  DefinitionContext context{decoder, {}, movie.Characters, sounds};
  TagWalker walker(file.Body.data() + file.TagsOffset, file.Body.size() - file.TagsOffset);
  Tag tag;
  while (walker.Next(tag)) {
    if (decoder.LoadCalledOff()) {
      throw SwfError("The movie's load was called off.");
    }
    if (tag.Code == tags::JPEGTables) {
      context.JpegTables.assign(tag.Data, tag.Data + tag.Size);
      continue;
    }
    bool info = false;
    try {
      info = ReadMovieInfo(tag, movie);
    } catch (const SwfError&) {
      info = true;  // a cut-off tag of this kind changes nothing
    }
    if (info) {
      continue;
    }
    if (builder.Add(tag, movie.Header.Version)) {
      continue;
    }
    Defined defined;
    try {
      defined = ParseDefinition(tag, movie.Header.Version, context);
    } catch (const SwfError&) {
      continue;  // a broken character is left out; the rest of the movie still plays
    }
    if (defined.Value) {
      movie.Characters.emplace(defined.Id, std::move(defined.Value));  // the first one wins
    }
  }
  builder.Finish();
  if (movie.ActionScript3 && !PlacesAnything(movie.Main)) {
    throw SwfError("The movie is made of ActionScript 3 code and shows nothing without it.");
  }
  sounds.ResolveNames(movie.Exports);
  movie.HasSound = sounds.Heard();
  return movie;
}

}  // namespace lumavant::swf::core
