// Movie clips as the machine's objects: their named properties (_x ... _ymouse), children by
// instance name, text fields' text, and target paths in slash and dot forms.

#include <array>
#include <cmath>

#include "components/swf/avm1/Builtins.h"
#include "components/swf/avm1/Machine.h"
#include "components/swf/avm1/MachineContext.h"

namespace lumavant::avm1 {

namespace {

// Answers reads and writes of a clip's built-in names, and turns target paths into clips and clips
// into paths. A name is matched to its position in this table, and that position, cast to
// ClipProperty, decides whether the value is computed here, kept in the machine or passed to the
// host, so the table and the enum must keep the same order. Member access enters through
// GetClipMember and SetClipMember, whose false result sends the caller on to ordinary properties.
// Paths are walked one name at a time through the host's parents and children.
constexpr std::array<std::string_view, kClipPropertyCount> kPropertyNames = {
    "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
    "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
    "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
    "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
    "_xmouse",      "_ymouse"};

// Case is ignored in all versions, so "_X" gives 0 just as "_x" does; -1 means the name is no
// built-in property.
int PropertyIndex(std::string_view name) {
  if (name.empty() || name[0] != '_')
    return -1;
  for (std::size_t i = 0; i < kPropertyNames.size(); ++i)
    if (NamesEqual(name, kPropertyNames[i], false))
      return int(i);
  return -1;
}

bool ReadOnly(ClipProperty property) {
  switch (property) {
    case ClipProperty::CurrentFrame:
    case ClipProperty::TotalFrames:
    case ClipProperty::Target:
    case ClipProperty::FramesLoaded:
    case ClipProperty::DropTarget:
    case ClipProperty::Url:
    case ClipProperty::XMouse:
    case ClipProperty::YMouse:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsClipProperty(std::string_view name) {
  return PropertyIndex(name) >= 0;
}

Value Machine::GetClipProperty(ClipId clip, int index) {
  if (index < 0 || index >= kClipPropertyCount)
    return Value();
  const auto property = ClipProperty(index);
  switch (property) {
    case ClipProperty::Target:
      // The slash form, so a clip b inside a reads as "/a/b" and the root as "/".
      return Value(ClipTargetPath(clip, true));
    case ClipProperty::Name:
      return Value(host_.Name(clip));
    case ClipProperty::DropTarget:
    case ClipProperty::Url:
      return Value("");
    case ClipProperty::Quality:
      return Value("HIGH");
    case ClipProperty::HighQuality:
      return Value(1);
    case ClipProperty::FocusRect:
      return Value(focusRect_);
    case ClipProperty::SoundBufTime:
      return Value(5);
    case ClipProperty::FramesLoaded:
      // All frames count as loaded, so a script that waits for _framesloaded to reach _totalframes
      // goes on at once.
      return Value(host_.GetProperty(clip, ClipProperty::TotalFrames));
    case ClipProperty::Visible:
      return Value(host_.GetProperty(clip, property) != 0);
    default:
      return Value(host_.GetProperty(clip, property));
  }
}

void Machine::SetClipProperty(ClipId clip, int index, const Value& value) {
  if (index < 0 || index >= kClipPropertyCount)
    return;
  const auto property = ClipProperty(index);
  // This comes before any conversion of the value, so a write to a read-only property runs no
  // valueOf or toString of a script.
  if (ReadOnly(property))
    return;
  if (property == ClipProperty::Name) {
    host_.SetName(clip, ToString(value));
    return;
  }
  if (property == ClipProperty::Visible) {
    host_.SetProperty(clip, property, ToBoolean(value, version_) ? 1 : 0);
    return;
  }
  // _focusrect is the movie's one setting, whichever clip it is written on.
  if (property == ClipProperty::FocusRect) {
    focusRect_ = ToBoolean(value, version_);
    return;
  }
  // These writes are dropped, and reads go on giving the fixed values of GetClipProperty.
  if (property == ClipProperty::Quality || property == ClipProperty::HighQuality ||
      property == ClipProperty::SoundBufTime)
    return;
  const double number = ToNumber(value);
  // A value that converts to NaN or an infinity leaves the property as it was.
  if (std::isfinite(number))
    host_.SetProperty(clip, property, number);
}

// The order of the tests settles which meaning wins when names clash: built-in names first, then
// the special clips and geometry, then the clip's own properties.
bool Machine::GetClipMember(Object* object, const std::string& key, std::string_view name,
                            Value* out) {
  const ClipId clip = object->Clip();
  const int index = PropertyIndex(name);
  if (index >= 0) {
    *out = GetClipProperty(clip, index);
    return true;
  }
  if (key == Key("_parent")) {
    *out = ClipValue(host_.Parent(clip));
    return true;
  }
  if (key == Key("_root") || key == Key("_level0")) {
    *out = ClipValue(host_.Root());
    return true;
  }
  if (version_ >= 6 && key == Key("_global")) {
    *out = Value(global_);
    return true;
  }
  if (GetClipGeometry(*this, clip, name, out))
    return true;
  if (Property* p = object->Find(key)) {
    *out = p->value;
    return true;
  }
  // Reached only when the clip holds no property under this key, so a variable hides a child of
  // the same name. Child names are matched by exact case from SWF 7.
  if (ClipId child = host_.Child(clip, name, version_ >= 7)) {
    *out = ClipValue(child);
    return true;
  }
  return false;
}

bool Machine::SetClipMember(Object* object, const std::string& /*key*/, std::string_view name,
                            const Value& value) {
  const ClipId clip = object->Clip();
  const int index = PropertyIndex(name);
  if (index >= 0) {
    SetClipProperty(clip, index, value);
    // True even when the write was dropped, or Store would go on to create an ordinary property of
    // that name.
    return true;
  }
  return SetClipGeometry(*this, clip, name, value);
}

// Names are gathered from the clip up to the root, which adds none, then joined in reverse: b
// inside a gives "/a/b" or "_level0.a.b".
std::string Machine::ClipTargetPath(ClipId clip, bool slashes) {
  std::vector<std::string> names;
  const ClipId root = host_.Root();
  // Depth is bounded by the host's nesting; the guard stops a host that loops.
  for (int hops = 0; clip != kNoClip && clip != root && hops < 1000; ++hops) {
    names.push_back(host_.Name(clip));
    clip = host_.Parent(clip);
  }
  std::string path = slashes ? "" : "_level0";
  for (auto it = names.rbegin(); it != names.rend(); ++it)
    path += (slashes ? "/" : ".") + *it;
  return path.empty() ? "/" : path;
}

// An empty path gives base itself, and the first name that leads nowhere ends the walk with
// kNoClip.
ClipId Machine::ResolveTarget(ClipId base, std::string_view path) {
  ClipId clip = base;
  if (!path.empty() && path[0] == '/') {
    // This leading slash does not set slashed, so "/a.b" still splits at its dot into a and b.
    clip = host_.Root();
    path.remove_prefix(1);
  }
  // Dots and colons separate names until the first slash; after it only slashes do.
  bool slashed = false;
  while (!path.empty() && clip != kNoClip) {
    std::string_view segment;
    // Tested before the split, since a dot is itself a separator there and ".." would fall apart
    // into empty names.
    if (path.substr(0, 2) == "..") {
      segment = "..";
      path.remove_prefix(2);
    } else {
      // In "a.b/c.d" the names are a, b and "c.d", as the slash ends the splitting at dots; a
      // colon still splits after it.
      segment = path.substr(0, path.find_first_of(slashed ? "/:" : "/.:"));
      path.remove_prefix(segment.size());
    }
    if (!path.empty() && path[0] == '/')
      slashed = true;
    if (!path.empty())
      path.remove_prefix(1);  // the separator
    // Doubled or trailing separators leave empty names, which stay on the same clip.
    if (segment.empty() || segment == "this")
      continue;
    if (segment == ".." || NamesEqual(segment, "_parent", false))
      clip = host_.Parent(clip);
    else if (NamesEqual(segment, "_root", false) || NamesEqual(segment, "_level0", false))
      clip = host_.Root();
    else
      clip = host_.Child(clip, segment, version_ >= 7);
  }
  return clip;
}

}  // namespace lumavant::avm1
