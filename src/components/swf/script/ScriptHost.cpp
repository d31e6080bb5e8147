/*
 * Gives scripts a view of the display list in which addressable objects carry numeric ids, and
 * runs the code those objects queue. Timelines report through the listener methods: Placed hands
 * out an id and files the object in clips_, Removing takes it out, and FrameEntered, FrameActions
 * and Loaded add to pending_. RunPending then drains that queue through the machine, with
 * RunConstructs slipping in ahead of the first item that is no init action. A frame goes
 * BeginFrame, TickTimelines, EndFrame, and the scripts it runs come back through the DisplayHost
 * methods, which look ids up again on each call because an object may have left meanwhile. Depths
 * are shifted by kScriptDepthOffset between what scripts pass and what timelines store.
 */
#include "components/swf/script/ScriptHost.h"

#include <algorithm>
#include <climits>
#include <chrono>
#include <cmath>
#include <ctime>

#include "components/swf/avm1/BitmapPixels.h"
#include "components/swf/avm1/Value.h"
#include "components/swf/display/DynamicShape.h"
#include "components/swf/display/FieldLayout.h"
#include "components/swf/render/Filters.h"
#include "package/AsciiText.h"

namespace lumavant::swf::core {
namespace {

using avm1::ClipId;
using avm1::kNoClip;

// Folds ASCII letters alone, so bytes outside A to Z must match exactly even when case is ignored.
// Comparing sizes first lets the loop index both views with one counter.
bool SameName(std::string_view a, std::string_view b, bool caseSensitive) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i], y = b[i];
    if (x == y) {
      continue;
    }
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (caseSensitive || lower(x) != lower(y)) {
      return false;
    }
  }
  return true;
}

// Objects that scripts address as clips: sprites, buttons and text fields.
bool Addressable(const DisplayObject& object) {
  if (!object.Definition) {
    return false;
  }
  const CharacterKind kind = object.Definition->Kind;
  return kind == CharacterKind::Sprite || kind == CharacterKind::Button ||
         kind == CharacterKind::EditText;
}

}  // namespace

// The empty sprite gets one frame because FrameEntered indexes the definition's frames by number.
// The export table is also turned into a set of ids, so that Placed can ask whether a character is
// exported without walking the names.
ScriptHost::ScriptHost(const Movie& movie, Timeline& root) : movie_(movie), root_(root) {
  emptySprite_.Timeline.Frames.emplace_back();
  emptyField_.ReadOnly = true;  // createTextField makes a dynamic field
  for (const auto& [name, id] : movie_.Exports) {
    exported_.insert(id);
  }
}

ScriptHost::~ScriptHost() = default;

// Neither clips_ nor nextId_ is touched: entries leave through Removing, and ids go on rising, so
// an id kept from before the restart does not come to mean a new object. Clearing initialized_
// lets the init actions run again, and the automatic names start over at instance1.
void ScriptHost::Reset() {
  pending_.clear();
  constructs_.clear();
  initialized_.clear();
  quitRequested_ = false;
  unnamed_ = 0;
}

// The script count is renewed here and not in EndFrame, so scripts run for input between two
// frames draw on the earlier frame's allowance. The enterFrame handlers run at once, before the
// timelines step, and so see the clips as the last frame left them.
void ScriptHost::BeginFrame(bool enterFrame) {
  if (!machine_) {
    return;
  }
  machine_->BeginFrame();
  scriptsThisFrame_ = 0;
  if (enterFrame) {
    QueueClipEvent(clip_events::EnterFrame, "onEnterFrame");
    RunPending();
  }
}

// The order matters: frame scripts run first, then intervals and sound events, whose own gotos and
// placements queue more work for the second RunPending. Bound texts are read after that, so they
// show the values the frame's scripts ended with, and garbage is collected last.
void ScriptHost::EndFrame() {
  RunPending();
  if (machine_) {
    machine_->RunIntervals();
    avm1::RunSoundEvents(*machine_);
    RunPending();
    SyncBoundTexts();
    machine_->CollectGarbage();
  }
}

// Works on a snapshot, since advancing a timeline can place or remove clips and so change clips_
// during the walk.
void ScriptHost::TickTimelines() {
  std::vector<std::pair<ClipId, Timeline*>> order;
  order.reserve(clips_.size());
  for (const auto& [id, entry] : clips_) {
    if (entry.Object->Child) {
      order.emplace_back(id, entry.Object->Child.get());
    }
  }
  // Ids rise with each placement, so descending ids mean newest first: clips 2, 5 and 3 step as 5,
  // 3, 2, and then the root. The map itself has no useful order.
  std::sort(order.begin(), order.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [id, timeline] : order) {
    // A clip that an older timeline's tick removed or replaced does not step.
    if (DisplayObject* object = ObjectOf(id); object && object->Child.get() == timeline) {
      timeline->Advance();
    }
  }
  root_.Advance();
}

void ScriptHost::RunPending() {
  // Items are read by index: a script's gotos append to the queue while it runs.
  for (std::size_t i = 0; i < pending_.size() && scriptsThisFrame_ < kMaxPendingPerFrame;
       ++i, ++scriptsThisFrame_) {
    // A copy, because a script that queues more may make pending_ reallocate and leave a reference
    // dangling.
    const Pending item = pending_[i];
    // Leaving the loop reaches the clear at the end, so what a stopped machine did not get to is
    // dropped, not kept for the next frame.
    if (!machine_ || machine_->Stopped()) {
      break;
    }
    // Init actions may register the classes that constructs need, so constructs wait until the
    // first item of another sort. Calling this for each such item also catches clips placed by the
    // script that ran just before.
    if (!item.Init) {
      RunConstructs();
    }
    // The root is never in clips_, so it has to be let through by name. Broadcasts carry kRoot as
    // their clip for the same reason.
    if (item.Clip != kRoot && !clips_.count(item.Clip)) {
      continue;  // the clip left before its turn
    }
    // The filled field tells what the item is: Code for bytecode, Source for a broadcast whose
    // message is in Handler, and otherwise a method named by Handler. Source must be tested before
    // the plain handler, as a broadcast sets both.
    if (item.Code) {
      machine_->Run(item.Clip, item.Code);
    } else if (item.Source) {
      machine_->Broadcast(item.Source, item.Handler);
    } else {
      machine_->CallHandler(item.Clip, item.Handler);
    }
  }
  // Picks up clips still waiting when the queue was empty or held nothing but init actions.
  RunConstructs();
  pending_.clear();
}

// Clips placed by the timeline become instances of their symbol's registered class after the
// init actions that register it and before any other script sees them; their construct and
// initialize handlers run with the construction, ahead of the frame scripts still queued.
void ScriptHost::RunConstructs() {
  // Read by index and copied, like the pending queue, because a constructor may place clips and
  // append to constructs_ while this runs.
  for (std::size_t i = 0; i < constructs_.size() && machine_; ++i) {
    const Construct item = constructs_[i];
    const DisplayObject* object = ObjectOf(item.Clip);
    if (!object) {
      continue;
    }
    // A symbol can be exported under several names, and its class may be registered under any of
    // them, so the machine is given the full list.
    std::vector<std::string> names;
    for (const auto& [name, id] : movie_.Exports) {
      if (id == item.CharacterId) {
        names.push_back(name);
      }
    }
    // The code is gathered into lists before the machine is called, so the object is not read
    // again once scripts have started and may have removed it. A handler's Events is a mask: one
    // with both bits set goes into both lists.
    std::vector<avm1::Code> construct, initialize;
    if (object->Events) {
      for (const ClipEventHandler& handler : *object->Events) {
        if (handler.Events & clip_events::Construct) {
          construct.push_back(handler.Code);
        }
        if (handler.Events & clip_events::Initialize) {
          initialize.push_back(handler.Code);
        }
      }
    }
    machine_->ConstructClip(item.Clip, names, construct, initialize);
  }
  constructs_.clear();
}

// Null code is ignored, and once the queue holds kMaxPendingPerFrame items further ones are
// dropped without notice.
void ScriptHost::Queue(ClipId clip, ActionCode code) {
  if (code && pending_.size() < kMaxPendingPerFrame) {
    pending_.push_back({clip, std::move(code), nullptr});
  }
}

// The code runs as the clip `as`, which need not be the object itself: Removing passes the
// holder's id, since the object will be gone by then.
void ScriptHost::QueueEvents(const DisplayObject& object, std::uint32_t event, ClipId as) {
  if (!object.Events) {
    return;
  }
  for (const ClipEventHandler& handler : *object.Events) {
    if (handler.Events & event) {
      Queue(as, handler.Code);
    }
  }
}

// Buttons hear none of these handlers.
void ScriptHost::QueueClipEvent(std::uint32_t event, const char* handler) {
  // ObjectOf gives null for the root, so the root gets the named handler but no clip event code.
  // For other clips the event code is queued ahead of the method of the same event.
  for (ClipId clip : ClipsInOrder()) {
    const DisplayObject* object = ObjectOf(clip);
    if (object) {
      QueueEvents(*object, event, clip);
    }
    if (handler && !(object && object->Is(CharacterKind::Button)) &&
        pending_.size() < kMaxPendingPerFrame) {
      pending_.push_back({clip, nullptr, handler});
    }
  }
}

// Both names are stored as bare pointers, so they must outlive the queue; string literals do.
void ScriptHost::QueueBroadcast(const char* source, const char* message) {
  if (pending_.size() < kMaxPendingPerFrame) {
    pending_.push_back({kRoot, nullptr, message, source});
  }
}

// Walks the tree with a stack instead of recursion. For a root holding A and B, with A1 inside A,
// the result is root, A, B, A1: a clip's direct children are listed together before any of their
// own children.
std::vector<ClipId> ScriptHost::ClipsInOrder() {
  std::vector<ClipId> order = {kRoot};
  std::vector<const Timeline*> todo = {&root_};
  while (!todo.empty()) {
    const Timeline* timeline = todo.back();
    todo.pop_back();
    // Pushed in reverse so that the first child on the list is the next one popped.
    for (auto it = timeline->Objects().rbegin(); it != timeline->Objects().rend(); ++it) {
      if (it->second.Child) {
        todo.push_back(it->second.Child.get());
      }
    }
    for (const auto& [key, object] : timeline->Objects()) {
      // Objects without an id cannot be addressed, and text fields are left out because they take
      // no clip events or handlers here.
      if (object.Id != 0 && object.Definition && !object.Is(CharacterKind::EditText)) {
        order.push_back(object.Id);
      }
    }
  }
  return order;
}

// Text fields that show a variable show its value as the frame ends.
void ScriptHost::SyncBoundTexts() {
  for (auto& [id, entry] : clips_) {
    DisplayObject& object = *entry.Object;
    if (!object.Is(CharacterKind::EditText)) {
      continue;
    }
    const auto& field = static_cast<const EditText&>(*object.Definition);
    // Once a field has state of its own, that state alone decides the binding: an unset Variable
    // there means none, even if the definition names one.
    const std::string variable =
        object.Field ? object.Field->Variable.value_or("") : field.VariableName;
    if (variable.empty()) {
      continue;
    }
    // The name is looked up from the timeline that holds the field, not from the field. An
    // undefined result leaves the text as it stands, so a field keeps its initial text until a
    // script sets the variable.
    const avm1::Value value = machine_->GetVariable(IdOf(*entry.Owner), variable);
    if (value.IsUndefined()) {
      continue;
    }
    const std::string text = machine_->ToString(value);
    if (object.Field) {
      // Skips setting the text and resolving its font again when the field already shows the
      // value.
      if (object.Field->Text() != text) {
        object.Field->SetHtmlText(text);
        ResolveFont(id);
      }
    } else {
      object.Text = text;
    }
  }
}

// Null for the root as well as for clips that are gone, because Placed files ids from kRoot + 1
// upward. Don't keep the pointer across anything that runs scripts or changes the list; keep the
// id and ask again.
DisplayObject* ScriptHost::ObjectOf(ClipId clip) {
  auto found = clips_.find(clip);
  return found == clips_.end() ? nullptr : found->second.Object;
}

Timeline* ScriptHost::TimelineOf(ClipId clip) {
  if (clip == kRoot) {
    return &root_;
  }
  DisplayObject* object = ObjectOf(clip);
  return object ? object->Child.get() : nullptr;
}

// The main timeline has no owning object, which is how it is told apart here.
ClipId ScriptHost::IdOf(const Timeline& timeline) const {
  return timeline.Owner() ? timeline.Owner()->Id : kRoot;
}

// Each holder's matrix is multiplied on the left, so the clip's own transform applies first. A
// clip moved by 100 twips inside one scaled by 2 and moved by 20 lands at 100 * 2 + 20 = 220. The
// walk ends at the main timeline, which has no owner.
Matrix ScriptHost::StageMatrix(ClipId clip) {
  auto found = clips_.find(clip);
  if (found == clips_.end()) {
    return {};
  }
  Matrix m = found->second.Object->Transform;
  for (const Timeline* t = found->second.Owner; t && t->Owner(); t = t->Parent()) {
    m = t->Owner()->Transform * m;
  }
  return m;
}

// --- the listener ---

void ScriptHost::Placed(Timeline& owner, DisplayObject& object) {
  if (!Addressable(object)) {
    return;
  }
  // Ids start at 2 and are not reused, so one held by a script after its clip has left finds
  // nothing. Objects that scripts cannot address return above and keep id 0, which the rest of the
  // class takes as the mark for them.
  object.Id = nextId_++;
  clips_[object.Id] = {&owner, &object};
  // What the timeline places without a name is named by the count of such objects so far.
  if (object.Name.empty() && !object.ByScript) {
    object.Name = "instance" + std::to_string(++unnamed_);
  }
  bool handlers = false;
  if (object.Events) {
    for (const ClipEventHandler& handler : *object.Events) {
      handlers |= (handler.Events & (clip_events::Construct | clip_events::Initialize)) != 0;
    }
  }
  // Either reason is enough: an exported symbol may have a class registered, and construct or
  // initialize handlers need running even without one. Clips placed by scripts are not queued.
  if (!object.ByScript && (handlers || exported_.count(object.CharacterId)) &&
      constructs_.size() < kMaxPendingPerFrame) {
    constructs_.push_back({object.Id, object.CharacterId});
  }
}

// Clip event code is queued before the onLoad method, and onLoad goes only to objects with a
// timeline of their own. The methods here that place clips for scripts call this themselves once
// the new object is set up.
void ScriptHost::Loaded(DisplayObject& object) {
  if (object.Id == 0) {
    return;
  }
  QueueEvents(object, clip_events::Load, object.Id);
  if (object.Child) {
    pending_.push_back({object.Id, nullptr, "onLoad"});
  }
}

// An unload handler runs after its clip is gone; it runs on the timeline that held the clip.
void ScriptHost::Removing(DisplayObject& object) {
  if (object.Id == 0) {
    return;
  }
  auto found = clips_.find(object.Id);
  if (found != clips_.end()) {
    // Must come before the erase, as the holder's id is read from the entry.
    QueueEvents(object, clip_events::Unload, IdOf(*found->second.Owner));
    clips_.erase(found);
  }
  if (machine_) {
    machine_->ClipRemoved(object.Id);
  }
  // Makes a second call for the same object do nothing.
  object.Id = 0;
}

void ScriptHost::FrameEntered(Timeline& timeline, int frame) {
  const auto& commands = timeline.Definition().Frames[std::size_t(frame)];
  const ClipId clip = IdOf(timeline);
  for (const FrameCommand& command : commands) {
    // The insert succeeds once per sprite id, so looping back over this frame does not run the
    // init actions again until Reset. The last field queued marks the item as Init, letting
    // RunPending run it before clips are constructed.
    if (command.Kind == CommandKind::InitActions && initialized_.insert(command.SpriteId).second &&
        command.Code && pending_.size() < kMaxPendingPerFrame) {
      pending_.push_back({clip, command.Code, nullptr, nullptr, true});
    }
  }
}

void ScriptHost::FrameActions(Timeline& timeline, const ActionCode& code) {
  Queue(IdOf(timeline), code);
}

// --- the clip tree ---

ClipId ScriptHost::Parent(ClipId clip) {
  // The root has no entry, so its parent is kNoClip, the same answer as for a clip that is gone.
  auto found = clips_.find(clip);
  return found == clips_.end() ? kNoClip : IdOf(*found->second.Owner);
}

ClipId ScriptHost::Child(ClipId clip, std::string_view name, bool caseSensitive) {
  const Timeline* timeline = TimelineOf(clip);
  if (!timeline) {
    return kNoClip;
  }
  for (const auto& [key, object] : timeline->Objects()) {
    if (!object.Name.empty() && SameName(object.Name, name, caseSensitive)) {
      // A named shape, which scripts cannot reach, stands for the clip it is on.
      return object.Id != 0 ? object.Id : clip;
    }
  }
  return kNoClip;
}

std::vector<ClipId> ScriptHost::NamedChildren(ClipId clip) {
  std::vector<ClipId> children;
  if (const Timeline* timeline = TimelineOf(clip)) {
    // Goes through the list backwards, so the topmost child comes first.
    for (auto it = timeline->Objects().rbegin(); it != timeline->Objects().rend(); ++it) {
      if (it->second.Id != 0 && !it->second.Name.empty()) {
        children.push_back(it->second.Id);
      }
    }
  }
  return children;
}

bool ScriptHost::IsTextField(ClipId clip) {
  const DisplayObject* object = ObjectOf(clip);
  return object && object->Is(CharacterKind::EditText);
}

std::string ScriptHost::Name(ClipId clip) {
  const DisplayObject* object = ObjectOf(clip);
  return object ? object->Name : std::string();
}

void ScriptHost::SetName(ClipId clip, std::string_view name) {
  if (DisplayObject* object = ObjectOf(clip)) {
    object->Name = std::string(name);
  }
}

void ScriptHost::Play(ClipId clip, bool playing) {
  if (Timeline* timeline = TimelineOf(clip)) {
    timeline->SetPlaying(playing);
  }
}

// A frame past the end goes to the last one, whose scripts then do not run.
bool ScriptHost::GotoFrame(ClipId clip, int frame, bool play) {
  Timeline* timeline = TimelineOf(clip);
  // Scripts count frames from 1. Anything lower is refused before the playing state is touched.
  if (!timeline || frame < 1) {
    return false;
  }
  timeline->SetPlaying(play);
  const bool past = frame > timeline->FrameCount();
  // In a clip of 10 frames, frame 12 becomes min(12, 10) - 1 = 9, the last index, with its scripts
  // turned off; frame 10 gives the same index with them on.
  timeline->GotoFrame(std::min(frame, timeline->FrameCount()) - 1, !past);
  return true;
}

// The result counts from 1, which leaves 0 free to mean that there is no such label. Case is
// ignored.
int ScriptHost::FrameOfLabel(ClipId clip, std::string_view label) {
  const Timeline* timeline = TimelineOf(clip);
  if (!timeline) {
    return 0;
  }
  for (const auto& [name, frame] : timeline->Definition().Labels) {
    if (SameName(name, label, false)) {
      return frame + 1;
    }
  }
  return 0;
}

bool ScriptHost::GotoLabel(ClipId clip, std::string_view label, bool play) {
  Timeline* timeline = TimelineOf(clip);
  if (!timeline) {
    return false;
  }
  // The playing state changes only once the label is found, so a wrong label leaves the clip as it
  // was.
  for (const auto& [name, frame] : timeline->Definition().Labels) {
    if (SameName(name, label, false)) {
      timeline->SetPlaying(play);
      timeline->GotoFrame(frame);
      return true;
    }
  }
  return false;
}

// Puts an object on the parent's list and returns its id, or kNoClip if it can't. It does not call
// Loaded: callers do that after setting the object up, so that handlers given to it by then are
// queued too.
ClipId ScriptHost::Place(ClipId parent, int depth, int characterId, const Character* definition,
                         std::string_view name) {
  Timeline* timeline = TimelineOf(parent);
  if (!timeline) {
    return kNoClip;
  }
  // Scripts place from depth -16384 (0 here) up to 2130690044.
  const long long at = (long long)depth + kScriptDepthOffset;
  // Summed as long long because a depth near the top of int would overflow with the offset added.
  // Script depth -16384 gives 0, the lowest accepted, and 0 gives 16384.
  if (at < 0 || at > kMaxScriptDepth + kScriptDepthOffset) {
    return kNoClip;
  }
  DisplayObject* object = timeline->AddByScript(int(at), characterId, definition);
  // An object that got no id is not addressable, for instance a shape, so it is taken off again
  // and not left on the list with no way for scripts to reach it.
  if (!object || object->Id == 0) {
    if (object) {
      timeline->RemoveObject(*object);
    }
    return kNoClip;
  }
  object->Name = std::string(name);
  return object->Id;
}

ClipId ScriptHost::Duplicate(ClipId clip, std::string_view name, int depth) {
  auto found = clips_.find(clip);
  if (found == clips_.end()) {
    return kNoClip;
  }
  // What the copy needs is read out before Place, which changes the display list and clips_;
  // neither `original` nor `found` is used after it.
  const DisplayObject& original = *found->second.Object;
  const int characterId = original.CharacterId;
  const Character* definition = original.Definition;
  const Matrix transform = original.Transform;
  const ColorTransform color = original.ColorXform;
  const int ratio = original.Ratio;
  const bool visible = original.Visible;
  const ClipEventList events = original.Events;
  const auto drawing = original.Drawing;
  const ClipId parent = IdOf(*found->second.Owner);
  const ClipId copy = Place(parent, depth, characterId, definition, name);
  if (DisplayObject* object = ObjectOf(copy)) {
    object->Transform = transform;
    object->ColorXform = color;
    object->Ratio = ratio;
    object->Visible = visible;
    object->Events = events;
    // The drawing is copied in depth, so lines a script later draws into one clip don't appear in
    // the other.
    if (drawing) {
      object->Drawing = std::make_shared<DynamicShape>(*drawing);
    }
    // Comes last because it queues the load handlers from the Events just assigned.
    Loaded(*object);
  }
  return copy;
}

// Only clips at depths 0 to 2130690031 can be removed by a script: the timeline's own (below 0)
// and the deepest few stay.
void ScriptHost::Remove(ClipId clip) {
  auto found = clips_.find(clip);
  if (found == clips_.end()) {
    return;
  }
  // This depth is in the timeline's numbering, where script depth 0 is 16384, hence the offset in
  // both bounds.
  const long long depth = found->second.Owner->DepthOf(*found->second.Object);
  if (depth < kScriptDepthOffset || depth > kMaxRemovableDepth + kScriptDepthOffset) {
    return;
  }
  found->second.Owner->RemoveObject(*found->second.Object);
}

ClipId ScriptHost::Attach(ClipId parent, std::string_view exportName, std::string_view name,
                          int depth) {
  int characterId = -1;
  for (const auto& [exported, id] : movie_.Exports) {
    // Case is ignored, but an exact match ends the search. With "ball" and "Ball" both exported,
    // asking for "Ball" gets that one; without an exact match the last one found is used.
    if (SameName(exported, exportName, false)) {
      characterId = id;
      if (exported == exportName) {
        break;
      }
    }
  }
  if (characterId < 0) {
    return kNoClip;
  }
  const ClipId clip = Place(parent, depth, characterId, nullptr, name);
  if (DisplayObject* object = ObjectOf(clip)) {
    Loaded(*object);
  }
  return clip;
}

// Clips made this way share one definition, emptySprite_, under character id 0, so it must not be
// changed for the sake of a single clip.
ClipId ScriptHost::CreateEmpty(ClipId parent, std::string_view name, int depth) {
  const ClipId clip = Place(parent, depth, 0, &emptySprite_, name);
  if (DisplayObject* object = ObjectOf(clip)) {
    Loaded(*object);
  }
  return clip;
}

bool ScriptHost::AttachBitmap(avm1::ClipId parent,
                              const std::shared_ptr<avm1::BitmapPixels>& bitmap, int depth,
                              bool smooth) {
  // The bitmap is shown by an unnamed empty clip, so the depth rules of Place apply, and a refused
  // depth ends in false.
  const avm1::ClipId clip = CreateEmpty(parent, "", depth);
  DisplayObject* object = ObjectOf(clip);
  if (!object) {
    return false;
  }
  object->Pixels = bitmap;
  object->SmoothPixels = smooth;
  return true;
}

// The clip's twips go to the bitmap's pixels through the script's matrix; the bitmap is drawn
// on as a copy, which also lets a clip that shows the bitmap draw it into itself.
void ScriptHost::DrawClipInto(ClipId clip, const std::shared_ptr<avm1::BitmapPixels>& into,
                              const avm1::ClipMatrix& matrix, const avm1::ClipColor& color,
                              int blendMode, const avm1::PixelBox& clipRect, bool smooth) {
  if (!drawInto_ || !into || into->Disposed() || clipRect.Empty()) {
    return;
  }
  const DisplayObject* object = ObjectOf(clip);
  // The root has no DisplayObject, so its display list is passed in place of one.
  const Timeline* list = !object && clip == kRoot ? &root_ : nullptr;
  if (!object && !list) {
    return;
  }
  // A NaN or infinite term would spread to the coordinates computed with it, so nothing is drawn.
  for (double v : {matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty}) {
    if (!std::isfinite(v)) {
      return;
    }
  }
  // Only the four scale and skew terms are divided: the clip's coordinates are twips, while tx and
  // ty already are pixels of the bitmap. With an identity matrix and tx 5, a point at 200 twips
  // lands at 200 / 20 + 5 = 15.
  const Matrix m{matrix.a / kTwipsPerPixel,
                 matrix.b / kTwipsPerPixel,
                 matrix.c / kTwipsPerPixel,
                 matrix.d / kTwipsPerPixel,
                 matrix.tx,
                 matrix.ty};
  // Scripts give multipliers in percent, so 50 becomes 0.5; the offsets are passed on unchanged.
  const ColorTransform cx{color.ra / 100, color.ga / 100, color.ba / 100, color.aa / 100,
                          color.rb,       color.gb,       color.bb,       color.ab};
  Bitmap target(into->Width(), into->Height());
  target.Pixels.assign(into->Raw().begin(), into->Raw().end());
  const PixelRect box{clipRect.x, clipRect.y, clipRect.x + clipRect.width,
                      clipRect.y + clipRect.height};
  drawInto_(object, list, m, cx, BlendModeFromCode(blendMode), box, smooth, target);
  // A bitmap without transparency must keep alpha 255 in its pixels, whatever blending left there.
  if (!into->Transparent()) {
    for (Pixel& p : target.Pixels) {
      p |= 0xFF000000u;
    }
  }
  std::copy(target.Pixels.begin(), target.Pixels.end(), into->Raw().begin());
}

// A clip that is gone and the root both answer 1, the code of the normal mode.
int ScriptHost::BlendMode(ClipId clip) {
  const DisplayObject* object = ObjectOf(clip);
  return object ? int(object->Blend) : 1;
}

void ScriptHost::SetBlendMode(ClipId clip, int mode) {
  if (DisplayObject* object = ObjectOf(clip)) {
    object->Blend = BlendModeFromCode(mode);
  }
}

bool ScriptHost::CacheAsBitmap(ClipId clip) {
  const DisplayObject* object = ObjectOf(clip);
  return object && object->CacheAsBitmap;
}

void ScriptHost::SetCacheAsBitmap(ClipId clip, bool cache) {
  if (DisplayObject* object = ObjectOf(clip)) {
    object->CacheAsBitmap = cache;
  }
}

namespace {

// Alpha is rounded and then held to a byte: 0.5 gives lround(127.5) = 128, and 2 gives 510, held
// to 255.
Color FilterColor(std::uint32_t rgb, double alpha) {
  return Color{std::uint8_t(rgb >> 16 & 0xFF), std::uint8_t(rgb >> 8 & 0xFF),
               std::uint8_t(rgb & 0xFF),
               std::uint8_t(std::clamp(std::lround(alpha * 255), 0L, 255L))};
}

// A script's filter as the renderer draws it; false for those it does not draw.
bool RenderFilter(const avm1::ClipFilter& from, Filter& to) {
  using K = avm1::ClipFilter::Kind;
  switch (from.kind) {
    case K::DropShadow:
      to.Kind = FilterKind::DropShadow;
      break;
    case K::Blur:
      to.Kind = FilterKind::Blur;
      break;
    case K::Glow:
      to.Kind = FilterKind::Glow;
      break;
    case K::Bevel:
      to.Kind = FilterKind::Bevel;
      break;
    case K::GradientGlow:
      to.Kind = FilterKind::GradientGlow;
      break;
    case K::GradientBevel:
      to.Kind = FilterKind::GradientBevel;
      break;
    case K::ColorMatrix:
      to.Kind = FilterKind::ColorMatrix;
      break;
    case K::Convolution:
    case K::DisplacementMap:
      return false;
  }
  to.BlurX = from.blurX;
  to.BlurY = from.blurY;
  to.Passes = from.quality;
  to.Paint = FilterColor(from.color, from.alpha);
  to.Highlight = FilterColor(from.highlightColor, from.highlightAlpha);
  // Degrees to radians: 45 becomes about 0.785.
  to.Angle = from.angle * 3.14159265358979323846 / 180;
  to.Distance = from.distance;
  to.Strength = from.strength;
  to.Inner = from.inner;
  // Hiding the object and knocking it out both leave the filter's effect without the object, so
  // they share one flag.
  to.Knockout = from.knockout || from.hideObject;
  to.OnTop = from.onTop;
  // The three lists may differ in length, and colors sets the number of stops. A stop without an
  // alpha is opaque, and one without a ratio sits at 0.
  for (std::size_t i = 0; i < from.colors.size(); ++i) {
    FilterStop stop;
    stop.Paint = FilterColor(from.colors[i], i < from.alphas.size() ? from.alphas[i] : 1);
    stop.Ratio = i < from.ratios.size() ? int(std::clamp(from.ratios[i], 0.0, 255.0)) : 0;
    to.Gradient.push_back(stop);
  }
  // Copies as many entries as both sides have; a short matrix leaves the remaining ones at their
  // defaults.
  for (std::size_t i = 0; i < to.ColorMatrix.size() && i < from.matrix.size(); ++i) {
    to.ColorMatrix[i] = float(from.matrix[i]);
  }
  return true;
}

}  // namespace

void ScriptHost::SetFilters(ClipId clip, const std::vector<avm1::ClipFilter>& filters) {
  DisplayObject* object = ObjectOf(clip);
  if (!object) {
    return;
  }
  // The new list replaces the old one, so an empty list removes the filters.
  object->Filters.clear();
  for (const avm1::ClipFilter& from : filters) {
    // Made afresh for each filter, because RenderFilter appends gradient stops and would otherwise
    // pile them up.
    Filter to;
    // Filters that can't be drawn are skipped and don't count towards kMaxFilters; those beyond
    // the limit are dropped.
    if (object->Filters.size() < kMaxFilters && RenderFilter(from, to)) {
      object->Filters.push_back(to);
    }
  }
}

// The rectangle is filtered on a transparent layer of the bitmap's size, nothing beyond it
// read or written, so a bitmap filtered into itself reads its old pixels.
bool ScriptHost::FilterInto(avm1::BitmapPixels& into, const avm1::BitmapPixels& source,
                            const avm1::PixelBox& sourceRect, int destX, int destY,
                            const avm1::ClipFilter& from) {
  Filter filter;
  if (!RenderFilter(from, filter) || sourceRect.Empty() || into.Disposed() || source.Disposed()) {
    return false;
  }
  PixelRect rect{destX, destY, destX + sourceRect.width, destY + sourceRect.height};
  // Both rectangles must lie wholly inside their bitmaps; nothing is clipped to fit. A source 10
  // wide put at x 95 of a bitmap 100 wide ends at 105 and is refused. The row copies below rely on
  // this.
  if (rect.Left < 0 || rect.Top < 0 || rect.Right > into.Width() || rect.Bottom > into.Height() ||
      sourceRect.x < 0 || sourceRect.y < 0 || sourceRect.x + sourceRect.width > source.Width() ||
      sourceRect.y + sourceRect.height > source.Height()) {
    return false;
  }
  Bitmap layer(into.Width(), into.Height());
  for (int y = 0; y < sourceRect.height; ++y) {
    std::copy_n(source.Raw().begin() +
                    std::ptrdiff_t(std::size_t(sourceRect.y + y) * source.Width() + sourceRect.x),
                sourceRect.width, layer.Row(destY + y) + destX);
  }
  // Kept apart from rect, so that the write-back covers the area asked for whatever ApplyFilters
  // does with rect.
  const PixelRect bounds = rect;
  ApplyFilters(layer, rect, {filter}, FilterScale{1, 1}, bounds);
  for (int y = bounds.Top; y < bounds.Bottom; ++y) {
    for (int x = bounds.Left; x < bounds.Right; ++x) {
      const Pixel p = layer.Row(y)[x];
      into.SetRawAt(x, y, into.Transparent() ? p : p | 0xFF000000u);
    }
  }
  return true;
}

int ScriptHost::Depth(ClipId clip) {
  auto found = clips_.find(clip);
  if (found == clips_.end()) {
    // The root reports -16384, the script's number for depth 0, while a clip that is gone reports
    // 0.
    return clip == kRoot ? -kScriptDepthOffset : 0;
  }
  return found->second.Owner->DepthOf(*found->second.Object) - kScriptDepthOffset;
}

// The root answers with the length of the file, a sprite with that of its own definition, and
// anything else with 0.
double ScriptHost::BytesTotal(ClipId clip) {
  if (clip == kRoot) {
    return double(movie_.Header.FileLength);
  }
  const DisplayObject* object = ObjectOf(clip);
  if (!object || !object->Is(CharacterKind::Sprite)) {
    return 0;
  }
  return double(static_cast<const Sprite*>(object->Definition)->ByteLength);
}

ClipId ScriptHost::AtDepth(ClipId clip, int depth) {
  Timeline* timeline = TimelineOf(clip);
  const long long at = (long long)depth + kScriptDepthOffset;
  // The sum is taken in long long and checked, since At takes an int.
  if (!timeline || at < INT_MIN || at > INT_MAX) {
    return kNoClip;
  }
  const DisplayObject* object = timeline->At(int(at));
  if (!object) {
    return kNoClip;
  }
  // An object without an id, such as a shape, is answered for by the clip that holds it, as in
  // Child.
  return object->Id != 0 ? object->Id : clip;
}

int ScriptHost::NextHighestDepth(ClipId parent) {
  const Timeline* timeline = TimelineOf(parent);
  if (!timeline || timeline->Objects().empty()) {
    return 0;
  }
  // Never below 0, so a new clip goes above what the file placed. A highest depth of 3 gives 3 -
  // 16384 + 1, raised to 0; a highest of 16389, script depth 5, gives 6.
  return std::max(0, timeline->HighestDepth() - kScriptDepthOffset + 1);
}

void ScriptHost::SwapDepth(ClipId clip, int depth) {
  auto found = clips_.find(clip);
  const long long at = (long long)depth + kScriptDepthOffset;
  // These bounds are narrower than those of Place: the highest depth accepted is 16777215 on the
  // timeline, 16760831 to a script. Beyond them the clip stays where it is.
  if (found != clips_.end() && at > -(1 << 24) && at < (1 << 24)) {
    found->second.Owner->SwapDepth(*found->second.Object, int(at));
  }
}

namespace {

// The object must be a text field, because the cast is not checked; callers test the kind first.
FieldBoxLook LookOf(const DisplayObject& field) {
  return LookOfField(static_cast<const EditText&>(*field.Definition), &field);
}

std::uint32_t Rgb(Color c) {
  return std::uint32_t(c.R) << 16 | std::uint32_t(c.G) << 8 | c.B;
}

// Keeps the low 24 bits instead of clamping: 0x1FF8000 becomes 0xFF8000, and -1 becomes white. NaN
// and infinities give black.
Color FromRgb(double value) {
  const auto rgb = std::uint32_t(std::int64_t(std::isfinite(value) ? value : 0) & 0xFFFFFF);
  return Color{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
}

}  // namespace

// Returns false for names it doesn't know, which SetFieldBox uses as its own test. Flags are
// passed as 1 or 0.
bool ScriptHost::FieldBox(ClipId textField, std::string_view name, double& value) {
  const DisplayObject* object = ObjectOf(textField);
  if (!object || !object->Is(CharacterKind::EditText)) {
    return false;
  }
  const FieldBoxLook look = LookOf(*object);
  if (name == "border" || name == "background") {
    value = (name == "border" ? look.Border : look.Background) ? 1 : 0;
  } else if (name == "embedFonts") {
    value = look.EmbedFonts ? 1 : 0;
  } else if (name == "borderColor" || name == "backgroundColor") {
    value = Rgb(name == "borderColor" ? look.BorderColor : look.BackgroundColor);
  } else if (name == "scroll" || name == "hscroll" || name == "maxscroll" || name == "maxhscroll") {
    // The text is laid out only for these names, as that takes more work than reading the look.
    // The stored position is held to the range on reading, since the text may have become shorter
    // since it was set.
    const FieldScrollRange range = ScrollRange(*object);
    value = name == "scroll"      ? std::clamp(look.Scroll, 1, range.MaxScroll)
            : name == "hscroll"   ? std::clamp(look.HScroll, 0, range.MaxHScroll)
            : name == "maxscroll" ? range.MaxScroll
                                  : range.MaxHScroll;
  } else {
    return false;
  }
  return true;
}

FieldScrollRange ScriptHost::ScrollRange(const DisplayObject& field) {
  // Without SetDeviceFonts the cache is made here on first use, with no device fonts behind it.
  if (!deviceGlyphs_) {
    deviceGlyphs_ = std::make_unique<DeviceGlyphCache>(nullptr);
  }
  FieldLayout layout = LayOutFieldObject(movie_, static_cast<const EditText&>(*field.Definition),
                                         &field, *deviceGlyphs_);
  return ScrollRangeOf(layout);
}

bool ScriptHost::SetFieldBox(ClipId textField, std::string_view name, double value) {
  DisplayObject* object = ObjectOf(textField);
  double old = 0;
  // The old value is not used; the call checks that this is a text field and that the name is
  // known.
  if (!object || !FieldBox(textField, name, old)) {
    return false;
  }
  FieldBoxLook look = LookOf(*object);
  if (name == "border") {
    look.Border = value != 0;
  } else if (name == "background") {
    look.Background = value != 0;
  } else if (name == "embedFonts") {
    look.EmbedFonts = value != 0;
  } else if (name == "borderColor") {
    look.BorderColor = FromRgb(value);
  } else if (name == "backgroundColor") {
    look.BackgroundColor = FromRgb(value);
  } else if (name == "scroll" || name == "hscroll") {
    // Held within the text's range as it is now; a value that is no number leaves it.
    if (!std::isfinite(value)) {
      return true;
    }
    const FieldScrollRange range = ScrollRange(*object);
    // Limited to a billion either way before the conversion, so that int(whole) can't overflow. A
    // scroll of 2.9 becomes 2, and 1e12 becomes 1e9 and then MaxScroll.
    const double whole = std::trunc(std::clamp(value, -1e9, 1e9));
    if (name == "scroll") {
      look.Scroll = std::clamp(int(whole), 1, range.MaxScroll);
    } else {
      look.HScroll = std::clamp(int(whole), 0, range.MaxHScroll);
    }
  } else {
    return true;  // maxscroll and maxhscroll are read only
  }
  // A new look is stored instead of the old one being changed in place, so anything still holding
  // the earlier one sees no change.
  object->FieldBox = std::make_shared<FieldBoxLook>(look);
  return true;
}

// The stage's rectangle need not start at 0, so its size is a difference: 0 to 11000 twips gives
// 11000 / 20 = 550 pixels.
std::pair<double, double> ScriptHost::StageSize() {
  const TwipRect& stage = movie_.Header.Stage;
  return {std::round((double(stage.XMax) - stage.XMin) / kTwipsPerPixel),
          std::round((double(stage.YMax) - stage.YMin) / kTwipsPerPixel)};
}

void ScriptHost::Trace(std::string_view line) {
  if (TraceSink)
    TraceSink(line);
}

// Only sets a flag for QuitRequested to report; the script runs on. Other commands, and the
// argument, are ignored.
void ScriptHost::FsCommand(std::string_view command, std::string_view) {
  if (AsciiLower(std::string(command)) == "quit")
    quitRequested_ = true;
}

double ScriptHost::UtcMs() {
  if (fixedUtcMs_)
    return *fixedUtcMs_;
  using namespace std::chrono;
  return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// The sign is that of ActionScript's getTimezoneOffset, negative east of UTC, so the fixed zone is
// negated. Two hours east, at 12:00 local, UTC reads 10:00; taken as local time that lies two
// hours before now, which gives -120.
double ScriptHost::TimezoneOffsetMinutes() {
  if (fixedUtcMs_)
    return -fixedZoneMinutes_;
  // The UTC time of now read as a local time lies as far from now as UTC lies from local time.
  const std::time_t now = std::time(nullptr);
  // Copied because gmtime returns a pointer to storage that the library may reuse.
  std::tm utc = *std::gmtime(&now);
  // gmtime leaves this at 0, which would make mktime read the time as standard time and be an hour
  // out in summer; -1 lets it decide for itself.
  utc.tm_isdst = -1;
  return std::difftime(std::mktime(&utc), now) / 60.0;
}

}  // namespace lumavant::swf::core
