#pragma once
// A playing timeline: the display list of the main movie or of one placed sprite, its current
// frame and whether it plays. Sprites placed on it carry timelines of their own.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "components/swf/avm1/BitmapPixels.h"
#include "components/swf/characters/Characters.h"
#include "components/swf/sound/Mixer.h"
#include "components/swf/text/FieldState.h"

namespace lumavant::swf::core {

class Timeline;
struct DynamicShape;

// The state a button shows, and which of its records it draws.
enum class ButtonState : std::uint8_t { Up, Over, Down };

// A text field's border and background as a script set them (border, background, borderColor,
// backgroundColor, embedFonts), starting from the field's definition, and its bounds once a
// script sized them (createTextField, _width, _height).
struct FieldBoxLook {
  bool Border = false, Background = false;
  bool EmbedFonts = false;  // the movie's font outlines, else a device font
  Color BorderColor{0, 0, 0, 255}, BackgroundColor{255, 255, 255, 255};
  std::optional<TwipRect> Bounds;
  int Scroll = 1;   // the first line shown, from 1
  int HScroll = 0;  // pixels the text is moved left
};

// _xscale, _yscale and _rotation as a script last set them, with the skew between the axes
// and the matrix they made: a matrix alone loses their signs (a scale of -100 would read back
// as a turn of 180 degrees), so they hold while the matrix is still the one they made.
struct ScriptedScale {
  double XScale = 100, YScale = 100, Rotation = 0, Skew = 0;  // percent, degrees, radians
  Matrix Made;
};

struct DisplayObject {
  int CharacterId = 0;
  const Character* Definition = nullptr;  // null when the id is not in the dictionary
  // A placement may name an id that is not in the dictionary: such an object is of no kind.
  bool Is(CharacterKind kind) const { return Definition && Definition->Kind == kind; }
  Matrix Transform;
  ColorTransform ColorXform;
  int Ratio = 0;
  int ClipDepth = 0;  // 0: not a mask
  std::string Name;
  std::vector<Filter> Filters;
  BlendMode Blend = BlendMode::Normal;
  bool CacheAsBitmap = false;
  bool Visible = true;
  std::unique_ptr<Timeline> Child;  // for sprites

  // What scripts give an object: an id for the script machine (0: none), a shape drawn by the
  // drawing API, a text set by a script, the clip events of its placement, a button's state.
  std::uint32_t Id = 0;
  bool ByScript = false;  // made by a script: the timeline's frames leave it alone
  std::shared_ptr<DynamicShape> Drawing;
  std::optional<std::string> Text;
  std::shared_ptr<FieldBoxLook> FieldBox;  // a text field's box as a script set it
  // A text field's text, formats and settings once a script reached them (Text then unused).
  std::shared_ptr<FieldState> Field;
  ClipEventList Events;
  ButtonState Button = ButtonState::Up;
  // scrollRect: the part of the object's own space it shows, drawn at its origin.
  std::optional<TwipRect> ScrollRect;
  std::optional<ScriptedScale> Scale;
  std::uint32_t MaskId = 0;   // setMask: the object whose shape limits this one (0: none)
  bool IsScriptMask = false;  // another object's mask: drawn only as that
  // attachBitmap: a script's bitmap shown at the object's origin, one pixel a pixel, as its
  // pixels are whenever it is drawn.
  std::shared_ptr<const avm1::BitmapPixels> Pixels;
  bool SmoothPixels = false;
};

// A text field's bounds: as a script sized them, else its definition's.
inline const TwipRect& FieldBounds(const EditText& field, const DisplayObject* object) {
  return object && object->FieldBox && object->FieldBox->Bounds ? *object->FieldBox->Bounds
                                                                : field.Bounds;
}

// How deep sprites may nest, and how many sprite timelines may play at once; placements beyond
// either are left empty, which keeps a sprite that places itself, or sprites that place many
// of each other, from growing without end.
constexpr int kMaxNesting = 32;
constexpr int kMaxLiveTimelines = 20000;

// Hears of the changes a timeline makes, so that scripts can be queued for them. Never called
// back into the timeline from here.
class TimelineListener {
 public:
  virtual ~TimelineListener() = default;
  // A new object is on the list (before a sprite's own timeline starts): give it its id.
  virtual void Placed(Timeline& owner, DisplayObject& object) = 0;
  // The object is in place with its first frame built.
  virtual void Loaded(DisplayObject& object) = 0;
  // The object leaves the list (its children have been told already).
  virtual void Removing(DisplayObject& object) = 0;
  // The timeline entered frame (0-based); called before the frame's list is built (its init
  // actions queue ahead of everything the frame does).
  virtual void FrameEntered(Timeline& timeline, int frame) = 0;
  // An action block of the frame entered, in the order of the frame's tags: a block before a
  // placement queues ahead of the scripts of the sprite placed, one after it behind them.
  virtual void FrameActions(Timeline& timeline, const ActionCode& code) = 0;
};

// The count of timelines alive in one movie, who hears of their changes (none: nothing
// scripted plays), and the mixer their sounds go to (none: silent).
struct TimelineBudget {
  int Live = 0;
  TimelineListener* Listener = nullptr;
  sound::Mixer* Mixer = nullptr;
  int Streams = 0;  // streams numbered so far; each timeline with a stream takes the next
};

// The display list's order: depth, then the order of objects that share a depth (a new
// placement at a taken depth goes beneath the object there, as the plugin drew it).
using DepthKey = std::pair<int, int>;
using DisplayList = std::map<DepthKey, DisplayObject>;

class Timeline {
 public:
  // background may be null (sprites ignore SetBackgroundColor).
  Timeline(const Dictionary& dictionary, const TimelineDef& def, int nesting, Color* background,
           TimelineBudget& budget);
  ~Timeline();
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  // Enters frame 0 as a fresh placement does.
  void Start();
  // Empties the list, telling the listener of every object leaving.
  void Clear() { DiscardAll(); }
  // One tick: sprites already on the list step, then this timeline moves to its next frame
  // when it plays (after the last comes frame 0 again).
  void Tick();
  // This timeline's part of a tick alone: to its next frame when it plays.
  void Advance();
  // To a frame (held within the timeline); without actions, the frame's scripts are not queued.
  void GotoFrame(int frame, bool withActions = true);

  int CurrentFrame() const { return current_; }
  int FrameCount() const { return int(def_.Frames.size()); }
  bool Playing() const { return playing_; }
  void SetPlaying(bool playing) { playing_ = playing; }
  const DisplayList& Objects() const { return objects_; }
  const TimelineDef& Definition() const { return def_; }
  int Nesting() const { return nesting_; }

  // The clip this timeline plays in (null for the main movie).
  DisplayObject* Owner() const { return owner_; }
  Timeline* Parent() const { return parent_; }

  // --- for scripts ---
  // The topmost object at depth, or null.
  DisplayObject* At(int depth);
  // A new object made by a script at depth, replacing whatever is there (null when the
  // character is not in the dictionary and no definition is given).
  DisplayObject* AddByScript(int depth, int characterId, const Character* definition);
  void RemoveObject(const DisplayObject& object);
  // Moves object to depth, and whatever is there to the object's old depth.
  void SwapDepth(const DisplayObject& object, int depth);
  int DepthOf(const DisplayObject& object) const;
  int HighestDepth() const;

 private:
  using Iterator = DisplayList::iterator;
  // Builds the frame's list; withActions: its action blocks are handed to the listener too.
  void EnterFrame(int frame, bool withActions);
  void Place(const PlaceCommand& place);
  void Replace(DisplayObject& object, int characterId, const Character* definition);
  void Loaded(DisplayObject& object);
  // The frame's sounds: those it starts, and its block of the timeline's stream.
  void PlaySounds(int frame);
  void RewindTo(int frame);
  void Discard(DisplayObject& object);
  void DiscardAll();
  Iterator Find(int depth);
  Iterator FindObject(const DisplayObject& object);

  const Dictionary& dictionary_;
  const TimelineDef& def_;
  int nesting_;
  Color* background_;
  TimelineBudget& budget_;
  DisplayObject* owner_ = nullptr;
  Timeline* parent_ = nullptr;

  DisplayList objects_;
  int current_ = 0;
  bool playing_ = true;
  int stream_ = 0;  // this timeline's stream in the mixer; 0 until it has one
};

}  // namespace lumavant::swf::core
