/*
 * Turns an area, a picture and a fit into a finished frame. ComposeFrame fills the area with the
 * colour, asks PictureRect where the picture goes and draws it there scaled.
 */
#include "components/transitions/PicturePlacement.h"

#include <cstdint>
#include <cstdlib>

#include "components/transitions/EffectHelpers.h"

namespace lumavant {

PictureFit FitFor(bool stretch, bool stretchFine) {
  if (!stretch) {
    return PictureFit::Natural;
  }
  return stretchFine ? PictureFit::Fit : PictureFit::Stretch;
}

int MulDiv(int a, int b, int c) {
  if (c == 0) {
    return 0;
  }
  const std::int64_t product = std::int64_t(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const std::int64_t n = std::llabs(product);
  const std::int64_t d = std::llabs(std::int64_t(c));
  // Doubling both sides adds half the divisor without losing it for odd d: 5 * 1 / 2 gives (10 +
  // 2) / 4 = 3, and -5 gives -3.
  const std::int64_t q = (2 * n + d) / (2 * d);
  return int(negative ? -q : q);
}

Rect PictureRect(Size area, Size picture, PictureFit fit, bool center) {
  const int W = area.Width;
  const int H = area.Height;
  const int w = picture.Width;
  const int h = picture.Height;
  switch (fit) {
    case PictureFit::Stretch:
      return {0, 0, W, H};
    case PictureFit::Fit: {
      if (w <= 0 || h <= 0) {
        return {0, 0, 0, 0};
      }
      // H / h > W / w, compared exactly as H * w > W * h.
      Size drawn = std::int64_t(H) * w > std::int64_t(W) * h ? Size{W, MulDiv(h, W, w)}
                                                             : Size{MulDiv(w, H, h), H};
      // A 1000x1000 picture in a 1920x1080 area is bound by the height: it is drawn 1080x1080 with
      // Left 420 and Top 0.
      return {(W - drawn.Width) / 2, (H - drawn.Height) / 2, drawn.Width, drawn.Height};
    }
    case PictureFit::Natural:
      break;
  }
  if (!center) {
    return {0, 0, w, h};
  }
  // Offsets turn negative when the picture exceeds the area: width 1000 in 800 gives Left -100.
  return {(W - w) / 2, (H - h) / 2, w, h};
}

Bitmap ComposeFrame(Size area, const Bitmap& picture, PictureFit fit, bool center, Pixel color) {
  Bitmap frame(std::max(area.Width, 0), std::max(area.Height, 0), color);
  if (frame.Empty() || picture.Empty()) {
    return frame;
  }
  const Rect r = PictureRect(area, {picture.Width, picture.Height}, fit, center);
  effects::DrawScaled(frame, r.Left, r.Top, r.Width, r.Height, picture, {0, frame.Height});
  return frame;
}

}  // namespace lumavant
