/*
 * Breaks a field's text into lines and places its characters, working in twips. LayOutField cuts
 * the text into paragraphs, measures each through a FieldFont, and has BreakParagraph choose the
 * lines and LineStart their left edge. The same layout serves embedded and device fonts, since
 * both sit behind FieldFont; UsesDeviceFont tells which kind a field needs. Device glyphs pass
 * through a DeviceGlyphCache, which has to outlive the fonts that refer to it.
 */
#include "components/swf/text/TextFields.h"

#include <algorithm>
#include <cstring>

namespace lumavant::swf::core {
namespace {

constexpr double kGutter = 40;  // twips between a field's bounds and its text, on every side
// Characters of a field laid out at most: a longer text is cut (it would not fit anyway).
constexpr std::size_t kMaxCharacters = 20000;
constexpr std::size_t kMaxGlyphEdges = 20000;

struct Line {
  std::size_t Start, End;  // characters of the paragraph
  bool First;              // the paragraph's first line, which is indented
};

// Greedy breaking at spaces; prefix[k] is the width of the paragraph's first k characters.
std::vector<Line> BreakParagraph(const std::u32string& text, const std::vector<double>& prefix,
                                 double width, double indent, bool wrap) {
  std::vector<Line> lines;
  std::size_t start = 0, lastSpace = std::u32string::npos;
  // Looks at lines on each call, so the indent narrows only the first line.
  const auto avail = [&] { return width - (lines.empty() ? indent : 0); };
  for (std::size_t i = 0; wrap && i < text.size(); ++i) {
    if (text[i] == U' ') {
      lastSpace = i;
      continue;
    }
    // A line takes at least one character, even when the width is zero or less; otherwise a cut
    // could leave it empty.
    if (prefix[i + 1] - prefix[start] <= avail() || i == start) {
      continue;
    }
    std::size_t end = i, next = i;
    // Breaks at the last space, which then belongs to neither line, or before character i when
    // there is no space past the line's start. With characters 10 wide and a width of 50, "ab cd
    // ef" reaches 70 at the e and gives [0, 5) and [6, 8).
    if (lastSpace != std::u32string::npos && lastSpace > start) {
      end = lastSpace;
      next = lastSpace + 1;
    }
    lines.push_back({start, end, lines.empty()});
    start = next;
    lastSpace = std::u32string::npos;
  }
  // Runs without wrapping too, and gives an empty paragraph one line, so that it still takes up
  // height.
  lines.push_back({start, text.size(), lines.empty()});
  return lines;
}

}  // namespace

namespace {

// Where a line starts: after the margin (and the indent on a paragraph's first line), or so
// that its visible width ends at the right margin or is centred between the margins.
double LineStart(int align, double left, double right, double indent, double width) {
  if (align == 1) {
    return right - width;
  }
  // With left 40, right 1040 and width 200 this gives 440, leaving 400 on each side. The indent
  // plays no part here or in right alignment.
  if (align == 2) {
    return (left + right - width) / 2;
  }
  return left + indent;  // left, and justified text drawn as left
}

}  // namespace

std::vector<PlacedCharacter> LayOutField(const EditText& field, const FieldText& all,
                                         FieldFont& font, bool belowBounds,
                                         std::vector<LaidLine>* lines) {
  const std::u32string text = all.Chars.substr(0, kMaxCharacters);
  const double left = field.Bounds.XMin + kGutter + field.LeftMargin;
  const double right = field.Bounds.XMax - kGutter - field.RightMargin;
  const double step = font.Ascent() + font.Descent() + field.Leading;
  double baseline = field.Bounds.YMin + kGutter + font.Ascent();
  std::vector<PlacedCharacter> placed;
  // start may equal the text's size: empty text, or multiline text ending in a new line, still
  // gets an empty last line. The bounds are tested once for each paragraph, so one that starts
  // inside them is laid out whole.
  for (std::size_t start = 0;
       start <= text.size() && (belowBounds || baseline - font.Ascent() < field.Bounds.YMax);) {
    std::size_t end = std::min(text.find_first_of(U"\r\n", start), text.size());
    const std::u32string paragraph = text.substr(start, end - start);
    std::vector<double> prefix(paragraph.size() + 1, 0);
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
      prefix[i + 1] = prefix[i] + font.Advance(paragraph[i]);
    }
    // The first character decides for the whole paragraph; in an empty one it is the new line that
    // ends it.
    const int align =
        start < all.Aligns.size() && all.Aligns[start] >= 0 ? all.Aligns[start] : field.Align;
    const bool wrap = field.WordWrap && field.Multiline;
    for (const Line& line : BreakParagraph(paragraph, prefix, right - left, field.Indent, wrap)) {
      // Trailing spaces are neither measured nor placed, so they do not shift right-aligned or
      // centred text.
      std::size_t visibleEnd = line.End;
      while (visibleEnd > line.Start && paragraph[visibleEnd - 1] == U' ') {
        --visibleEnd;
      }
      const double x = LineStart(align, left, right, line.First ? field.Indent : 0,
                                 prefix[visibleEnd] - prefix[line.Start]);
      if (lines) {
        lines->push_back({prefix[visibleEnd] - prefix[line.Start]});
      }
      for (std::size_t i = line.Start; i < visibleEnd; ++i) {
        const std::size_t at = start + i;
        placed.push_back({paragraph[i], x + prefix[i] - prefix[line.Start], baseline,
                          at < all.Colors.size() ? all.Colors[at] : std::nullopt});
      }
      baseline += step;
    }
    if (!field.Multiline) {
      break;
    }
    // Treats \r\n as one break: in "a\r\nb" end moves from 1 to 2 and the next paragraph starts at
    // 3.
    if (end + 1 < text.size() && text[end] == U'\r' && text[end + 1] == U'\n') {
      ++end;
    }
    start = end + 1;
  }
  return placed;
}

// ---- embedded fonts ----

EmbeddedFieldFont::EmbeddedFieldFont(const Font& font, double height)
    : font_(font), height_(height) {}

int EmbeddedFieldFont::IndexOf(char32_t code) const {
  const auto at = std::find(font_.Codes.begin(), font_.Codes.end(), code);
  if (at == font_.Codes.end() || std::size_t(at - font_.Codes.begin()) >= font_.Glyphs.size()) {
    return -1;
  }
  return int(at - font_.Codes.begin());
}

double EmbeddedFieldFont::Advance(char32_t code) {
  const int index = IndexOf(code);
  return index < 0 ? height_ / 3 : font_.Glyphs[std::size_t(index)].Advance * height_;
}

const std::vector<ShapeEdge>* EmbeddedFieldFont::Outline(char32_t code) {
  const int index = IndexOf(code);
  return index < 0 ? nullptr : &font_.Glyphs[std::size_t(index)].Outline.Edges;
}

// ---- device fonts ----

DeviceGlyphCache::DeviceGlyphCache(std::shared_ptr<DeviceFonts> fonts)
    : fonts_(fonts ? std::move(fonts) : BuiltinDeviceFonts()) {}

DeviceFontMetrics DeviceGlyphCache::Metrics(const DeviceFontFace& face) {
  auto found = metrics_.find(face);
  if (found == metrics_.end()) {
    if (metrics_.size() >= kMaxGlyphs) {
      metrics_.clear();
    }
    found = metrics_.emplace(face, fonts_->Metrics(face)).first;
  }
  return found->second;
}

// The reference lasts until a later call finds the cache full and clears it; inserting into a
// std::map does not move the other entries. Glyphs the font lacks are stored too, with Present
// false, so the host is not asked again while the entry lasts.
const DeviceGlyphCache::Entry& DeviceGlyphCache::Glyph(const DeviceFontFace& face, char32_t code) {
  const auto key = std::make_pair(face, code);
  if (auto found = glyphs_.find(key); found != glyphs_.end()) {
    return found->second;
  }
  if (glyphs_.size() >= kMaxGlyphs) {
    glyphs_.clear();
  }
  Entry entry;
  DeviceGlyph glyph;
  if (fonts_->Glyph(face, code, glyph)) {
    entry.Present = true;
    entry.Advance = glyph.Advance;
    for (const DeviceGlyph::Contour& contour : glyph.Contours) {
      double x = contour.StartX, y = contour.StartY;
      for (const DeviceGlyph::Segment& s : contour.Segments) {
        if (entry.Edges.size() == kMaxGlyphEdges) {
          break;
        }
        ShapeEdge e;
        e.X0 = x;
        e.Y0 = y;
        e.Cx = s.Cx;
        e.Cy = s.Cy;
        e.X1 = x = s.X;
        e.Y1 = y = s.Y;
        e.Curve = s.Curve;
        e.Fill1 = 1;
        entry.Edges.push_back(e);
      }
    }
  }
  return glyphs_.emplace(key, std::move(entry)).first->second;
}

// The metrics are asked for with face_, since face has been moved from by then; face_ must stay
// declared before metrics_ for that.
DeviceFieldFont::DeviceFieldFont(DeviceGlyphCache& cache, DeviceFontFace face, double height)
    : cache_(cache), face_(std::move(face)), height_(height), metrics_(cache.Metrics(face_)) {}

double DeviceFieldFont::Advance(char32_t code) {
  const DeviceGlyphCache::Entry& glyph = cache_.Glyph(face_, code);
  return glyph.Present ? glyph.Advance * height_ : height_ / 3;
}

// The pointer leads into the cache, so it must be used before another glyph is asked for, which
// may clear the cache.
const std::vector<ShapeEdge>* DeviceFieldFont::Outline(char32_t code) {
  const DeviceGlyphCache::Entry& glyph = cache_.Glyph(face_, code);
  return glyph.Present ? &glyph.Edges : nullptr;
}

bool UsesDeviceFont(const EditText& field, const Font* font) {
  return !font || !field.UseOutlines || font->Glyphs.empty();
}

DeviceFontFace DeviceFaceFor(const Font* font) {
  return {SystemFaceName(font ? font->Name : std::string()), font && font->Bold,
          font && font->Italic};
}

}  // namespace lumavant::swf::core
