#pragma once
// A decoded picture in memory: 32-bit pixels, top-down rows, stride equal to the width.
// Every component that produces or consumes pictures (decoders, the transition engine, the
// gradient painter, the background fill) speaks this one type.

#include <cstdint>
#include <vector>

namespace lumavant {

// A pixel as a 32-bit number 0xAARRGGBB; in memory on x86 its bytes read B, G, R, A, which is
// the layout of a Win32 32-bit DIB.
using Pixel = std::uint32_t;

constexpr Pixel MakePixel(int r, int g, int b, int a = 255) {
  return (Pixel(a) << 24) | (Pixel(r) << 16) | (Pixel(g) << 8) | Pixel(b);
}
constexpr int PixelRed(Pixel p) {
  return (p >> 16) & 0xFF;
}
constexpr int PixelGreen(Pixel p) {
  return (p >> 8) & 0xFF;
}
constexpr int PixelBlue(Pixel p) {
  return p & 0xFF;
}

// Converts a plain window-system colour 0x00BBGGRR (as stored in settings) to an opaque pixel.
constexpr Pixel PixelFromColorRef(std::uint32_t bgr) {
  return MakePixel(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

struct Bitmap {
  int Width = 0;
  int Height = 0;
  std::vector<Pixel> Pixels;  // Width * Height, row after row from the top

  Bitmap() = default;
  Bitmap(int width, int height, Pixel fill = 0)
      : Width(width), Height(height), Pixels(std::size_t(width) * std::size_t(height), fill) {}

  bool Empty() const { return Width <= 0 || Height <= 0; }
  Pixel* Row(int y) { return Pixels.data() + std::size_t(y) * std::size_t(Width); }
  const Pixel* Row(int y) const { return Pixels.data() + std::size_t(y) * std::size_t(Width); }
  Pixel& At(int x, int y) { return Row(y)[x]; }
  Pixel At(int x, int y) const { return Row(y)[x]; }
};

}  // namespace lumavant
