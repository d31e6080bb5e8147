#pragma once
// What a frame draws, written down as bytes: every object the renderer would visit, in its
// order, with everything of it that changes how it looks (its definition, matrix, colour
// transform, ratio, mask depth, visibility, effects, button state, scripted text and drawing).
// Two frames with equal records draw equal pictures into equal targets, so the renderer can
// hand back its last picture instead of drawing it again, as the plugin redrew only what had
// changed.

#include <cstdint>
#include <vector>

#include "components/swf/Timeline.h"

namespace lumavant::swf::core {

class SceneRecord {
 public:
  // Writes down the display list of root and everything the picture further depends on.
  void Write(const Timeline& root, Color background, int width, int height, int quality);
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  bool operator==(const SceneRecord& other) const { return bytes_ == other.bytes_; }

 private:
  void WriteList(const Timeline& timeline, int nesting);
  void WriteObject(const DisplayObject& object, int nesting);
  void WriteFilter(const Filter& filter);
  template <class T>
  void Put(const T& value);
  void PutColor(Color c);
  void PutText(const std::string& text);

  std::vector<std::uint8_t> bytes_;
};

}  // namespace lumavant::swf::core
