#pragma once
// The characters of a movie's dictionary, each parsed once into plain structures: coordinates in
// twips, styles, matrices. The renderer and the timeline read them; nothing changes them later.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/Bitmap.h"
#include "components/swf/Effects.h"
#include "components/swf/SwfTypes.h"

namespace lumavant::swf::core {

enum class CharacterKind { Shape, Morph, Bitmap, Font, Text, EditText, Sprite, Button };

struct Character {
  explicit Character(CharacterKind kind) : Kind(kind) {}
  virtual ~Character() = default;
  CharacterKind Kind;
};

enum class FillKind { Solid, Linear, Radial, Focal, Bitmap };
enum class Spread { Pad, Reflect, Repeat };

struct GradientStop {
  int Ratio = 0;  // 0..255
  Color Paint;
};

struct FillStyle {
  FillKind Kind = FillKind::Solid;
  Color Solid;
  Matrix Transform;  // gradient square or bitmap pixels to shape twips
  std::vector<GradientStop> Stops;
  Spread SpreadMode = Spread::Pad;
  bool LinearRgb = false;
  double FocalPoint = 0;  // -1..1
  int BitmapId = 0;
  bool Repeat = true;
  bool Smooth = true;
};

enum class Cap { Round, None, Square };
enum class Join { Round, Bevel, Miter };

struct LineStyle {
  double Width = 20;  // twips
  Color Paint;
  bool HasFill = false;
  FillStyle Fill;
  Cap StartCap = Cap::Round;
  Cap EndCap = Cap::Round;
  Join JoinStyle = Join::Round;
  double MiterLimit = 3;
  bool NoClose = false;
  bool NoHScale = false;
  bool NoVScale = false;
};

// One edge of a shape in twips: a straight line, or a quadratic curve through (Cx, Cy). The
// style indices are 1-based into the group's lists; 0 means none.
struct ShapeEdge {
  double X0 = 0, Y0 = 0, Cx = 0, Cy = 0, X1 = 0, Y1 = 0;
  bool Curve = false;
  int Fill0 = 0, Fill1 = 0, Line = 0;
};

// Styles and the edges that use them; a shape starts a new group at each change of styles.
struct ShapeGroup {
  std::vector<FillStyle> Fills;
  std::vector<LineStyle> Lines;
  std::vector<ShapeEdge> Edges;
};

struct Shape : Character {
  Shape() : Character(CharacterKind::Shape) {}
  TwipRect Bounds;
  bool NonZero = false;  // the fill rule; even-odd unless the shape asks
  std::vector<ShapeGroup> Groups;
};

// A morph keeps the start and end of every style and edge side by side; Interpolate makes the
// shape at a ratio.
struct MorphShape : Character {
  MorphShape() : Character(CharacterKind::Morph) {}
  ShapeGroup Start;
  ShapeGroup End;  // the same number of styles and edges as Start
};

// The morph's shape at ratio 0..65535.
ShapeGroup InterpolateMorph(const MorphShape& morph, int ratio);

struct BitmapCharacter : Character {
  BitmapCharacter() : Character(CharacterKind::Bitmap) {}
  Bitmap Pixels;  // premultiplied alpha
};

struct Glyph {
  ShapeGroup Outline;  // one fill, style 1, in the font's EM square (1024 or 20480 units)
  double Advance = 0;
};

struct Font : Character {
  Font() : Character(CharacterKind::Font) {}
  std::vector<Glyph> Glyphs;
  std::vector<std::uint16_t> Codes;  // character code of each glyph, when the font has them
  double EmScale = 1.0 / 1024;       // glyph units to one unit of text height
  double Ascent = 0, Descent = 0, Leading = 0;  // in EM units * EmScale already applied
  std::string Name;  // the device font a text field without glyphs is drawn with
  bool Bold = false, Italic = false;
};

struct TextGlyph {
  int FontId = 0;
  int GlyphIndex = 0;
  double X = 0, Y = 0;  // twips in the text's space
  double Height = 0;    // twips
  Color Paint;
};

struct Text : Character {
  Text() : Character(CharacterKind::Text) {}
  TwipRect Bounds;
  Matrix Transform;
  std::vector<TextGlyph> Glyphs;
};

struct EditText : Character {
  EditText() : Character(CharacterKind::EditText) {}
  TwipRect Bounds;
  int FontId = 0;
  double Height = 240;
  Color TextColor;
  bool HasTextColor = false;
  int Align = 0;  // 0 left, 1 right, 2 centre, 3 justify
  double LeftMargin = 0, RightMargin = 0, Indent = 0, Leading = 0;
  bool Border = false;
  bool WordWrap = false;
  bool Multiline = false;
  bool UseOutlines = false;
  bool Html = false;
  std::string InitialText;
};

// What a timeline does on a frame, in file order.
struct PlaceCommand {
  int Depth = 0;
  bool Move = false;
  int CharacterId = -1;  // -1: none given
  bool HasMatrix = false;
  Matrix Transform;
  bool HasColor = false;
  ColorTransform ColorXform;
  int Ratio = -1;      // -1: none given
  int ClipDepth = -1;  // -1: none given
  bool HasName = false;
  std::string Name;
  bool HasFilters = false;
  std::vector<Filter> Filters;
  int Blend = -1;          // -1: none given, else a BlendMode
  int CacheAsBitmap = -1;  // -1: none given
  int Visible = -1;        // -1: none given
};

enum class CommandKind { Place, Remove, Background, Stop, Play, GotoFrame, NextFrame, PrevFrame };

struct FrameCommand {
  CommandKind Kind = CommandKind::Place;
  PlaceCommand Place;      // Place; Remove uses Place.Depth
  Color Background;        // Background
  int Frame = 0;           // GotoFrame (0-based)
  bool PlayAfter = false;  // GotoFrame: start playing there
};

struct TimelineDef {
  std::vector<std::vector<FrameCommand>> Frames;  // at least one
  std::map<std::string, int> Labels;              // label to 0-based frame
};

struct Sprite : Character {
  Sprite() : Character(CharacterKind::Sprite) {}
  TimelineDef Timeline;
};

// A button in its up state: the characters it places, as a one-frame timeline.
struct Button : Character {
  Button() : Character(CharacterKind::Button) {}
  std::vector<PlaceCommand> UpState;
};

using Dictionary = std::map<int, std::shared_ptr<const Character>>;

}  // namespace lumavant::swf::core
