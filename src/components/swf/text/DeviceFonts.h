#pragma once
// The system's fonts, for the text fields of a movie that embed no glyphs of their own (device
// text). The player asks for glyph outlines and draws them like shapes, so device text is
// anti-aliased, transformed and masked as everything else. The Windows program answers from
// GDI; without a host's fonts the player uses a plain built-in font.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace lumavant::swf {

// The face a text field asks for, its generic names (_sans, _serif, _typewriter) already
// replaced by a font of the system.
struct DeviceFontFace {
  std::string Name;
  bool Bold = false;
  bool Italic = false;

  bool operator<(const DeviceFontFace& other) const {
    return std::tie(Name, Bold, Italic) < std::tie(other.Name, other.Bold, other.Italic);
  }
};

// One glyph in units of the font's em height (1 = the text's height): x to the right, y down,
// the origin on the baseline at the glyph's left. Closed contours of straight and quadratic
// segments, filled by the non-zero rule.
struct DeviceGlyph {
  struct Segment {
    double X = 0, Y = 0;    // where the segment ends
    double Cx = 0, Cy = 0;  // the control point of a curve
    bool Curve = false;
  };
  struct Contour {
    double StartX = 0, StartY = 0;
    std::vector<Segment> Segments;
  };
  std::vector<Contour> Contours;
  double Advance = 0;
};

struct DeviceFontMetrics {
  double Ascent = 0.9, Descent = 0.2;  // em units
};

class DeviceFonts {
 public:
  virtual ~DeviceFonts() = default;
  virtual DeviceFontMetrics Metrics(const DeviceFontFace& face) = 0;
  // The glyph of a character (UTF-32); false when the font has none, or on any failure.
  virtual bool Glyph(const DeviceFontFace& face, char32_t code, DeviceGlyph& out) = 0;
};

// The plain font of the player: upper- and lower-case letters, digits and the printable ASCII
// signs drawn from a 5 x 7 grid of squares, the same for every face; characters outside ASCII
// draw as an empty box. Deterministic everywhere, so tests can look at its pixels.
std::shared_ptr<DeviceFonts> BuiltinDeviceFonts();

// The system face for a font name of a movie: _sans, _serif and _typewriter (any case) become
// Arial, Times New Roman and Courier New; an empty name is the plugin's default, Times New Roman.
std::string SystemFaceName(const std::string& movieFontName);

}  // namespace lumavant::swf
