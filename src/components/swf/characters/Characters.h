#pragma once
// The characters of a movie's dictionary, each parsed once into plain structures: coordinates in
// twips, styles, matrices. The renderer and the timeline read them; nothing changes them later.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/Bitmap.h"
#include "components/swf/characters/Effects.h"
#include "components/swf/file/SwfTypes.h"
#include "components/swf/sound/SoundData.h"

namespace lumavant::swf::core {

enum class CharacterKind { Shape, Morph, Bitmap, Font, Text, EditText, Sprite, Button, Sound };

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
  bool ReadOnly = false, Password = false, NoSelect = false, AutoSize = false;
  int MaxLength = 0;  // 0: no limit
  // CSMTextSettings: advanced anti-aliasing, the grid fitting (0 none, 1 pixel, 2 subpixel)
  // and the thickness and sharpness it draws with.
  bool AdvancedAntiAlias = false;
  int GridFit = 1;
  double Thickness = 0, Sharpness = 0;
  std::string InitialText;
  std::string VariableName;  // the script variable whose value the field shows
};

// An action block as a movie carries it (frame actions, clip events, button actions).
using ActionCode = std::shared_ptr<const std::vector<std::uint8_t>>;

// The clip events of PlaceObject2/3, as flags of one 32-bit word.
namespace clip_events {
constexpr std::uint32_t Load = 0x01, EnterFrame = 0x02, Unload = 0x04, MouseMove = 0x08,
                        MouseDown = 0x10, MouseUp = 0x20, KeyDown = 0x40, KeyUp = 0x80,
                        Data = 0x100, Initialize = 0x200, Press = 0x400, Release = 0x800,
                        ReleaseOutside = 0x1000, RollOver = 0x2000, RollOut = 0x4000,
                        DragOver = 0x8000, DragOut = 0x10000, KeyPress = 0x20000,
                        Construct = 0x40000;
}  // namespace clip_events

struct ClipEventHandler {
  std::uint32_t Events = 0;
  int KeyCode = 0;  // KeyPress only
  ActionCode Code;
};
using ClipEventList = std::shared_ptr<const std::vector<ClipEventHandler>>;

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
  ClipEventList Events;    // null when none
};

// Actions run after the frame's display list is built; InitActions (a sprite's one-time set-up)
// run before the frame's other actions, once per sprite. StartSound and StreamBlock play as the
// frame is shown.
enum class CommandKind { Place, Remove, Background, Actions, InitActions, StartSound, StreamBlock };

// A sound a frame starts (StartSound, StartSound2) or the frame's block of its timeline's
// streaming sound.
struct SoundCommand {
  int SoundId = 0;
  sound::SoundInfo Info;
  std::shared_ptr<const sound::PcmSound> Block;  // StreamBlock; null when it holds nothing
};

struct FrameCommand {
  CommandKind Kind = CommandKind::Place;
  PlaceCommand Place;                         // Place; Remove uses Place.Depth
  Color Background;                           // Background
  ActionCode Code;                            // Actions, InitActions
  int SpriteId = 0;                           // InitActions
  std::shared_ptr<const SoundCommand> Sound;  // StartSound, StreamBlock
};

struct TimelineDef {
  std::vector<std::vector<FrameCommand>> Frames;  // at least one
  std::map<std::string, int> Labels;              // label to 0-based frame
  // False when the tags stopped short of an End tag right after a ShowFrame (a missing End, or
  // commands after the last ShowFrame): such a timeline waits at its last frame as if more were
  // still loading, and never loops.
  bool Complete = true;
};

struct Sprite : Character {
  Sprite() : Character(CharacterKind::Sprite) {}
  TimelineDef Timeline;
  std::size_t ByteLength = 0;  // its tags' bytes after the id and frame count
};

// The mouse's moves over a button that run its actions, as flags of one word (key presses are
// the KeyCode of the action instead).
namespace button_conditions {
constexpr std::uint32_t IdleToOverUp = 0x01, OverUpToIdle = 0x02, OverUpToOverDown = 0x04,
                        OverDownToOverUp = 0x08, OverDownToOutDown = 0x10, OutDownToOverDown = 0x20,
                        OutDownToIdle = 0x40, IdleToOverDown = 0x80, OverDownToIdle = 0x100;
}  // namespace button_conditions

struct ButtonAction {
  std::uint32_t Conditions = 0;
  int KeyCode = 0;  // 0: none
  ActionCode Code;
};

// A button: the characters each state shows (each as a one-frame list in depth order), the
// area that takes the mouse, and its actions.
struct Button : Character {
  Button() : Character(CharacterKind::Button) {}
  std::vector<PlaceCommand> UpState, OverState, DownState, HitState;
  std::vector<ButtonAction> Actions;
  bool TrackAsMenu = false;
};

// A sound of DefineSound, decoded once at load. Its length is the tag's own (sample frames at
// its rate), known even where the sound could not be decoded (Pcm null).
struct SoundCharacter : Character {
  SoundCharacter() : Character(CharacterKind::Sound) {}
  std::shared_ptr<const sound::PcmSound> Pcm;
  std::uint32_t SampleFrames = 0;
  int Rate = 0;  // in Hz as the tag gives it: 5512, 11025, 22050 or 44100
};

using Dictionary = std::map<int, std::shared_ptr<const Character>>;

}  // namespace lumavant::swf::core
