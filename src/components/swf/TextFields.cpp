/*
 * Turns the text of a field into placed characters and supplies the glyph outlines to draw them
 * with. FieldCharacters decodes the initial text, plain or HTML, into code points; LayOutField
 * splits these into paragraphs, breaks them into lines and gives each visible character an x and a
 * baseline. Widths come from a FieldFont, which is either embedded in the movie or backed by a
 * device font. The device variety shares a DeviceGlyphCache, which holds glyphs at unit size so
 * that one entry serves every text height.
 */
#include "components/swf/TextFields.h"

#include <algorithm>
#include <cstring>

namespace lumavant::swf::core {
namespace {

constexpr double kGutter = 40;  // twips between a field's bounds and its text, on every side
// Characters of a field laid out at most: a longer text is cut (it would not fit anyway).
constexpr std::size_t kMaxCharacters = 20000;
// Bounds the outline of one device glyph; edges past it are dropped.
constexpr std::size_t kMaxGlyphEdges = 20000;

// The next code point of UTF-8 text; a byte that starts no valid sequence stands for itself.
char32_t NextCodePoint(const std::string& s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  // The high bits of the lead byte tell the sequence length; 0 marks a continuation byte or an
  // invalid lead.
  const int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
  if (length <= 1 || i + std::size_t(length) > s.size()) {
    ++i;
    return lead;
  }
  // Keeps the payload bits of the lead. For C3 A9 the length is 2 and the mask 0x1F, giving 3; the
  // loop then makes (3 << 6) | 0x29 = 0xE9.
  char32_t code = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    // A broken sequence consumes its lead byte only, so the bytes after it are decoded afresh.
    if ((byte(i + std::size_t(k)) & 0xC0) != 0x80) {
      ++i;
      return lead;
    }
    code = (code << 6) | (byte(i + std::size_t(k)) & 0x3F);
  }
  i += std::size_t(length);
  return code;
}

// Gives the lower-case name of a tag with the slash of a closing tag kept and attributes left off:
// "<P ALIGN=x>" gives "p" and "</P>" gives "/p".
std::string TagName(const std::string& tag) {
  std::string name;
  for (std::size_t i = 1; i < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[i])) ||
                                             (i == 1 && tag[i] == '/'));
       ++i) {
    name += char(std::tolower(static_cast<unsigned char>(tag[i])));
  }
  return name;
}

// An entity at text[i] ('&' there); false when it is none we know.
bool DecodeEntity(const std::string& text, std::size_t& i, std::u32string& out) {
  static const std::pair<const char*, char32_t> names[] = {
      {"&amp;", U'&'},  {"&lt;", U'<'},    {"&gt;", U'>'},
      {"&quot;", U'"'}, {"&apos;", U'\''}, {"&nbsp;", U'\u00A0'}};
  for (const auto& [name, c] : names) {
    if (text.compare(i, std::strlen(name), name) == 0) {
      out += c;
      i += std::strlen(name);
      return true;
    }
  }
  if (text.compare(i, 2, "&#") == 0) {
    const std::size_t end = text.find(';', i);
    // Keeps the search for ';' from joining a stray "&#" to a semicolon far behind it.
    if (end != std::string::npos && end - i <= 9) {
      const bool hex = i + 2 < end && (text[i + 2] == 'x' || text[i + 2] == 'X');
      try {
        const unsigned long code =
            std::stoul(text.substr(i + (hex ? 3 : 2)), nullptr, hex ? 16 : 10);
        // Accepts code points up to 0x10FFFF, and not 0. After a refusal i is unchanged, so the
        // caller takes the '&' as plain text.
        if (code > 0 && code < 0x110000) {
          out += char32_t(code);
          i = end + 1;
          return true;
        }
      } catch (const std::exception&) {
      }
    }
  }
  return false;
}

// Reduces HTML to its characters: line and paragraph ends become newlines, other tags vanish, and
// an unclosed '<' ends the text.
std::u32string DecodeHtml(const std::string& html) {
  std::u32string out;
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      const std::size_t end = html.find('>', i);
      if (end == std::string::npos) {
        break;
      }
      const std::string name = TagName(html.substr(i, end - i + 1));
      if (name == "br" || name == "/p" || name == "/li") {
        out += U'\n';
      }
      i = end + 1;
    } else if (html[i] == '&' && DecodeEntity(html, i, out)) {
    } else {
      out += NextCodePoint(html, i);
    }
  }
  // A closing paragraph at the very end starts no empty line.
  if (!out.empty() && out.back() == U'\n') {
    out.pop_back();
  }
  return out;
}

// A half-open range [Start, End) of the paragraph; the space a line was broken at belongs to
// neither line.
struct Line {
  std::size_t Start, End;  // characters of the paragraph
  bool First;              // the paragraph's first line, which is indented
};

// Greedy breaking at spaces; prefix[k] is the width of the paragraph's first k characters.
std::vector<Line> BreakParagraph(const std::u32string& text, const std::vector<double>& prefix,
                                 double width, double indent, bool wrap) {
  std::vector<Line> lines;
  std::size_t start = 0, lastSpace = std::u32string::npos;
  // Room for the line being built; only the first one gives up the indent.
  const auto avail = [&] { return width - (lines.empty() ? indent : 0); };
  for (std::size_t i = 0; wrap && i < text.size(); ++i) {
    if (text[i] == U' ') {
      lastSpace = i;
      continue;
    }
    // Spaces never cause a break, as they are skipped above. A single character wider than the
    // line is kept (i == start), so each line holds at least one character.
    if (prefix[i + 1] - prefix[start] <= avail() || i == start) {
      continue;
    }
    // Without a space to break at, the word is split before character i. With one, "ab cd" at 10
    // per character and width 30 overflows at 'd' or before: at 'c' the width is 40, so the lines
    // are [0, 2) and [3, 5).
    std::size_t end = i, next = i;
    if (lastSpace != std::u32string::npos && lastSpace > start) {
      end = lastSpace;
      next = lastSpace + 1;
    }
    lines.push_back({start, end, lines.empty()});
    start = next;
    lastSpace = std::u32string::npos;
  }
  // The rest always forms a line, so an empty paragraph still takes up one line of height.
  lines.push_back({start, text.size(), lines.empty()});
  return lines;
}

}  // namespace

std::u32string FieldCharacters(const EditText& field) {
  if (field.Html) {
    return DecodeHtml(field.InitialText);
  }
  std::u32string out;
  for (std::size_t i = 0; i < field.InitialText.size();) {
    out += NextCodePoint(field.InitialText, i);
  }
  return out;
}

std::vector<PlacedCharacter> LayOutField(const EditText& field, const std::u32string& all,
                                         FieldFont& font) {
  const std::u32string text = all.substr(0, kMaxCharacters);
  const double left = field.Bounds.XMin + kGutter + field.LeftMargin;
  const double right = field.Bounds.XMax - kGutter - field.RightMargin;
  const double step = font.Ascent() + font.Descent() + field.Leading;
  double baseline = field.Bounds.YMin + kGutter + font.Ascent();
  std::vector<PlacedCharacter> placed;
  std::size_t start = 0;
  // Stops once a line would start below the field. The <= lets text that ends in a line break have
  // its last, empty paragraph.
  while (start <= text.size() && baseline - font.Ascent() < field.Bounds.YMax) {
    std::size_t end = std::min(text.find_first_of(U"\r\n", start), text.size());
    const std::u32string paragraph = text.substr(start, end - start);
    // Running sums make the width of any range one subtraction: prefix[b] - prefix[a].
    std::vector<double> prefix(paragraph.size() + 1, 0);
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
      prefix[i + 1] = prefix[i] + font.Advance(paragraph[i]);
    }
    const bool wrap = field.WordWrap && field.Multiline;
    for (const Line& line : BreakParagraph(paragraph, prefix, right - left, field.Indent, wrap)) {
      std::size_t visibleEnd = line.End;
      // Trailing spaces are not placed and do not count in the width, so right-aligned and centred
      // lines meet their edge or middle by visible text.
      while (visibleEnd > line.Start && paragraph[visibleEnd - 1] == U' ') {
        --visibleEnd;
      }
      const double width = prefix[visibleEnd] - prefix[line.Start];
      double x = left + (line.First ? field.Indent : 0);
      // 1 aligns right and 2 centres, both replacing the indented x; other values keep the left
      // edge.
      if (field.Align == 1) {
        x = right - width;
      } else if (field.Align == 2) {
        x = (left + right - width) / 2;
      }
      for (std::size_t i = line.Start; i < visibleEnd; ++i) {
        placed.push_back({paragraph[i], x + prefix[i] - prefix[line.Start], baseline});
      }
      baseline += step;
    }
    if (!field.Multiline) {
      break;
    }
    // A CR LF pair counts as one line break.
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

// Codes and Glyphs run in parallel; a code without a glyph at its index counts as missing, shown
// by -1.
int EmbeddedFieldFont::IndexOf(char32_t code) const {
  const auto at = std::find(font_.Codes.begin(), font_.Codes.end(), code);
  if (at == font_.Codes.end() || std::size_t(at - font_.Codes.begin()) >= font_.Glyphs.size()) {
    return -1;
  }
  return int(at - font_.Codes.begin());
}

// Glyph advances are fractions of the text height. A missing character still takes a third of it,
// 80 at height 240, so the text after it keeps its distance.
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
    // Emptying the whole map when full bounds the memory without tracking use; metrics are
    // returned by value, so callers are unaffected.
    if (metrics_.size() >= kMaxGlyphs) {
      metrics_.clear();
    }
    found = metrics_.emplace(face, fonts_->Metrics(face)).first;
  }
  return found->second;
}

// The reference holds until a later miss finds the cache full and clears it. Characters the font
// lacks are cached too, with Present false, so the font is not asked again for each.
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
        // The end of this edge becomes the start of the next, as segments state only their control
        // and end points.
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

// metrics_ is looked up by face_, not by the parameter moved from, so face_ must be declared
// before metrics_ in the class.
DeviceFieldFont::DeviceFieldFont(DeviceGlyphCache& cache, DeviceFontFace face, double height)
    : cache_(cache), face_(std::move(face)), height_(height), metrics_(cache.Metrics(face_)) {}

double DeviceFieldFont::Advance(char32_t code) {
  const DeviceGlyphCache::Entry& glyph = cache_.Glyph(face_, code);
  return glyph.Present ? glyph.Advance * height_ : height_ / 3;
}

// The edges are unscaled and belong to the cache entry, so the pointer lasts no longer than the
// entry does.
const std::vector<ShapeEdge>* DeviceFieldFont::Outline(char32_t code) {
  const DeviceGlyphCache::Entry& glyph = cache_.Glyph(face_, code);
  return glyph.Present ? &glyph.Edges : nullptr;
}

// Embedded glyphs are used only when the field asks for outlines and its font has some.
bool UsesDeviceFont(const EditText& field, const Font* font) {
  return !font || !field.UseOutlines || font->Glyphs.empty();
}

DeviceFontFace DeviceFaceFor(const Font* font) {
  return {SystemFaceName(font ? font->Name : std::string()), font && font->Bold,
          font && font->Italic};
}

}  // namespace lumavant::swf::core
