#pragma once
// A small writer of SWF movies for tests, the demo and the Wine tests: the header (FWS or CWS),
// the bit fields, the common records (RECT, MATRIX, CXFORM, RGB/RGBA), shapes with fill and line
// styles and straight or curved edges, morph shapes, bitmaps, the display-list tags, sprites,
// frame labels and action blocks. It writes what it is told, also movies that are wrong on
// purpose (raw tags, any frame count).
//
// Every tag is a building block of TagList (with the character id given); MovieWriter adds the
// header and hands out ids. A new kind of tag goes into TagList as one more such block.
//
// Lengths and coordinates are in twips (1/20 pixel) unless a name says otherwise.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumavant::swf {

struct Rgba {
  std::uint8_t R = 0, G = 0, B = 0, A = 255;
};

struct TwipRect {
  std::int32_t Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;
};

// a c tx / b d ty: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
  double A = 1, B = 0, C = 0, D = 1;
  std::int32_t Tx = 0, Ty = 0;

  static Matrix Translate(std::int32_t x, std::int32_t y) { return {1, 0, 0, 1, x, y}; }
  static Matrix Scale(double sx, double sy, std::int32_t x = 0, std::int32_t y = 0) {
    return {sx, 0, 0, sy, x, y};
  }
  // Rotation by radians (clockwise on screen, as y grows downwards), then the translation.
  static Matrix Rotate(double radians, std::int32_t x = 0, std::int32_t y = 0);
};

// Multipliers in 1/256 (256 = unchanged) and additions, per channel.
struct ColorTransform {
  std::int16_t MulR = 256, MulG = 256, MulB = 256, MulA = 256;
  std::int16_t AddR = 0, AddG = 0, AddB = 0, AddA = 0;
};

// Bits most significant first, as every SWF bit field is stored.
class BitWriter {
 public:
  void Unsigned(std::uint32_t value, unsigned bits);
  void Signed(std::int32_t value, unsigned bits);
  void Fixed16(double value, unsigned bits);  // 16.16 fixed point in a bit field
  void Align();                               // pads to the next whole byte
  std::string Bytes();                        // aligned first

  // The fewest bits that hold each value as a signed (or unsigned) field.
  static unsigned SignedBits(std::int32_t value);
  static unsigned UnsignedBits(std::uint32_t value);

 private:
  std::string bytes_;
  std::uint8_t current_ = 0;
  unsigned used_ = 0;
};

// Little-endian byte fields and the records built from bit fields.
class ByteWriter {
 public:
  ByteWriter& U8(std::uint8_t v);
  ByteWriter& U16(std::uint16_t v);
  ByteWriter& U32(std::uint32_t v);
  ByteWriter& Fixed8(double v);  // 8.8
  ByteWriter& Raw(std::string_view bytes);
  ByteWriter& String(std::string_view text);  // zero-terminated
  ByteWriter& Rect(const TwipRect& rect);
  ByteWriter& Rgb(const Rgba& color);
  ByteWriter& RgbaColor(const Rgba& color);
  ByteWriter& MatrixRecord(const Matrix& m);
  ByteWriter& ColorTransformRecord(const ColorTransform& cx, bool withAlpha);
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// One gradient stop: ratio 0 to 255 along the gradient square (-16384 to 16384 twips).
struct GradientStop {
  std::uint8_t Ratio = 0;
  Rgba Color;
};

// A shape's styles and edges, written as the body of DefineShape 1 to 4.
class ShapeBuilder {
 public:
  // Style numbers start at 1 (0 is "no style") and count within the current style block.
  int SolidFill(Rgba color);
  int LinearGradient(const Matrix& m, std::vector<GradientStop> stops);
  int RadialGradient(const Matrix& m, std::vector<GradientStop> stops);
  int BitmapFill(std::uint16_t bitmapId, const Matrix& m, bool repeating, bool smoothed);
  // `flags` are the LineStyle2 cap, join and scale bits (written by DefineShape4 only).
  int LineStyle(std::uint16_t width, Rgba color, std::uint16_t flags = 0);

  // Style changes; each takes effect for the edges that follow.
  ShapeBuilder& MoveTo(std::int32_t x, std::int32_t y);
  ShapeBuilder& Fill0(int style);
  ShapeBuilder& Fill1(int style);
  ShapeBuilder& Line(int style);
  // Ends the current style block; the styles added after it form a new one.
  ShapeBuilder& NewStyles();
  ShapeBuilder& LineTo(std::int32_t x, std::int32_t y);
  ShapeBuilder& CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y);
  // A closed rectangle drawn clockwise on screen with the given fill as fill1 (its inside) and,
  // unless it is -1 (left as it is), fill0 (its outside).
  ShapeBuilder& Rectangle(const TwipRect& r, int fill1, int fill0 = -1);

  // The tag body: id, bounds, styles, records. Version 1 to 4 (DefineShape, 2, 3, 4).
  std::string Body(std::uint16_t id, int version) const;
  // The SHAPE alone (style bit counts, records, end record), as glyphs and morph shapes hold it.
  // Style indices may go past the styles added here (a glyph's fill 1, a morph's fills).
  std::string Edges(int version = 3) const;
  TwipRect Bounds() const;

 private:
  struct Fill {
    std::uint8_t Type;
    Rgba Color;
    Matrix M;
    std::vector<GradientStop> Stops;
    std::uint16_t BitmapId;
  };
  struct LineStyleRecord {
    std::uint16_t Width;
    Rgba Color;
    std::uint16_t Flags;
  };
  struct Record {
    enum Kind { StyleChange, Straight, Curved, NewStyleBlock } kind;
    bool move = false;
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
    int fill0 = -1, fill1 = -1, line = -1;
  };
  struct StyleBlock {
    std::vector<Fill> fills;
    std::vector<LineStyleRecord> lines;
  };
  Record& PendingChange();
  void WriteStyles(ByteWriter& out, const StyleBlock& block, int version) const;
  void WriteRecords(BitWriter& bits, int version) const;
  std::pair<unsigned, unsigned> StyleBits(std::size_t block) const;

  std::vector<StyleBlock> blocks_{1};
  std::vector<Record> records_;
  std::int32_t penX_ = 0, penY_ = 0;
  TwipRect bounds_{};
  bool anyPoint_ = false;
  void Touch(std::int32_t x, std::int32_t y);
};

// A morph shape's solid fill, from its colour at ratio 0 to its colour at ratio 65535.
struct MorphFill {
  Rgba Start, End;
};

// A glyph of an embedded font: its character code, its outline in the font's EM square (1024
// units, y down from the baseline, style changes picking fill 1 for the inside) and its advance.
struct FontGlyph {
  std::uint16_t Code = 0;
  ShapeBuilder Outline;
  std::int16_t Advance = 0;
};

// A DefineFont2: the name a device font is looked up by, and its glyphs (none for a font that
// only names a device font). Ascent, descent and leading in EM units, written with the glyphs.
struct FontDefinition {
  std::string Name;
  bool Bold = false, Italic = false;
  std::vector<FontGlyph> Glyphs;
  std::uint16_t Ascent = 0, Descent = 0;
  std::int16_t Leading = 0;
};

// What a DefineEditText holds; an empty field is left out of the tag.
struct EditTextField {
  TwipRect Bounds;
  std::optional<std::uint16_t> FontId;
  std::uint16_t Height = 240;  // twips, written with the font
  std::optional<Rgba> Color;
  bool WordWrap = false, Multiline = false, Html = false, UseOutlines = false, Border = false;
  struct Layout {
    std::uint8_t Align = 0;  // 0 left, 1 right, 2 centre, 3 justify
    std::uint16_t LeftMargin = 0, RightMargin = 0, Indent = 0;
    std::int16_t Leading = 0;
  };
  std::optional<Layout> Paragraph;
  std::string VariableName;
  std::optional<std::string> Text;
};

// DoAction bytes of the simplest actions, for DoAction below.
std::string ActionStop();
std::string ActionGotoFrame(std::uint16_t frame);

// A sound's packed format byte and its bytes: 16-bit little-endian PCM (format 3) or 4-bit
// ADPCM (format 1) at 5.5, 11, 22 or 44 kHz.
struct SoundClip {
  SoundClip() = default;
  SoundClip(std::uint8_t format, std::uint8_t rateCode, std::size_t frames);

  std::uint8_t Format = 3;
  std::uint8_t RateCode = 3;  // 0: 5.5 kHz, 1: 11 kHz, 2: 22 kHz, 3: 44 kHz
  bool Stereo = false;
  std::uint32_t Frames = 0;  // sample frames
  std::string Data;

  std::uint8_t PackedFormat() const;
  // Mono samples as 16-bit PCM, and as the format's 4-bit ADPCM (each 4096 samples a packet).
  static SoundClip Pcm(const std::vector<std::int16_t>& samples, std::uint8_t rateCode = 3);
  static SoundClip Adpcm(const std::vector<std::int16_t>& samples, std::uint8_t rateCode = 3);
};

// SOUNDINFO: how StartSound plays a sound.
struct SoundStart {
  bool SyncStop = false;
  bool NoMultiple = false;
  std::optional<std::uint32_t> InPoint, OutPoint;  // 44.1 kHz samples
  std::optional<std::uint16_t> Loops;
  struct Level {
    std::uint32_t Position = 0;  // 44.1 kHz samples
    std::uint16_t Left = 32768, Right = 32768;
  };
  std::vector<Level> Envelope;

  std::string Bytes() const;
};

// A clip event's handler on a placement: the event flags (the 32-bit form of SWF 6 and later)
// and the actions (the end action is added).
struct ClipAction {
  std::uint32_t Events = 0;
  std::string Actions;
};

// What PlaceObject2 sets; an empty field is left as it is on the display list.
struct Placement {
  std::uint16_t Depth = 1;
  std::optional<std::uint16_t> CharacterId;
  std::optional<Matrix> Transform;
  std::optional<ColorTransform> Colors;
  std::optional<std::uint16_t> Ratio;
  std::optional<std::string> Name;
  std::optional<std::uint16_t> ClipDepth;
  bool Move = false;               // modifies the object already at the depth
  std::vector<ClipAction> Events;  // clip events (movies of version 6 and later)

  // A new object at a depth, and a move of the one there.
  static Placement New(std::uint16_t depth, std::uint16_t id,
                       std::optional<Matrix> transform = std::nullopt) {
    Placement p;
    p.Depth = depth;
    p.CharacterId = id;
    p.Transform = transform;
    return p;
  }
  static Placement Moved(std::uint16_t depth, const Matrix& transform) {
    Placement p;
    p.Depth = depth;
    p.Transform = transform;
    p.Move = true;
    return p;
  }
};

// The effects PlaceObject3 adds to a placement. Filters are records made by the functions below,
// written in the order given.
struct PlacementEffects {
  std::vector<std::string> Filters;
  std::optional<std::uint8_t> BlendMode;  // 1 normal, 2 layer, 3 multiply ... 14 hardlight
  std::optional<bool> CacheAsBitmap;
  std::optional<bool> Visible;
};

// Filter records; sizes and distances in pixels, angles in radians.
std::string BlurFilter(double blurX, double blurY, int passes);
std::string DropShadowFilter(Rgba color, double blur, double angle, double distance,
                             double strength, int passes, bool inner = false,
                             bool knockout = false);
std::string GlowFilter(Rgba color, double blur, double strength, int passes, bool inner = false,
                       bool knockout = false);
std::string BevelFilter(Rgba shadow, Rgba highlight, double blur, double angle, double distance,
                        double strength, int passes);
std::string ColorMatrixFilter(const std::vector<float>& matrix);  // 20 factors, row by row

// A list of tags: the main timeline or a sprite's.
class TagList {
 public:
  TagList& Tag(std::uint16_t code, std::string_view body);
  TagList& ShowFrame();
  TagList& Place(const Placement& p);
  TagList& Place3(const Placement& p, const PlacementEffects& effects);  // PlaceObject3
  TagList& Remove(std::uint16_t depth);                                  // RemoveObject2
  TagList& Label(std::string_view name);
  TagList& BackgroundColor(Rgba color);
  // An action block: the actions given, then the end action.
  TagList& DoAction(std::string_view actions);
  // A sprite's one-time actions (DoInitAction), the end action added.
  TagList& DoInitAction(std::uint16_t spriteId, std::string_view actions);
  // ExportAssets of one character under a name.
  TagList& Export(std::uint16_t id, std::string_view name);

  // Definitions with the character id given.
  TagList& DefineShape(std::uint16_t id, const ShapeBuilder& shape, int version = 3);
  // DefineMorphShape: the start and end edges must be the same edges in the same order; their
  // style changes pick `fills` by number from 1.
  TagList& DefineMorphShape(std::uint16_t id, const std::vector<MorphFill>& fills,
                            const ShapeBuilder& start, const ShapeBuilder& end);
  TagList& DefineSprite(std::uint16_t id, const TagList& sprite);
  TagList& DefineFont2(std::uint16_t id, const FontDefinition& font);
  TagList& DefineEditText(std::uint16_t id, const EditTextField& field);
  // DefineButton2: its records (States: 1 up, 2 over, 4 down, 8 hit) and its actions, each with
  // the 16-bit condition word (bit 0 IdleToOverUp ... bit 7 IdleToOverDown, bit 8
  // OverDownToIdle, bits 9-15 a key code); the end action is added to each.
  struct ButtonPart {
    std::uint8_t States = 0x0F;
    std::uint16_t CharacterId = 0;
    std::uint16_t Depth = 1;
    Matrix Transform;
  };
  struct ButtonCondition {
    std::uint16_t Conditions = 0;
    std::string Actions;
  };
  TagList& DefineButton2(std::uint16_t id, const std::vector<ButtonPart>& parts,
                         const std::vector<ButtonCondition>& actions);
  // DefineBitsLossless2 from 0xAARRGGBB pixels (stored uncompressed through zlib's stored
  // blocks, so no compressor is needed).
  TagList& DefineBitmap(std::uint16_t id, std::int32_t width, std::int32_t height,
                        const std::vector<std::uint32_t>& argb);
  TagList& DefineSound(std::uint16_t id, const SoundClip& sound);

  // Sounds: started by id or by exported name, and a timeline's stream (a head with the
  // stream's format, then one block of sound data per frame).
  TagList& StartSound(std::uint16_t id, const SoundStart& start = {});
  TagList& StartSound2(std::string_view exportName, const SoundStart& start = {});
  TagList& SoundStreamHead(const SoundClip& format, std::uint16_t samplesPerBlock);
  TagList& SoundStreamBlock(std::string_view data);

  // The frames written so far (ShowFrame tags).
  std::uint16_t Frames() const { return frames_; }
  std::string Bytes() const;  // the tags followed by End

 private:
  std::string bytes_;
  std::uint16_t frames_ = 0;
};

// A whole movie: header fields and the main timeline.
class MovieWriter {
 public:
  MovieWriter(std::uint8_t version, std::int32_t widthPx, std::int32_t heightPx, double frameRate);

  TagList& Timeline() { return timeline_; }
  std::uint16_t NextId() { return nextId_++; }

  MovieWriter& BackgroundColor(Rgba color);
  // The definitions of TagList with the next free character id, which they return.
  std::uint16_t DefineShape(const ShapeBuilder& shape, int version = 3);
  std::uint16_t DefineSprite(const TagList& sprite);
  std::uint16_t DefineBitmap(std::int32_t width, std::int32_t height,
                             const std::vector<std::uint32_t>& argb);
  std::uint16_t DefineSound(const SoundClip& sound);

  // The movie, FWS or (compressed) CWS. A frame count given overrides the number of ShowFrame
  // tags.
  std::string Bytes(std::optional<std::uint16_t> frameCount = std::nullopt,
                    bool compressed = false) const;

 private:
  std::uint8_t version_;
  TwipRect stage_;
  double frameRate_;
  TagList timeline_;
  std::uint16_t nextId_ = 1;
};

// Tag codes used above and by tests that write raw tags.
enum TagCode : std::uint16_t {
  kTagEnd = 0,
  kTagShowFrame = 1,
  kTagDefineShape = 2,
  kTagSetBackgroundColor = 9,
  kTagDoAction = 12,
  kTagDefineSound = 14,
  kTagStartSound = 15,
  kTagSoundStreamHead = 18,
  kTagSoundStreamBlock = 19,
  kTagDefineButton2 = 34,
  kTagExportAssets = 56,
  kTagDoInitAction = 59,
  kTagDefineShape2 = 22,
  kTagPlaceObject2 = 26,
  kTagRemoveObject2 = 28,
  kTagDefineShape3 = 32,
  kTagDefineBitsLossless2 = 36,
  kTagDefineEditText = 37,
  kTagDefineSprite = 39,
  kTagFrameLabel = 43,
  kTagPlaceObject3 = 70,
  kTagDefineMorphShape = 46,
  kTagDefineFont2 = 48,
  kTagDefineShape4 = 83,
  kTagStartSound2 = 89,
};

// A tag's record header: short form for bodies under 63 bytes, long form otherwise.
std::string TagHeader(std::uint16_t code, std::size_t length);

}  // namespace lumavant::swf
