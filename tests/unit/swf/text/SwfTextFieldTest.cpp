// Text fields drawn by the player: device text with the built-in font (and a host's fonts),
// embedded outlines, placement, alignment, wrapping, leading, clipping, colour and HTML text.
// The built-in font draws from a grid of squares 0.1 em wide, 0.05 em after the pen, with an
// advance of 0.6 em: at a height of 20 px an "H" inks the 10 columns 1 to 10 of its 12.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "components/swf/text/TextFields.h"
#include "swf/SwfTestSupport.h"

namespace lumavant::swf {
namespace {

using testing::LoadBytes;
using testing::MovieBytes;

constexpr int kPx = 20;
constexpr Pixel kWhite = MakePixel(255, 255, 255);

// One field on a white 120 x 80 stage, the font a device font named `fontName` unless glyphs
// are given.
struct FieldMovie {
  EditTextField Field;
  FontDefinition Font;

  FieldMovie(std::string text, TwipRect bounds, int heightPx = 20) {
    Field.Bounds = bounds;
    Field.Height = std::uint16_t(heightPx * kPx);
    Field.Color = Rgba{0, 0, 255};
    Field.Text = std::move(text);
    Field.FontId = 1;
    Font.Name = "_sans";
  }

  Bitmap Render(std::shared_ptr<DeviceFonts> fonts = nullptr) const {
    TagList tags;
    tags.DefineFont2(1, Font);
    tags.DefineEditText(2, Field);
    tags.Place(Placement::New(1, 2));
    tags.ShowFrame();
    testing::NoImages decoder;
    const std::string bytes = MovieBytes(120, 80, 12, 1, tags);
    auto player = Player::Load(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), decoder,
                               std::move(fonts));
    Bitmap target(120, 80);
    player->Render(target, Quality::Low);
    return target;
  }
};

TwipRect Px(int x0, int x1, int y0, int y1) {
  return {x0 * kPx, x1 * kPx, y0 * kPx, y1 * kPx};
}

struct Ink {
  int Left = 1 << 20, Right = -1, Top = 1 << 20, Bottom = -1;  // inclusive pixels
  int Count = 0;
  bool Any() const { return Count > 0; }
};

Ink InkOf(const Bitmap& b, Pixel color) {
  Ink ink;
  for (int y = 0; y < b.Height; ++y) {
    for (int x = 0; x < b.Width; ++x) {
      if (b.At(x, y) == color) {
        ink = {std::min(ink.Left, x), std::max(ink.Right, x), std::min(ink.Top, y),
               std::max(ink.Bottom, y), ink.Count + 1};
      }
    }
  }
  return ink;
}

constexpr Pixel kBlue = MakePixel(0, 0, 255);

TEST(SwfTextField, DeviceTextSitsInTheFieldWithItsColour) {
  // Field at x 10..110, y 10..70: the text starts 2 px inside, the baseline one ascent (0.8 em)
  // below that, the capitals 0.7 em tall.
  const Bitmap b = FieldMovie("HH", Px(10, 110, 10, 70)).Render();
  const Ink ink = InkOf(b, kBlue);
  EXPECT_EQ(ink.Left, 13);
  EXPECT_EQ(ink.Right, 34);
  EXPECT_EQ(ink.Top, 12 + 16 - 14);
  EXPECT_EQ(ink.Bottom, 12 + 16 - 1);
  for (Pixel p : b.Pixels) {
    ASSERT_TRUE(p == kBlue || p == kWhite) << "a pixel neither text nor background";
  }
}

TEST(SwfTextField, AlignmentWithinTheMargins) {
  // "HH" is 24 px wide; the field 10..110 less the 2 px gutter and margins of 4 and 6 px.
  const struct {
    std::uint8_t Align;
    int Left;  // of the ink: one pixel after the line's start
  } cases[] = {{0, 12 + 4 + 1}, {1, 108 - 6 - 24 + 1}, {2, (16 + 102 - 24) / 2 + 1}, {3, 17}};
  for (const auto& c : cases) {
    FieldMovie movie("HH", Px(10, 110, 10, 70));
    movie.Field.Paragraph = EditTextField::Layout{};
    movie.Field.Paragraph->Align = c.Align;
    movie.Field.Paragraph->LeftMargin = 4 * kPx;
    movie.Field.Paragraph->RightMargin = 6 * kPx;
    const Ink ink = InkOf(movie.Render(), kBlue);
    EXPECT_EQ(ink.Left, c.Left) << "align " << int(c.Align);
    EXPECT_EQ(ink.Right, c.Left + 21) << "align " << int(c.Align);
  }
}

TEST(SwfTextField, LinesWrapBreakAndKeepTheirLeading) {
  // Two words of 24 px in a field 40 px wide: the second goes to a line of its own, one line
  // height (1.05 em = 21 px) plus the leading lower. Without multiline the field shows one line
  // (line breaks and wrapping apart), and without word wrap a long line runs into the clip.
  const struct {
    const char* Text;
    bool Multiline, WordWrap;
    int LeadingPx;
    int Lines;
  } cases[] = {{"HH HH", true, true, 0, 2},    {"HH HH", true, true, 5, 2},
               {"HH\rHH", true, false, 0, 2},  {"HH\r\nHH", true, false, 3, 2},
               {"HH\nHH", false, false, 0, 1}, {"HH HH", false, true, 0, 1},
               {"HH HH", true, false, 0, 1}};
  for (const auto& c : cases) {
    FieldMovie movie(c.Text, Px(10, 54, 0, 80));
    movie.Field.Multiline = c.Multiline;
    movie.Field.WordWrap = c.WordWrap;
    movie.Field.Paragraph = EditTextField::Layout{};
    movie.Field.Paragraph->Leading = std::int16_t(c.LeadingPx * kPx);
    const Ink ink = InkOf(movie.Render(), kBlue);
    const int firstTop = 2 + 16 - 14;
    EXPECT_EQ(ink.Top, firstTop) << c.Text;
    EXPECT_EQ(ink.Bottom, firstTop + 13 + (c.Lines - 1) * (21 + c.LeadingPx)) << c.Text;
    EXPECT_EQ(ink.Left, 13) << c.Text;
    EXPECT_LE(ink.Right, 53) << c.Text << ": the bounds clip the text";
  }
}

TEST(SwfTextField, TheBoundsLessTheirGuttersClipTheText) {
  // A field 12 px high and 20 px wide shows its text within 2 px of its bounds: the text's
  // bottom (its capitals reach row 17) is cut below row 9, which leaves of its second
  // character (columns 25 to 34, the bar of the H on rows 10 and 11) the left stem, columns 25
  // and 26, right of which column 27 would cut it.
  const Ink ink = InkOf(FieldMovie("HH", Px(10, 30, 0, 12)).Render(), kBlue);
  ASSERT_TRUE(ink.Any());
  EXPECT_EQ(ink.Bottom, 9);
  EXPECT_EQ(ink.Right, 26);
  // Wider and taller, the second character shows to its right stem but not past column 37.
  const Ink wide = InkOf(FieldMovie("HHH", Px(10, 40, 0, 30)).Render(), kBlue);
  EXPECT_EQ(wide.Right, 37);
  EXPECT_EQ(wide.Bottom, 17);
}

TEST(SwfTextField, ColourAlphaBlendsOverWhatIsBelow) {
  FieldMovie movie("H", Px(0, 60, 0, 40));
  movie.Field.Color = Rgba{255, 0, 0, 128};
  const Ink ink = InkOf(movie.Render(), MakePixel(255, 127, 127));
  EXPECT_GT(ink.Count, 20);
}

TEST(SwfTextField, EmbeddedOutlinesOrTheDeviceFont) {
  // The embedded "H" is a solid 0.5 em square; the device font's "H" has gaps.
  FieldMovie movie("H", Px(0, 60, 0, 40));
  FontGlyph square;
  square.Code = 'H';
  square.Outline.Rectangle({0, 512, -512, 0}, 1);
  square.Advance = 600;
  movie.Font.Glyphs.push_back(square);
  movie.Font.Ascent = 800;
  movie.Font.Descent = 200;
  for (bool useOutlines : {true, false}) {
    movie.Field.UseOutlines = useOutlines;
    const Ink ink = InkOf(movie.Render(), kBlue);
    const int box = (ink.Right - ink.Left + 1) * (ink.Bottom - ink.Top + 1);
    EXPECT_EQ(ink.Count == box, useOutlines) << "useOutlines " << useOutlines;
  }
}

// A host's fonts that note the faces asked for and draw every glyph as a square of 0.5 em.
class RecordingFonts : public DeviceFonts {
 public:
  std::map<std::string, DeviceFontFace> Asked;

  DeviceFontMetrics Metrics(const DeviceFontFace& face) override {
    Asked[face.Name] = face;
    return {0.5, 0.5};
  }
  bool Glyph(const DeviceFontFace&, char32_t code, DeviceGlyph& out) override {
    if (code != U'X') {
      return false;
    }
    out.Advance = 1;
    out.Contours = {{0, -0.5, {{0.5, -0.5}, {0.5, 0}, {0, 0}, {0, -0.5}}}};
    return true;
  }
};

TEST(SwfTextField, HostFontsDrawTheGenericNamesAsSystemFaces) {
  const struct {
    const char* Movie;
    const char* System;
    bool Bold, Italic;
  } cases[] = {{"_sans", "Arial", true, false},
               {"_SERIF", "Times New Roman", false, true},
               {"_typewriter", "Courier New", false, false},
               {"Verdana", "Verdana", true, true}};
  for (const auto& c : cases) {
    FieldMovie movie("XzX", Px(0, 120, 0, 40));
    movie.Font.Name = c.Movie;
    movie.Font.Bold = c.Bold;
    movie.Font.Italic = c.Italic;
    auto fonts = std::make_shared<RecordingFonts>();
    const Ink ink = InkOf(movie.Render(fonts), kBlue);
    ASSERT_EQ(fonts->Asked.count(c.System), 1u) << c.Movie;
    EXPECT_EQ(fonts->Asked[c.System].Bold, c.Bold) << c.Movie;
    EXPECT_EQ(fonts->Asked[c.System].Italic, c.Italic) << c.Movie;
    // Two squares of 10 px, the second after one advance (20 px) and the gap of the missing z
    // (a third of the height): from 28.7 to 38.7, pixels 29 to 38 by their centres.
    EXPECT_EQ(ink.Count, 2 * 10 * 10) << c.Movie;
    EXPECT_EQ(ink.Left, 2) << c.Movie;
    EXPECT_EQ(ink.Right, 38) << c.Movie;
  }
}

TEST(SwfTextField, HtmlTextShowsItsCharacters) {
  const struct {
    const char* Html;
    std::u32string Shown;
  } cases[] = {
      {"<p align=\"left\"><font face=\"_sans\" color=\"#ff0000\"><b>Hi</b></font></p>", U"Hi"},
      {"a<br>b<BR/>c", U"a\nb\nc"},
      {"<p>one</p><p>two</p>", U"one\ntwo"},
      {"<font color=#00ff00 size=3>x</font><li>y</li>", U"xy"},
      {"&lt;&amp;&gt; &quot;&apos; &#65;&#x42; &bogus;", U"<&> \"' AB &bogus;"},
      {"caf\xC3\xA9 \xE2\x82\xAC", U"caf\u00E9 \u20AC"},
      {"bad \xE9 byte", U"bad \u00E9 byte"},
      {"cut <b", U"cut "},
  };
  for (const auto& c : cases) {
    core::EditText field;
    field.Html = true;
    field.InitialText = c.Html;
    const core::FieldText text = core::ReadFieldText(field);
    EXPECT_TRUE(text.Chars == c.Shown) << c.Html;
    EXPECT_EQ(text.Colors.size(), text.Chars.size()) << c.Html;
    EXPECT_EQ(text.Aligns.size(), text.Chars.size()) << c.Html;
  }
}

TEST(SwfTextField, HtmlFontColoursAndParagraphAlignment) {
  // A right-aligned paragraph with a red H in a nested <font>, then the field's blue, then a
  // paragraph with the field's own (left) alignment; "#bad" is no colour and keeps the red.
  FieldMovie movie(
      "<P ALIGN=\"RIGHT\"><font color='#FF0000'>H<font color=\"#bad\">H</font></font>H</P>"
      "<p>H</p>",
      Px(10, 110, 0, 80));
  movie.Field.Html = movie.Field.Multiline = true;
  const Bitmap b = movie.Render();
  const Ink red = InkOf(b, MakePixel(255, 0, 0)), blue = InkOf(b, kBlue);
  // Line one (36 px) ends at 108: the red Hs start at 72 and 84 (inked 73..82 and 85..94), the
  // blue one at 96 (inked 97..106); line two starts at 12.
  EXPECT_EQ(red.Left, 73);
  EXPECT_EQ(red.Right, 94);
  EXPECT_EQ(red.Bottom, 17);
  EXPECT_EQ(blue.Left, 13);
  EXPECT_EQ(blue.Right, 106);
  EXPECT_EQ(blue.Bottom, 17 + 21);
}

TEST(SwfTextField, FieldsWithoutAFontOrWithABrokenOneStillDraw) {
  // No font at all (the plugin's default face), and a font tag cut short after its name.
  FieldMovie noFont("H", Px(0, 60, 0, 40));
  noFont.Field.FontId.reset();
  noFont.Field.Height = 240;
  EXPECT_TRUE(InkOf(noFont.Render(), kBlue).Any());

  TagList tags;
  tags.Tag(kTagDefineFont2, std::string("\x01\x00\x00\x00\x05_sans", 10));
  EditTextField field;
  field.Bounds = Px(0, 60, 0, 40);
  field.FontId = 1;
  field.Color = Rgba{0, 0, 255};
  field.Text = "H";
  tags.DefineEditText(2, field);
  tags.Place(Placement::New(1, 2));
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(60, 40, 12, 1, tags));
  Bitmap b(60, 40);
  player->Render(b, Quality::Low);
  EXPECT_TRUE(InkOf(b, kBlue).Any());
}

}  // namespace
}  // namespace lumavant::swf
