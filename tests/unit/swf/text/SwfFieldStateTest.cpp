// A text field's state as scripts change it: text with carriage returns, formats per character
// and what ranges of them share, HTML read into formats and written back as the Flash Player
// writes it, replacing a range, and what the layout is handed to draw.

#include <gtest/gtest.h>

#include <string>

#include "components/swf/text/FieldState.h"

namespace lumavant::swf::core {
namespace {

// A field of 12-point Arial, black, HTML or not.
FieldState MakeField(bool html, bool multiline = true) {
  EditText definition;
  // Heights are stored in twentieths, so 240 makes the size of 12 that the tests read back from
  // the formats.
  definition.Height = 240;
  definition.Html = html;
  definition.Multiline = multiline;
  Font font;
  font.Name = "Arial";
  return FieldState(definition, &font);
}

// The tag written at the start of each paragraph in the field's default format. Runs that differ
// from it nest inside and name only what differs, as the red run does with a COLOR attribute
// alone.
const std::string kFont =
    R"(<FONT FACE="Arial" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0">)";

TEST(SwfFieldState, TextTurnsLineEndsIntoCarriageReturns) {
  FieldState field = MakeField(false);
  // The eight characters given become seven: a lone line feed turns into a carriage return, and
  // the "\r\n" pair counts as one line end, not two.
  field.SetText("a\nb\r\nc\rd");
  EXPECT_EQ(field.Text(), "a\rb\rc\rd");
  EXPECT_EQ(field.Length(), 7u);
  // A field that is not HTML reads and writes htmlText as plain text.
  field.SetHtmlText("<b>x</b>");
  EXPECT_EQ(field.Text(), "<b>x</b>");
  EXPECT_EQ(field.HtmlText(), "<b>x</b>");
}

TEST(SwfFieldState, HtmlIsReadIntoFormatsAndWrittenBackPerParagraph) {
  struct Case {
    const char* html;
    const char* text;
    // A std::string, unlike its neighbours, because the expected markup is joined from kFont at
    // run time.
    std::string written;
  };
  // Closing a paragraph or list item adds a carriage return to the text, as in "mid\r", yet that
  // last return is not written back as an extra empty paragraph. Text without a paragraph tag is
  // still written inside one, and a list item's LI stands in place of the P.
  const Case cases[] = {
      {"plain", "plain", "<P ALIGN=\"LEFT\">" + kFont + "plain</FONT></P>"},
      {"<p align=\"center\">mid</p>", "mid\r", "<P ALIGN=\"CENTER\">" + kFont + "mid</FONT></P>"},
      {"a<b>b</b><font color=\"#ff0000\">c</font>", "abc",
       "<P ALIGN=\"LEFT\">" + kFont + "a<B>b</B><FONT COLOR=\"#FF0000\">c</FONT></FONT></P>"},
      {"one\ntwo", "one\rtwo",
       "<P ALIGN=\"LEFT\">" + kFont + "one</FONT></P><P ALIGN=\"LEFT\">" + kFont +
           "two</FONT></P>"},
      {"<li>dot</li>", "dot\r", "<LI>" + kFont + "dot</FONT></LI>"},
      {"<textformat leading=\"3\">x</textformat>", "x",
       "<TEXTFORMAT LEADING=\"3\"><P ALIGN=\"LEFT\">" + kFont + "x</FONT></P></TEXTFORMAT>"},
      {"&lt;&amp;&#65;", "<&A", "<P ALIGN=\"LEFT\">" + kFont + "&lt;&amp;A</FONT></P>"},
      {"<a href=\"u\" target=\"t\">l</a>", "l",
       "<P ALIGN=\"LEFT\">" + kFont + "<A HREF=\"u\" TARGET=\"t\">l</A></FONT></P>"},
  };
  for (const Case& c : cases) {
    // A new field for each case, so that no format set by one case's HTML can reach the next.
    FieldState field = MakeField(true);
    field.SetHtmlText(c.html);
    EXPECT_EQ(field.Text(), c.text) << c.html;
    EXPECT_EQ(field.HtmlText(), c.written) << c.html;
  }
}

TEST(SwfFieldState, ParagraphTagsBreakLinesOnlyInMultilineFields) {
  FieldState single = MakeField(true, false);
  single.SetHtmlText("<p>a</p><p>b</p>");
  EXPECT_EQ(single.Text(), "ab");
  FieldState multi = MakeField(true, true);
  multi.SetHtmlText("<p>a</p><p>b</p>");
  // The last paragraph gets its return as well, so two paragraphs of one letter give four
  // characters.
  EXPECT_EQ(multi.Text(), "a\rb\r");
}

TEST(SwfFieldState, RangesShareOnlyTheMembersAllTheirCharactersHave) {
  FieldState field = MakeField(false);
  field.SetText("abcd");
  avm1::TextFormatFields red;
  red.color = 0xFF0000;
  red.bold = true;
  // The end index is exclusive: characters 1 and 2 change, 0 and 3 keep black. Only the members
  // set in the format are applied, so font and size stay as they were.
  field.ApplyFormat(1, 3, red);
  EXPECT_EQ(field.FormatAt(0).Color, 0u);
  EXPECT_EQ(field.FormatAt(1).Color, 0xFF0000u);
  EXPECT_EQ(field.FormatAt(2).Color, 0xFF0000u);
  EXPECT_EQ(field.FormatAt(3).Color, 0u);

  const avm1::TextFormatFields inside = field.CommonFormat(1, 3);
  EXPECT_EQ(inside.color, 0xFF0000);
  EXPECT_EQ(inside.bold, true);
  // The four colours are black, red, red, black, so colour is left without a value, and bold
  // likewise. Font and size agree throughout and are reported.
  const avm1::TextFormatFields across = field.CommonFormat(0, 4);
  EXPECT_FALSE(across.color.has_value());
  EXPECT_FALSE(across.bold.has_value());
  EXPECT_EQ(across.font, "Arial");
  EXPECT_EQ(across.size, 12);
  // An empty range or one past the text has no format at all.
  EXPECT_FALSE(field.CommonFormat(2, 2).font.has_value());
  EXPECT_FALSE(field.CommonFormat(9, 12).font.has_value());
}

TEST(SwfFieldState, ReplacingKeepsTheFormatsAroundAndClampsTheSelection) {
  FieldState field = MakeField(false);
  field.SetText("abcd");
  avm1::TextFormatFields blue;
  blue.color = 0x0000FF;
  field.ApplyFormat(0, 4, blue);
  // "bc" gives way to three characters, so the "d" moves from index 3 to 4 and must bring its blue
  // format along.
  field.Replace(1, 3, U"XYZ", field.NewFormat);
  EXPECT_EQ(field.Text(), "aXYZd");
  EXPECT_EQ(field.FormatAt(0).Color, 0x0000FFu);
  EXPECT_EQ(field.FormatAt(1).Color, 0u) << "the new text takes the new text format";
  EXPECT_EQ(field.FormatAt(4).Color, 0x0000FFu);
  // Indices past the end are clamped; the selection never lies beyond the text.
  field.SelectionBegin = 2;
  field.SelectionEnd = 5;
  // The end 99 is cut to the length 5, so "Zd" goes and three characters remain. The selection's
  // end drops from 5 to 3, while its start at 2 still fits and stays.
  field.Replace(3, 99, U"", field.NewFormat);
  EXPECT_EQ(field.Text(), "aXY");
  EXPECT_EQ(field.SelectionBegin, 2u);
  EXPECT_EQ(field.SelectionEnd, 3u);
}

TEST(SwfFieldState, TheLayoutGetsTheFirstFormatAndHiddenPasswords) {
  FieldState field = MakeField(false, false);
  field.SetText("ab\rc");
  avm1::TextFormatFields format;
  format.size = 30;
  format.color = 0x00FF00;
  format.align = "right";
  field.ApplyFormat(0, 4, format);
  const EditText settings = field.ShownSettings();
  // Size 30 goes back to the layout in twentieths: 30 * 20 = 600. The alignment name becomes the
  // definition's number, 1 for right.
  EXPECT_EQ(settings.Height, 600);
  EXPECT_EQ(settings.Align, 1);
  EXPECT_EQ(settings.TextColor.G, 255);
  EXPECT_EQ(field.Shown().Chars, U"ab c") << "one line without multiline";
  field.Password = true;
  // One asterisk for each stored character, the carriage return included, hence four.
  EXPECT_EQ(field.Shown().Chars, U"****");
  const std::uint64_t before = field.Revision();
  field.SetText("x");
  // Only growth is checked, so the revision may rise by more than one for a single change.
  EXPECT_GT(field.Revision(), before);
}

TEST(SwfFieldState, ADefinitionsMeasuresStartTheFormatInWholePixels) {
  EditText definition;
  definition.Height = 130;
  definition.Indent = -32767;
  definition.LeftMargin = 31;
  definition.Leading = 50;
  definition.Align = 2;
  definition.HasTextColor = true;
  definition.TextColor = Color{0x12, 0x34, 0x56, 255};
  // Gives the field a character at index 0, whose format the checks below read.
  definition.InitialText = "x";
  const FieldState field(definition, nullptr);
  const CharFormat& f = field.FormatAt(0);
  EXPECT_EQ(f.Font, "Times New Roman") << "no font defined: the default face";
  // The size alone keeps its fraction, 130 / 20 = 6.5. The indent, -1638.35, and the left margin,
  // 1.55, are rounded to the nearest whole pixel.
  EXPECT_EQ(f.Size, 6.5);
  EXPECT_EQ(f.Indent, -1638);
  EXPECT_EQ(f.LeftMargin, 2);
  EXPECT_EQ(f.Leading, 2) << "2.5 pixels round to even";
  EXPECT_EQ(f.Align, 2);
  EXPECT_EQ(f.Color, 0x123456u);
}

TEST(SwfFieldState, ADefinitionsFlagsStartTheFieldsSettings) {
  EditText definition;
  definition.Password = true;
  definition.NoSelect = true;
  definition.MaxLength = 5;
  definition.AdvancedAntiAlias = true;
  definition.GridFit = 2;
  definition.Sharpness = -100;
  FieldState field(definition, nullptr);
  EXPECT_TRUE(field.Password);
  EXPECT_FALSE(field.Selectable);
  EXPECT_TRUE(field.Input) << "a field that is not read-only takes input";
  EXPECT_EQ(field.MaxChars, 5);
  EXPECT_EQ(field.AntiAliasType, "advanced");
  EXPECT_EQ(field.GridFitType, "subpixel");
  EXPECT_EQ(field.Sharpness, -100);
  // Starts again from the defaults, so that the second field differs from them in ReadOnly alone
  // and shows what unset flags give: no character limit at all, not a limit of 0.
  definition = EditText();
  definition.ReadOnly = true;
  const FieldState dynamic(definition, nullptr);
  EXPECT_FALSE(dynamic.Input);
  EXPECT_FALSE(dynamic.MaxChars.has_value());
  EXPECT_EQ(dynamic.AntiAliasType, "normal");
  EXPECT_EQ(dynamic.GridFitType, "pixel");
}

// The carriage return that ends a paragraph takes the format of the paragraph's last text or
// tag, though that tag was closed before the paragraph.
TEST(SwfFieldState, AParagraphEndsInTheFormatOfItsLastTag) {
  // Multiline is needed here, since in a single-line field the paragraphs would add no carriage
  // returns to examine.
  FieldState field = MakeField(true);
  field.SetHtmlText(R"(<p><font color="#111111" kerning="1">ab</font></p><p>c</p>)");
  ASSERT_EQ(field.Text(), "ab\rc\r");
  EXPECT_EQ(field.FormatAt(2).Color, 0x111111u);
  // The range covers "ab" and the return at index 2, so kerning has a value only if the return
  // shares it; a missing value counts as false and fails.
  EXPECT_TRUE(field.CommonFormat(0, 3).kerning.value_or(false));
  // The closed tag reaches no further than the return: the next paragraph's "c" is black again.
  EXPECT_EQ(field.FormatAt(3).Color, 0u);
  field.SetHtmlText(R"(<p><font color="#222222"></font></p><p>c</p>)");
  ASSERT_EQ(field.Text(), "\rc\r");
  EXPECT_EQ(field.FormatAt(0).Color, 0x222222u) << "an empty paragraph too";
}

}  // namespace
}  // namespace lumavant::swf::core
