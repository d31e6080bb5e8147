// The XML class's text rules: what the lenient parse makes of well-formed and broken texts
// (nodes, the status it reports, what it keeps before a fault) and the entity rules both ways.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "components/swf/avm1/XmlText.h"

namespace lumavant::avm1 {
namespace {

// The parse as one line: elements as name[attr=value,...]@parent, text as "value"@parent.
std::string Outline(const ParsedXml& parsed) {
  // Nodes come out in the order the parse lists them, and the number after @ is the parent's index
  // in that same list, -1 at the top level. Each attribute leaves a comma behind it, so two
  // attributes read [x=1,y=2,].
  std::ostringstream out;
  // The status goes first, so a parse that fails before it makes a node still gives a text to
  // compare, such as "-8:".
  out << parsed.status << ':';
  for (const ParsedXmlNode& node : parsed.nodes) {
    if (node.type == XmlNodeType::Text) {
      out << " \"" << node.value << '"';
    } else {
      out << ' ' << node.name << '[';
      for (const auto& [name, value] : node.attributes)
        out << name << '=' << value << ',';
      out << ']';
    }
    out << '@' << node.parent;
  }
  return out.str();
}

struct ParseCase {
  // Also the suffix of the generated test's name, so it must be unique in the list and hold only
  // letters, digits or underscores.
  const char* name;
  const char* text;
  bool ignoreWhite;
  const char* outline;
};

class XmlParse : public testing::TestWithParam<ParseCase> {};

TEST_P(XmlParse, MakesTheNodesAndStatus) {
  const ParseCase& c = GetParam();
  // The last argument bounds the nesting: with 2, "<a><a><a>" keeps two elements and ends with -6,
  // the status a malformed tag gives too.
  EXPECT_EQ(Outline(ParseXmlText(c.text, c.ignoreWhite, 2)), c.outline) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, XmlParse,
    testing::Values(
        ParseCase{"Nested", "<a x=\"1\" y='2'><b/>t</a>", false, "0: a[x=1,y=2,]@-1 b[]@0 \"t\"@0"},
        ParseCase{"CdataIsText", "<a><![CDATA[<&>]]>x</a>", false, "0: a[]@-1 \"<&>\"@0 \"x\"@0"},
        ParseCase{"CommentsDropped", "<!--c-->t<a><!--c--></a>", false, "0: \"t\"@-1 a[]@-1"},
        ParseCase{"WhiteKept", "<a> <b/>\n</a>", false, "0: a[]@-1 \" \"@0 b[]@0 \"\n\"@0"},
        ParseCase{"WhiteIgnored", "<a> <b/>\n</a>", true, "0: a[]@-1 b[]@0"},
        ParseCase{"EntitiesInTextAndAttributes", "<a v=\"&lt;&#65;\">&amp;&#x42;&bad;</a>", false,
                  "0: a[v=<A,]@-1 \"&B&bad;\"@0"},
        ParseCase{"UnclosedElementKeepsTree", "<a><b>", false, "-9: a[]@-1 b[]@0"},
        ParseCase{"StrayEndTag", "<a></b>", false, "-10: a[]@-1"},
        ParseCase{"UnterminatedAttribute", "<a v=\"x>", false, "-8:"},
        ParseCase{"MalformedTag", "<a v>", false, "-6:"},
        ParseCase{"UnterminatedCdata", "<![CDATA[x", false, "-2:"},
        ParseCase{"UnterminatedComment", "t<!--", false, "-5: \"t\"@-1"},
        ParseCase{"TooDeep", "<a><a><a>", false, "-6: a[]@-1 a[]@0"}),
    [](const auto& info) { return info.param.name; });

TEST(XmlText, KeepsDeclarationAndDoctypeAsWritten) {
  const ParsedXml parsed = ParseXmlText("<?xml version=\"1.0\"?><!DOCTYPE d><a/>", false, 64);
  EXPECT_EQ(parsed.status, 0);
  EXPECT_EQ(parsed.xmlDecl, "<?xml version=\"1.0\"?>");
  EXPECT_EQ(parsed.docTypeDecl, "<!DOCTYPE d>");
  // A declaration cut short has its own status: -4 for the doctype, -3 for the XML declaration.
  EXPECT_EQ(ParseXmlText("<!DOCTYPE d", false, 64).status, -4);
  EXPECT_EQ(ParseXmlText("<?xml", false, 64).status, -3);
}

TEST(XmlText, EscapesAllFiveAndUnescapesOnlyWhatItKnows) {
  EXPECT_EQ(EscapeXml("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
  // The first ampersand starts no known entity, so it stays, and the search goes on at the very
  // next character, where &amp; is found.
  EXPECT_EQ(UnescapeXml("A &&amp; B"), "A && B");
  // 1114112 is 0x110000, one past the last Unicode code point; it stays as written, as do &#0; and
  // a lone ampersand at the end.
  EXPECT_EQ(UnescapeXml("A &&&thing; B &#0; &#1114112; &"), "A &&&thing; B &#0; &#1114112; &");
  // Code point 233 is 0xE9, which takes two bytes in UTF-8: C3 A9.
  EXPECT_EQ(UnescapeXml("&#233;&apos;"), "\xC3\xA9'");
}

}  // namespace
}  // namespace lumavant::avm1
