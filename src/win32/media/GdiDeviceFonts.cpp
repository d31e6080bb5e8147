/*
 * Turns GDI's font data into sizes and curves measured in ems. Metrics and Glyph both get their
 * font from FontFor, which keeps created fonts by face, and select it into one shared memory DC
 * for the length of the call. Glyph then fetches the raw outline and has ReadOutline convert it.
 * Everything measured at kEm pixels is divided by kEm, so results do not depend on the size the
 * text is drawn at.
 */
#include "win32/media/GdiDeviceFonts.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

namespace lumavant {
namespace {

// Fonts are made this many pixels to the em; the outlines come back in 16.16 fixed point.
constexpr int kEm = 512;
constexpr std::size_t kMaxOutlineBytes = 1 << 20;
constexpr std::size_t kMaxFonts = 64;

// The whole part is signed and the fraction always adds to it: -1.5 pixels comes as value -2 and
// fract 32768. A value of 256 gives 0.5 em.
double ToEm(FIXED value) {
  return (double(value.value) + value.fract / 65536.0) / kEm;
}

// Strict UTF-8 comes first, because the flag makes malformed bytes fail instead of being replaced;
// only then are the bytes read in the system's ANSI code page. The cut leaves room for the
// terminating zero in lfFaceName.
std::wstring FaceName(const std::string& utf8) {
  for (UINT codePage : {UINT(CP_UTF8), UINT(CP_ACP)}) {
    const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    const int length =
        MultiByteToWideChar(codePage, flags, utf8.data(), int(utf8.size()), nullptr, 0);
    if (length > 0) {
      std::wstring wide(std::size_t(length), L'\0');
      MultiByteToWideChar(codePage, flags, utf8.data(), int(utf8.size()), wide.data(), length);
      return wide.substr(0, LF_FACESIZE - 1);
    }
  }
  return L"";
}

// The outline that GetGlyphOutline wrote (y up, in pixels of a kEm font) as contours in em units
// with y down: lines as they are, each quadratic spline as curves through the midpoints of its
// control points, every contour closed.
void ReadOutline(const std::vector<char>& buffer, swf::DeviceGlyph& out) {
  std::size_t at = 0;
  while (at + sizeof(TTPOLYGONHEADER) <= buffer.size()) {
    const auto* header = reinterpret_cast<const TTPOLYGONHEADER*>(buffer.data() + at);
    const std::size_t end = std::min<std::size_t>(buffer.size(), at + header->cb);
    // A size below the header's own, zero above all, would keep the loop from moving on.
    if (header->cb < sizeof(TTPOLYGONHEADER)) {
      return;
    }
    swf::DeviceGlyph::Contour contour;
    contour.StartX = ToEm(header->pfxStart.x);
    contour.StartY = -ToEm(header->pfxStart.y);
    double x = contour.StartX, y = contour.StartY;
    std::size_t curveAt = at + sizeof(TTPOLYGONHEADER);
    // The fixed part must fit before cpfx may be read; the points are checked once their count is
    // known.
    while (curveAt + offsetof(TTPOLYCURVE, apfx) <= end) {
      const auto* curve = reinterpret_cast<const TTPOLYCURVE*>(buffer.data() + curveAt);
      const std::size_t count = curve->cpfx;
      const std::size_t size = offsetof(TTPOLYCURVE, apfx) + count * sizeof(POINTFX);
      // A curve that overruns its contour drops that contour and the rest; those already added
      // stay.
      if (curveAt + size > end) {
        return;
      }
      for (std::size_t i = 0; i < count; ++i) {
        const double px = ToEm(curve->apfx[i].x), py = -ToEm(curve->apfx[i].y);
        if (curve->wType != TT_PRIM_QSPLINE) {
          contour.Segments.push_back({px, py});  // lines (cubic splines do not come with NATIVE)
          x = px;
          y = py;
          continue;
        }
        if (i + 1 == count) {
          break;  // the spline's last point ends the curve before it
        }
        // With x values 0.2, 0.6 and 1.0, the first curve bends at 0.2 and ends at the midpoint
        // 0.4, the second bends at 0.6 and ends at 1.0 itself.
        double ex = ToEm(curve->apfx[i + 1].x), ey = -ToEm(curve->apfx[i + 1].y);
        if (i + 2 < count) {
          ex = (px + ex) / 2;
          ey = (py + ey) / 2;
        }
        contour.Segments.push_back({ex, ey, px, py, true});
        x = ex;
        y = ey;
      }
      curveAt += size;
    }
    if (x != contour.StartX || y != contour.StartY) {
      contour.Segments.push_back({contour.StartX, contour.StartY});
    }
    out.Contours.push_back(std::move(contour));
    at += header->cb;
  }
}

}  // namespace

GdiDeviceFonts::GdiDeviceFonts() : dc_(CreateCompatibleDC(nullptr)) {}

GdiDeviceFonts::~GdiDeviceFonts() {
  fonts_.clear();
  if (dc_) {
    DeleteDC(dc_);
  }
}

// The map owns the returned handle, and a later call for a new face may empty the map, so use it
// before asking for another.
HFONT GdiDeviceFonts::FontFor(const swf::DeviceFontFace& face) {
  auto found = fonts_.find(face);
  if (found != fonts_.end()) {
    return found->second.Get();
  }
  if (fonts_.size() >= kMaxFonts) {
    fonts_.clear();
  }
  LOGFONTW description = {};
  // Negative asks for the em height rather than the cell height, which is what makes dividing by
  // kEm right.
  description.lfHeight = -kEm;
  description.lfWeight = face.Bold ? FW_BOLD : FW_NORMAL;
  description.lfItalic = face.Italic ? TRUE : FALSE;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  description.lfQuality = ANTIALIASED_QUALITY;
  const std::wstring name = FaceName(face.Name);
  name.copy(description.lfFaceName, LF_FACESIZE - 1);
  Font font(CreateFontIndirectW(&description));
  // Read before the move hands the font to the map.
  const HFONT handle = font.Get();
  fonts_.emplace(face, std::move(font));
  return handle;
}

swf::DeviceFontMetrics GdiDeviceFonts::Metrics(const swf::DeviceFontFace& face) {
  swf::DeviceFontMetrics metrics;
  const HFONT font = dc_ ? FontFor(face) : nullptr;
  if (!font) {
    return metrics;
  }
  SelectedObject selected(dc_, font);
  TEXTMETRICW text = {};
  if (GetTextMetricsW(dc_, &text)) {
    metrics.Ascent = double(text.tmAscent) / kEm;
    metrics.Descent = double(text.tmDescent) / kEm;
  }
  return metrics;
}

// Characters above 0xFFFF are refused, since GDI takes a single UTF-16 unit here. A glyph without
// an outline, such as a space, has size 0 and still succeeds with its advance.
bool GdiDeviceFonts::Glyph(const swf::DeviceFontFace& face, char32_t code, swf::DeviceGlyph& out) {
  const HFONT font = dc_ ? FontFor(face) : nullptr;
  if (!font || code > 0xFFFF) {
    return false;
  }
  try {
    SelectedObject selected(dc_, font);
    // FIXED lists its fraction first, so {0, 1} is 1.0.
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS metrics = {};
    const UINT format = GGO_NATIVE | GGO_UNHINTED;
    const DWORD size = GetGlyphOutlineW(dc_, UINT(code), format, &metrics, 0, nullptr, &identity);
    if (size == GDI_ERROR || size > kMaxOutlineBytes) {
      return false;
    }
    std::vector<char> buffer(size);
    if (size > 0 && GetGlyphOutlineW(dc_, UINT(code), format, &metrics, size, buffer.data(),
                                     &identity) == GDI_ERROR) {
      return false;
    }
    out = {};
    out.Advance = double(metrics.gmCellIncX) / kEm;
    ReadOutline(buffer, out);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace lumavant
