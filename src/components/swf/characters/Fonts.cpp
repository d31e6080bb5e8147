// DefineFont 1 to 3, DefineText 1 and 2, DefineEditText, and DefineButton 1 and 2 (whose up
// state is all we draw).

#include <algorithm>

#include "components/swf/characters/Definitions.h"
#include "components/swf/characters/ShapeParser.h"

namespace lumavant::swf::core {
namespace {

// Turns font, static text and edit text tags into Font, Text and EditText characters, each
// returned with its id. Both font readers cut the tag into byte ranges with an offset table and
// hand each range to ReadGlyph, which gives one outline per glyph. Texts and text fields keep only
// font ids, without looking the fonts up here. Optional fields are present only when their flag
// bit is set, so the reads must stay in file order: one missed or extra read shifts everything
// after it.
constexpr std::size_t kMaxGlyphs = 65535;

// Reads one outline through a reader limited to the glyph's own bytes, so a damaged glyph cannot
// run into the next one. Glyphs carry no style lists, hence the single group made up front to take
// the edges.
ShapeGroup ReadGlyph(const std::uint8_t* data, std::size_t size) {
  SwfReader r(data, size);
  ShapeFormat format;
  format.NewStyles = false;
  std::vector<ShapeGroup> groups(1);
  try {
    ReadShapeRecords(r, format, groups);
  } catch (const SwfError&) {
    // A glyph cut short keeps the edges read so far.
  }
  return std::move(groups[0]);
}

// DefineFont stores no glyph count. The first offset points just past the table of 16-bit offsets,
// so half of it is the count: a first offset of 6 means 3 glyphs.
void ReadFont1(SwfReader& r, Font& font) {
  const std::uint8_t* table = r.Here();
  const std::size_t size = r.Remaining();
  const std::size_t first = r.U16();
  const std::size_t count = first / 2;
  std::vector<std::size_t> offsets = {first};
  for (std::size_t i = 1; i < count; ++i) {
    offsets.push_back(r.U16());
  }
  // The end of the data closes the last glyph, so glyph i always spans offsets[i] to offsets[i +
  // 1].
  offsets.push_back(size);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t from = std::min(offsets[i], size), to = std::min(offsets[i + 1], size);
    Glyph glyph;
    glyph.Outline = ReadGlyph(table + from, to > from ? to - from : 0);
    font.Glyphs.push_back(std::move(glyph));
  }
}

// Fills the font in place as it reads, so that ParseFontTag can keep what was read before an
// error.
void ReadFont23(SwfReader& r, Font& font, bool third) {
  const int flags = r.U8();
  const bool wideOffsets = flags & 0x08;
  const bool wideCodes = flags & 0x04;
  font.Bold = flags & 0x01;
  font.Italic = flags & 0x02;
  r.U8();  // language
  const std::size_t nameLength = r.U8();
  for (std::size_t i = 0; i < nameLength; ++i) {
    if (const int c = r.U8(); c != 0) {
      font.Name += char(c);
    }
  }
  const std::size_t count = r.U16();
  // Offsets count from the start of the offset table, so its address and the size left are taken
  // before the offsets are read.
  const std::uint8_t* table = r.Here();
  const std::size_t size = r.Remaining();
  std::vector<std::size_t> offsets;
  // One offset more than there are glyphs: the last ends the final glyph and is where the
  // character codes begin.
  for (std::size_t i = 0; i <= count; ++i) {
    offsets.push_back(wideOffsets ? r.U32() : r.U16());
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t from = std::min(offsets[i], size), to = std::min(offsets[i + 1], size);
    Glyph glyph;
    // Offsets that run backwards give an empty range, and the glyph is still added so that later
    // indices keep matching codes and advances.
    glyph.Outline = ReadGlyph(table + from, to > from ? to - from : 0);
    font.Glyphs.push_back(std::move(glyph));
  }
  SwfReader codes(table + std::min(offsets[count], size), size - std::min(offsets[count], size));
  for (std::size_t i = 0; i < count; ++i) {
    font.Codes.push_back(wideCodes ? codes.U16() : codes.U8());
  }
  font.EmScale = third ? 1.0 / 20480 : 1.0 / 1024;
  // The layout follows the codes directly, so it is read with the same reader, after all the
  // codes.
  if (flags & 0x80) {
    font.Ascent = codes.U16() * font.EmScale;
    font.Descent = codes.U16() * font.EmScale;
    font.Leading = codes.S16() * font.EmScale;
    for (std::size_t i = 0; i < count; ++i) {
      font.Glyphs[i].Advance = codes.S16() * font.EmScale;
    }
  }
}

}  // namespace

Defined ParseFontTag(const Tag& tag) {
  SwfReader r(tag.Data, tag.Size);
  const int id = r.U16();
  auto font = std::make_shared<Font>();
  if (tag.Code == tags::DefineFont) {
    ReadFont1(r, *font);
  } else {
    try {
      ReadFont23(r, *font, tag.Code == tags::DefineFont3);
    } catch (const SwfError&) {
      // Glyphs without their layout still draw static text, and a font cut short after its
      // name still names the device font of a text field.
      if (font->Glyphs.empty() && font->Name.empty()) {
        throw;
      }
    }
  }
  if (font->Glyphs.size() > kMaxGlyphs) {
    throw SwfError("A font of the movie is too large.");
  }
  return {id, font};
}

Defined ParseTextTag(const Tag& tag, const Dictionary& /*characters*/) {
  SwfReader r(tag.Data, tag.Size);
  const bool withAlpha = tag.Code == tags::DefineText2;
  const int id = r.U16();
  auto text = std::make_shared<Text>();
  text->Bounds = r.Rect();
  text->Transform = r.ReadMatrix();
  const int glyphBits = r.U8();
  const int advanceBits = r.U8();
  // These widths are used for every glyph below, so they are checked once before any bits are
  // read.
  if (glyphBits > 32 || advanceBits > 32) {
    throw SwfError("A text of the movie is broken.");
  }
  // These values live outside the loop because a record that leaves out a font, colour or position
  // goes on with the previous one's.
  int fontId = 0;
  double height = 0, x = 0, y = 0;
  Color color;
  while (!r.AtEnd()) {
    const int flags = r.U8();
    if (flags == 0) {
      break;
    }
    if (flags & 0x08) {
      fontId = r.U16();
    }
    if (flags & 0x04) {
      color = withAlpha ? r.Rgba() : r.Rgb();
    }
    if (flags & 0x01) {
      x = r.S16();
    }
    if (flags & 0x02) {
      y = r.S16();
    }
    // Shares its flag with the font id, but is stored after the colour and offsets.
    if (flags & 0x08) {
      height = r.U16();
    }
    const int count = r.U8();
    for (int i = 0; i < count; ++i) {
      TextGlyph g;
      g.FontId = fontId;
      g.GlyphIndex = int(r.UBits(glyphBits));
      g.X = x;
      g.Y = y;
      g.Height = height;
      g.Paint = color;
      // The advance moves the pen for the next glyph: from x 100, advances of 50 and 60 place
      // glyphs at 100 and 150 and leave x at 210.
      x += r.SBits(advanceBits);
      text->Glyphs.push_back(g);
    }
    // Glyph entries are packed in bits, while the next record starts on a whole byte.
    r.AlignBits();
  }
  return {id, text};
}

Defined ParseEditTextTag(const Tag& tag) {
  SwfReader r(tag.Data, tag.Size);
  const int id = r.U16();
  auto text = std::make_shared<EditText>();
  text->Bounds = r.Rect();
  const int flags = r.U8();
  const int flags2 = r.U8();
  text->WordWrap = flags & 0x40;
  text->Multiline = flags & 0x20;
  text->Border = flags2 & 0x08;
  text->Html = flags2 & 0x02;
  text->UseOutlines = flags2 & 0x01;
  text->Password = flags & 0x10;
  text->ReadOnly = flags & 0x08;
  text->AutoSize = flags2 & 0x40;
  text->NoSelect = flags2 & 0x10;
  if (flags & 0x01) {
    text->FontId = r.U16();
  }
  if (flags2 & 0x80) {
    // Read only to get past it; the string is not kept.
    r.String();
  }
  if (flags & 0x01) {
    text->Height = r.U16();
  }
  if (flags & 0x04) {
    text->HasTextColor = true;
    text->TextColor = r.Rgba();
  }
  if (flags & 0x02) {
    text->MaxLength = r.U16();
  }
  if (flags2 & 0x20) {
    text->Align = r.U8();
    text->LeftMargin = r.U16();
    text->RightMargin = r.U16();
    text->Indent = r.S16();  // a hanging indent is negative
    text->Leading = r.S16();
  }
  // Has no flag and is read every time, even when the field has no variable.
  text->VariableName = r.String();
  if (flags & 0x80) {
    text->InitialText = r.String();
  }
  return {id, text};
}

}  // namespace lumavant::swf::core
