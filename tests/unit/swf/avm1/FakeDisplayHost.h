/*
 * Keeps the whole display state in one map from clip id to Clip, which the machine reads and
 * changes through the DisplayHost overrides and a test can fill or inspect directly. Add makes
 * every clip but the root, so Duplicate, Attach and CreateEmpty start from its defaults and then
 * set the depth asked for. Playback, goto, duplicate, remove, attach and draw calls add a line to
 * `log`. The clocks are plain fields that stand still until a test sets them.
 */
#pragma once

// A display host for the machine's tests: a tree of named clips with their properties, frames
// and labels, that notes every call a script makes on it.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "components/swf/avm1/DisplayHost.h"

namespace lumavant::avm1::test {

class FakeDisplayHost : public DisplayHost {
 public:
  struct Clip {
    std::string name;
    ClipId parent = kNoClip;
    // Indexed by ClipProperty cast to int; whatever the constructor or Add does not set is 0.
    double props[kClipPropertyCount] = {};
    bool playing = true;
    bool text = false;
    std::string textValue;
    int depth = 0;
    std::map<std::string, int> labels;
    ClipColor color;
  };

  // The root keeps kNoClip as its parent and an empty name. Its 10 frames set it apart from the 5
  // that Add gives.
  FakeDisplayHost() {
    Clip root;
    root.props[int(ClipProperty::TotalFrames)] = 10;
    root.props[int(ClipProperty::CurrentFrame)] = 1;
    clips[kRoot] = root;
  }

  // Add hands out ids from 2 upwards, so no other clip takes this one.
  static constexpr ClipId kRoot = 1;

  ClipId Add(ClipId parent, const std::string& name, bool text = false) {
    Clip clip;
    clip.name = name;
    clip.parent = parent;
    clip.text = text;
    clip.props[int(ClipProperty::TotalFrames)] = 5;
    clip.props[int(ClipProperty::CurrentFrame)] = 1;
    clip.props[int(ClipProperty::XScale)] = 100;
    clip.props[int(ClipProperty::Alpha)] = 100;
    clip.props[int(ClipProperty::Visible)] = 1;
    // Each added clip takes the next depth of one counter shared by all parents. The counter moves
    // on even when the caller then sets another depth.
    clip.depth = nextDepth++;
    clips[next] = clip;
    return next++;
  }
  // For checks in tests: throws std::out_of_range if the clip is gone, where GetProperty gives 0.
  double Prop(ClipId clip, ClipProperty p) { return clips.at(clip).props[int(p)]; }

  ClipId Root() override { return kRoot; }
  ClipId Parent(ClipId clip) override {
    auto it = clips.find(clip);
    return it == clips.end() ? kNoClip : it->second.parent;
  }
  ClipId Child(ClipId parent, std::string_view name, bool caseSensitive) override {
    // The map runs in order of id, so among siblings of the same name the one added first is
    // found. The root's parent is kNoClip; without the test for it, a search under kNoClip could
    // return the root.
    for (const auto& [id, clip] : clips)
      if (clip.parent == parent && parent != kNoClip && NamesMatch(clip.name, name, caseSensitive))
        return id;
    return kNoClip;
  }
  bool IsTextField(ClipId clip) override { return clips.count(clip) && clips[clip].text; }
  std::string Name(ClipId clip) override { return clips.count(clip) ? clips[clip].name : ""; }
  void SetName(ClipId clip, std::string_view name) override {
    if (clips.count(clip))
      clips[clip].name = name;
  }
  double GetProperty(ClipId clip, ClipProperty p) override {
    return clips.count(clip) ? clips[clip].props[int(p)] : 0;
  }
  void SetProperty(ClipId clip, ClipProperty p, double value) override {
    if (clips.count(clip))
      clips[clip].props[int(p)] = value;
  }
  void Play(ClipId clip, bool playing) override {
    log.push_back((playing ? "play " : "stop ") + Name(clip));
    clips[clip].playing = playing;
  }
  bool GotoFrame(ClipId clip, int frame, bool play) override {
    log.push_back("goto " + Name(clip) + " " + std::to_string(frame) + (play ? " play" : ""));
    Clip& c = clips[clip];
    // Frames count from 1 to TotalFrames. With the 5 frames Add gives, 0 and 6 are refused and
    // leave both the frame and the playing state alone, though the call is already logged.
    if (frame < 1 || frame > c.props[int(ClipProperty::TotalFrames)])
      return false;
    c.props[int(ClipProperty::CurrentFrame)] = frame;
    c.playing = play;
    return true;
  }
  bool GotoLabel(ClipId clip, std::string_view label, bool play) override {
    log.push_back("label " + Name(clip) + " " + std::string(label) + (play ? " play" : ""));
    auto it = clips[clip].labels.find(std::string(label));
    // A known label goes on through GotoFrame, which logs a goto line of its own after the label
    // line. An unknown one returns false with the label line only.
    return it != clips[clip].labels.end() && GotoFrame(clip, it->second, play);
  }
  ClipId Duplicate(ClipId clip, std::string_view name, int depth) override {
    log.push_back("duplicate " + Name(clip) + " " + std::string(name) + " " +
                  std::to_string(depth));
    // Only the parent is taken from the original. Its properties, labels, text and colour are not
    // carried over.
    const ClipId copy = Add(clips[clip].parent, std::string(name));
    clips[copy].depth = depth;
    return copy;
  }
  void Remove(ClipId clip) override {
    // Logged first, while the name can still be looked up.
    log.push_back("remove " + Name(clip));
    clips.erase(clip);
  }
  ClipId Attach(ClipId parent, std::string_view exportName, std::string_view name,
                int depth) override {
    log.push_back("attach " + std::string(exportName) + " " + std::string(name) + " " +
                  std::to_string(depth));
    // The one export name that fails, for tests of a symbol that does not exist. The call is
    // logged all the same.
    if (exportName == "missing")
      return kNoClip;
    const ClipId clip = Add(parent, std::string(name));
    clips[clip].depth = depth;
    return clip;
  }
  ClipId CreateEmpty(ClipId parent, std::string_view name, int depth) override {
    const ClipId clip = Add(parent, std::string(name));
    clips[clip].depth = depth;
    return clip;
  }
  int Depth(ClipId clip) override { return clips.count(clip) ? clips[clip].depth : 0; }
  // The parent is ignored: the answer is the depth the next added clip would get.
  int NextHighestDepth(ClipId) override { return nextDepth; }
  void SwapDepth(ClipId clip, int depth) override {
    // A sibling already at the wanted depth takes this clip's old one, so this has to come before
    // the clip's own depth changes. Moving from 1 to 3 sends a sibling at 3 to 1; if none is
    // there, only the clip moves.
    for (auto& [id, other] : clips)
      if (other.parent == clips[clip].parent && other.depth == depth)
        other.depth = clips[clip].depth;
    clips[clip].depth = depth;
  }
  ClipBounds Bounds(ClipId clip, ClipId) override {
    // Taken from the clip's own properties, whichever clip's space is asked for: X 10 and Width 20
    // give xMin 10 and xMax 30.
    const double x = Prop(clip, ClipProperty::X), y = Prop(clip, ClipProperty::Y);
    return {x, y, x + Prop(clip, ClipProperty::Width), y + Prop(clip, ClipProperty::Height)};
  }
  bool HitTestPoint(ClipId clip, double x, double y, bool) override {
    const ClipBounds b = Bounds(clip, kRoot);
    // The edges count as inside, and the shape flag makes no difference.
    return x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax;
  }
  void Draw(ClipId clip, const DrawCommand& command) override {
    // The full command is kept for tests that check its values; the log line has only the clip's
    // name and the kind as a number.
    draws.push_back(command);
    log.push_back("draw " + Name(clip) + " " + std::to_string(int(command.kind)));
  }
  ClipColor GetColor(ClipId clip) override {
    // An unknown clip reads as a default ClipColor, and SetColor ignores it.
    return clips.count(clip) ? clips[clip].color : ClipColor{};
  }
  void SetColor(ClipId clip, const ClipColor& color) override {
    if (clips.count(clip))
      clips[clip].color = color;
  }
  std::string Text(ClipId clip) override { return clips[clip].textValue; }
  void SetText(ClipId clip, std::string_view text) override { clips[clip].textValue = text; }
  double TimerMs() override { return timerMs; }
  double UtcMs() override { return utcMs; }
  double TimezoneOffsetMinutes() override { return offsetMinutes; }
  void Trace(std::string_view line) override { traced.emplace_back(line); }

  std::map<ClipId, Clip> clips;
  std::vector<std::string> traced;
  std::vector<std::string> log;
  std::vector<DrawCommand> draws;
  double timerMs = 0;
  double utcMs = 0;
  double offsetMinutes = 0;

 private:
  static bool NamesMatch(const std::string& a, std::string_view b, bool caseSensitive) {
    // The lengths must agree first, since std::equal is given no end for b and would read past it
    // when b is shorter.
    if (a.size() != b.size())
      return false;
    return std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
      return caseSensitive ? x == y : std::tolower(x) == std::tolower(y);
    });
  }

  ClipId next = 2;
  int nextDepth = 1;
};

}  // namespace lumavant::avm1::test
