#pragma once
// The player's side of the ActionScript machine: the display list seen as clips with ids, the
// scripts that frames, clip events and handlers queue, run in order after the display list is
// built, and one frame of a scripted movie from start to end.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "components/swf/avm1/DisplayHost.h"
#include "components/swf/avm1/Machine.h"
#include "components/swf/avm1/SoundHost.h"
#include "components/swf/characters/Movie.h"
#include "components/swf/display/FieldLayout.h"
#include "components/swf/display/Timeline.h"
#include "components/swf/render/Raster.h"
#include "components/swf/text/TextFields.h"

namespace lumavant::swf::core {

// Timeline depths of the file and the depths scripts see differ by this much: getDepth() of an
// object placed at depth 1 is -16383, and duplicates made at 0 and up lie above the timeline's.
constexpr int kScriptDepthOffset = 16384;
// The deepest depth a script may place a clip at.
constexpr long long kMaxScriptDepth = 2130690044;
// The deepest depth a script may remove a clip from.
constexpr long long kMaxRemovableDepth = 2130690031;
// Scripts run in one frame (with the mouse's events until the next) beyond this are dropped:
// frames whose gotos queue each other's scripts for ever end there.
constexpr std::size_t kMaxPendingPerFrame = 16384;
// Keys that no button's key action names are given as this plus their virtual key code.
constexpr int kKeyWithoutAction = 256;

class ScriptHost final : public avm1::DisplayHost, public TimelineListener {
 public:
  static constexpr avm1::ClipId kRoot = 1;

  ScriptHost(const Movie& movie, Timeline& root);
  ~ScriptHost() override;
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  // The machine that runs the scripts (made anew when the movie restarts).
  void SetMachine(avm1::Machine* machine) { machine_ = machine; }
  // The device's fonts, which text fields in device fonts measure their scrolling by.
  void SetDeviceFonts(std::shared_ptr<DeviceFonts> fonts) {
    deviceGlyphs_ = std::make_unique<DeviceGlyphCache>(std::move(fonts));
  }
  // The renderer's way to draw one object (or a display list, object null) into pixels, as
  // Renderer::DrawInto does; the player that owns the renderer sets it. Without it,
  // BitmapData.draw leaves clips out.
  using DrawIntoFunction = std::function<void(
      const DisplayObject* object, const Timeline* list, const Matrix& m, const ColorTransform& cx,
      core::BlendMode mode, const PixelRect& clip, bool smooth, Bitmap& target)>;
  void SetDrawInto(DrawIntoFunction draw) { drawInto_ = std::move(draw); }
  // Forgets what is queued and which sprites were set up (the movie starts again).
  void Reset();
  // The movie's clock in milliseconds (getTimer, intervals).
  void SetClock(double ms) { clockMs_ = ms; }
  // The pointer on the stage, in twips of the stage, and its button; a key pressed. Buttons
  // change state and queue their actions, clips their mouse and key events, and the listeners
  // of Mouse and Key hear them; what is queued runs now, within what the frame's bounds leave.
  // A key is held down for the key-down scripts and let go for the key-up ones.
  void PointerMoved(double x, double y);
  void PointerButton(bool down);
  void KeyPressed(int code);
  // The key by the same code held down and let go, as two events.
  void KeyDown(int code);
  void KeyUp(int code);
  // Shift held down or let go.
  void ShiftKey(bool held) { shiftHeld_ = held; }
  // The mouse wheel turned by lines (up positive): the topmost text field under the pointer
  // scrolls its text down by as many lines when turned down, up when turned up.
  void MouseWheel(int lines);
  // The box of the object the keyboard's focus is on, in stage twips; none without focus.
  std::optional<TwipRect> FocusBox();

  // One frame: before the timelines step, the machine's bounds are renewed and the enterFrame
  // handlers of the clips on the list run (the first frame has none); after they have stepped,
  // the queued frame scripts and clip events run, then the intervals that are due, and the
  // garbage is collected.
  void BeginFrame(bool enterFrame);
  void EndFrame();
  // One tick of every timeline, the newest clip's first and the main movie's last, as the
  // Flash Player steps its clips; clips placed meanwhile start stepping next frame.
  void TickTimelines();
  // Runs what is queued until nothing is (scripts may queue more by their gotos).
  void RunPending();
  // Queues a clip event's handlers of the clips that have them, and the named handler of every
  // clip (onMouseDown ...), in display order.
  void QueueClipEvent(std::uint32_t event, const char* handler);
  // Hears each line trace() prints; none: the lines are dropped.
  std::function<void(std::string_view)> TraceSink;
  // A wall clock fixed for Date in place of the system's, as UTC milliseconds and the zone's
  // offset east of UTC in minutes.
  void FixWallClock(double utcMs, double zoneMinutesEast) {
    fixedUtcMs_ = utcMs;
    fixedZoneMinutes_ = zoneMinutesEast;
  }
  // A script asked to quit since the last Reset (fscommand("quit")).
  bool QuitRequested() const { return quitRequested_; }
  // Hears each change of a button's state: the button's character id and the change (one of
  // button_conditions). A button's sounds (DefineButtonSound) start from here.
  std::function<void(int buttonId, std::uint32_t change)> ButtonChanged;

  // Queues the code to run with clip as its timeline.
  void Queue(avm1::ClipId clip, ActionCode code);

  // The object of a clip id, and the timeline it is on (null when gone or for the root).
  DisplayObject* ObjectOf(avm1::ClipId clip);
  Timeline* TimelineOf(avm1::ClipId clip);  // the clip's own timeline (sprites and the root)
  // The matrix from the clip's space to the stage, in twips.
  Matrix StageMatrix(avm1::ClipId clip);
  // Every live clip in display order (a clip before those it holds).
  std::vector<avm1::ClipId> ClipsInOrder();

  // --- DisplayHost ---
  avm1::ClipId Root() override { return kRoot; }
  avm1::ClipId Parent(avm1::ClipId clip) override;
  avm1::ClipId Child(avm1::ClipId clip, std::string_view name, bool caseSensitive) override;
  bool IsTextField(avm1::ClipId clip) override;
  bool IsButton(avm1::ClipId clip) override;
  std::string StaticText(avm1::ClipId clip) override;
  std::vector<StaticGlyph> StaticGlyphs(avm1::ClipId clip) override;
  avm1::ClipId Focus() override;
  void SetFocus(avm1::ClipId clip) override;
  bool GetSelection(avm1::ClipId clip, int& begin, int& end) override;
  void SetSelection(avm1::ClipId clip, int begin, int end) override;
  bool FieldBox(avm1::ClipId textField, std::string_view name, double& value) override;
  bool SetFieldBox(avm1::ClipId textField, std::string_view name, double value) override;
  std::vector<avm1::ClipId> NamedChildren(avm1::ClipId clip) override;
  std::string Name(avm1::ClipId clip) override;
  void SetName(avm1::ClipId clip, std::string_view name) override;
  double GetProperty(avm1::ClipId clip, avm1::ClipProperty property) override;
  void SetProperty(avm1::ClipId clip, avm1::ClipProperty property, double value) override;
  void Play(avm1::ClipId clip, bool playing) override;
  bool GotoFrame(avm1::ClipId clip, int frame, bool play) override;
  bool GotoLabel(avm1::ClipId clip, std::string_view label, bool play) override;
  int FrameOfLabel(avm1::ClipId clip, std::string_view label) override;
  avm1::ClipId Duplicate(avm1::ClipId clip, std::string_view name, int depth) override;
  void Remove(avm1::ClipId clip) override;
  avm1::ClipId Attach(avm1::ClipId parent, std::string_view exportName, std::string_view name,
                      int depth) override;
  avm1::ClipId CreateEmpty(avm1::ClipId parent, std::string_view name, int depth) override;
  bool AttachBitmap(avm1::ClipId parent, const std::shared_ptr<avm1::BitmapPixels>& bitmap,
                    int depth, bool smooth) override;
  void DrawClipInto(avm1::ClipId clip, const std::shared_ptr<avm1::BitmapPixels>& into,
                    const avm1::ClipMatrix& matrix, const avm1::ClipColor& color, int blendMode,
                    const avm1::PixelBox& clipRect, bool smooth) override;
  bool FilterInto(avm1::BitmapPixels& into, const avm1::BitmapPixels& source,
                  const avm1::PixelBox& sourceRect, int destX, int destY,
                  const avm1::ClipFilter& filter) override;
  int BlendMode(avm1::ClipId clip) override;
  void SetBlendMode(avm1::ClipId clip, int mode) override;
  bool CacheAsBitmap(avm1::ClipId clip) override;
  void SetCacheAsBitmap(avm1::ClipId clip, bool cache) override;
  void SetFilters(avm1::ClipId clip, const std::vector<avm1::ClipFilter>& filters) override;
  int Depth(avm1::ClipId clip) override;
  double BytesTotal(avm1::ClipId clip) override;
  avm1::ClipId AtDepth(avm1::ClipId clip, int depth) override;
  int NextHighestDepth(avm1::ClipId parent) override;
  void SwapDepth(avm1::ClipId clip, int depth) override;
  avm1::ClipBounds Bounds(avm1::ClipId clip, avm1::ClipId space) override;
  bool HitTestPoint(avm1::ClipId clip, double x, double y, bool shape) override;
  void MapPoint(avm1::ClipId clip, double& x, double& y, bool toStage) override;
  void Draw(avm1::ClipId clip, const avm1::DrawCommand& command) override;
  avm1::ClipColor GetColor(avm1::ClipId clip) override;
  void SetColor(avm1::ClipId clip, const avm1::ClipColor& color) override;
  std::string Text(avm1::ClipId textField) override;
  void SetText(avm1::ClipId textField, std::string_view text) override;
  avm1::ClipId CreateTextField(avm1::ClipId parent, std::string_view name, int depth,
                               const avm1::ClipRect& box) override;
  bool GetFieldProperty(avm1::ClipId clip, std::string_view name, avm1::Value& out) override;
  bool SetFieldProperty(avm1::ClipId clip, std::string_view name,
                        const avm1::Value& value) override;
  avm1::TextFormatFields GetTextFormat(avm1::ClipId clip, int begin, int end) override;
  void SetTextFormat(avm1::ClipId clip, int begin, int end,
                     const avm1::TextFormatFields& format) override;
  avm1::TextFormatFields GetNewTextFormat(avm1::ClipId clip) override;
  void SetNewTextFormat(avm1::ClipId clip, const avm1::TextFormatFields& format) override;
  void ReplaceText(avm1::ClipId clip, int begin, int end, std::string_view text) override;
  TextExtent MeasureText(const avm1::TextFormatFields& format, std::string_view text,
                         std::optional<double> width) override;
  bool GetMatrix(avm1::ClipId clip, avm1::ClipMatrix& matrix) override;
  void SetMatrix(avm1::ClipId clip, const avm1::ClipMatrix& matrix) override;
  bool GetScrollRect(avm1::ClipId clip, avm1::ClipRect& rect) override;
  void SetScrollRect(avm1::ClipId clip, const avm1::ClipRect* rect) override;
  void SetMask(avm1::ClipId clip, avm1::ClipId mask) override;
  double TimerMs() override { return clockMs_; }
  double UtcMs() override;
  double TimezoneOffsetMinutes() override;
  avm1::SoundHost* Sounds() override { return sounds_; }
  avm1::KeyboardState Keyboard() override { return keyboard_; }
  std::pair<double, double> StageSize() override;
  std::pair<double, double> ScreenSize() override {
    return screen_.first > 0 ? screen_ : StageSize();
  }
  // The screen's size in stage pixels; 0 x 0: the stage's own.
  void SetScreenSize(double width, double height) { screen_ = {width, height}; }
  void Trace(std::string_view line) override;
  void FsCommand(std::string_view command, std::string_view args) override;
  void SetSounds(avm1::SoundHost* sounds) { sounds_ = sounds; }

  // --- TimelineListener ---
  void Placed(Timeline& owner, DisplayObject& object) override;
  void Loaded(DisplayObject& object) override;
  void Removing(DisplayObject& object) override;
  void FrameEntered(Timeline& timeline, int frame) override;
  void FrameActions(Timeline& timeline, const ActionCode& code) override;

 private:
  // How far a text field's text scrolls, laid out as it is drawn.
  FieldScrollRange ScrollRange(const DisplayObject& field);
  struct Entry {
    Timeline* Owner = nullptr;  // the timeline the object is on
    DisplayObject* Object = nullptr;
  };
  struct Pending {
    avm1::ClipId Clip = 0;
    ActionCode Code;          // or
    const char* Handler = 0;  // a method of the clip's object, or the message of
    const char* Source = 0;   // a broadcaster ("Mouse") to its listeners
    bool Init = false;        // a sprite's init actions, which run before clips are constructed
  };
  // A clip of an exported symbol the timeline placed, to be made an instance of its class.
  struct Construct {
    avm1::ClipId Clip = 0;
    int CharacterId = 0;
  };

  avm1::ClipId IdOf(const Timeline& timeline) const;
  avm1::ClipId TopmostUnderPointer(const std::function<bool(const DisplayObject&)>& wanted);
  avm1::ClipId ButtonUnderPointer();
  avm1::ClipId FieldUnderPointer();
  bool ActsAsButton(avm1::ClipId clip);
  bool HasButtonHandler(avm1::ClipId clip);
  void SetButtonState(avm1::ClipId button, ButtonState state, std::uint32_t condition);
  void SetOver(avm1::ClipId under, bool byFocus);
  void QueueHandler(avm1::ClipId clip, const char* name);
  avm1::ClipId KeyTarget();
  // The focus moves to `to`: a button or clip that takes it shows as under the pointer.
  void FocusMoving(avm1::ClipId to);
  // A press of the pointer focuses the text field under it, or nothing.
  void FocusByPointer();
  bool IsFieldObject(avm1::ClipId clip);
  avm1::ClipId Place(avm1::ClipId parent, int depth, int characterId, const Character* definition,
                     std::string_view name);
  void QueueEvents(const DisplayObject& object, std::uint32_t event, avm1::ClipId as);
  void QueueBroadcast(const char* source, const char* message);
  void RunConstructs();
  void KeyEvents(bool down);
  void SyncBoundTexts();
  bool BoundsIn(avm1::ClipId clip, const Matrix& m, TwipRect& bounds);
  double TabIndex(avm1::ClipId clip);
  // Tab moves the focus; false for other keys or when nothing takes it.
  bool MoveFocus(int code);
  std::vector<avm1::ClipId> TabOrder();
  // A text field's state, made from its definition when first asked; null for other objects.
  FieldState* FieldOf(avm1::ClipId clip);
  const Font* FontFor(int id) const;
  void ResolveFont(avm1::ClipId clip);
  void ResetAlignForNewText(FieldState& field);
  // The movie's font by that name (any case) that suits the style best, glyphs first; 0: none.
  int FontNamed(const std::string& name, bool bold, bool italic, int preferred = 0) const;
  // A text field's laid-out text: its widest line and height in pixels, its lines, and how
  // many of them the box shows at once.
  struct TextMetrics {
    double Width = 0, Height = 0;
    int Lines = 1, Shown = 1;
  };
  TextMetrics Measure(avm1::ClipId clip);
  // _width and _height of a text field size its box, not its scale; false for other objects.
  bool ResizeField(DisplayObject& object, avm1::ClipProperty property, double pixels);

  const Movie& movie_;
  std::unique_ptr<DeviceGlyphCache> deviceGlyphs_;
  Timeline& root_;
  avm1::Machine* machine_ = nullptr;
  avm1::SoundHost* sounds_ = nullptr;
  DrawIntoFunction drawInto_;
  std::unordered_map<avm1::ClipId, Entry> clips_;
  avm1::ClipId nextId_ = kRoot + 1;
  int unnamed_ = 0;  // objects placed without a name so far
  std::vector<Pending> pending_;
  std::vector<Construct> constructs_;  // run before the next script that is no init action
  std::set<int> exported_;             // the characters with export names
  std::size_t scriptsThisFrame_ = 0;
  std::set<int> initialized_;  // sprites whose init actions ran
  double clockMs_ = 0;
  std::optional<double> fixedUtcMs_;
  double fixedZoneMinutes_ = 0;
  std::pair<double, double> screen_{0, 0};
  bool quitRequested_ = false;
  double pointerX_ = 0, pointerY_ = 0;
  bool pointerDown_ = false;
  avm1::KeyboardState keyboard_;
  avm1::ClipId overButton_ = 0;     // the button under the pointer
  avm1::ClipId pressedButton_ = 0;  // the button the pointer went down on
  Sprite emptySprite_;              // what createEmptyMovieClip places
  avm1::ClipId focused_ = 0;        // the object the keyboard's focus is on
  bool shiftHeld_ = false;          // Shift held down: Tab goes backwards
  bool keysToFocus_ = false;        // the focused object hears the keys (the pointer has not moved)
  bool overByFocus_ = false;        // overButton_ is under the keyboard's focus, not the pointer
  avm1::ClipId rolledFocus_ = 0;    // Tab showed this object as under the pointer already
  EditText emptyField_;             // what createTextField places, its box sized per field
  DeviceGlyphCache glyphs_{nullptr};  // the plain font's metrics for device text's measures
};

}  // namespace lumavant::swf::core
