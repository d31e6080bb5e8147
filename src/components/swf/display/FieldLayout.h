#pragma once
// A text field on the display list laid out as it is drawn: its text as a script last gave it,
// within its bounds, in the font its box asks for (the movie's outlines or a device font), and
// how far it scrolls.

#include <memory>
#include <vector>

#include "components/swf/characters/Movie.h"
#include "components/swf/display/Timeline.h"
#include "components/swf/text/TextFields.h"

namespace lumavant::swf::core {

// The box a field has: as a script set it, else its definition's.
FieldBoxLook LookOfField(const EditText& field, const DisplayObject* object);

struct FieldLayout {
  EditText Shown;  // the definition with the text, bounds and font choice it is drawn with
  std::unique_ptr<FieldFont> Face;
  std::vector<PlacedCharacter> Placed;  // unscrolled, in twips in the field's space
};

// object: the field on the display list, or null for its definition alone. The lines below
// the bounds are laid out only when `belowBounds` (to measure the text, or draw it scrolled).
FieldLayout LayOutFieldObject(const Movie& movie, const EditText& field,
                              const DisplayObject* object, DeviceGlyphCache& glyphs,
                              bool belowBounds = true);

// How far a laid-out field scrolls: lines up to `MaxScroll` (the first line shown, from 1, when
// the last is at the bottom) and pixels across up to `MaxHScroll` (the widest line's width
// beyond the field's width less its 2-pixel gutters), and the baselines of its lines.
struct FieldScrollRange {
  int MaxScroll = 1;
  int MaxHScroll = 0;
  std::vector<double> Baselines;  // twips, from the first line
};
FieldScrollRange ScrollRangeOf(FieldLayout& layout);

// The move (twips) that scrolls a laid-out field to its look's scroll and hscroll, each held
// within its range.
struct FieldShift {
  double X = 0, Y = 0;
};
FieldShift ScrollOffset(FieldLayout& layout, const FieldBoxLook& look);

}  // namespace lumavant::swf::core
