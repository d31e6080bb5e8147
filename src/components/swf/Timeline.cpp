/*
 * Plays one timeline, the main one or a sprite's, by keeping the list of objects on display.
 * Entering a frame applies its place, remove and background commands; its actions run only after
 * that, and only for the frame where the timeline lands. Actions do not jump themselves but leave
 * a target in pendingGoto_, which FollowGotos carries out. Each placed sprite owns a child
 * Timeline, ticked by its parent, and all of them share one budget that counts the live timelines.
 */
#include "components/swf/Timeline.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace lumavant::swf::core {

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
}

void Timeline::Start() {
  objects_.clear();
  playing_ = true;
  current_ = 0;
  pendingGoto_ = -1;
  EnterFrame(0);
  RunActions(0);
  FollowGotos();
}

void Timeline::Tick() {
  // Children advance before this timeline moves, so a sprite placed in this tick stays on its
  // first frame until the next one. They also advance while this timeline is stopped.
  for (auto& [depth, object] : objects_) {
    if (object.Child) {
      object.Child->Tick();
    }
  }
  if (!playing_ || FrameCount() <= 1) {
    return;
  }
  const int next = current_ + 1 < FrameCount() ? current_ + 1 : 0;
  GotoFrame(next);
}

void Timeline::GotoFrame(int frame) {
  frame = std::clamp(frame, 0, FrameCount() - 1);
  // Going to the frame already shown does nothing; its actions do not run again.
  if (frame == current_) {
    return;
  }
  if (frame < current_) {
    RewindTo(frame);
  } else {
    // Frames passed over change the display list but run no actions: from 2 to 5, frames 3, 4 and
    // 5 are entered and only 5 runs its actions.
    for (int f = current_ + 1; f <= frame; ++f) {
      EnterFrame(f);
    }
  }
  current_ = frame;
  RunActions(frame);
  FollowGotos();
}

// Actions may jump again; a bounded number of jumps keeps two frames that jump to each other
// from hanging the tick.
void Timeline::FollowGotos() {
  for (int jumps = 0; jumps < 16 && pendingGoto_ >= 0; ++jumps) {
    const int frame = std::clamp(pendingGoto_, 0, FrameCount() - 1);
    pendingGoto_ = -1;
    if (frame < current_) {
      RewindTo(frame);
    } else {
      for (int f = current_ + 1; f <= frame; ++f) {
        EnterFrame(f);
      }
    }
    current_ = frame;
    RunActions(frame);
  }
  pendingGoto_ = -1;
}

// Going back rebuilds the list that frames 0..frame give, keeping every object that the rebuilt
// list has at the same depth with the same character (a sprite there goes on playing).
void Timeline::RewindTo(int frame) {
  // The old objects stay alive here until their children have been handed over.
  std::map<DepthKey, DisplayObject> kept = std::move(objects_);
  objects_.clear();
  for (int f = 0; f <= frame; ++f) {
    EnterFrame(f);
  }
  for (auto& [depth, object] : objects_) {
    auto old = kept.find(depth);
    if (old != kept.end() && old->second.CharacterId == object.CharacterId && old->second.Child &&
        object.Child) {
      // Replaces the fresh child, started at frame 0 during the rebuild, by the one that was
      // already playing.
      object.Child = std::move(old->second.Child);
    }
  }
}

void Timeline::EnterFrame(int frame) {
  for (const FrameCommand& command : def_.Frames[std::size_t(frame)]) {
    switch (command.Kind) {
      case CommandKind::Place:
        Place(command.Place);
        break;
      case CommandKind::Remove:
        if (auto found = Find(command.Place.Depth); found != objects_.end()) {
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

void Timeline::RunActions(int frame) {
  for (const FrameCommand& command : def_.Frames[std::size_t(frame)]) {
    switch (command.Kind) {
      case CommandKind::Stop:
        playing_ = false;
        break;
      case CommandKind::Play:
        playing_ = true;
        break;
      case CommandKind::GotoFrame:
        pendingGoto_ = command.Frame;
        // A jump stops the timeline; a Play command later in the same frame sets it going again.
        playing_ = false;
        break;
      case CommandKind::NextFrame:
        pendingGoto_ = std::min(frame + 1, FrameCount() - 1);
        playing_ = false;
        break;
      case CommandKind::PrevFrame:
        pendingGoto_ = std::max(frame - 1, 0);
        playing_ = false;
        break;
      default:
        break;
    }
  }
  // A jump to the frame itself is dropped. NextFrame on the last frame is clamped to that frame,
  // so it merely stops there.
  if (pendingGoto_ == frame) {
    pendingGoto_ = -1;
  }
}

// Changes only the character and its child; transform, colour and the rest stay as they were. An
// unknown id leaves an object without a definition.
void Timeline::Replace(DisplayObject& object, int characterId) {
  object.CharacterId = characterId;
  auto found = dictionary_.find(characterId);
  object.Definition = found == dictionary_.end() ? nullptr : found->second.get();
  object.Child.reset();
  // Starting a child may place further sprites, even the same one again, so depth and total count
  // are both limited; past either limit the sprite gets no child. The null background keeps
  // sprites from changing the stage colour.
  if (object.Definition && object.Definition->Kind == CharacterKind::Sprite &&
      nesting_ + 1 < kMaxNesting && budget_.Live < kMaxLiveTimelines) {
    const auto& sprite = static_cast<const Sprite&>(*object.Definition);
    object.Child =
        std::make_unique<Timeline>(dictionary_, sprite.Timeline, nesting_ + 1, nullptr, budget_);
    object.Child->Start();
  }
}

// The object a move or a removal at this depth addresses: the topmost one there.
std::map<DepthKey, DisplayObject>::iterator Timeline::Find(int depth) {
  // Finds the first key past this depth and steps back to the highest order within it. With keys
  // (3,-1), (3,0) and (5,0), depth 3 gives (3,0), while depth 4 steps back to depth 3 and so finds
  // nothing.
  auto above = objects_.lower_bound({depth + 1, std::numeric_limits<int>::min()});
  if (above == objects_.begin()) {
    return objects_.end();
  }
  auto found = std::prev(above);
  return found->first.first == depth ? found : objects_.end();
}

void Timeline::Place(const PlaceCommand& place) {
  auto existing = Find(place.Depth);
  DisplayObject* object = nullptr;
  if (place.Move) {
    if (existing == objects_.end()) {
      return;  // nothing there to move
    }
    object = &existing->second;
    // Naming the character already there keeps its child, which plays on.
    if (place.CharacterId >= 0 && place.CharacterId != object->CharacterId) {
      Replace(*object, place.CharacterId);
    }
  } else {
    if (place.CharacterId < 0) {
      return;
    }
    // The first object at a depth gets order 0; each further one goes one below the lowest, -1 and
    // then -2, so moves and removals still address the earlier one.
    int order = 0;
    if (existing != objects_.end()) {
      order =
          objects_.lower_bound({place.Depth, std::numeric_limits<int>::min()})->first.second - 1;
    }
    object = &objects_[{place.Depth, order}];
    Replace(*object, place.CharacterId);
  }
  // From here on, a cleared flag or a negative number means the command does not state that
  // property, and the object keeps its value.
  if (place.HasMatrix) {
    object->Transform = place.Transform;
  }
  if (place.HasColor) {
    object->ColorXform = place.ColorXform;
  }
  if (place.Ratio >= 0) {
    object->Ratio = place.Ratio;
  }
  if (place.ClipDepth >= 0) {
    object->ClipDepth = place.ClipDepth;
  }
  if (place.HasName) {
    object->Name = place.Name;
  }
  if (place.HasFilters) {
    object->Filters = place.Filters;
  }
  if (place.Blend >= 0) {
    object->Blend = BlendMode(place.Blend);
  }
  if (place.CacheAsBitmap >= 0) {
    object->CacheAsBitmap = place.CacheAsBitmap != 0;
  }
  if (place.Visible >= 0) {
    object->Visible = place.Visible != 0;
  }
}

}  // namespace lumavant::swf::core
