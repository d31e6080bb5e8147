#pragma once
// Joins a layer (an object drawn on its own, premultiplied) with what lies beneath it by one of
// the blend modes, through the coverage of an enclosing mask and with an opacity of its own.

#include <cstdint>

#include "components/Bitmap.h"
#include "components/swf/characters/Effects.h"
#include "components/swf/render/Raster.h"

namespace lumavant::swf::core {

// Composites layer's pixels within rect onto target (both premultiplied, of one size). mask,
// when set, is a coverage buffer of the same size; opacity (0..1) scales the layer.
void CompositeLayer(const Bitmap& layer, const PixelRect& rect, Bitmap& target, BlendMode mode,
                    const std::uint8_t* mask, double opacity);

// Makes rect of the layer transparent again.
void ClearLayer(Bitmap& layer, const PixelRect& rect);

}  // namespace lumavant::swf::core
