#pragma once
// Text fields (DefineEditText): their text laid out in lines within the field's bounds and
// margins, and the fonts the glyphs come from, embedded in the movie or the device's.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/swf/characters/Characters.h"
#include "components/swf/text/DeviceFonts.h"
#include "components/swf/text/FieldText.h"

namespace lumavant::swf::core {

// What the layout and the drawing need of a font, at the field's text height, in twips.
class FieldFont {
 public:
  virtual ~FieldFont() = default;
  virtual double Ascent() const = 0;
  virtual double Descent() const = 0;
  // The advance of a character; a character the font lacks leaves a gap of its own.
  virtual double Advance(char32_t code) = 0;
  // The outline of a character and the scale from its units to twips; null when it has none.
  virtual const std::vector<ShapeEdge>* Outline(char32_t code) = 0;
  virtual double OutlineScale() const = 0;
  virtual bool NonZero() const = 0;
};

struct PlacedCharacter {
  char32_t Code = 0;
  double X = 0, Baseline = 0;  // twips in the field's space
  std::optional<Color> Paint;  // none: the field's colour
};

// Lines of the field's text: wrapped at spaces (a word longer than a line at any character)
// when the field wraps, only the first line when it is not multiline, each line aligned within
// the bounds less the margins (the field's alignment or its paragraph's, justified text as
// left) and moved down by the font's height and
// the field's leading; lines that start below the bounds only when `belowBounds` (a field
// scrolled down shows them). lines, when given, hears the width of each line laid out (twips),
// empty ones too.
struct LaidLine {
  double Width = 0;
};
std::vector<PlacedCharacter> LayOutField(const EditText& field, const FieldText& text,
                                         FieldFont& font, bool belowBounds = false,
                                         std::vector<LaidLine>* lines = nullptr);

// The glyphs of a font the movie embeds.
class EmbeddedFieldFont : public FieldFont {
 public:
  EmbeddedFieldFont(const Font& font, double height);
  double Ascent() const override { return font_.Ascent * height_; }
  double Descent() const override { return font_.Descent * height_; }
  double Advance(char32_t code) override;
  const std::vector<ShapeEdge>* Outline(char32_t code) override;
  double OutlineScale() const override { return height_ * font_.EmScale; }
  bool NonZero() const override { return false; }

 private:
  int IndexOf(char32_t code) const;
  const Font& font_;
  double height_;
};

// Device glyphs as edges, kept across frames: the host's font calls are slow, a field's
// characters few. The cache is bounded; when full it starts again.
class DeviceGlyphCache {
 public:
  static constexpr std::size_t kMaxGlyphs = 4096;

  explicit DeviceGlyphCache(std::shared_ptr<DeviceFonts> fonts);
  DeviceFontMetrics Metrics(const DeviceFontFace& face);
  struct Entry {
    std::vector<ShapeEdge> Edges;  // em units
    double Advance = 0;            // em units
    bool Present = false;
  };
  const Entry& Glyph(const DeviceFontFace& face, char32_t code);

 private:
  std::shared_ptr<DeviceFonts> fonts_;
  std::map<DeviceFontFace, DeviceFontMetrics> metrics_;
  std::map<std::pair<DeviceFontFace, char32_t>, Entry> glyphs_;
};

// A device font at a field's height.
class DeviceFieldFont : public FieldFont {
 public:
  DeviceFieldFont(DeviceGlyphCache& cache, DeviceFontFace face, double height);
  double Ascent() const override { return metrics_.Ascent * height_; }
  double Descent() const override { return metrics_.Descent * height_; }
  double Advance(char32_t code) override;
  const std::vector<ShapeEdge>* Outline(char32_t code) override;
  double OutlineScale() const override { return height_; }
  bool NonZero() const override { return true; }

 private:
  DeviceGlyphCache& cache_;
  DeviceFontFace face_;
  double height_;
  DeviceFontMetrics metrics_;
};

// Whether a field draws with a device font: it asks for none of its font's outlines, or its
// font has no glyphs, or names no font the movie defines.
bool UsesDeviceFont(const EditText& field, const Font* font);
DeviceFontFace DeviceFaceFor(const Font* font);

}  // namespace lumavant::swf::core
