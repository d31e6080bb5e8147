#include "components/swf/render/FrameDamage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lumavant::swf::core {
namespace {

using Nodes = std::vector<SceneRecord::Node>;

bool SameBytes(const SceneRecord& a, std::size_t aBegin, std::size_t aEnd, const SceneRecord& b,
               std::size_t bBegin, std::size_t bEnd) {
  return aEnd - aBegin == bEnd - bBegin &&
         std::memcmp(a.Bytes().data() + aBegin, b.Bytes().data() + bBegin, aEnd - aBegin) == 0;
}

long long Area(const PixelRect& r) {
  return r.Empty() ? 0 : (long long)(r.Right - r.Left) * (r.Bottom - r.Top);
}

class Differ {
 public:
  Differ(const SceneRecord& before, const SceneRecord& after, std::vector<PixelRect>& out)
      : before_(before), after_(after), out_(out) {}

  // The lists [b, bEnd) and [a, aEnd) of sibling nodes, in key order.
  void Lists(std::size_t b, std::size_t bEnd, std::size_t a, std::size_t aEnd) {
    const Nodes& bn = before_.Nodes();
    const Nodes& an = after_.Nodes();
    const std::size_t bFirst = b, aFirst = a;
    // Depths whose objects are masked in one frame and not in the other, or by another mask.
    std::vector<std::pair<int, int>> maskings;
    const auto masking = [&](const SceneRecord::Node& node) {
      if (node.ClipDepth > 0) {
        maskings.push_back({node.Key.first, node.ClipDepth});
      }
    };
    while (b < bEnd || a < aEnd) {
      if (a == aEnd || (b < bEnd && bn[b].Key < an[a].Key)) {
        out_.push_back(bn[b].Box);  // removed
        masking(bn[b]);
        b += 1 + bn[b].Descendants;
      } else if (b == bEnd || an[a].Key < bn[b].Key) {
        out_.push_back(an[a].Box);  // added
        masking(an[a]);
        a += 1 + an[a].Descendants;
      } else {
        if (bn[b].ClipDepth != an[a].ClipDepth) {
          masking(bn[b]);
          masking(an[a]);
        }
        Pair(b, a);
        b += 1 + bn[b].Descendants;
        a += 1 + an[a].Descendants;
      }
    }
    // An object beneath a mask shows only where the mask covers: one that a mask starts or
    // stops limiting changes wherever it paints, not only where the mask is.
    for (const auto& [depth, clipDepth] : maskings) {
      AddDepths(before_, bFirst, bEnd, depth, clipDepth);
      AddDepths(after_, aFirst, aEnd, depth, clipDepth);
    }
  }

 private:
  // The boxes of the siblings in [i, end) above depth up to clipDepth.
  void AddDepths(const SceneRecord& record, std::size_t i, std::size_t end, int depth,
                 int clipDepth) {
    const Nodes& nodes = record.Nodes();
    for (; i < end; i += 1 + nodes[i].Descendants) {
      if (nodes[i].Key.first > depth && nodes[i].Key.first <= clipDepth) {
        out_.push_back(nodes[i].Box);
      }
    }
  }

  void Pair(std::size_t b, std::size_t a) {
    const SceneRecord::Node& old = before_.Nodes()[b];
    const SceneRecord::Node& now = after_.Nodes()[a];
    if (SameBytes(before_, old.Begin, old.End, after_, now.Begin, now.End)) {
      return;
    }
    if (SameBytes(before_, old.Begin, old.OwnEnd, after_, now.Begin, now.OwnEnd)) {
      // The object itself is as it was (its matrix too): only what it holds changed.
      Lists(b + 1, b + 1 + old.Descendants, a + 1, a + 1 + now.Descendants);
      return;
    }
    out_.push_back(old.Box);
    out_.push_back(now.Box);
  }

  const SceneRecord& before_;
  const SceneRecord& after_;
  std::vector<PixelRect>& out_;
};

PixelRect Within(const PixelRect& r, int width, int height) {
  PixelRect clipped{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, width),
                    std::min(r.Bottom, height)};
  return clipped.Empty() ? PixelRect{} : clipped;
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

void MergeOverlapping(std::vector<PixelRect>& rects) {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      if (Overlap(rects[i], rects[j])) {
        rects[i].Add(rects[j]);
        rects.erase(rects.begin() + std::ptrdiff_t(j));
        j = i;  // the grown rectangle may now overlap ones already passed
      }
    }
  }
}

// Overlapping rectangles are merged (an object's old and new place, mostly); more than
// kMaxDamageRects left are gathered by the cell of a grid over the target that holds their
// centre, one rectangle round each cell's, and merged again where they overlap.
void Merge(std::vector<PixelRect>& rects, int width, int height) {
  // Merging overlaps costs the square of the count: a great many are put in cells first.
  constexpr std::size_t kMaxMergedOneByOne = 512;
  if (rects.size() <= kMaxMergedOneByOne) {
    MergeOverlapping(rects);
  }
  if (rects.size() > kMaxDamageRects) {
    constexpr int kCells = 8;
    static_assert(kCells * kCells <= int(kMaxDamageRects));
    std::vector<PixelRect> cells(kCells * kCells);
    for (const PixelRect& r : rects) {
      const int cx =
          std::clamp((r.Left + r.Right) / 2 * kCells / std::max(width, 1), 0, kCells - 1);
      const int cy =
          std::clamp((r.Top + r.Bottom) / 2 * kCells / std::max(height, 1), 0, kCells - 1);
      cells[std::size_t(cy * kCells + cx)].Add(r);
    }
    rects.clear();
    for (const PixelRect& cell : cells) {
      if (!cell.Empty()) {
        rects.push_back(cell);
      }
    }
  }
  MergeOverlapping(rects);
}

// Whether the rectangles may together cover more than limit pixels, found on a grid of cells:
// every cell a rectangle touches counts whole. Stops as soon as the answer is yes.
bool MayCoverMore(const std::vector<PixelRect>& rects, int width, int height, long long limit) {
  constexpr int kCell = 8;
  const long long limitCells = limit / (kCell * kCell);
  const int columns = (width + kCell - 1) / kCell, rows = (height + kCell - 1) / kCell;
  std::vector<std::uint8_t> covered(std::size_t(columns) * std::size_t(rows), 0);
  long long cells = 0;
  for (const PixelRect& r : rects) {
    for (int y = r.Top / kCell; y <= (r.Bottom - 1) / kCell; ++y) {
      for (int x = r.Left / kCell; x <= (r.Right - 1) / kCell; ++x) {
        std::uint8_t& cell = covered[std::size_t(y) * std::size_t(columns) + std::size_t(x)];
        cells += cell == 0;
        cell = 1;
      }
      if (cells > limitCells) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool FindDamage(const SceneRecord& before, const SceneRecord& after, int width, int height,
                std::vector<PixelRect>& damage) {
  damage.clear();
  if (!before.HasBoxes() || !after.HasBoxes() || before.HeadSize() != after.HeadSize() ||
      !SameBytes(before, 0, before.HeadSize(), after, 0, after.HeadSize())) {
    return false;
  }
  std::vector<PixelRect> raw;
  Differ(before, after, raw).Lists(0, before.Nodes().size(), 0, after.Nodes().size());
  for (const PixelRect& r : raw) {
    const PixelRect on = Within(r, width, height);
    if (!on.Empty()) {
      damage.push_back(on);
    }
  }
  const long long most = (long long)width * height / kMaxShare;
  if (MayCoverMore(damage, width, height, most)) {
    return false;  // changes all over: merging them would cost more than it can save
  }
  Merge(damage, width, height);
  long long area = 0;
  for (const PixelRect& r : damage) {
    area += Area(r);
  }
  return area <= most;
}

}  // namespace lumavant::swf::core
