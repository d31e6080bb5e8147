#pragma once
// The text a text field shows, read from its initial text: UTF-8 decoded (a byte that is not
// UTF-8 stands for itself, as in Latin-1) and, in an HTML field, the markup taken apart: tags
// dropped, paragraphs and breaks as new lines, the common entities decoded, and the colours of
// <font color> and the alignments of <p align> kept for each character.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/swf/characters/Characters.h"

namespace lumavant::swf::core {

struct FieldText {
  std::u32string Chars;
  std::vector<std::optional<Color>> Colors;  // per character; none: the field's colour
  std::vector<int> Aligns;                   // per character; -1: the field's alignment
};

FieldText ReadFieldText(const EditText& field);

// UTF-8 to code points; a byte that starts no valid sequence stands for itself.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace lumavant::swf::core
