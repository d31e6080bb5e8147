/*
 * Plays a timeline by applying its frames' commands to a display list keyed by depth and an order
 * within the depth. Going forward applies the commands of each frame in turn; going back works out
 * the list the frames would leave and keeps the objects that still match it. Sprites own child
 * timelines, which tick before their parent advances and share one budget holding the listener,
 * the mixer and the count of live timelines. The listener hears of an object through Placed, then
 * Loaded when a frame placed it, and Removing before it is destroyed.
 */
#include "components/swf/display/Timeline.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "components/swf/display/DynamicShape.h"

namespace lumavant::swf::core {
namespace {

// The topmost entry at depth in a list ordered by DepthKey, or end.
template <typename List>
typename List::iterator TopmostAt(List& list, int depth) {
  // Finds the first key beyond this depth and steps back one. With keys (3,-1), (3,0) and (5,0),
  // depth 3 stops at (5,0) and yields (3,0).
  auto above = list.lower_bound({depth + 1, std::numeric_limits<int>::min()});
  if (above == list.begin()) {
    return list.end();
  }
  auto found = std::prev(above);
  return found->first.first == depth ? found : list.end();
}

// The key a new placement at depth gets: beneath whatever is there already.
template <typename List>
DepthKey NewKey(List& list, int depth) {
  auto first = list.lower_bound({depth, std::numeric_limits<int>::min()});
  if (first == list.end() || first->first.first != depth) {
    return {depth, 0};
  }
  // The order within a depth counts down from 0: a second placement at depth 3 gets (3,-1) and a
  // third (3,-2), so moves and removals keep addressing the first.
  return {depth, first->first.second - 1};
}

// The fields a placement gives, set on what it places or moves (an object, or a plan's entry
// that gathers the placements of many frames).
template <typename Target>
void SetGivenFields(Target& target, const PlaceCommand& place) {
  if (place.HasMatrix) {
    target.Transform = place.Transform;
  }
  if (place.HasColor) {
    target.ColorXform = place.ColorXform;
  }
  // Ratio and clip depth use a negative value for "not given", so a ratio of 0 is a real value and
  // is applied.
  if (place.Ratio >= 0) {
    target.Ratio = place.Ratio;
  }
  if (place.ClipDepth >= 0) {
    target.ClipDepth = place.ClipDepth;
  }
  if (place.HasName) {
    target.Name = place.Name;
  }
  if (place.HasFilters) {
    target.Filters = place.Filters;
  }
}

void UpdateObject(DisplayObject& object, const PlaceCommand& place) {
  SetGivenFields(object, place);
  if (place.Blend >= 0) {
    object.Blend = BlendMode(place.Blend);
  }
  if (place.CacheAsBitmap >= 0) {
    object.CacheAsBitmap = place.CacheAsBitmap != 0;
  }
  if (place.Visible >= 0) {
    object.Visible = place.Visible != 0;
  }
}

void MergeInto(PlaceCommand& entry, const PlaceCommand& place) {
  SetGivenFields(entry, place);
  // The flags accumulate, so a matrix given in frame 2 and a colour given in frame 5 both reach
  // the object when the merged entry is applied.
  entry.HasMatrix |= place.HasMatrix;
  entry.HasColor |= place.HasColor;
  entry.HasName |= place.HasName;
  entry.HasFilters |= place.HasFilters;
  for (auto [given, kept] : {std::pair{place.Blend, &entry.Blend},
                             {place.CacheAsBitmap, &entry.CacheAsBitmap},
                             {place.Visible, &entry.Visible}}) {
    if (given >= 0) {
      *kept = given;
    }
  }
}

// The placements frames 0..frame leave, as a plain list: what a timeline that jumps back must
// show.
using Plan = std::map<DepthKey, PlaceCommand>;

// Follows the same placing, moving and removing rules as Place and EnterFrame, but on plain data,
// without touching objects or the listener. A change to the rules there has to be made here too,
// or jumping back would show a different list than playing forward.
void ApplyToPlan(Plan& plan, const FrameCommand& command) {
  if (command.Kind == CommandKind::Remove) {
    if (auto found = TopmostAt(plan, command.Place.Depth); found != plan.end()) {
      plan.erase(found);
    }
    return;
  }
  if (command.Kind != CommandKind::Place) {
    return;
  }
  const PlaceCommand& place = command.Place;
  PlaceCommand* entry = nullptr;
  if (place.Move) {
    auto found = TopmostAt(plan, place.Depth);
    if (found == plan.end()) {
      return;
    }
    entry = &found->second;
    if (place.CharacterId >= 0 && place.CharacterId != entry->CharacterId) {
      entry->CharacterId = place.CharacterId;
      entry->Events = nullptr;
    }
  } else {
    if (place.CharacterId < 0) {
      return;
    }
    entry = &plan[NewKey(plan, place.Depth)];
    entry->CharacterId = place.CharacterId;
    entry->Events = place.Events;
  }
  MergeInto(*entry, place);
}

}  // namespace

Timeline::Timeline(const Dictionary& dictionary, const TimelineDef& def, int nesting,
                   Color* background, TimelineBudget& budget)
    : dictionary_(dictionary),
      def_(def),
      nesting_(nesting),
      background_(background),
      budget_(budget) {
  ++budget_.Live;
}

Timeline::~Timeline() {
  --budget_.Live;
  if (stream_ != 0 && budget_.Mixer)
    budget_.Mixer->StopStream(stream_);
}

void Timeline::Start() {
  DiscardAll();
  playing_ = true;
  current_ = 0;
  // The listener learns of the frame before its commands run, so the frame is announced ahead of
  // the actions and objects it brings.
  if (budget_.Listener) {
    budget_.Listener->FrameEntered(*this, 0);
  }
  EnterFrame(0, true);
  PlaySounds(0);
}

void Timeline::Tick() {
  // Children tick first, so a sprite that Advance places in this tick starts at its first frame
  // and does not move on until the next.
  for (auto& [depth, object] : objects_) {
    if (object.Child) {
      object.Child->Tick();
    }
  }
  Advance();
}

void Timeline::Advance() {
  if (!playing_ || FrameCount() <= 1) {
    return;
  }
  if (current_ + 1 >= FrameCount() && !def_.Complete) {
    return;  // waiting for frames that never come
  }
  // Looping to frame 0 is a jump back, so it goes through RewindTo and matching objects survive
  // the loop.
  const int next = current_ + 1 < FrameCount() ? current_ + 1 : 0;
  GotoFrame(next);
}

void Timeline::GotoFrame(int frame, bool withActions) {
  frame = std::clamp(frame, 0, FrameCount() - 1);
  // Going to the current frame does nothing: its actions and sounds do not run again.
  if (frame == current_) {
    return;
  }
  // The frames passed on the way build their lists first: the sprites they place queue their
  // scripts ahead of the frame gone to, which queues its own ahead of the sprites it places.
  if (frame < current_) {
    if (budget_.Listener) {
      budget_.Listener->FrameEntered(*this, frame);
      // RewindTo applies no Actions commands, so the target frame's are handed over here; the
      // frames before it are replayed without theirs.
      for (const FrameCommand& command : def_.Frames[std::size_t(frame)]) {
        if (command.Kind == CommandKind::Actions && withActions) {
          budget_.Listener->FrameActions(*this, command.Code);
        }
      }
    }
    RewindTo(frame);
  } else {
    // From frame 2 to 6, frames 3, 4 and 5 change the list without running actions or playing
    // sounds; frame 6 then does all of it.
    for (int f = current_ + 1; f < frame; ++f) {
      EnterFrame(f, false);
    }
    if (budget_.Listener) {
      budget_.Listener->FrameEntered(*this, frame);
    }
    EnterFrame(frame, withActions);
  }
  current_ = frame;
  PlaySounds(frame);
}

// Going back rebuilds the list that frames 0..frame give. An object that the rebuilt list has
// at the same depth with the same character stays (a sprite there goes on playing, its scripts'
// state kept); objects made by scripts stay where they are.
void Timeline::RewindTo(int frame) {
  Plan plan;
  for (int f = 0; f <= frame; ++f) {
    for (const FrameCommand& command : def_.Frames[std::size_t(f)]) {
      ApplyToPlan(plan, command);
      if (command.Kind == CommandKind::Background && background_) {
        *background_ = command.Background;
      }
    }
  }
  DisplayList old = std::move(objects_);
  // A moved-from container has no guaranteed content, so it is cleared before reuse.
  objects_.clear();
  for (auto it = old.begin(); it != old.end();) {
    // The successor is taken first, because extracting the node invalidates its iterator. Moving
    // nodes rather than copying keeps each object at its address, which its child timeline points
    // to.
    auto next = std::next(it);
    if (it->second.ByScript) {
      objects_.insert(old.extract(it));
    }
    it = next;
  }
  std::vector<DisplayObject*> fresh;
  for (const auto& [key, place] : plan) {
    DepthKey at = key;
    // Script objects may already hold the key; the planned object then slides beneath them, from
    // (3,0) to (3,-1).
    while (objects_.count(at)) {
      --at.second;
    }
    // Copies for the lambda: clang 14 cannot capture structured bindings.
    auto kept = std::find_if(old.begin(), old.end(),
                             [depth = key.first, id = place.CharacterId](const auto& entry) {
                               return entry.first.first == depth && entry.second.CharacterId == id;
                             });
    if (kept != old.end()) {
      // Extracting removes the match from old, so a second entry with the same depth and character
      // cannot claim it, and the final sweep does not discard it.
      auto node = old.extract(kept);
      node.key() = at;
      UpdateObject(node.mapped(), place);
      objects_.insert(std::move(node));
      continue;
    }
    DisplayObject& object = objects_[at];
    // Events and name are set before Replace, which reports the object to the listener.
    object.Events = place.Events;
    if (place.HasName) {
      object.Name = place.Name;
    }
    Replace(object, place.CharacterId, nullptr);
    UpdateObject(object, place);
    fresh.push_back(&object);
  }
  // What is left in old has no place in the new list. It is reported as removed before the fresh
  // objects are reported as loaded.
  for (auto& [key, object] : old) {
    Discard(object);
  }
  for (DisplayObject* object : fresh) {
    Loaded(*object);
  }
}

void Timeline::EnterFrame(int frame, bool withActions) {
  for (const FrameCommand& command : def_.Frames[std::size_t(frame)]) {
    switch (command.Kind) {
      case CommandKind::Actions:
        if (withActions && budget_.Listener) {
          budget_.Listener->FrameActions(*this, command.Code);
        }
        break;
      case CommandKind::Place:
        Place(command.Place);
        break;
      case CommandKind::Remove:
        if (auto found = Find(command.Place.Depth); found != objects_.end()) {
          // Discard comes before the erase, as the listener and the children need the object still
          // alive.
          Discard(found->second);
          objects_.erase(found);
        }
        break;
      case CommandKind::Background:
        if (background_) {
          *background_ = command.Background;
        }
        break;
      default:
        break;
    }
  }
}

// Called for the frame arrived at, not for frames passed on the way, so a long jump does not start
// their sounds all at once.
void Timeline::PlaySounds(int frame) {
  if (!budget_.Mixer)
    return;
  for (const FrameCommand& command : def_.Frames[std::size_t(frame)]) {
    if (command.Kind == CommandKind::StartSound) {
      const auto found = dictionary_.find(command.Sound->SoundId);
      if (found != dictionary_.end() && found->second->Kind == CharacterKind::Sound) {
        const auto& sound = static_cast<const SoundCharacter&>(*found->second);
        budget_.Mixer->StartSound(command.Sound->SoundId, sound.Pcm, command.Sound->Info);
      }
    } else if (command.Kind == CommandKind::StreamBlock && command.Sound->Block) {
      // The stream gets its number with its first block, from a counter shared through the budget,
      // so two timelines do not mix their blocks. 0 means no stream yet, which is also what the
      // destructor checks.
      if (stream_ == 0)
        stream_ = ++budget_.Streams;
      budget_.Mixer->AppendStream(stream_, *command.Sound->Block);
    }
  }
}

void Timeline::Replace(DisplayObject& object, int characterId, const Character* definition) {
  object.CharacterId = characterId;
  // A definition handed in takes precedence; the dictionary is searched only without one, and an
  // unknown id leaves the object without a definition.
  if (!definition) {
    auto found = dictionary_.find(characterId);
    definition = found == dictionary_.end() ? nullptr : found->second.get();
  }
  object.Definition = definition;
  if (object.Child) {
    // The old child's objects are reported as leaving before the child is destroyed.
    object.Child->DiscardAll();
    object.Child.reset();
  }
  object.Button = ButtonState::Up;
  // An object that already has an Id is not announced again when a move changes its character.
  if (budget_.Listener && object.Id == 0) {
    budget_.Listener->Placed(*this, object);
  }
  // Past either limit the sprite stays on the list without a child timeline, which stops sprites
  // that contain themselves from growing without end.
  if (object.Definition && object.Definition->Kind == CharacterKind::Sprite &&
      nesting_ + 1 < kMaxNesting && budget_.Live < kMaxLiveTimelines) {
    const auto& sprite = static_cast<const Sprite&>(*object.Definition);
    object.Child =
        std::make_unique<Timeline>(dictionary_, sprite.Timeline, nesting_ + 1, nullptr, budget_);
    // Owner and parent are set before Start, which already calls the listener and may create
    // further children. The null background passed above means a sprite's Background commands have
    // no effect.
    object.Child->owner_ = &object;
    object.Child->parent_ = this;
    object.Child->Start();
  }
}

void Timeline::Loaded(DisplayObject& object) {
  if (budget_.Listener) {
    budget_.Listener->Loaded(object);
  }
}

// Tells the listener of an object leaving, its children first.
void Timeline::Discard(DisplayObject& object) {
  if (object.Child) {
    object.Child->DiscardAll();
  }
  if (budget_.Listener) {
    budget_.Listener->Removing(object);
  }
}

void Timeline::DiscardAll() {
  for (auto& [key, object] : objects_) {
    Discard(object);
  }
  objects_.clear();
}

// The object a move or a removal at this depth addresses: the topmost one there.
Timeline::Iterator Timeline::Find(int depth) {
  return TopmostAt(objects_, depth);
}

Timeline::Iterator Timeline::FindObject(const DisplayObject& object) {
  // Searches by address, since an object does not know its own key; the cost grows with the list.
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    if (&it->second == &object) {
      return it;
    }
  }
  return objects_.end();
}

void Timeline::Place(const PlaceCommand& place) {
  auto existing = Find(place.Depth);
  DisplayObject* object = nullptr;
  bool fresh = false;
  if (place.Move) {
    if (existing == objects_.end()) {
      return;  // nothing there to move
    }
    object = &existing->second;
    if (place.CharacterId >= 0 && place.CharacterId != object->CharacterId) {
      Replace(*object, place.CharacterId, nullptr);
    }
  } else {
    if (place.CharacterId < 0) {
      return;
    }
    object = &objects_[NewKey(objects_, place.Depth)];
    object->Events = place.Events;
    if (place.HasName) {
      object->Name = place.Name;  // known to the listener as the object is placed
    }
    Replace(*object, place.CharacterId, nullptr);
    fresh = true;
  }
  // The remaining fields are applied after Replace, and Loaded follows them, so the listener then
  // sees the object complete.
  UpdateObject(*object, place);
  if (fresh) {
    Loaded(*object);
  }
}

DisplayObject* Timeline::At(int depth) {
  auto found = Find(depth);
  return found == objects_.end() ? nullptr : &found->second;
}

DisplayObject* Timeline::AddByScript(int depth, int characterId, const Character* definition) {
  if (auto found = Find(depth); found != objects_.end()) {
    Discard(found->second);
    objects_.erase(found);
  }
  // The order within a depth is at most 0, so once the topmost object is gone the key (depth, 0)
  // is free. Objects beneath it at that depth stay. ByScript makes RewindTo leave the new object
  // in place.
  DisplayObject& object = objects_[{depth, 0}];
  object.ByScript = true;
  Replace(object, characterId, definition);
  return &object;
}

void Timeline::RemoveObject(const DisplayObject& object) {
  if (auto found = FindObject(object); found != objects_.end()) {
    Discard(found->second);
    objects_.erase(found);
  }
}

void Timeline::SwapDepth(const DisplayObject& object, int depth) {
  auto found = FindObject(object);
  if (found == objects_.end() || found->first.first == depth) {
    return;
  }
  // The key is copied because extracting the node invalidates found.
  const DepthKey oldKey = found->first;
  auto node = objects_.extract(found);
  node.mapped().ByScript = true;
  if (auto other = Find(depth); other != objects_.end()) {
    auto otherNode = objects_.extract(other);
    otherNode.key() = oldKey;
    // Both objects are marked as the script's, so a jump back does not return either to its
    // planned depth. Swapping depth 2 with an occupied 5 gives the other object the old key at 2;
    // with 5 empty, the object just moves there.
    otherNode.mapped().ByScript = true;
    objects_.insert(std::move(otherNode));
  }
  node.key() = {depth, 0};
  objects_.insert(std::move(node));
}

int Timeline::DepthOf(const DisplayObject& object) const {
  for (const auto& [key, candidate] : objects_) {
    if (&candidate == &object) {
      return key.first;
    }
  }
  // An object not on this list also gives 0, so the result alone does not tell it from one at
  // depth 0.
  return 0;
}

int Timeline::HighestDepth() const {
  // Keys sort by depth first, so the last entry has the highest. An empty list gives the smallest
  // int, and adding to that result without a check would not give a usable depth.
  return objects_.empty() ? std::numeric_limits<int>::min() : objects_.rbegin()->first.first;
}

}  // namespace lumavant::swf::core
