#pragma once
// Where two frames may differ on the target: the boxes of the objects that were added, removed
// or changed between their records, old place and new, gathered into a few rectangles. An
// object whose own record is unchanged but some of whose children changed adds only those
// children, so that a movie held in one sprite is not redrawn whole for a small change.

#include <vector>

#include "components/swf/render/Raster.h"
#include "components/swf/render/SceneRecord.h"

namespace lumavant::swf::core {

// At most this many rectangles are drawn again; more are merged.
constexpr std::size_t kMaxDamageRects = 64;
// Rectangles covering more than this share of the target (1 / kMaxShare) are not worth drawing
// one by one: each pass visits the whole display list, and the picture is copied out after.
constexpr long long kMaxShare = 3;

// Fills damage with rectangles within the target (width x height) outside which the two
// frames are equal. Returns false when that cannot be told (a record without boxes, a change
// of target, quality or background) or when the rectangles cover more than a third of the
// target: then the whole frame is drawn.
bool FindDamage(const SceneRecord& before, const SceneRecord& after, int width, int height,
                std::vector<PixelRect>& damage);

}  // namespace lumavant::swf::core
