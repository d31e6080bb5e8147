/*
 * Finds the rectangles in which a new frame differs from the last one taken, so that only those
 * need sending. Update compares the frame with shown_ band by band, narrows each band to its
 * changed rows and columns, and copies just that rectangle into shown_, which therefore equals the
 * frame again on return. Reset replaces the whole copy, and Update falls back on it when the size
 * changes.
 */
#include "components/transitions/ChangedAreas.h"

#include <algorithm>
#include <cstring>

namespace lumavant {

namespace {

void CopyRect(const FrameView& from, Bitmap& to, const Rect& area) {
  for (int y = area.Top; y < area.Bottom(); ++y) {
    std::memcpy(to.Row(y) + area.Left, from.Row(y) + area.Left,
                std::size_t(area.Width) * sizeof(Pixel));
  }
}

// The first and one past the last column where two rows differ; first == last when equal.
void ChangedColumns(const Pixel* a, const Pixel* b, int width, int& first, int& last) {
  // The second scan stops at first, so equal rows give width for both; differences in columns 3
  // and 7 alone give 3 and 8.
  first = 0;
  while (first < width && a[first] == b[first])
    ++first;
  last = width;
  while (last > first && a[last - 1] == b[last - 1])
    --last;
}

}  // namespace

void ChangedAreas::Reset(const FrameView& frame) {
  shown_ = Bitmap(frame.Width, frame.Height);
  CopyRect(frame, shown_, Rect{0, 0, frame.Width, frame.Height});
}

std::vector<Rect> ChangedAreas::Update(const FrameView& frame) {
  if (frame.Width != shown_.Width || frame.Height != shown_.Height) {
    Reset(frame);
    return {Rect{0, 0, frame.Width, frame.Height}};
  }
  std::vector<Rect> changed;
  const std::size_t rowBytes = std::size_t(frame.Width) * sizeof(Pixel);
  for (int top = 0; top < frame.Height; top += kBandRows) {
    const int bottom = std::min(frame.Height, top + kBandRows);
    // The bounds start inside out so that min and max take the first changed row as it is; a band
    // without one keeps firstRow at bottom and is skipped below.
    int left = frame.Width;
    int right = 0;
    int firstRow = bottom;
    int lastRow = top;
    for (int y = top; y < bottom; ++y) {
      const Pixel* now = frame.Row(y);
      const Pixel* before = shown_.Row(y);
      if (std::memcmp(now, before, rowBytes) == 0)
        continue;
      int first = 0;
      int last = 0;
      ChangedColumns(now, before, frame.Width, first, last);
      left = std::min(left, first);
      right = std::max(right, last);
      firstRow = std::min(firstRow, y);
      lastRow = y + 1;
    }
    if (firstRow < lastRow) {
      const Rect area{left, firstRow, right - left, lastRow - firstRow};
      CopyRect(frame, shown_, area);
      changed.push_back(area);
    }
  }
  return changed;
}

}  // namespace lumavant
