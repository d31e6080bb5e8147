#pragma once
// Reads fill styles, line styles and shape records (the parts that shapes, morph shapes and
// glyphs share) into ShapeGroups with absolute edge coordinates in twips.

#include <vector>

#include "components/swf/characters/Characters.h"
#include "components/swf/file/SwfReader.h"

namespace lumavant::swf::core {

// What decides the encoding: 1 to 4 for DefineShape to DefineShape4 (colours with alpha from 3,
// LineStyle2 in 4). Glyphs are read as version 1 with no style arrays.
struct ShapeFormat {
  int Version = 1;
  bool SmoothBitmaps = true;  // movies before version 8 draw every bitmap fill unsmoothed
  bool NewStyles = true;      // false for morph shapes and glyphs
};

// No shape may hold more edges than this or more styles per group; beyond it the movie is
// refused.
constexpr std::size_t kMaxEdgesPerShape = 1u << 21;

FillStyle ReadFillStyle(SwfReader& r, const ShapeFormat& format);
std::vector<FillStyle> ReadFillStyles(SwfReader& r, const ShapeFormat& format);
std::vector<LineStyle> ReadLineStyles(SwfReader& r, const ShapeFormat& format);

// Reads shape records after the style arrays of the first group have been read into
// groups.back(); new-style records open new groups.
void ReadShapeRecords(SwfReader& r, const ShapeFormat& format, std::vector<ShapeGroup>& groups);

}  // namespace lumavant::swf::core
