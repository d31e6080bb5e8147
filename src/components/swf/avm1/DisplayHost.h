#pragma once

// What the ActionScript machine needs of the timeline that runs it: movie clips named by an id,
// their properties, their frames and their children, and the clocks. The player's timeline
// implements it; tests use a fake of a few lines.

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/swf/avm1/Value.h"

namespace lumavant::avm1 {

class SoundHost;
class BitmapPixels;
struct PixelBox;

using ClipId = std::uint32_t;
constexpr ClipId kNoClip = 0;

// The numbered properties of GetProperty/SetProperty, in their order.
enum class ClipProperty : std::uint8_t {
  X,
  Y,
  XScale,
  YScale,
  CurrentFrame,
  TotalFrames,
  Alpha,
  Visible,
  Width,
  Height,
  Rotation,
  Target,
  FramesLoaded,
  Name,
  DropTarget,
  Url,
  HighQuality,
  FocusRect,
  SoundBufTime,
  Quality,
  XMouse,
  YMouse,
};
constexpr int kClipPropertyCount = 22;

struct ClipBounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // in pixels
};

// A clip's matrix as flash.geom.Matrix gives it: x' = a x + c y + tx, y' = b x + d y + ty, the
// translation in pixels.
struct ClipMatrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// A rectangle as flash.geom.Rectangle gives it, in pixels.
struct ClipRect {
  double x = 0, y = 0, width = 0, height = 0;
};

// One call of the drawing API, in pixels of the clip's own space.
struct DrawCommand {
  enum class Kind : std::uint8_t { Clear, LineStyle, BeginFill, EndFill, MoveTo, LineTo, CurveTo };
  Kind kind = Kind::Clear;
  double x = 0, y = 0, controlX = 0, controlY = 0;
  double thickness = 0;  // LineStyle; NaN: no line
  std::uint32_t rgb = 0;
  double alpha = 100;
};

// A clip's colour transform as the Color object gives it: each channel is multiplied by its
// percentage (ra, ga, ba, aa) and then has its offset (rb, gb, bb, ab, in 0..255 units) added.
struct ClipColor {
  double ra = 100, rb = 0, ga = 100, gb = 0, ba = 100, bb = 0, aa = 100, ab = 0;
};

// A filter of flash.filters as a clip's `filters` give it to the display.
struct ClipFilter {
  enum class Kind : std::uint8_t {
    DropShadow,
    Blur,
    Glow,
    Bevel,
    GradientGlow,
    Convolution,
    ColorMatrix,
    GradientBevel,
    DisplacementMap,
  };
  Kind kind = Kind::Blur;
  double blurX = 4, blurY = 4;  // pixels
  int quality = 1;              // passes of the box blur
  std::uint32_t color = 0;      // shadow, glow or bevel shadow colour, 0xRRGGBB
  double alpha = 1;
  std::uint32_t highlightColor = 0xFFFFFF;
  double highlightAlpha = 1;
  double angle = 45;  // degrees
  double distance = 4;
  double strength = 1;
  bool inner = false, knockout = false, hideObject = false;
  bool onTop = false;                  // bevel type "full" or "outer" drawn over
  std::vector<std::uint32_t> colors;   // gradient filters
  std::vector<double> alphas, ratios;  // 0..1 and 0..255
  std::vector<double> matrix;          // colour matrix (20) or convolution kernel
};

// The keyboard as Key reports it, by virtual key codes (Key.LEFT is 37, letters their capitals;
// the mouse's left button is 1): the keys held down now, those pressed an odd number of times
// (Caps Lock's light, and any other key's count), and the last key pressed with its character.
struct KeyboardState {
  std::bitset<256> down, toggled;
  int lastCode = 0;
  int lastAscii = 0;
};

// A text format as TextFormat objects carry it: each member set, or none (null to scripts:
// not given, or not the same over the characters asked about). Sizes, margins, indents and
// leading in pixels, colour as 0xRRGGBB, align one of "left", "right", "center", "justify".
struct TextFormatFields {
  std::optional<std::string> font;
  std::optional<double> size;
  std::optional<double> color;
  std::optional<bool> bold, italic, underline;
  std::optional<std::string> url, target, align;
  std::optional<double> leftMargin, rightMargin, indent, leading, blockIndent;
  std::optional<std::vector<double>> tabStops;
  std::optional<bool> bullet, kerning;
  std::optional<double> letterSpacing;
};

// A script may still hold the id of a clip that has gone (a function defined on it, a variable):
// every call must answer such an id as it would a missing clip, and the host tells the machine
// of each removal with Machine::ClipRemoved. The machine never calls back into itself from
// here, and the host must not run scripts from inside these calls: a goto queues its frame's
// scripts for after the running one.
class DisplayHost {
 public:
  virtual ~DisplayHost() = default;

  virtual ClipId Root() = 0;
  virtual ClipId Parent(ClipId clip) = 0;  // kNoClip for the root
  // A child (clip or text field) by instance name; names compare without case when asked.
  virtual ClipId Child(ClipId clip, std::string_view name, bool caseSensitive) = 0;
  virtual bool IsTextField(ClipId clip) = 0;
  virtual bool IsButton(ClipId) { return false; }
  // The named children (clips and text fields), topmost first, as for..in lists them.
  virtual std::vector<ClipId> NamedChildren(ClipId) { return {}; }
  virtual std::string Name(ClipId clip) = 0;
  virtual void SetName(ClipId clip, std::string_view name) = 0;

  // The numeric properties (_x ... _ymouse in pixels, degrees and percent; frames 1-based).
  virtual double GetProperty(ClipId clip, ClipProperty property) = 0;
  virtual void SetProperty(ClipId clip, ClipProperty property, double value) = 0;

  virtual void Play(ClipId clip, bool playing) = 0;
  // Frames are 1-based; false when the frame or label does not exist.
  virtual bool GotoFrame(ClipId clip, int frame, bool play) = 0;
  virtual bool GotoLabel(ClipId clip, std::string_view label, bool play) = 0;
  // The frame (from 1) a label of the clip's timeline names; 0 for none.
  virtual int FrameOfLabel(ClipId, std::string_view) { return 0; }

  virtual ClipId Duplicate(ClipId clip, std::string_view name, int depth) = 0;
  virtual void Remove(ClipId clip) = 0;
  virtual ClipId Attach(ClipId parent, std::string_view exportName, std::string_view name,
                        int depth) = 0;
  virtual ClipId CreateEmpty(ClipId parent, std::string_view name, int depth) = 0;
  // createTextField: an empty text field placed at (box.x, box.y) with a box of box.width by
  // box.height; kNoClip when the host makes none.
  virtual ClipId CreateTextField(ClipId, std::string_view, int, const ClipRect&) { return kNoClip; }
  virtual int Depth(ClipId clip) = 0;
  // The bytes of a clip's movie data, all of it loaded: the whole file for the root, a sprite's
  // tags for a clip placed from one; 0 for a clip made empty by a script.
  virtual double BytesTotal(ClipId) { return 0; }
  // What a script reaches at a depth of the clip: a clip, or for an object scripts cannot reach
  // (a shape) the clip itself; kNoClip for an empty depth.
  virtual ClipId AtDepth(ClipId, int) { return kNoClip; }
  virtual int NextHighestDepth(ClipId parent) = 0;
  virtual void SwapDepth(ClipId clip, int depth) = 0;
  virtual ClipBounds Bounds(ClipId clip, ClipId space) = 0;
  // A point in stage pixels; shape: the clip's filled areas, else its box.
  virtual bool HitTestPoint(ClipId clip, double x, double y, bool shape) = 0;
  // A point in pixels of the clip's own space to stage pixels (toStage), or back; a host
  // without geometry leaves it as it is.
  virtual void MapPoint(ClipId, double& /*x*/, double& /*y*/, bool /*toStage*/) {}
  virtual void Draw(ClipId clip, const DrawCommand& command) = 0;
  // The Color object's transform; a host without colours answers the identity.
  virtual ClipColor GetColor(ClipId) { return {}; }
  virtual void SetColor(ClipId, const ClipColor&) {}
  // transform.matrix; false when the clip has gone.
  virtual bool GetMatrix(ClipId, ClipMatrix&) { return false; }
  virtual void SetMatrix(ClipId, const ClipMatrix&) {}
  // scrollRect: the part of the clip's own space it shows, drawn at its origin; none (false,
  // or null to set) shows it whole.
  virtual bool GetScrollRect(ClipId, ClipRect&) { return false; }
  virtual void SetScrollRect(ClipId, const ClipRect*) {}
  // setMask: mask's shape limits what clip shows, and mask is drawn only as that; kNoClip
  // ends it.
  virtual void SetMask(ClipId /*clip*/, ClipId /*mask*/) {}

  // BitmapData.draw of a clip: the clip's own drawing and children (not its place on its
  // parent) through matrix and color, joined with the bitmap's pixels by blendMode (its code,
  // 1 normal) within clipRect.
  virtual void DrawClipInto(ClipId /*clip*/, const std::shared_ptr<BitmapPixels>& /*into*/,
                            const ClipMatrix& /*matrix*/, const ClipColor& /*color*/,
                            int /*blendMode*/, const PixelBox& /*clipRect*/, bool /*smooth*/) {}
  // BitmapData.applyFilter: the source's pixels within sourceRect (already within both
  // bitmaps) filtered as a clip's filter draws, written into `into` with the rectangle's corner
  // at (destX, destY); false when the host draws no such filter.
  virtual bool FilterInto(BitmapPixels& /*into*/, const BitmapPixels& /*source*/,
                          const PixelBox& /*sourceRect*/, int /*destX*/, int /*destY*/,
                          const ClipFilter& /*filter*/) {
    return false;
  }
  // attachBitmap: a new object at depth of parent that shows the bitmap (as it is whenever it
  // is drawn); false when the host shows none.
  virtual bool AttachBitmap(ClipId /*parent*/, const std::shared_ptr<BitmapPixels>& /*bitmap*/,
                            int /*depth*/, bool /*smooth*/) {
    return false;
  }
  // A clip's effects as scripts read and write them: blendMode (its name's code, 1 normal as in
  // a placement), cacheAsBitmap, and its filters (false: the host keeps none).
  virtual int BlendMode(ClipId) { return 1; }
  virtual void SetBlendMode(ClipId, int) {}
  virtual bool CacheAsBitmap(ClipId) { return false; }
  virtual void SetCacheAsBitmap(ClipId, bool) {}
  virtual void SetFilters(ClipId, const std::vector<ClipFilter>&) {}

  virtual std::string Text(ClipId textField) = 0;
  virtual void SetText(ClipId textField, std::string_view text) = 0;
  // A text field's box: "border", "background" and "embedFonts" (1 or 0), "borderColor" and
  // "backgroundColor" (0xRRGGBB). False for other names.
  virtual bool FieldBox(ClipId, std::string_view, double&) { return false; }
  virtual bool SetFieldBox(ClipId, std::string_view, double) { return false; }
  // A text field's other properties by name (multiline, maxChars, textWidth ...), already
  // converted by the machine to the kind each takes; false for names a field lacks.
  virtual bool GetFieldProperty(ClipId, std::string_view, Value&) { return false; }
  virtual bool SetFieldProperty(ClipId, std::string_view, const Value&) { return false; }
  // The format of a text field's characters [begin, end) (members that differ left unset),
  // and setting one over them; the format new text takes. Indices are clamped to the text.
  virtual TextFormatFields GetTextFormat(ClipId, int /*begin*/, int /*end*/) { return {}; }
  virtual void SetTextFormat(ClipId, int /*begin*/, int /*end*/, const TextFormatFields&) {}
  virtual TextFormatFields GetNewTextFormat(ClipId) { return {}; }
  virtual void SetNewTextFormat(ClipId, const TextFormatFields&) {}
  // Replaces characters [begin, end) with text in the new text format.
  virtual void ReplaceText(ClipId, int /*begin*/, int /*end*/, std::string_view /*text*/) {}
  // What text in a format measures (TextFormat.getTextExtent), in pixels: laid out on one line
  // for each paragraph, or wrapped within a box of the given width.
  struct TextExtent {
    double ascent = 0, descent = 0, width = 0, height = 0;
    double fieldWidth = 0, fieldHeight = 0;
  };
  virtual TextExtent MeasureText(const TextFormatFields&, std::string_view /*text*/,
                                 std::optional<double> /*width*/) {
    return {};
  }

  // The characters of a clip's static texts (DefineText), in depth order, as UTF-8.
  virtual std::string StaticText(ClipId) { return {}; }
  // The glyphs of those characters, one for each: font, colour, height and where it lies in
  // the clip's space, in pixels (the text's matrix with the glyph's origin as its offset, and
  // the box's corners: top-left, top-right, bottom-right, bottom-left).
  struct StaticGlyph {
    std::string font;
    std::uint32_t color = 0;  // 0xRRGGBB
    double height = 0;
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    double corners[8] = {};
  };
  virtual std::vector<StaticGlyph> StaticGlyphs(ClipId) { return {}; }

  // The object the keyboard's focus is on (kNoClip: none), and moving it there; a text field
  // taking the focus has all its text selected.
  virtual ClipId Focus() { return kNoClip; }
  virtual void SetFocus(ClipId) {}
  // A text field's selection [begin, end), the caret at end; false for other objects.
  virtual bool GetSelection(ClipId, int& /*begin*/, int& /*end*/) { return false; }
  virtual void SetSelection(ClipId, int /*begin*/, int /*end*/) {}

  // Milliseconds since the movie started (getTimer, intervals) and the wall clock (Date).
  virtual double TimerMs() = 0;
  virtual double UtcMs() = 0;
  virtual double TimezoneOffsetMinutes() = 0;  // local time = UTC - offset, as Date gives it

  // The keyboard's state; a host without keys has none down.
  virtual KeyboardState Keyboard() { return {}; }
  // The movie's stage in pixels, as its header gives it.
  virtual std::pair<double, double> StageSize() { return {550, 400}; }
  // The screen the movie plays on, in the stage's pixels: what System.capabilities reports, and
  // Stage.width and Stage.height for a movie that asks not to be scaled.
  virtual std::pair<double, double> ScreenSize() { return StageSize(); }

  // The movie's sound for the Sound object; none: Sound objects stay silent.
  virtual SoundHost* Sounds() { return nullptr; }

  // What trace() prints, one call a line; a host that shows nothing ignores it.
  virtual void Trace(std::string_view /*line*/) {}
  // fscommand(command, args) and getURL("fscommand:command"): the host decides what, if
  // anything, they do (nothing outside the player is ever run from here).
  virtual void FsCommand(std::string_view /*command*/, std::string_view /*args*/) {}
};

}  // namespace lumavant::avm1
