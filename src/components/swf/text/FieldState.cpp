/*
 * Keeps a text field's content as UTF-32 characters beside a list of formats, one shared pointer
 * per character, and converts it from and to plain UTF-8 and the field's HTML. SetText goes
 * through Replace, and SetHtmlText through HtmlReader when the field is HTML; both paths end in
 * SetChars, which limits the length and pulls the selection back into range. CommonFormat and
 * ApplyFormat read and change the formats of a range by way of CharFormat's Fields and Apply.
 * HtmlText writes the markup paragraph by paragraph, while Shown and ShownSettings derive the
 * characters and settings to draw. The two lists must stay equally long, because the code indexes
 * them together.
 */
#include "components/swf/text/FieldState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lumavant::swf::core {
namespace {

// The position in this list is the number stored in CharFormat::Align, so the order must not
// change.
constexpr const char* kAligns[] = {"left", "right", "center", "justify"};
// The definition measures in twips and CharFormat does not: the constructor divides by this and
// ShownSettings multiplies again.
constexpr double kTwipsPerPoint = 20;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = char(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = char(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// Ignores case and gives -1 for an unknown name, which callers take as a sign to leave the
// alignment alone.
int AlignIndex(const std::string& name) {
  const std::string lower = Lower(name);
  for (int i = 0; i < 4; ++i) {
    if (lower == kAligns[i]) {
      return i;
    }
  }
  return -1;
}

// A number as HTML attributes carry it: whole numbers without a point.
std::string Number(double value) {
  if (!std::isfinite(value)) {
    return "0";
  }
  char text[40];
  // Fifteen digits hide binary rounding: 12.0 gives "12" and 0.1 gives "0.1".
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// Seven characters and the terminator fill the buffer exactly, and the mask keeps it to six
// digits. 0xFF gives "#0000FF", the only form of colour HtmlReader accepts.
std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", unsigned(rgb & 0xFFFFFF));
  return text;
}

void AppendEscaped(std::string& out, char32_t c) {
  switch (c) {
    case U'<':
      out += "&lt;";
      return;
    case U'>':
      out += "&gt;";
      return;
    case U'&':
      out += "&amp;";
      return;
    case U'"':
      out += "&quot;";
      return;
    case U'\'':
      out += "&apos;";
      return;
    default:
      out += EncodeUtf8(std::u32string_view(&c, 1));
  }
}

// ---- reading HTML ----

std::string TagName(std::string_view tag) {
  // Starts after the '<' and takes a slash only in first place, so "</P>" gives "/p" and "<br/>"
  // gives "br".
  std::string name;
  for (std::size_t i = 1; i < tag.size(); ++i) {
    const auto c = static_cast<unsigned char>(tag[i]);
    if (!(std::isalnum(c) || (i == 1 && c == '/'))) {
      break;
    }
    name += char(std::tolower(c));
  }
  return name;
}

// Finds an attribute whatever its case in the tag; the name passed in must be lower case. Lowering
// works byte by byte, so a position in the copy is valid in the tag, and the value is cut from the
// tag with its case kept.
std::optional<std::string> Attribute(std::string_view tag, const std::string& name) {
  const std::string lower = Lower(tag);
  for (std::size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
    // The name must follow white space, or "indent" would be found inside "blockindent".
    if (at == 0 || !std::isspace(static_cast<unsigned char>(lower[at - 1]))) {
      continue;
    }
    std::size_t i = at + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) {
      ++i;
    }
    if (i >= tag.size() || tag[i] != '=') {
      continue;
    }
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) {
      ++i;
    }
    const char quote = i < tag.size() && (tag[i] == '"' || tag[i] == '\'') ? tag[i] : 0;
    i += quote ? 1 : 0;
    // A quoted value runs to the same kind of quote, so it may hold spaces and the other quote; an
    // unquoted one ends at a space, '>' or '/'.
    const std::size_t end = tag.find_first_of(quote ? std::string(1, quote) : " >/", i);
    return std::string(tag.substr(i, end == std::string::npos ? std::string::npos : end - i));
  }
  return std::nullopt;
}

// On success appends the character and moves i past the entity. On failure both stay untouched,
// and the reader takes the '&' as ordinary text.
bool DecodeEntity(std::string_view text, std::size_t& i, std::u32string& out) {
  static const std::pair<const char*, char32_t> names[] = {
      {"&amp;", U'&'},  {"&lt;", U'<'},    {"&gt;", U'>'},
      {"&quot;", U'"'}, {"&apos;", U'\''}, {"&nbsp;", U'\u00A0'}};
  for (const auto& [name, c] : names) {
    if (text.substr(i, std::strlen(name)) == name) {
      out += c;
      i += std::strlen(name);
      return true;
    }
  }
  if (text.substr(i, 2) == "&#") {
    const std::size_t end = text.find(';', i);
    // The limit of ten keeps a stray "&#" from reaching for a distant semicolon; the longest valid
    // hexadecimal code, "&#x10FFFF;", has its semicolon at distance 9.
    if (end != std::string::npos && end - i <= 10 && end > i + 2) {
      const bool hex = text[i + 2] == 'x' || text[i + 2] == 'X';
      // "&#x41;" leaves "41" to read in base 16 and "&#65;" leaves "65" in base 10; both give 'A'.
      const std::string digits(text.substr(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2)));
      char* stop = nullptr;
      const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
      // strtoul must have used up all the digits, so "&#12z;" stays plain text, as do zero and
      // codes beyond Unicode's last, 0x10FFFF.
      if (!digits.empty() && *stop == 0 && code > 0 && code < 0x110000) {
        out += char32_t(code);
        i = end + 1;
        return true;
      }
    }
  }
  return false;
}

// Gives nothing for a missing, empty, non-numeric or infinite value, so the caller keeps the
// inherited one. Text after the number is ignored: "12px" reads as 12.
std::optional<double> NumberAttribute(std::string_view tag, const std::string& name) {
  const std::optional<std::string> value = Attribute(tag, name);
  if (!value || value->empty()) {
    return std::nullopt;
  }
  char* stop = nullptr;
  const double n = std::strtod(value->c_str(), &stop);
  return stop == value->c_str() || !std::isfinite(n) ? std::nullopt : std::optional<double>(n);
}

// The markup's formats: a stack of what each open tag changed.
class HtmlReader {
 public:
  // The unnamed bottom entry holds the field's own format. Pop never removes it, so stack_.back()
  // is always valid.
  HtmlReader(const CharFormat& base, bool multiline) : multiline_(multiline) {
    stack_.push_back({"", base});
  }

  // Goes through the markup once, adding text in the format on top of the stack. It stops at the
  // character limit, and a '<' that is never closed drops the rest.
  void Read(std::string_view html) {
    for (std::size_t i = 0; i < html.size() && chars_.size() < FieldState::kMaxCharacters;) {
      if (html[i] == '<') {
        const std::size_t end = html.find('>', i);
        if (end == std::string::npos) {
          break;
        }
        Tag(html.substr(i, end - i + 1));
        i = end + 1;
        continue;
      }
      std::u32string decoded;
      // Nothing is left to do here, as DecodeEntity has already filled decoded and moved i.
      if (html[i] == '&' && DecodeEntity(html, i, decoded)) {
      } else if (html[i] == '\r' || html[i] == '\n') {
        // A "\r\n" pair counts as one line end. Unlike those from tags, line ends in the text are
        // kept without multiline too.
        i += html.compare(i, 2, "\r\n") == 0 ? 2 : 1;
        decoded = U"\r";
      } else {
        std::size_t next = i + 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are decoded together with
        // their lead byte.
        while (next < html.size() && (static_cast<unsigned char>(html[next]) & 0xC0) == 0x80) {
          ++next;
        }
        decoded = DecodeUtf8(html.substr(i, next - i));
        i = next;
      }
      for (char32_t c : decoded) {
        Add(c);
      }
    }
  }

  // Add extends this and formats_ together, one format per character; SetHtmlText moves both out
  // after reading.
  std::u32string chars_;
  std::vector<std::shared_ptr<const CharFormat>> formats_;

 private:
  // Holds the complete format inside the tag, not just the change, so closing a tag only has to
  // drop its entry.
  struct Open {
    std::string Name;
    CharFormat Format;
  };

  void Add(char32_t c) { Add(c, stack_.back().Format); }

  void Add(char32_t c, const CharFormat& format) {
    // Characters in a row with equal formats share one object, which lets CommonFormat and
    // ApplyFormat skip them by comparing pointers.
    if (!shared_ || *shared_ != format) {
      shared_ = std::make_shared<const CharFormat>(format);
    }
    chars_ += c;
    formats_.push_back(shared_);
    last_ = format;
  }

  void Push(const std::string& name, CharFormat format) {
    // Must come before the move below. Recording the format here gives a paragraph without text
    // the format of its latest opening tag.
    last_ = format;
    stack_.push_back({name, std::move(format)});
  }

  // Closes the innermost tag of this name and everything opened inside it: with p, b, i open,
  // "</b>" drops b and i. A closing tag without an opening one changes nothing.
  void Pop(const std::string& name) {
    for (std::size_t i = stack_.size(); i-- > 1;) {
      if (stack_[i].Name == name) {
        stack_.erase(stack_.begin() + std::ptrdiff_t(i), stack_.end());
        return;
      }
    }
  }

  void Tag(std::string_view tag) {
    const std::string name = TagName(tag);
    // A copy of the current format; changes to it take effect only once pushed, so attributes a
    // tag leaves out are inherited.
    CharFormat f = stack_.back().Format;
    if (name == "br") {
      if (multiline_) {
        Add(U'\r');
      }
    } else if (name == "p") {
      if (auto align = Attribute(tag, "align"); align && AlignIndex(*align) >= 0) {
        f.Align = AlignIndex(*align);
      }
      Push(name, f);
    } else if (name == "/p" || name == "/li") {
      // The paragraph ends in the format of its last text or tag, even one closed since.
      if (multiline_) {
        // After "<p><b>x</b></p>" the line end is bold although b is already closed. The fallback
        // f serves when no text or opening tag came before.
        Add(U'\r', last_ ? *last_ : f);
      }
      Pop(name.substr(1));
    } else if (name == "li") {
      f.Bullet = true;
      Push(name, f);
    } else if (name == "font") {
      if (auto face = Attribute(tag, "face")) {
        f.Font = *face;
      }
      if (auto size = NumberAttribute(tag, "size")) {
        f.Size = *size;
      }
      if (auto color = Attribute(tag, "color"); color && color->size() == 7 && (*color)[0] == '#') {
        f.Color = std::uint32_t(std::strtoul(color->c_str() + 1, nullptr, 16) & 0xFFFFFF);
      }
      if (auto spacing = NumberAttribute(tag, "letterspacing")) {
        f.LetterSpacing = *spacing;
      }
      if (auto kerning = NumberAttribute(tag, "kerning")) {
        f.Kerning = *kerning != 0;
      }
      Push(name, f);
    } else if (name == "b" || name == "i" || name == "u") {
      (name == "b" ? f.Bold : name == "i" ? f.Italic : f.Underline) = true;
      Push(name, f);
    } else if (name == "a") {
      // A link without an address clears the outer one, so its text is not part of any link.
      f.Url = Attribute(tag, "href").value_or("");
      f.Target = Attribute(tag, "target").value_or("");
      Push(name, f);
    } else if (name == "textformat") {
      const std::pair<const char*, double CharFormat::*> members[] = {
          {"leftmargin", &CharFormat::LeftMargin},
          {"rightmargin", &CharFormat::RightMargin},
          {"indent", &CharFormat::Indent},
          {"blockindent", &CharFormat::BlockIndent},
          {"leading", &CharFormat::Leading}};
      for (const auto& [attribute, member] : members) {
        if (auto value = NumberAttribute(tag, attribute)) {
          f.*member = *value;
        }
      }
      Push(name, f);
    } else if (!name.empty() && name[0] == '/') {
      // Other closing tags only pop. An unknown opening tag is ignored and its text keeps the
      // current format.
      Pop(name.substr(1));
    }
  }

  bool multiline_;
  std::vector<Open> stack_;
  // The format of the latest character or opening tag; empty until there is one.
  std::optional<CharFormat> last_;
  std::shared_ptr<const CharFormat> shared_;
};

}  // namespace

// ---- formats ----

bool CharFormat::operator==(const CharFormat& o) const {
  // A new member of CharFormat must be compared here too, or HtmlReader and HtmlText would join
  // runs that differ only in it.
  return Font == o.Font && Size == o.Size && Color == o.Color && Bold == o.Bold &&
         Italic == o.Italic && Underline == o.Underline && Url == o.Url && Target == o.Target &&
         Align == o.Align && LeftMargin == o.LeftMargin && RightMargin == o.RightMargin &&
         Indent == o.Indent && Leading == o.Leading && BlockIndent == o.BlockIndent &&
         TabStops == o.TabStops && Bullet == o.Bullet && Kerning == o.Kerning &&
         LetterSpacing == o.LetterSpacing;
}

// Takes over only the fields that are set, so a partial format changes just what it names.
void CharFormat::Apply(const avm1::TextFormatFields& f) {
  if (f.font)
    Font = *f.font;
  if (f.size)
    Size = *f.size;
  // Going through a signed 64-bit integer lets negative numbers wrap: -1 becomes 0xFFFFFF.
  if (f.color)
    Color = std::uint32_t(std::int64_t(*f.color) & 0xFFFFFF);
  if (f.bold)
    Bold = *f.bold;
  if (f.italic)
    Italic = *f.italic;
  if (f.underline)
    Underline = *f.underline;
  if (f.url)
    Url = *f.url;
  if (f.target)
    Target = *f.target;
  if (f.align && AlignIndex(*f.align) >= 0)
    Align = AlignIndex(*f.align);
  if (f.leftMargin)
    LeftMargin = *f.leftMargin;
  if (f.rightMargin)
    RightMargin = *f.rightMargin;
  if (f.indent)
    Indent = *f.indent;
  if (f.leading)
    Leading = *f.leading;
  if (f.blockIndent)
    BlockIndent = *f.blockIndent;
  if (f.tabStops)
    TabStops = *f.tabStops;
  if (f.bullet)
    Bullet = *f.bullet;
  if (f.kerning)
    Kerning = *f.kerning;
  if (f.letterSpacing)
    LetterSpacing = *f.letterSpacing;
}

// Sets every field, which KeepCommon relies on: a field unset afterwards means that formats
// differ.
avm1::TextFormatFields CharFormat::Fields() const {
  avm1::TextFormatFields f;
  f.font = Font;
  f.size = Size;
  f.color = double(Color);
  f.bold = Bold;
  f.italic = Italic;
  f.underline = Underline;
  f.url = Url;
  f.target = Target;
  // Align can come straight from the movie's definition, so it is clamped before it indexes the
  // names.
  f.align = kAligns[std::clamp(Align, 0, 3)];
  f.leftMargin = LeftMargin;
  f.rightMargin = RightMargin;
  f.indent = Indent;
  f.leading = Leading;
  f.blockIndent = BlockIndent;
  f.tabStops = TabStops;
  f.bullet = Bullet;
  f.kerning = Kerning;
  f.letterSpacing = LetterSpacing;
  return f;
}

// Clears each field in which the format differs. A cleared field stays so, and calling this for
// one format after another leaves what all of them share.
void KeepCommon(avm1::TextFormatFields& fields, const CharFormat& format) {
  const avm1::TextFormatFields other = format.Fields();
  const auto keep = [](auto& mine, const auto& theirs) {
    if (mine && mine != theirs) {
      mine.reset();
    }
  };
  keep(fields.font, other.font);
  keep(fields.size, other.size);
  keep(fields.color, other.color);
  keep(fields.bold, other.bold);
  keep(fields.italic, other.italic);
  keep(fields.underline, other.underline);
  keep(fields.url, other.url);
  keep(fields.target, other.target);
  keep(fields.align, other.align);
  keep(fields.leftMargin, other.leftMargin);
  keep(fields.rightMargin, other.rightMargin);
  keep(fields.indent, other.indent);
  keep(fields.leading, other.leading);
  keep(fields.blockIndent, other.blockIndent);
  keep(fields.tabStops, other.tabStops);
  keep(fields.bullet, other.bullet);
  keep(fields.kerning, other.kerning);
  keep(fields.letterSpacing, other.letterSpacing);
}

// Writes one to four bytes by the size of the code. U+00E9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 |
// 0x29).
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// ---- the field ----

FieldState::FieldState(const EditText& definition, const Font* font) : Settings(definition) {
  // NewFormat has to be complete before the text is loaded at the end, since that text takes its
  // format from here.
  NewFormat.Font = font && !font->Name.empty() ? font->Name : "Times New Roman";
  if (font) {
    NewFormat.Bold = font->Bold;
    NewFormat.Italic = font->Italic;
  }
  // A height of 240 twips gives size 12.
  NewFormat.Size = definition.Height / kTwipsPerPoint;
  if (definition.HasTextColor) {
    const Color& c = definition.TextColor;
    NewFormat.Color = std::uint32_t(c.R) << 16 | std::uint32_t(c.G) << 8 | c.B;
  }
  NewFormat.Align = definition.Align;
  // The paragraph's measures are whole pixels.
  NewFormat.LeftMargin = std::nearbyint(definition.LeftMargin / kTwipsPerPoint);
  NewFormat.RightMargin = std::nearbyint(definition.RightMargin / kTwipsPerPoint);
  NewFormat.Indent = std::nearbyint(definition.Indent / kTwipsPerPoint);
  NewFormat.Leading = std::nearbyint(definition.Leading / kTwipsPerPoint);
  if (!definition.VariableName.empty()) {
    Variable = definition.VariableName;
  }
  Password = definition.Password;
  Selectable = !definition.NoSelect;
  Input = !definition.ReadOnly;
  if (definition.MaxLength > 0) {
    MaxChars = definition.MaxLength;
  }
  AntiAliasType = definition.AdvancedAntiAlias ? "advanced" : "normal";
  GridFitType = definition.GridFit == 0 ? "none" : definition.GridFit == 2 ? "subpixel" : "pixel";
  Sharpness = definition.Sharpness;
  Thickness = definition.Thickness;
  if (definition.Html) {
    SetHtmlText(definition.InitialText);
  } else {
    SetText(definition.InitialText);
  }
}

// Past the end, and so at any index of an empty field, the answer is the format new text would
// get.
const CharFormat& FieldState::FormatAt(std::size_t index) const {
  return index < formats_.size() ? *formats_[index] : NewFormat;
}

// The one place where both lists are replaced. They must come in equally long and are cut at the
// same limit.
void FieldState::SetChars(std::u32string chars,
                          std::vector<std::shared_ptr<const CharFormat>> formats) {
  if (chars.size() > kMaxCharacters) {
    chars.resize(kMaxCharacters);
    formats.resize(kMaxCharacters);
  }
  chars_ = std::move(chars);
  formats_ = std::move(formats);
  // A shorter text would otherwise leave the selection pointing past its end.
  SelectionBegin = std::min(SelectionBegin, chars_.size());
  SelectionEnd = std::min(SelectionEnd, chars_.size());
  Touch();
}

std::string FieldState::Text() const {
  return EncodeUtf8(chars_);
}

void FieldState::SetText(std::string_view utf8) {
  Replace(0, chars_.size(), DecodeUtf8(utf8), NewFormat);
}

// Puts text in place of the range from begin to end, in a single format. Out-of-range positions
// are clamped, end first, so a begin beyond end turns into an insertion at end.
void FieldState::Replace(std::size_t begin, std::size_t end, std::u32string_view text,
                         const CharFormat& format) {
  end = std::min(end, chars_.size());
  begin = std::min(begin, end);
  std::u32string inserted;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Line ends of any kind become one carriage return; without multiline, still kept.
    if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') {
      // Only the first half of the pair is dropped; the '\n' that follows becomes the '\r', so
      // "a\r\nb" is stored as "a\rb".
      continue;
    }
    inserted += text[i] == U'\n' ? U'\r' : text[i];
  }
  // The formats below are spliced at the same positions, with one entry for each inserted
  // character.
  std::u32string chars = chars_.substr(0, begin) + inserted + chars_.substr(end);
  std::vector<std::shared_ptr<const CharFormat>> formats(formats_.begin(),
                                                         formats_.begin() + std::ptrdiff_t(begin));
  const auto shared = std::make_shared<const CharFormat>(format);
  formats.insert(formats.end(), inserted.size(), shared);
  formats.insert(formats.end(), formats_.begin() + std::ptrdiff_t(end), formats_.end());
  SetChars(std::move(chars), std::move(formats));
}

avm1::TextFormatFields FieldState::CommonFormat(std::size_t begin, std::size_t end) const {
  end = std::min(end, chars_.size());
  // An empty range has no format to report, so every field stays unset.
  if (begin >= end) {
    return {};
  }
  avm1::TextFormatFields fields = formats_[begin]->Fields();
  const CharFormat* last = formats_[begin].get();
  for (std::size_t i = begin + 1; i < end; ++i) {
    // The same pointer means the same format, so a long run costs one comparison per character and
    // only a change calls KeepCommon.
    if (formats_[i].get() != last) {
      last = formats_[i].get();
      KeepCommon(fields, *last);
    }
  }
  return fields;
}

// Formats are shared and constant, so changed copies replace them; characters outside the range
// that share the old object are not affected.
void FieldState::ApplyFormat(std::size_t begin, std::size_t end,
                             const avm1::TextFormatFields& fields) {
  end = std::min(end, chars_.size());
  const CharFormat* from = nullptr;
  std::shared_ptr<const CharFormat> to;
  for (std::size_t i = begin; i < end; ++i) {
    // One copy serves a whole run, so neighbours that shared a format still do afterwards.
    if (formats_[i].get() != from) {
      from = formats_[i].get();
      CharFormat changed = *from;
      changed.Apply(fields);
      to = std::make_shared<const CharFormat>(std::move(changed));
    }
    formats_[i] = to;
  }
  Touch();
}

void FieldState::SetHtmlText(std::string_view html) {
  if (!Settings.Html) {
    SetText(html);
    return;
  }
  // Reading starts from NewFormat, which supplies whatever the markup does not state.
  HtmlReader reader(NewFormat, Settings.Multiline);
  reader.Read(html);
  std::u32string& chars = reader.chars_;
  auto& formats = reader.formats_;
  SetChars(std::move(chars), std::move(formats));
}

// Writes one block per carriage return. The first character's format supplies the paragraph's
// settings and its opening FONT tag. An empty HTML field gives an empty string.
std::string FieldState::HtmlText() const {
  if (!Settings.Html) {
    return Text();
  }
  std::string out;
  for (std::size_t start = 0; start < chars_.size();) {
    std::size_t end = chars_.find(U'\r', start);
    const bool last = end == std::u32string::npos;
    end = last ? chars_.size() : end;
    // In an empty paragraph start equals end, and the format is that of its own carriage return.
    const CharFormat& p = start < end ? *formats_[start] : *formats_[std::min(start, end)];
    std::string open, close;
    std::string block;
    const std::pair<const char*, double> blocks[] = {{"LEFTMARGIN", p.LeftMargin},
                                                     {"RIGHTMARGIN", p.RightMargin},
                                                     {"INDENT", p.Indent},
                                                     {"BLOCKINDENT", p.BlockIndent},
                                                     {"LEADING", p.Leading}};
    for (const auto& [name, value] : blocks) {
      // Zero is left out, and if nothing remains the TEXTFORMAT tag is not written at all.
      if (value != 0) {
        block += std::string(" ") + name + "=\"" + Number(value) + "\"";
      }
    }
    if (!p.TabStops.empty()) {
      std::string stops;
      for (double stop : p.TabStops) {
        stops += (stops.empty() ? "" : ",") + Number(stop);
      }
      block += " TABSTOPS=\"" + stops + "\"";
    }
    if (!block.empty()) {
      out += "<TEXTFORMAT" + block + ">";
    }
    // A bullet paragraph is written as LI in place of P and so carries no alignment.
    out += p.Bullet ? std::string("<LI>")
                    : "<P ALIGN=\"" + Upper(kAligns[std::clamp(p.Align, 0, 3)]) + "\">";
    // The paragraph's first run's font opens it; later runs name only what differs.
    out += "<FONT FACE=\"" + p.Font + "\" SIZE=\"" + Number(p.Size) + "\" COLOR=\"" + Hex(p.Color) +
           "\" LETTERSPACING=\"" + Number(p.LetterSpacing) + "\" KERNING=\"" +
           (p.Kerning ? "1" : "0") + "\">";
    for (std::size_t i = start; i < end;) {
      const CharFormat& f = *formats_[i];
      std::size_t runEnd = i + 1;
      // The pointer test is the quick one; comparing values also joins equal formats held in
      // separate objects.
      while (runEnd < end && (formats_[runEnd] == formats_[i] || *formats_[runEnd] == f)) {
        ++runEnd;
      }
      std::string font;
      if (f.Font != p.Font)
        font += " FACE=\"" + f.Font + "\"";
      if (f.Size != p.Size)
        font += " SIZE=\"" + Number(f.Size) + "\"";
      if (f.Color != p.Color)
        font += " COLOR=\"" + Hex(f.Color) + "\"";
      if (f.LetterSpacing != p.LetterSpacing)
        font += " LETTERSPACING=\"" + Number(f.LetterSpacing) + "\"";
      if (f.Kerning != p.Kerning)
        font += std::string(" KERNING=\"") + (f.Kerning ? "1" : "0") + "\"";
      std::string before, after;
      if (!font.empty()) {
        before += "<FONT" + font + ">";
        // Each closing tag goes in front of the earlier ones, so tags close in reverse order: bold
        // italic text gives "<B><I>x</I></B>".
        after = "</FONT>" + after;
      }
      if (!f.Url.empty()) {
        before += "<A HREF=\"" + f.Url + "\" TARGET=\"" + f.Target + "\">";
        after = "</A>" + after;
      }
      if (f.Bold) {
        before += "<B>";
        after = "</B>" + after;
      }
      if (f.Italic) {
        before += "<I>";
        after = "</I>" + after;
      }
      if (f.Underline) {
        before += "<U>";
        after = "</U>" + after;
      }
      out += before;
      for (std::size_t k = i; k < runEnd; ++k) {
        AppendEscaped(out, chars_[k]);
      }
      out += after;
      i = runEnd;
    }
    out += "</FONT>";
    out += p.Bullet ? "</LI>" : "</P>";
    if (!block.empty()) {
      out += "</TEXTFORMAT>";
    }
    if (last) {
      break;
    }
    // Skips the carriage return. One at the very end closes its paragraph without starting an
    // empty one, so "a\r" gives a single block.
    start = end + 1;
    if (start == chars_.size()) {
      break;
    }
  }
  return out;
}

// Builds the characters to draw, with a colour and an alignment for each. A password shows one '*'
// per character, so positions still match the stored text.
FieldText FieldState::Shown() const {
  FieldText shown;
  shown.Chars = Password ? std::u32string(chars_.size(), U'*') : chars_;
  const CharFormat& first = FormatAt(0);
  shown.Colors.reserve(chars_.size());
  shown.Aligns.reserve(chars_.size());
  for (std::size_t i = 0; i < chars_.size(); ++i) {
    const CharFormat& f = *formats_[i];
    // No colour means that of the first character, which ShownSettings gives as the field's text
    // colour.
    shown.Colors.push_back(
        f.Color == first.Color
            ? std::nullopt
            : std::optional<Color>(Color{std::uint8_t(f.Color >> 16), std::uint8_t(f.Color >> 8),
                                         std::uint8_t(f.Color), 255}));
    shown.Aligns.push_back(f.Align);
  }
  if (!Settings.Multiline) {
    // One character replaces another, so the colours and alignments keep their places.
    std::replace(shown.Chars.begin(), shown.Chars.end(), U'\r', U' ');
  }
  return shown;
}

// A copy of the definition with the first character's format, or NewFormat if the field is empty,
// written over it in twips.
EditText FieldState::ShownSettings() const {
  EditText shown = Settings;
  const CharFormat& f = FormatAt(0);
  shown.Height = f.Size * kTwipsPerPoint;
  shown.TextColor =
      Color{std::uint8_t(f.Color >> 16), std::uint8_t(f.Color >> 8), std::uint8_t(f.Color), 255};
  shown.HasTextColor = true;
  shown.Align = f.Align;
  // The block indent is added to the margin: 10 and 5 give 300 twips.
  shown.LeftMargin = (f.LeftMargin + f.BlockIndent) * kTwipsPerPoint;
  shown.RightMargin = f.RightMargin * kTwipsPerPoint;
  shown.Indent = f.Indent * kTwipsPerPoint;
  shown.Leading = f.Leading * kTwipsPerPoint;
  // The characters from Shown are already free of markup and must not be read as HTML again.
  shown.Html = false;
  return shown;
}

}  // namespace lumavant::swf::core
