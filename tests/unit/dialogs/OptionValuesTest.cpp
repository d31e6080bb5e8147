/*
 * Pins down the rules behind an options dialog: how typed text becomes a number, a multi-line text
 * or an openable address, and how the layout table, the size lists and the drawn page picture fit
 * together. The text rules are tables of input and expected result, run through one call each with
 * the input printed on failure. The layout, list and picture tests check relations between values
 * instead, so new rows or retouched drawing need no new expected data.
 */
#include <gtest/gtest.h>

#include <set>

#include "dialogs/OptionLayout.h"
#include "dialogs/OptionValues.h"
#include "dialogs/PagePicture.h"
#include "dialogs/WebAddress.h"

namespace lumavant {
namespace {

// Text is trimmed and read as a 32-bit integer, then clamped to 1..1000. Text that does not
// convert gives 1, so 2147483647 clamps to 1000 while 99999999999, which does not fit, drops to 1.
TEST(SpinBoxValue, NumbersArePulledIntoOneToThousandAndOtherTextIsOne) {
  const std::pair<const char*, int> cases[] = {
      {"1", 1},    {"1000", 1000},       {"1001", 1000},    {"0", 1}, {"-5", 1},
      {"$20", 32}, {" 7\t", 7},          {"7x", 1},         {"", 1},  {"   ", 1},
      {"abc", 1},  {"2147483647", 1000}, {"99999999999", 1}};
  for (const auto& [text, value] : cases)
    EXPECT_EQ(SpinBoxValue(text), value) << '"' << text << '"';
}

TEST(TextForMultiLineBox, EveryLineBreakBecomesCrLf) {
  // A pair \r\n counts as one break but \n\r as two. The zero byte ends the text, and its case
  // passes the length 8 because a plain literal would already stop there.
  const std::pair<std::string, std::string> cases[] = {
      {"a\rb", "a\r\nb"},
      {"a\nb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"a\n\rb", "a\r\n\r\nb"},
      {"a\r\r\nb", "a\r\n\r\nb"},
      {"end\r", "end\r\n"},
      {"", ""},
      {std::string("cut\0here", 8), "cut"},
  };
  for (const auto& [file, shown] : cases)
    EXPECT_EQ(TextForMultiLineBox(file), shown) << file;
}

TEST(OpenableWebAddress, OnlyHttpHttpsMailtoAndWwwAddressesAreOpened) {
  // nullptr marks an address that must be refused. Spaces and quotes inside an accepted one come
  // back as %20 and %22, so the result holds neither character.
  const std::pair<const char*, const char*> cases[] = {
      {"http://maker.example/", "http://maker.example/"},
      {"HTTPS://Maker.example/x?y=1", "HTTPS://Maker.example/x?y=1"},
      {"mailto:ann@maker.example", "mailto:ann@maker.example"},
      {"  http://trimmed.example/ \t", "http://trimmed.example/"},
      {"http://a.example/two words", "http://a.example/two%20words"},
      {"http://a.example/\" --new-window \"x", "http://a.example/%22%20--new-window%20%22x"},
      {"", nullptr},
      {"   ", nullptr},
      {"file:///C:/Windows/System32/cmd.exe", nullptr},
      {"C:\\Windows\\System32\\cmd.exe", nullptr},
      {"setup.exe", nullptr},
      {"javascript:alert(1)", nullptr},
      {"www.maker.example", "http://www.maker.example"},
      {" WWW.Maker.example/a b:1 ", "http://WWW.Maker.example/a%20b:1"},
      {"www.", nullptr},
      {"wwwx.maker.example", nullptr},
      {"maker.example", nullptr},
      {"httpx://maker.example/", nullptr},
      {"ftp://maker.example/", nullptr},
  };
  for (const auto& [address, opened] : cases) {
    const std::optional<std::string> result = OpenableWebAddress(address);
    if (opened)
      EXPECT_EQ(result, std::optional<std::string>(opened)) << address;
    else
      EXPECT_EQ(result, std::nullopt) << address;
  }
}

TEST(OptionLayout, EveryControlLiesInsideItsParent) {
  for (const OptionLayoutRow& row : kOptionLayout) {
    // Rows placed on the form itself or without a width of their own have nothing to be measured
    // against here.
    if (row.Parent == kTheForm || row.Width == 0)
      continue;
    const OptionLayoutRow& parent = LayoutOf(row.Parent);
    if (parent.Width == 0)
      continue;  // pages fill their tab control's display area
    // Left and Top count from the parent's corner, so they are compared with its size alone, not
    // its position.
    EXPECT_LE(row.Left + row.Width, parent.Width) << int(row.Id);
    EXPECT_LE(row.Top + row.Height, parent.Height) << int(row.Id);
  }
}

TEST(OptionItems, FlashAndVideoSizeListsDifferOnlyInTheScreenFractions) {
  const std::vector<std::string> flash = OptionItems(OptionControl::cmbFlashSize);
  const std::vector<std::string> video = OptionItems(OptionControl::cmbVideoSize);
  ASSERT_EQ(flash.size(), 7u);
  ASSERT_EQ(video.size(), 7u);
  // Equality is expected exactly at 0, 1, 2 and 6; entries 3 to 5 must differ.
  for (std::size_t i = 0; i < 7; ++i)
    EXPECT_EQ(flash[i] == video[i], i < 3 || i == 6) << i;
  EXPECT_EQ(video[3], "1/16 of Screen Size");
  EXPECT_EQ(flash[5], "3/4 of Screen Size");
}

TEST(PagePicture, FillsTheAskedSizeOpaquelyAndKeepsItsLookWhenScaled) {
  const Bitmap small = DrawPagePicture(123, 195);
  const Bitmap large = DrawPagePicture(185, 293);
  ASSERT_EQ(small.Width, 123);
  ASSERT_EQ(small.Height, 195);
  ASSERT_EQ(large.Width, 185);
  std::set<Pixel> colours;
  for (Pixel p : small.Pixels) {
    ASSERT_EQ(p >> 24, 0xFFu) << "every pixel is opaque";
    colours.insert(p);
  }
  EXPECT_GT(colours.size(), 100u) << "a picture, not a flat colour";
  // The same place in both sizes has nearly the same colour.
  for (auto [fx, fy] : {std::pair{0.1, 0.1}, {0.5, 0.5}, {0.8, 0.95}, {0.78, 0.16}}) {
    // Fractions pick matching places: 0.5 gives (61, 97) in the small picture and (92, 146) in the
    // large one.
    const Pixel a = small.At(int(fx * 123), int(fy * 195));
    const Pixel b = large.At(int(fx * 185), int(fy * 293));
    EXPECT_NEAR(PixelRed(a), PixelRed(b), 40) << fx << "," << fy;
    EXPECT_NEAR(PixelBlue(a), PixelBlue(b), 40) << fx << "," << fy;
  }
}

}  // namespace
}  // namespace lumavant
