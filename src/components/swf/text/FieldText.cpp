/*
 * Turns a field's initial text into code points, each with an optional colour and an alignment.
 * ReadFieldText picks the path: plain text is decoded as it is, while an HTML field goes through
 * DecodeHtml, which cuts the string into tags, entities and characters. Tags change an HtmlState,
 * and each character added takes the colour and alignment that state holds at that moment. The
 * three arrays of a FieldText stay the same length, so one index serves them all.
 */
#include "components/swf/text/FieldText.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

namespace lumavant::swf::core {
namespace {

// The next code point of UTF-8 text; a byte that starts no valid sequence stands for itself.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  const int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
  // Covers ASCII, a byte that cannot lead a sequence (length 0) and a sequence cut off by the end;
  // one byte is consumed, so callers' loops always advance.
  if (length <= 1 || i + std::size_t(length) > s.size()) {
    ++i;
    return lead;
  }
  // The mask keeps the lead's payload bits, and each following byte adds six. For C3 A9, 0xC3 &
  // 0x1F is 3, then 3 << 6 | 0x29 gives 0xE9.
  char32_t code = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if ((byte(i + std::size_t(k)) & 0xC0) != 0x80) {
      ++i;
      return lead;
    }
    code = (code << 6) | (byte(i + std::size_t(k)) & 0x3F);
  }
  i += std::size_t(length);
  return code;
}

std::string TagName(const std::string& tag) {
  std::string name;
  // Starts past the opening bracket and takes a slash only right after it, so a closing P tag
  // gives "/p" while a self-closed br still gives "br".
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
    // The highest code point in hex, 10FFFF, puts the semicolon exactly 9 places after the
    // ampersand; one further away ends no entity.
    if (end != std::string::npos && end - i <= 9) {
      const bool hex = i + 2 < end && (text[i + 2] == 'x' || text[i + 2] == 'X');
      // std::stoul throws when no digit follows or the number is too large; i is then unchanged
      // and the caller reads the ampersand as a character.
      try {
        const unsigned long code =
            std::stoul(text.substr(i + (hex ? 3 : 2)), nullptr, hex ? 16 : 10);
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

// The value of an attribute of a tag (quoted or not), empty when the tag has none.
std::string Attribute(const std::string& tag, const std::string& name) {
  // Only the search uses the lower-case copy; it is as long as the tag, so positions match and the
  // value keeps its case. The space before the name keeps color from matching inside bgcolor.
  std::string lower = tag;
  for (char& c : lower) {
    c = char(std::tolower(static_cast<unsigned char>(c)));
  }
  std::size_t at = lower.find(" " + name + "=");
  if (at == std::string::npos) {
    return "";
  }
  at += name.size() + 2;
  const char quote = at < tag.size() && (tag[at] == '"' || tag[at] == '\'') ? tag[at] : 0;
  at += quote ? 1 : 0;
  const std::size_t end = tag.find_first_of(quote ? std::string(1, quote) : " >/", at);
  return tag.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::optional<Color> HtmlColor(const std::string& value) {
  if (value.size() != 7 || value[0] != '#') {
    return std::nullopt;
  }
  try {
    std::size_t used = 0;
    const unsigned long rgb = std::stoul(value.substr(1), &used, 16);
    // std::stoul stops at the first character that is not a hex digit, so fewer than 6 used means
    // a malformed value. "#FF8000" gives 255, 128, 0.
    if (used != 6) {
      return std::nullopt;
    }
    return Color{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

int HtmlAlign(const std::string& value) {
  std::string lower = value;
  for (char& c : lower) {
    c = char(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower == "right" ? 1 : lower == "center" ? 2 : lower == "justify" ? 3 : 0;
}

// The markup's state while reading: the colours of the open <font> tags and the paragraph's
// alignment.
struct HtmlState {
  std::vector<std::optional<Color>> Fonts;
  int Align = -1;

  void Apply(const std::string& tag, FieldText& out) {
    const std::string name = TagName(tag);
    if (name == "br" || name == "/p" || name == "/li") {
      // Added before Align is reset below, so the new line still carries the alignment of the
      // paragraph it ends.
      Add(out, U'\n');
    }
    if (name == "p") {
      const std::string align = Attribute(tag, "align");
      Align = align.empty() ? -1 : HtmlAlign(align);
    } else if (name == "/p") {
      Align = -1;
    } else if (name == "font") {
      const std::optional<Color> color = HtmlColor(Attribute(tag, "color"));
      // Every opening tag pushes an entry, a copy of the enclosing colour when it sets none, so
      // that each closing tag pops its own.
      Fonts.push_back(color ? color : Fonts.empty() ? std::nullopt : Fonts.back());
    } else if (name == "/font" && !Fonts.empty()) {
      Fonts.pop_back();
    }
  }
  void Add(FieldText& out, char32_t c) const {
    out.Chars += c;
    out.Colors.push_back(Fonts.empty() ? std::nullopt : Fonts.back());
    out.Aligns.push_back(Align);
  }
};

FieldText DecodeHtml(const std::string& html) {
  FieldText out;
  HtmlState state;
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      const std::size_t end = html.find('>', i);
      if (end == std::string::npos) {
        break;
      }
      state.Apply(html.substr(i, end - i + 1), out);
      i = end + 1;
      continue;
    }
    std::u32string decoded;
    if (!(html[i] == '&' && DecodeEntity(html, i, decoded))) {
      decoded = NextCodePoint(html, i);
    }
    for (char32_t c : decoded) {
      state.Add(out, c);
    }
  }
  // A closing paragraph at the very end starts no empty line.
  if (!out.Chars.empty() && out.Chars.back() == U'\n') {
    out.Chars.pop_back();
    out.Colors.pop_back();
    out.Aligns.pop_back();
  }
  return out;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    out += NextCodePoint(text, i);
  }
  return out;
}

FieldText ReadFieldText(const EditText& field) {
  if (field.Html) {
    return DecodeHtml(field.InitialText);
  }
  FieldText out;
  for (std::size_t i = 0; i < field.InitialText.size();) {
    out.Chars += NextCodePoint(field.InitialText, i);
  }
  out.Colors.assign(out.Chars.size(), std::nullopt);
  out.Aligns.assign(out.Chars.size(), -1);
  return out;
}

}  // namespace lumavant::swf::core
