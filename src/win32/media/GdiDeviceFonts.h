#pragma once
// The system's fonts for the device text of Flash movies: glyph outlines from GDI
// (GetGlyphOutline), handed to the player as curves, so that the player draws them like its
// shapes: anti-aliased at the panel's size, transformed, coloured and masked as the movie says.
// A bitmap of each glyph from GDI would instead be drawn at one size and would not rotate.

#include <windows.h>

#include <map>

#include "components/swf/text/DeviceFonts.h"
#include "win32/base/GdiObjects.h"

namespace lumavant {

class GdiDeviceFonts : public swf::DeviceFonts {
 public:
  GdiDeviceFonts();
  ~GdiDeviceFonts() override;
  GdiDeviceFonts(const GdiDeviceFonts&) = delete;
  GdiDeviceFonts& operator=(const GdiDeviceFonts&) = delete;

  swf::DeviceFontMetrics Metrics(const swf::DeviceFontFace& face) override;
  bool Glyph(const swf::DeviceFontFace& face, char32_t code, swf::DeviceGlyph& out) override;

 private:
  HFONT FontFor(const swf::DeviceFontFace& face);

  HDC dc_;
  std::map<swf::DeviceFontFace, Font> fonts_;
};

}  // namespace lumavant
