// The player's own plain font for device text when the host brings no fonts: printable ASCII
// drawn from squares of a 5-column grid, seven rows above the baseline and two below.

#include <algorithm>
#include <cctype>
#include <string_view>

#include "components/swf/text/DeviceFonts.h"

namespace lumavant::swf {
namespace {

// Seven rows above the baseline reach 0.7 em and two below reach 0.2 em, which stays inside the
// 0.8 and 0.25 that Metrics reports. A larger cell needs larger metrics too.
constexpr double kCell = 0.1;          // em units a grid square takes
// Five columns then span 0.05 to 0.55 em, so with an advance of 0.6 two neighbouring glyphs stand
// at least one cell apart.
constexpr double kLeftBearing = 0.05;  // em units before the first column
// One advance for every glyph, the space and the missing-character box included, makes the font
// monospaced.
constexpr double kAdvance = 0.6;
// Row 7 is therefore the first one below the baseline, used by descenders as in g, p and the
// comma.
constexpr int kRowsAboveBaseline = 7;

// Rows from the top, '#' for a square; glyphs with descenders have nine rows. Index: code - 32.
constexpr std::string_view kGlyphs[] = {
    "",
    "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",
    ".#.#. .#.#. .#.#.",
    ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.",
    "..#.. .#### #.#.. .###. ..#.# ####. ..#..",
    "##... ##..# ...#. ..#.. .#... #..## ...##",
    ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",
    "..#.. ..#.. .#...",
    "...#. ..#.. .#... .#... .#... ..#.. ...#.",
    ".#... ..#.. ...#. ...#. ...#. ..#.. .#...",
    "..... ..#.. #.#.# .###. #.#.# ..#.. .....",
    "..... ..#.. ..#.. ##### ..#.. ..#.. .....",
    "..... ..... ..... ..... ..... ..#.. ..#.. .#...",
    "..... ..... ..... ##### ..... ..... .....",
    "..... ..... ..... ..... ..... .##.. .##..",
    "..... ....# ...#. ..#.. .#... #.... .....",
    // 0-9
    ".###. #...# #..## #.#.# ##..# #...# .###.",
    "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",
    ".###. #...# ....# ...#. ..#.. .#... #####",
    "##### ...#. ..#.. ...#. ....# #...# .###.",
    "...#. ..##. .#.#. #..#. ##### ...#. ...#.",
    "##### #.... ####. ....# ....# #...# .###.",
    "..##. .#... #.... ####. #...# #...# .###.",
    "##### ....# ...#. ..#.. .#... .#... .#...",
    ".###. #...# #...# .###. #...# #...# .###.",
    ".###. #...# #...# .#### ....# ...#. .##..",
    // : ; < = > ? @
    "..... .##.. .##.. ..... .##.. .##.. .....",
    "..... .##.. .##.. ..... .##.. ..#.. .#...",
    "...#. ..#.. .#... #.... .#... ..#.. ...#.",
    "..... ..... ##### ..... ##### ..... .....",
    ".#... ..#.. ...#. ....# ...#. ..#.. .#...",
    ".###. #...# ....# ...#. ..#.. ..... ..#..",
    ".###. #...# ....# .##.# #.#.# #.#.# .###.",
    // A-Z
    ".###. #...# #...# ##### #...# #...# #...#",
    "####. #...# #...# ####. #...# #...# ####.",
    ".###. #...# #.... #.... #.... #...# .###.",
    "###.. #..#. #...# #...# #...# #..#. ###..",
    "##### #.... #.... ####. #.... #.... #####",
    "##### #.... #.... ####. #.... #.... #....",
    ".###. #...# #.... #.### #...# #...# .####",
    "#...# #...# #...# ##### #...# #...# #...#",
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    "..### ...#. ...#. ...#. ...#. #..#. .##..",
    "#...# #..#. #.#.. ##... #.#.. #..#. #...#",
    "#.... #.... #.... #.... #.... #.... #####",
    "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    "#...# #...# ##..# #.#.# #..## #...# #...#",
    ".###. #...# #...# #...# #...# #...# .###.",
    "####. #...# #...# ####. #.... #.... #....",
    ".###. #...# #...# #...# #.#.# #..#. .##.#",
    "####. #...# #...# ####. #.#.. #..#. #...#",
    ".#### #.... #.... .###. ....# ....# ####.",
    "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    "#...# #...# #...# #...# #...# #...# .###.",
    "#...# #...# #...# #...# #...# .#.#. ..#..",
    "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",
    "#...# #...# .#.#. ..#.. .#.#. #...# #...#",
    "#...# #...# #...# .#.#. ..#.. ..#.. ..#..",
    "##### ....# ...#. ..#.. .#... #.... #####",
    // [ \ ] ^ _ `
    ".###. .#... .#... .#... .#... .#... .###.",
    "..... #.... .#... ..#.. ...#. ....# .....",
    ".###. ...#. ...#. ...#. ...#. ...#. .###.",
    "..#.. .#.#. #...#",
    "..... ..... ..... ..... ..... ..... #####",
    ".#... ..#.. ...#.",
    // a-z
    "..... ..... .###. ....# .#### #...# .####",
    "#.... #.... #.##. ##..# #...# #...# ####.",
    "..... ..... .###. #.... #.... #...# .###.",
    "....# ....# .##.# #..## #...# #...# .####",
    "..... ..... .###. #...# ##### #.... .###.",
    "..##. .#..# .#... ###.. .#... .#... .#...",
    "..... ..... .#### #...# #...# #...# .#### ....# .###.",
    "#.... #.... #.##. ##..# #...# #...# #...#",
    "..#.. ..... .##.. ..#.. ..#.. ..#.. .###.",
    "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##..",
    "#.... #.... #..#. #.#.. ##... #.#.. #..#.",
    ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    "..... ..... ##.#. #.#.# #.#.# #...# #...#",
    "..... ..... #.##. ##..# #...# #...# #...#",
    "..... ..... .###. #...# #...# #...# .###.",
    "..... ..... ####. #...# #...# #...# ####. #.... #....",
    "..... ..... .#### #...# #...# #...# .#### ....# ....#",
    "..... ..... #.##. ##..# #.... #.... #....",
    "..... ..... .###. #.... .###. ....# ####.",
    ".#... .#... ###.. .#... .#... .#..# ..##.",
    "..... ..... #...# #...# #...# #..## .##.#",
    "..... ..... #...# #...# #...# .#.#. ..#..",
    "..... ..... #...# #...# #.#.# #.#.# .#.#.",
    "..... ..... #...# .#.#. ..#.. .#.#. #...#",
    "..... ..... #...# #...# #...# #...# .#### ....# .###.",
    "..... ..... ##### ...#. ..#.. .#... #####",
    // { | } ~
    "...#. ..#.. ..#.. .#... ..#.. ..#.. ...#.",
    "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    ".#... ..#.. ..#.. ...#. ..#.. ..#.. .#...",
    "..... ..... .#... #.#.# ...#.",
};
// Glyph indexes this table with code - 32 for codes 32 to 126, which makes 95 entries. An entry
// left out would shift every later character by one; the count catches that, but not two entries
// in the wrong order.
static_assert(std::size(kGlyphs) == 95);

// What a character missing from the font draws: the outline of a box.
constexpr std::string_view kMissing = "##### #...# #...# #...# #...# #...# #####";

// Adds one rectangle for neighbouring squares of a row, both columns inclusive. Row 0 with columns
// 1 to 3 covers x from 0.15 to 0.45 and y from -0.7 to -0.6.
void AddSquareRun(DeviceGlyph& glyph, int row, int firstColumn, int lastColumn) {
  const double x0 = kLeftBearing + firstColumn * kCell,
               x1 = kLeftBearing + (lastColumn + 1) * kCell;
  // y grows downwards from the baseline, so the rows above it get negative values.
  const double y0 = (row - kRowsAboveBaseline) * kCell, y1 = y0 + kCell;
  DeviceGlyph::Contour c;
  c.StartX = x0;
  c.StartY = y0;
  // The last segment goes back to the start point to close the contour. Every rectangle runs in
  // the same direction, so under the non-zero rule none can cut a hole in another.
  c.Segments = {{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  glyph.Contours.push_back(std::move(c));
}

// Splits the rows at single spaces and turns each run of '#' into a rectangle. An empty string, as
// for the space character, gives no contours but still the advance, so the pen moves on.
DeviceGlyph GlyphFromRows(std::string_view rows) {
  DeviceGlyph glyph;
  glyph.Advance = kAdvance;
  int row = 0;
  for (std::size_t at = 0; at < rows.size(); ++row) {
    // The last row has no space after it; find then returns npos, which min brings back to the end
    // of the string.
    const std::size_t end = std::min(rows.find(' ', at), rows.size());
    const std::string_view cells = rows.substr(at, end - at);
    for (std::size_t col = 0; col < cells.size();) {
      if (cells[col] != '#') {
        ++col;
        continue;
      }
      std::size_t last = col;
      // Joining neighbours leaves no inner edges within a run for anti-aliasing to show. In
      // "##.##" this finds two runs, columns 0 to 1 and 3 to 4.
      while (last + 1 < cells.size() && cells[last + 1] == '#') {
        ++last;
      }
      AddSquareRun(glyph, row, int(col), int(last));
      col = last + 1;
    }
    // Steps over the space. After the last row this lies past the end, which ends the loop.
    at = end + 1;
  }
  return glyph;
}

// Keeps no state and ignores the face it is asked for, so bold, italic and every font name look
// the same.
class BuiltinFonts : public DeviceFonts {
 public:
  DeviceFontMetrics Metrics(const DeviceFontFace&) override { return {0.8, 0.25}; }

  // Succeeds for any code, since a character without a drawing gets the box; a caller never has to
  // handle a missing glyph from this font.
  bool Glyph(const DeviceFontFace&, char32_t code, DeviceGlyph& out) override {
    // A tab lies below 32 and would otherwise draw as the box.
    if (code == U'\t') {
      code = U' ';
    }
    // 'A' is 65 and takes entry 33. Code 127 is a control character and, like everything above it,
    // gets the box.
    out = GlyphFromRows(code >= 32 && code < 127 ? kGlyphs[code - 32] : kMissing);
    return true;
  }
};

}  // namespace

std::shared_ptr<DeviceFonts> BuiltinDeviceFonts() {
  return std::make_shared<BuiltinFonts>();
}

// Compares a lower-case copy but hands back the name as it was given, so other fonts keep their
// spelling.
std::string SystemFaceName(const std::string& movieFontName) {
  std::string lower = movieFontName;
  // The lambda takes an unsigned char because tolower is undefined for negative values, which
  // bytes above 127 become where char is signed.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (lower == "_sans") {
    return "Arial";
  }
  if (lower == "_serif" || movieFontName.empty()) {
    return "Times New Roman";
  }
  if (lower == "_typewriter") {
    return "Courier New";
  }
  return movieFontName;
}

}  // namespace lumavant::swf
