/*
 * Parses XML in one forward pass into a flat node list and converts text to and from its escaped
 * form. A loop looks at the character under the cursor and hands over to the text branch or the
 * markup branch, which moves the cursor past what it consumed. A stack of indices into the list
 * holds the elements still open, and its top becomes the parent of a new node. The first nonzero
 * status stops the loop. Entities are decoded in text and attribute values, but not in CDATA,
 * names or the declarations.
 */
#include "components/swf/avm1/XmlText.h"

#include <cctype>
#include <charconv>

#include "components/swf/avm1/Utf8.h"

namespace lumavant::avm1 {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Empty text counts as white too, so an empty CDATA section leaves no node when white space is
// ignored.
bool IsWhiteOnly(std::string_view text) {
  for (char c : text)
    if (!IsSpace(c))
      return false;
  return true;
}

// The reference after '&' up to ';' as its text, or false when it is none we know.
bool DecodeEntity(std::string_view name, std::string* out) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
  };
  for (const auto& [entity, c] : kNamed) {
    if (name == entity) {
      *out = std::string(1, c);
      return true;
    }
  }
  if (name.size() < 2 || name[0] != '#')
    return false;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  std::uint32_t code = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
  // The number must use up the whole reference: "#x41" gives 0x41, the letter A, while "#65x"
  // stops early and is refused. "#x" has no digits, and a number too large for 32 bits sets error.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || code == 0 ||
      code > 0x10FFFF)
    return false;
  *out = Utf8Encode(code);
  return true;
}

class Parser {
 public:
  Parser(std::string_view text, bool ignoreWhite, std::size_t maxDepth)
      : text_(text), ignoreWhite_(ignoreWhite), maxDepth_(maxDepth) {}

  ParsedXml Run() {
    while (pos_ < text_.size() && result_.status == 0) {
      if (text_[pos_] == '<')
        Markup();
      else
        Text();
    }
    if (result_.status == 0 && !open_.empty())
      result_.status = -9;
    return std::move(result_);
  }

 private:
  int Parent() const { return open_.empty() ? -1 : open_.back(); }

  void AddText(std::string value) {
    // Text() unescapes before calling this, so a run holding just "&#32;" is dropped as white
    // space too.
    if (ignoreWhite_ && IsWhiteOnly(value))
      return;
    ParsedXmlNode node;
    node.type = XmlNodeType::Text;
    node.value = std::move(value);
    node.parent = Parent();
    result_.nodes.push_back(std::move(node));
  }

  void Text() {
    std::size_t end = text_.find('<', pos_);
    if (end == std::string_view::npos)
      end = text_.size();
    AddText(UnescapeXml(text_.substr(pos_, end - pos_)));
    pos_ = end;
  }

  // The text from pos_ through the terminator, or a fault with status when it never comes.
  bool Through(std::string_view terminator, int status, std::string_view* inner, std::size_t skip) {
    // skip steps over the opening characters so they cannot serve as the terminator: in "<!-->"
    // the dashes that open the comment do not also close it.
    const std::size_t end = text_.find(terminator, pos_ + skip);
    if (end == std::string_view::npos) {
      result_.status = status;
      return false;
    }
    *inner = text_.substr(pos_, end + terminator.size() - pos_);
    pos_ = end + terminator.size();
    return true;
  }

  void Markup() {
    const std::string_view rest = text_.substr(pos_);
    std::string_view whole;
    // "<!" also begins comments and CDATA sections, so it has to be tested after them.
    if (rest.starts_with("<?")) {
      if (Through("?>", -3, &whole, 2)) {
        // Each terminated "<?" piece is appended in order, wherever it stands, whereas a later
        // DOCTYPE replaces the earlier one.
        result_.xmlDecl += whole;
        result_.hasXmlDecl = true;
      }
    } else if (rest.starts_with("<!--")) {
      Through("-->", -5, &whole, 4);
    } else if (rest.starts_with("<![CDATA[")) {
      // The opening has 9 characters and the terminator 3: "<![CDATA[a<b]]>" has 15, so 3 are
      // taken from offset 9, "a<b".
      if (Through("]]>", -2, &whole, 9))
        AddText(std::string(whole.substr(9, whole.size() - 12)));
    } else if (rest.starts_with("<!")) {
      if (Through(">", -4, &whole, 2)) {
        result_.docTypeDecl = whole;
        result_.hasDocType = true;
      }
    } else if (rest.starts_with("</")) {
      EndTag();
    } else {
      StartTag();
    }
  }

  void EndTag() {
    std::string_view whole;
    if (!Through(">", -6, &whole, 2))
      return;
    std::string_view name = whole.substr(2, whole.size() - 3);
    while (!name.empty() && IsSpace(name.back()))
      name.remove_suffix(1);
    // Just the innermost open element can be closed, under exactly the same spelling: "<a><b></a>"
    // faults at "</a>" because b is still open.
    if (open_.empty() || result_.nodes[open_.back()].name != name) {
      result_.status = -10;
      return;
    }
    open_.pop_back();
  }

  std::string_view Name() {
    const std::size_t begin = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '>' &&
           text_[pos_] != '/' && text_[pos_] != '=')
      ++pos_;
    return text_.substr(begin, pos_ - begin);
  }

  void SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_]))
      ++pos_;
  }

  // On false the status is already set and StartTag returns before it stores the node, so a
  // half-read element never enters the list.
  bool Attribute(ParsedXmlNode& node) {
    const std::string_view name = Name();
    SkipSpace();
    if (name.empty() || pos_ >= text_.size() || text_[pos_] != '=') {
      result_.status = -6;
      return false;
    }
    ++pos_;
    SkipSpace();
    const char quote = pos_ < text_.size() ? text_[pos_] : 0;
    if (quote != '"' && quote != '\'') {
      result_.status = -6;
      return false;
    }
    const std::size_t end = text_.find(quote, pos_ + 1);
    if (end == std::string_view::npos) {
      result_.status = -8;
      return false;
    }
    node.attributes.emplace_back(name, UnescapeXml(text_.substr(pos_ + 1, end - pos_ - 1)));
    pos_ = end + 1;
    return true;
  }

  void StartTag() {
    ++pos_;
    ParsedXmlNode node;
    node.name = Name();
    node.parent = Parent();
    // Depth is tested before the tag is known to be empty: with maxDepth 1, "<a><b/></a>" already
    // faults at b.
    if (node.name.empty() || open_.size() >= maxDepth_) {
      result_.status = -6;
      return;
    }
    for (;;) {
      SkipSpace();
      if (pos_ >= text_.size()) {
        result_.status = -6;
        return;
      }
      // A '/' without '>' after it goes on to Attribute, which finds an empty name there and
      // reports the fault.
      if (text_[pos_] == '>' || text_.substr(pos_).starts_with("/>"))
        break;
      if (!Attribute(node))
        return;
    }
    const bool empty = text_[pos_] == '/';
    pos_ += empty ? 2 : 1;
    result_.nodes.push_back(std::move(node));
    // An index stays valid when the node list grows and moves its storage; a pointer would not.
    if (!empty)
      open_.push_back(int(result_.nodes.size() - 1));
  }

  std::string_view text_;
  bool ignoreWhite_;
  std::size_t maxDepth_;
  std::size_t pos_ = 0;
  std::vector<int> open_;
  ParsedXml result_;
};

}  // namespace

ParsedXml ParseXmlText(std::string_view text, bool ignoreWhite, std::size_t maxDepth) {
  return Parser(text, ignoreWhite, maxDepth).Run();
}

std::string EscapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Decodes in a single pass and does not look at its own output again, so "&amp;lt;" becomes "&lt;"
// and not "<".
std::string UnescapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos)
      break;
    out.append(text.substr(i, amp - i));
    const std::size_t semi = text.find(';', amp + 1);
    std::string decoded;
    if (semi != std::string_view::npos &&
        DecodeEntity(text.substr(amp + 1, semi - amp - 1), &decoded)) {
      out += decoded;
      i = semi + 1;
    } else {
      out += '&';
      // Just the '&' is passed over, so a reference right behind it is still found: "&&lt;"
      // becomes "&<".
      i = amp + 1;
    }
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

}  // namespace lumavant::avm1
