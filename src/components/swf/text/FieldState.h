#pragma once
// A text field as scripts change it: its settings (multiline, wordWrap, html, type ...), its
// characters each with a whole format (font, size, colour, styles, paragraph's alignment and
// margins), the format new text takes, and the text and HTML forms scripts read and write.
// Fields start from their definition; the layout and drawing read what a script made.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/swf/avm1/DisplayHost.h"
#include "components/swf/characters/Characters.h"
#include "components/swf/text/FieldText.h"

namespace lumavant::swf::core {

// A format every member of which is set. Sizes and margins in pixels.
struct CharFormat {
  std::string Font = "Times New Roman";
  double Size = 12;
  std::uint32_t Color = 0;  // 0xRRGGBB
  bool Bold = false, Italic = false, Underline = false;
  std::string Url, Target;
  int Align = 0;  // 0 left, 1 right, 2 centre, 3 justify
  double LeftMargin = 0, RightMargin = 0, Indent = 0, Leading = 0, BlockIndent = 0;
  std::vector<double> TabStops;
  bool Bullet = false, Kerning = false;
  double LetterSpacing = 0;

  bool operator==(const CharFormat& other) const;
  bool operator!=(const CharFormat& other) const { return !(*this == other); }
  // The members the fields set replace this format's.
  void Apply(const avm1::TextFormatFields& fields);
  avm1::TextFormatFields Fields() const;
};

// Keeps in fields only the members that equal the format's.
void KeepCommon(avm1::TextFormatFields& fields, const CharFormat& format);

// What a field's layout needs to measure: the box and settings, and the metrics of lines.
struct FieldMetrics {
  double TextWidth = 0, TextHeight = 0;  // pixels
  int Lines = 1;
  int LinesShown = 1;  // lines that fit in the box at once
};

class FieldState {
 public:
  // Characters a field holds at most; longer text is cut.
  static constexpr std::size_t kMaxCharacters = 100000;

  // From the field's definition; font: the font it names, when the movie defines it.
  FieldState(const EditText& definition, const Font* font);

  // The definition as the script changed it: bounds, colour, height and paragraph of the first
  // character, wordWrap, multiline, html ... for the layout.
  EditText Settings;
  bool Password = false, Selectable = true, Input = false, CondenseWhite = false;
  bool MouseWheelEnabled = true;
  std::optional<double> MaxChars;  // none: no limit
  std::optional<std::string> Restrict;
  std::optional<std::string> Variable;
  std::string AutoSize = "none";
  std::string AntiAliasType = "normal", GridFitType = "pixel";
  double Sharpness = 0, Thickness = 0;
  std::optional<double> TabIndex;
  // The selection [SelectionBegin, SelectionEnd), the caret at its end; kept within the text.
  std::size_t SelectionBegin = 0, SelectionEnd = 0;

  std::size_t Length() const { return chars_.size(); }
  const std::u32string& Chars() const { return chars_; }
  const CharFormat& FormatAt(std::size_t index) const;
  CharFormat NewFormat;

  // text: new lines as carriage returns; the text replaces all, in the new text format.
  std::string Text() const;
  void SetText(std::string_view utf8);
  // htmlText: in an HTML field the paragraphs and runs as the Flash Player writes them, else
  // the text; setting it in a field that is not HTML sets the text as it is.
  std::string HtmlText() const;
  void SetHtmlText(std::string_view html);
  void Replace(std::size_t begin, std::size_t end, std::u32string_view text,
               const CharFormat& format);
  // Formats of [begin, end): what they share; and setting fields over them.
  avm1::TextFormatFields CommonFormat(std::size_t begin, std::size_t end) const;
  void ApplyFormat(std::size_t begin, std::size_t end, const avm1::TextFormatFields& fields);

  // The text and colours the layout draws (password fields as asterisks), and the settings
  // with the first character's format.
  FieldText Shown() const;
  EditText ShownSettings() const;

  // Changes with every change of what the field shows, for the scene's record.
  std::uint64_t Revision() const { return revision_; }
  void Touch() { ++revision_; }

 private:
  void SetChars(std::u32string chars, std::vector<std::shared_ptr<const CharFormat>> formats);

  std::u32string chars_;
  std::vector<std::shared_ptr<const CharFormat>> formats_;
  std::uint64_t revision_ = 1;
};

std::string EncodeUtf8(std::u32string_view text);

}  // namespace lumavant::swf::core
