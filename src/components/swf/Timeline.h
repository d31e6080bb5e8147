#pragma once
// A playing timeline: the display list of the main movie or of one placed sprite, its current
// frame and whether it plays. Sprites placed on it carry timelines of their own.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "components/swf/Characters.h"

namespace lumavant::swf::core {

class Timeline;

struct DisplayObject {
  int CharacterId = 0;
  const Character* Definition = nullptr;  // null when the id is not in the dictionary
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
};

// How deep sprites may nest, and how many sprite timelines may play at once; placements beyond
// either are left empty, which keeps a sprite that places itself, or sprites that place many
// of each other, from growing without end.
constexpr int kMaxNesting = 32;
constexpr int kMaxLiveTimelines = 20000;

// The count of timelines alive in one movie.
struct TimelineBudget {
  int Live = 0;
};

// The display list's order: depth, then the order of objects that share a depth (a new
// placement at a taken depth goes beneath the object there, as the plugin drew it).
using DepthKey = std::pair<int, int>;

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
  // One tick: sprites already on the list step, then this timeline moves to its next frame
  // when it plays (after the last comes frame 0 again).
  void Tick();
  void GotoFrame(int frame);

  int CurrentFrame() const { return current_; }
  int FrameCount() const { return int(def_.Frames.size()); }
  bool Playing() const { return playing_; }
  void SetPlaying(bool playing) { playing_ = playing; }
  const std::map<DepthKey, DisplayObject>& Objects() const { return objects_; }

 private:
  void EnterFrame(int frame);
  void FollowGotos();
  void Place(const PlaceCommand& place);
  void Replace(DisplayObject& object, int characterId);
  void RunActions(int frame);
  void RewindTo(int frame);

  const Dictionary& dictionary_;
  const TimelineDef& def_;
  int nesting_;
  Color* background_;
  TimelineBudget& budget_;
  std::map<DepthKey, DisplayObject>::iterator Find(int depth);

  std::map<DepthKey, DisplayObject> objects_;
  int current_ = 0;
  bool playing_ = true;
  int pendingGoto_ = -1;
};

}  // namespace lumavant::swf::core
