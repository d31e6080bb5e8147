#pragma once
// Colour texts as the settings file holds them: a name from the colour-name table or an integer
// text, read into a window-system colour and written back. A colour is a 32-bit number:
// 0x00BBGGRR for a plain colour, 0x80000000 + n for the system colour n, and two marks.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumavant {

// A text that should have been an integer and is not. Its message quotes the text (a long one
// cut short, QuotedExcerpt).
class ConvertError : public std::runtime_error {
 public:
  explicit ConvertError(std::string_view text);
};

struct ColorName {
  std::string_view Name;
  std::uint32_t Value;
};

// The names in the order that decides which name a value is written as.
inline constexpr std::array<ColorName, 49> kColorNames = {{
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},
    {"clMedGray", 0x00A4A0A0},
    {"clActiveBorder", 0x8000000A},
    {"clActiveCaption", 0x80000002},
    {"clAppWorkSpace", 0x8000000C},
    {"clBackground", 0x80000001},
    {"clBtnFace", 0x8000000F},
    {"clBtnHighlight", 0x80000014},
    {"clBtnShadow", 0x80000010},
    {"clBtnText", 0x80000012},
    {"clCaptionText", 0x80000009},
    {"clDefault", 0x20000000},
    {"clGradientActiveCaption", 0x8000001B},
    {"clGradientInactiveCaption", 0x8000001C},
    {"clGrayText", 0x80000011},
    {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},
    {"clInactiveBorder", 0x8000000B},
    {"clInactiveCaption", 0x80000003},
    {"clInactiveCaptionText", 0x80000013},
    {"clInfoBk", 0x80000018},
    {"clInfoText", 0x80000017},
    {"clMenu", 0x80000004},
    {"clMenuText", 0x80000007},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", 0x80000000},
    {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clWindowText", 0x80000008},
}};

// An integer text in any of the settings file's integer forms; throws ConvertError otherwise.
std::int32_t IntegerFromText(std::string_view text);

// A colour name (any letter case) or an integer text; throws ConvertError otherwise.
std::uint32_t ColorFromText(std::string_view text);

// The first name with that value, else "$" and eight upper-case hexadecimal digits.
std::string ColorToText(std::uint32_t color);

}  // namespace lumavant
