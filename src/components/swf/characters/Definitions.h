#pragma once
// Parsers of the definition tags, one per kind of character. Each takes the tag's bytes and
// returns the character with its id, or throws SwfError.

#include <cstdint>
#include <memory>
#include <vector>

#include "components/swf/characters/Characters.h"
#include "components/swf/characters/ImageDecoder.h"
#include "components/swf/file/SwfError.h"
#include "components/swf/file/SwfFile.h"

namespace lumavant::swf::core {

struct Defined {
  int Id = 0;
  std::shared_ptr<const Character> Value;
};

// Per-movie state that some definitions read: the shared JPEG tables and the fonts defined so
// far (texts need their glyph counts).
class SoundLoader;

struct DefinitionContext {
  ImageDecoder& Decoder;
  std::vector<std::uint8_t> JpegTables;
  const Dictionary& Characters;
  SoundLoader& Sounds;
};

Defined ParseShapeTag(const Tag& tag, int movieVersion);
Defined ParseMorphTag(const Tag& tag);
Defined ParseBitmapTag(const Tag& tag, DefinitionContext& context);
// The pixels a bitmap tag's header claims, read without decoding anything (0 when it claims
// none or is not a bitmap); throws SwfError when the tag is cut short.
std::uint64_t ClaimedBitmapPixels(const Tag& tag);
Defined ParseFontTag(const Tag& tag);
Defined ParseTextTag(const Tag& tag, const Dictionary& characters);
Defined ParseEditTextTag(const Tag& tag);
Defined ParseButtonTag(const Tag& tag);

}  // namespace lumavant::swf::core
