// Text fields as scripts see them: the field's state made from its definition when a script
// first reaches it, its properties by name, its formats, and the metrics of its laid-out text
// (textWidth, textHeight, scroll) from the same layout the renderer draws with.

#include <algorithm>
#include <cmath>

#include "components/swf/script/ScriptHost.h"
#include "components/swf/text/TextFields.h"

namespace lumavant::swf::core {

using avm1::ClipId;
using avm1::Value;

namespace {

// Twips per pixel: layout works in twips, while scripts are given pixels.
constexpr double kTwips = 20;
constexpr double kGutter = 2;  // pixels between a field's box and its text

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    // The cast matters because tolower is undefined for negative values, which bytes of non-ASCII
    // UTF-8 become where char is signed.
    c = char(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

}  // namespace

const Font* ScriptHost::FontFor(int id) const {
  auto found = movie_.Characters.find(id);
  // Checking Kind first is what makes the cast valid. An unknown id and a character of another
  // kind both give null.
  return found != movie_.Characters.end() && found->second->Kind == CharacterKind::Font
             ? static_cast<const Font*>(found->second.get())
             : nullptr;
}

int ScriptHost::FontNamed(const std::string& name, bool bold, bool italic, int preferred) const {
  const std::string wanted = LowerAscii(name);
  const Font* preferredFont = FontFor(preferred);
  // An answer of 0 means no font has the name, and ResolveFont relies on that to fall back to the
  // field's own font.
  int best = 0, bestScore = -1;
  if (preferredFont && LowerAscii(preferredFont->Name) == wanted) {
    best = preferred;
    // Above the highest score the loop can give, 4 + 2 + 1 = 7, so a preferred font with the right
    // name cannot be beaten.
    bestScore = 8;
  }
  for (const auto& [id, character] : movie_.Characters) {
    if (character->Kind != CharacterKind::Font) {
      continue;
    }
    const auto& font = static_cast<const Font&>(*character);
    if (LowerAscii(font.Name) != wanted) {
      continue;
    }
    // Having glyphs outweighs style: a font with glyphs in the wrong style scores 4, one without
    // glyphs in the right style 3. Bold counts for more than italic.
    const int score = (font.Glyphs.empty() ? 0 : 4) + (font.Bold == bold ? 2 : 0) +
                      (font.Italic == italic ? 1 : 0);
    // Strictly greater, so among equal scores the first font in the map's order stays.
    if (score > bestScore) {
      best = id;
      bestScore = score;
    }
  }
  return best;
}

// The font the first character's format names: a font of the movie by that name (one with
// glyphs and the same style first; the definition's own when it has the name), else the
// definition's.
void ScriptHost::ResolveFont(ClipId clip) {
  DisplayObject* object = ObjectOf(clip);
  // Looks at Field directly instead of calling FieldOf, so resolving a font does not itself create
  // the field's state.
  if (!object || !object->Field) {
    return;
  }
  FieldState& field = *object->Field;
  const CharFormat& format = field.FormatAt(0);
  const int own = static_cast<const EditText&>(*object->Definition).FontId;
  const int best = FontNamed(format.Font, format.Bold, format.Italic, own);
  const int fontId = best != 0 ? best : own;
  // Touch is called on a real change alone, which lets the setters call this freely after every
  // edit.
  if (field.Settings.FontId != fontId) {
    field.Settings.FontId = fontId;
    field.Touch();
  }
}

FieldState* ScriptHost::FieldOf(ClipId clip) {
  DisplayObject* object = ObjectOf(clip);
  // The kind check comes before the casts to EditText here and in the methods that rely on this
  // one. The returned pointer stays owned by the display object.
  if (!object || !object->Is(CharacterKind::EditText)) {
    return nullptr;
  }
  if (!object->Field) {
    const auto& definition = static_cast<const EditText&>(*object->Definition);
    auto state = std::make_shared<FieldState>(definition, FontFor(definition.FontId));
    // The state is already built from the definition, but before version 8 its HTML is read again
    // from a left-aligned format. The reset has to come before SetHtmlText to affect the
    // paragraphs being read.
    if (definition.Html && machine_ && machine_->Version() < 8) {
      ResetAlignForNewText(*state);
      state->SetHtmlText(definition.InitialText);
    }
    // Text stored on the object before the state existed replaces the definition's initial text.
    // It is cleared once taken over, so from then on the state alone holds the text.
    if (object->Text) {
      state->SetHtmlText(*object->Text);
      object->Text.reset();
    }
    object->Field = std::move(state);
  }
  return object->Field.get();
}

std::string ScriptHost::Text(ClipId textField) {
  FieldState* field = FieldOf(textField);
  return field ? field->Text() : std::string();
}

// Before version 8, HTML read into a field starts from paragraphs aligned left.
void ScriptHost::ResetAlignForNewText(FieldState& field) {
  // Without a machine the version is unknown, and the alignment is left as it is.
  if (field.Settings.Html && machine_ && machine_->Version() < 8) {
    field.NewFormat.Align = 0;
  }
}

void ScriptHost::SetText(ClipId textField, std::string_view text) {
  if (FieldState* field = FieldOf(textField)) {
    field->SetText(text);
    // Has to follow the new text, because the font is chosen from the format at character 0.
    ResolveFont(textField);
  }
}

ScriptHost::TextMetrics ScriptHost::Measure(ClipId clip) {
  TextMetrics metrics;
  FieldState* field = FieldOf(clip);
  const DisplayObject* object = ObjectOf(clip);
  if (!field || !object) {
    return metrics;
  }
  const auto& definition = static_cast<const EditText&>(*object->Definition);
  // A copy, so the changes below for measuring do not reach the field itself.
  EditText settings = field->ShownSettings();
  settings.Bounds = FieldBounds(definition, object);
  const double boxHeight = double(settings.Bounds.YMax) - settings.Bounds.YMin;
  // The bottom edge moves out to about a billion twips, so the box's height plays no part in the
  // line count. The real height was saved just above, for the count of shown lines.
  settings.Bounds.YMax = std::numeric_limits<std::int32_t>::max() / 2;
  const Font* font = FontFor(settings.FontId);
  bool embedded = definition.UseOutlines;
  // A box held by the object overrides the definition's choice between embedded and device fonts.
  if (object->FieldBox) {
    embedded = object->FieldBox->EmbedFonts;
  }
  settings.UseOutlines = embedded;
  std::unique_ptr<FieldFont> face;
  // The other branch dereferences font, so a null font has to be sent down this one.
  if (UsesDeviceFont(settings, font)) {
    face = std::make_unique<DeviceFieldFont>(glyphs_, DeviceFaceFor(font), settings.Height);
  } else {
    face = std::make_unique<EmbeddedFieldFont>(*font, settings.Height);
  }
  std::vector<LaidLine> lines;
  LayOutField(settings, field->Shown(), *face, true, &lines);
  const double lineHeight = face->Ascent() + face->Descent();
  for (const LaidLine& line : lines) {
    metrics.Width = std::max(metrics.Width, line.Width / kTwips);
  }
  // An empty field still counts as one line, though its height is left at the default below.
  const int count = std::max<int>(1, int(lines.size()));
  metrics.Lines = count;
  if (!field->Chars().empty()) {
    // The leading below each line but the last counts, and a single line's too.
    metrics.Height = (count * lineHeight + std::max(1, count - 1) * settings.Leading) / kTwips;
  }
  // Lines that fit in the box below the top gutter, at least one.
  const double step = lineHeight + settings.Leading;
  const double room = boxHeight - 2 * kGutter * kTwips;
  // The last line shown needs no leading after it, so one leading is added to the room. A box of
  // 800 twips leaves 720, and with line height 240 and leading 40 that is 760 / 280, so two lines.
  // The test on step avoids dividing by zero.
  metrics.Shown = step > 0 ? std::max(1, int(std::floor((room + settings.Leading) / step))) : 1;
  return metrics;
}

bool ScriptHost::GetFieldProperty(ClipId clip, std::string_view name, Value& out) {
  FieldState* field = FieldOf(clip);
  if (!field) {
    // Here and for an unknown name, the method returns false and leaves out untouched.
    return false;
  }
  // An unset option reads as null rather than as an empty string.
  const auto optionalText = [](const std::optional<std::string>& text) {
    return text ? Value(*text) : Value::Null();
  };
  if (name == "text") {
    out = Value(field->Text());
  } else if (name == "htmlText") {
    out = Value(field->HtmlText());
  } else if (name == "html") {
    out = Value(field->Settings.Html);
  } else if (name == "multiline") {
    out = Value(field->Settings.Multiline);
  } else if (name == "wordWrap") {
    out = Value(field->Settings.WordWrap);
  } else if (name == "password") {
    out = Value(field->Password);
  } else if (name == "selectable") {
    out = Value(field->Selectable);
  } else if (name == "condenseWhite") {
    out = Value(field->CondenseWhite);
  } else if (name == "mouseWheelEnabled") {
    out = Value(field->MouseWheelEnabled);
  } else if (name == "type") {
    out = Value(field->Input ? "input" : "dynamic");
  } else if (name == "maxChars") {
    out = field->MaxChars ? Value(*field->MaxChars) : Value::Null();
  } else if (name == "restrict") {
    out = optionalText(field->Restrict);
  } else if (name == "variable") {
    out = optionalText(field->Variable);
  } else if (name == "autoSize") {
    out = Value(field->AutoSize);
  } else if (name == "textColor") {
    // Read from the format for new text, not from the characters. The setter below writes the
    // color to both.
    out = Value(double(field->NewFormat.Color));
  } else if (name == "length") {
    out = Value(double(field->Length()));
  } else if (name == "antiAliasType") {
    out = Value(field->AntiAliasType);
  } else if (name == "gridFitType") {
    out = Value(field->GridFitType);
  } else if (name == "sharpness") {
    out = Value(field->Sharpness);
  } else if (name == "thickness") {
    out = Value(field->Thickness);
  } else if (name == "tabIndex") {
    // Unset gives a default Value here, not the null that maxChars gives.
    out = field->TabIndex ? Value(*field->TabIndex) : Value();
  } else if (name == "bottomScroll") {
    const TextMetrics m = Measure(clip);
    double scroll = 1;
    FieldBox(clip, "scroll", scroll);
    // The last line in view, counted from 1. With 10 lines and 4 shown, scroll 3 gives 6, while
    // scroll 9 would give 12 and is held to 10.
    out = Value(double(std::min(m.Lines, int(scroll) + m.Shown - 1)));
  } else if (name == "textWidth" || name == "textHeight") {
    const TextMetrics m = Measure(clip);
    out = Value(std::round(name == "textWidth" ? m.Width : m.Height));
  } else {
    return false;
  }
  return true;
}

bool ScriptHost::SetFieldProperty(ClipId clip, std::string_view name, const Value& value) {
  FieldState* field = FieldOf(clip);
  if (!field) {
    return false;
  }
  // These readers do not convert: a value of another type becomes an empty string, false or 0. The
  // number 1 given to multiline therefore turns it off, so callers must convert beforehand.
  const auto text = [&] { return value.IsString() ? value.AsString() : std::string(); };
  const auto flag = [&] { return value.IsBoolean() && value.AsBoolean(); };
  const auto number = [&] { return value.IsNumber() ? value.AsNumber() : 0.0; };
  if (name == "text") {
    field->SetText(text());
  } else if (name == "htmlText") {
    // Must come before the HTML is read, which starts from this format.
    ResetAlignForNewText(*field);
    field->SetHtmlText(text());
  } else if (name == "html") {
    // A field that stops being HTML gives up its paragraphs' alignment for new text.
    if (field->Settings.Html && !flag()) {
      field->NewFormat.Align = 0;
    }
    // Stored after the test above, which needs the old setting.
    field->Settings.Html = flag();
  } else if (name == "multiline") {
    field->Settings.Multiline = flag();
  } else if (name == "wordWrap") {
    field->Settings.WordWrap = flag();
  } else if (name == "password") {
    field->Password = flag();
  } else if (name == "selectable") {
    field->Selectable = flag();
  } else if (name == "condenseWhite") {
    field->CondenseWhite = flag();
  } else if (name == "mouseWheelEnabled") {
    field->MouseWheelEnabled = flag();
  } else if (name == "type") {
    const std::string type = LowerAscii(text());
    // An unknown word leaves the current type in place, as it does for antiAliasType and
    // gridFitType.
    if (type == "input" || type == "dynamic") {
      field->Input = type == "input";
    }
  } else if (name == "maxChars") {
    // Zero, negative numbers and NaN remove the limit, as does a value that is not a number.
    field->MaxChars =
        value.IsNumber() && number() > 0 ? std::optional<double>(number()) : std::nullopt;
  } else if (name == "restrict") {
    // An empty string counts as unset, so it reads back as null.
    field->Restrict = value.IsString() && !value.AsString().empty()
                          ? std::optional<std::string>(value.AsString())
                          : std::nullopt;
  } else if (name == "variable") {
    field->Variable = value.IsString() && !value.AsString().empty()
                          ? std::optional<std::string>(value.AsString())
                          : std::nullopt;
  } else if (name == "autoSize") {
    // Booleans are accepted too: true means left and false means none. Unlike type, an unknown
    // word does not keep the old mode but resets it to none.
    const std::string mode = value.IsBoolean() ? (flag() ? "left" : "none") : LowerAscii(text());
    if (mode == "none" || mode == "left" || mode == "center" || mode == "right") {
      field->AutoSize = mode;
    } else {
      field->AutoSize = "none";
    }
  } else if (name == "textColor") {
    avm1::TextFormatFields color;
    color.color = number();
    // Recolors the text already there. The next call gives the same color to text added later.
    field->ApplyFormat(0, field->Length(), color);
    field->NewFormat.Apply(color);
  } else if (name == "antiAliasType") {
    const std::string type = LowerAscii(text());
    if (type == "normal" || type == "advanced") {
      field->AntiAliasType = type;
    }
  } else if (name == "gridFitType") {
    const std::string type = LowerAscii(text());
    if (type == "none" || type == "pixel" || type == "subpixel") {
      field->GridFitType = type;
    }
  } else if (name == "sharpness") {
    field->Sharpness = number();
  } else if (name == "thickness") {
    field->Thickness = number();
  } else if (name == "tabIndex") {
    // Zero and negative numbers are kept here, unlike in maxChars.
    field->TabIndex = value.IsNumber() ? std::optional<double>(number()) : std::nullopt;
  } else {
    return false;
  }
  // Reached for every known name, even when the value was rejected and nothing changed.
  field->Touch();
  // Last, because setting text or HTML may have changed the format of the first character.
  ResolveFont(clip);
  return true;
}

std::string ScriptHost::StaticText(ClipId clip) {
  std::u32string chars;
  const Timeline* timeline = TimelineOf(clip);
  if (!timeline) {
    return {};
  }
  for (const auto& [depth, object] : timeline->Objects()) {
    if (!object.Is(CharacterKind::Text)) {
      continue;
    }
    // The type is spelled out in full because inside this class Text names the method above.
    for (const TextGlyph& glyph :
         static_cast<const ::lumavant::swf::core::Text&>(*object.Definition).Glyphs) {
      const Font* font = FontFor(glyph.FontId);
      // Glyphs without a usable font or character code are skipped, and the length is capped.
      // StaticGlyphs applies the same tests in the same order of objects, so its entry n describes
      // character n of this string. Change both together.
      if (font && glyph.GlyphIndex >= 0 && std::size_t(glyph.GlyphIndex) < font->Codes.size() &&
          chars.size() < FieldState::kMaxCharacters) {
        chars += char32_t(font->Codes[std::size_t(glyph.GlyphIndex)]);
      }
    }
  }
  return EncodeUtf8(chars);
}

std::vector<ScriptHost::StaticGlyph> ScriptHost::StaticGlyphs(ClipId clip) {
  std::vector<StaticGlyph> glyphs;
  const Timeline* timeline = TimelineOf(clip);
  if (!timeline) {
    return glyphs;
  }
  constexpr double kTwips = 20;
  for (const auto& [depth, object] : timeline->Objects()) {
    if (!object.Is(CharacterKind::Text)) {
      continue;
    }
    const auto& text = static_cast<const ::lumavant::swf::core::Text&>(*object.Definition);
    // Takes glyph positions through the text's matrix and then the object's, so the results are in
    // the clip's own space, not the stage's.
    const Matrix m = object.Transform * text.Transform;
    for (const TextGlyph& glyph : text.Glyphs) {
      const Font* font = FontFor(glyph.FontId);
      if (!font || glyph.GlyphIndex < 0 || std::size_t(glyph.GlyphIndex) >= font->Codes.size() ||
          glyphs.size() >= FieldState::kMaxCharacters) {
        continue;
      }
      const std::size_t index = std::size_t(glyph.GlyphIndex);
      // A glyph can have a character code but no entry in Glyphs. Its advance is then 0, and its
      // box shrinks to a vertical line.
      const double advance =
          index < font->Glyphs.size() ? font->Glyphs[index].Advance * glyph.Height : 0;
      // glyph.Y is the baseline and y grows downward, so the ascent is subtracted and the descent
      // added.
      const double top = glyph.Y - font->Ascent * glyph.Height;
      const double bottom = glyph.Y + font->Descent * glyph.Height;
      StaticGlyph out;
      out.font = font->Name;
      // Packed as red, green, blue from the high byte down: 255, 128, 0 becomes 0xFF8000. Alpha is
      // left out.
      out.color = (std::uint32_t(glyph.Paint.R) << 16) | (std::uint32_t(glyph.Paint.G) << 8) |
                  glyph.Paint.B;
      // The height before the matrix is applied. The scale is in a to d, which are plain factors,
      // while tx and ty are pixels.
      out.height = glyph.Height / kTwips;
      out.a = m.A;
      out.b = m.B;
      out.c = m.C;
      out.d = m.D;
      out.tx = m.X(glyph.X, glyph.Y) / kTwips;
      out.ty = m.Y(glyph.X, glyph.Y) / kTwips;
      // Corners run top left, top right, bottom right, bottom left, and are stored as x, y pairs,
      // so the bottom right lands in corners[4] and corners[5]. Each point goes through the whole
      // matrix, so rotated text gives a rotated quad, not an upright box.
      const double xs[4] = {glyph.X, glyph.X + advance, glyph.X + advance, glyph.X};
      const double ys[4] = {top, top, bottom, bottom};
      for (int i = 0; i < 4; ++i) {
        out.corners[2 * i] = m.X(xs[i], ys[i]) / kTwips;
        out.corners[2 * i + 1] = m.Y(xs[i], ys[i]) / kTwips;
      }
      glyphs.push_back(std::move(out));
    }
  }
  return glyphs;
}

bool ScriptHost::IsButton(ClipId clip) {
  const DisplayObject* object = ObjectOf(clip);
  return object && object->Is(CharacterKind::Button);
}

ClipId ScriptHost::Focus() {
  // focused_ may still name a clip that has since gone, in which case nothing has the focus.
  return ObjectOf(focused_) ? focused_ : avm1::kNoClip;
}

void ScriptHost::SetFocus(ClipId clip) {
  // Called while focused_ still holds the old clip, so both ends of the move are known at that
  // moment.
  FocusMoving(ObjectOf(clip) ? clip : avm1::kNoClip);
  // The clip is looked up again instead of reusing the first answer, so one that disappears during
  // FocusMoving does not get the focus.
  focused_ = ObjectOf(clip) ? clip : avm1::kNoClip;
  // A text field that gains the focus has its whole text selected. Other clips give no field here.
  if (FieldState* field = FieldOf(focused_)) {
    field->SelectionBegin = 0;
    field->SelectionEnd = field->Length();
  }
}

bool ScriptHost::GetSelection(ClipId clip, int& begin, int& end) {
  const FieldState* field = FieldOf(clip);
  // When there is no field, begin and end keep the caller's values.
  if (!field) {
    return false;
  }
  begin = int(field->SelectionBegin);
  end = int(field->SelectionEnd);
  return true;
}

void ScriptHost::SetSelection(ClipId clip, int begin, int end) {
  if (FieldState* field = FieldOf(clip)) {
    // In a text of 10 characters, -3 and 99 become 0 and 10. The two ends are clamped separately
    // and not sorted, so begin may stay greater than end.
    const auto clamp = [&](int i) { return std::size_t(std::clamp(i, 0, int(field->Length()))); };
    field->SelectionBegin = clamp(begin);
    field->SelectionEnd = clamp(end);
    field->Touch();
  }
}

avm1::TextFormatFields ScriptHost::GetTextFormat(ClipId clip, int begin, int end) {
  FieldState* field = FieldOf(clip);
  if (!field) {
    return {};
  }
  // Negative positions are raised to 0 before the cast, which would otherwise wrap them to huge
  // unsigned values.
  return field->CommonFormat(std::size_t(std::max(0, begin)), std::size_t(std::max(0, end)));
}

void ScriptHost::SetTextFormat(ClipId clip, int begin, int end,
                               const avm1::TextFormatFields& format) {
  if (FieldState* field = FieldOf(clip)) {
    field->ApplyFormat(std::size_t(std::max(0, begin)), std::size_t(std::max(0, end)), format);
    // The range may include the first character, whose format decides the field's font.
    ResolveFont(clip);
  }
}

avm1::TextFormatFields ScriptHost::GetNewTextFormat(ClipId clip) {
  FieldState* field = FieldOf(clip);
  return field ? field->NewFormat.Fields() : avm1::TextFormatFields{};
}

void ScriptHost::SetNewTextFormat(ClipId clip, const avm1::TextFormatFields& format) {
  if (FieldState* field = FieldOf(clip)) {
    // Merges into the format for text to come and does not restyle the characters already there.
    field->NewFormat.Apply(format);
  }
}

void ScriptHost::ReplaceText(ClipId clip, int begin, int end, std::string_view text) {
  if (FieldState* field = FieldOf(clip)) {
    // The text is decoded first because positions count characters, not UTF-8 bytes. What is
    // inserted takes the format for new text, whatever surrounds it.
    field->Replace(std::size_t(std::max(0, begin)), std::size_t(std::max(0, end)), DecodeUtf8(text),
                   field->NewFormat);
  }
}

namespace {

// Device text as the player measures it: each advance whole pixels. The movie's font by the
// name, when it embeds one, stands for the device's outlines of it; characters it lacks come
// from the device.
class PixelFont : public FieldFont {
 public:
  // named may be null, but device must not be, since it is the fallback for both the metrics and
  // the missing characters.
  PixelFont(std::unique_ptr<FieldFont> named, std::unique_ptr<FieldFont> device)
      : named_(std::move(named)), device_(std::move(device)) {}
  // Line metrics come from one font for the whole text, even when some characters are taken from
  // the device.
  double Ascent() const override { return Main().Ascent(); }
  double Descent() const override { return Main().Descent(); }
  double Advance(char32_t code) override {
    // Chosen per character, by whether the named font has an outline for it.
    FieldFont& font = named_ && named_->Outline(code) ? *named_ : *device_;
    // Rounded in pixels but returned in twips: 133 twips is 6.65 pixels, so the advance becomes 7
    // pixels, or 140 twips.
    return std::round(font.Advance(code) / kTwips) * kTwips;
  }
  // MeasureText uses this font for layout alone, so there are no outlines to give.
  const std::vector<ShapeEdge>* Outline(char32_t) override { return nullptr; }
  double OutlineScale() const override { return 1; }
  bool NonZero() const override { return true; }

 private:
  const FieldFont& Main() const { return named_ ? *named_ : *device_; }
  std::unique_ptr<FieldFont> named_, device_;
};

}  // namespace

// The format's device font at its size; ascent and descent in whole pixels, lines as tall as
// both together, and the field that holds the text two pixels larger on each side (or as wide
// as asked).
ScriptHost::TextExtent ScriptHost::MeasureText(const avm1::TextFormatFields& fields,
                                               std::string_view text, std::optional<double> width) {
  CharFormat format;
  // Applied over a default CharFormat, which supplies whatever the caller's fields leave out.
  format.Apply(fields);
  const double height = std::clamp(format.Size, 0.0, 10000.0) * kTwips;
  const Font* font = FontFor(FontNamed(format.Font, format.Bold, format.Italic));
  std::unique_ptr<FieldFont> named;
  // A font record without glyphs has nothing to measure, so the device font then serves every
  // character.
  if (font && !font->Glyphs.empty()) {
    named = std::make_unique<EmbeddedFieldFont>(*font, height);
  }
  auto face = std::make_unique<PixelFont>(
      std::move(named),
      std::make_unique<DeviceFieldFont>(
          glyphs_, DeviceFontFace{SystemFaceName(format.Font), format.Bold, format.Italic},
          height));
  EditText settings;
  settings.Height = height;
  settings.Multiline = true;
  settings.WordWrap = width.has_value();
  // Without a requested width the field is a million pixels wide and does not wrap. Even that
  // limit is 2e7 twips, well within int32.
  const double fieldWidth = width ? std::clamp(*width, 0.0, 1e6) : 1e6;
  settings.Bounds = TwipRect{0, std::int32_t(fieldWidth * kTwips), 0,
                             std::numeric_limits<std::int32_t>::max() / 2};
  FieldText shown;
  shown.Chars = DecodeUtf8(text).substr(0, FieldState::kMaxCharacters);
  std::vector<LaidLine> lines;
  LayOutField(settings, shown, *face, true, &lines);
  TextExtent extent;
  // Ascent and descent are rounded separately and then added: 11.4 and 2.7 give 11 + 3 = 14 pixels
  // a line, so two lines are 28.
  extent.ascent = std::round(face->Ascent() / kTwips);
  extent.descent = std::round(face->Descent() / kTwips);
  double widest = 0;
  for (const LaidLine& line : lines) {
    widest = std::max(widest, line.Width);
  }
  extent.width = std::round(widest / kTwips);
  // Empty text is still one line tall, and no leading is added between lines.
  extent.height = double(std::max<std::size_t>(1, lines.size())) * (extent.ascent + extent.descent);
  // Measured text 50 pixels wide needs a field of 54, a gutter on each side. A requested width is
  // returned as asked, after clamping, with no gutter added.
  extent.fieldWidth = width ? fieldWidth : extent.width + 2 * kGutter;
  extent.fieldHeight = extent.height + 2 * kGutter;
  return extent;
}

}  // namespace lumavant::swf::core
