#pragma once
// Our bitmaps (32-bit, top-down rows) as GDI takes them.

#include <windows.h>

#include "components/Bitmap.h"

namespace lumavant {

inline BITMAPINFO TopDownBitmapInfo(const Bitmap& bitmap) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = bitmap.Width;
  info.bmiHeader.biHeight = -bitmap.Height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Puts the bitmap on a device context at its own size.
inline void DrawBitmap(HDC dc, int left, int top, const Bitmap& bitmap) {
  const BITMAPINFO info = TopDownBitmapInfo(bitmap);
  SetDIBitsToDevice(dc, left, top, DWORD(bitmap.Width), DWORD(bitmap.Height), 0, 0, 0,
                    UINT(bitmap.Height), bitmap.Pixels.data(), &info, DIB_RGB_COLORS);
}

}  // namespace lumavant
