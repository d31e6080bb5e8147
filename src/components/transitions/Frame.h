#pragma once
// Views of pixel rectangles. The effects draw through views rather than owning bitmaps so that a
// presenter can point them straight at the memory it shows (a DIB section on Windows), and so
// that a family can run on a part of the frame (the quarters of "Quarters ...").

#include <cstddef>

#include "components/Bitmap.h"

namespace lumavant {

struct FrameView {
  Pixel* Pixels = nullptr;
  int Width = 0;
  int Height = 0;
  std::ptrdiff_t Stride = 0;  // in pixels

  FrameView() = default;
  FrameView(Pixel* pixels, int width, int height, std::ptrdiff_t stride)
      : Pixels(pixels), Width(width), Height(height), Stride(stride) {}
  FrameView(Bitmap& bitmap)  // NOLINT: a bitmap is a frame
      : Pixels(bitmap.Pixels.data()),
        Width(bitmap.Width),
        Height(bitmap.Height),
        Stride(bitmap.Width) {}

  Pixel* Row(int y) const { return Pixels + y * Stride; }
  FrameView Part(int left, int top, int width, int height) const {
    return {Pixels + top * Stride + left, width, height, Stride};
  }
};

struct ConstFrameView {
  const Pixel* Pixels = nullptr;
  int Width = 0;
  int Height = 0;
  std::ptrdiff_t Stride = 0;

  ConstFrameView() = default;
  ConstFrameView(const Pixel* pixels, int width, int height, std::ptrdiff_t stride)
      : Pixels(pixels), Width(width), Height(height), Stride(stride) {}
  ConstFrameView(const Bitmap& bitmap)  // NOLINT: a bitmap is a frame
      : Pixels(bitmap.Pixels.data()),
        Width(bitmap.Width),
        Height(bitmap.Height),
        Stride(bitmap.Width) {}
  ConstFrameView(const FrameView& view)  // NOLINT: read access to a writable view
      : Pixels(view.Pixels), Width(view.Width), Height(view.Height), Stride(view.Stride) {}

  const Pixel* Row(int y) const { return Pixels + y * Stride; }
  ConstFrameView Part(int left, int top, int width, int height) const {
    return {Pixels + top * Stride + left, width, height, Stride};
  }
};

}  // namespace lumavant
