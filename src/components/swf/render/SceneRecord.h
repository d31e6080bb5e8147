#pragma once
// What a frame draws, written down as bytes: every object the renderer would visit, in its
// order, with everything of it that changes how it looks (its definition, matrix, colour
// transform, ratio, mask depth, visibility, effects, button state, scripted text and drawing).
// Two frames with equal records draw equal pictures into equal targets, so the renderer can
// hand back its last picture instead of drawing it again, as the plugin redrew only what had
// changed.

#include <cstdint>
#include <vector>

#include "components/swf/display/Timeline.h"
#include "components/swf/render/PaintedBounds.h"
#include "components/swf/render/Raster.h"

namespace lumavant::swf::core {

class SceneRecord {
 public:
  // A frame with more masks than this has no boxes (the renderer limits the masks active at
  // once to as many).
  static constexpr std::size_t kMaxMasksWithBoxes = 16;

  // One object of the frame, in the order the renderer visits them (an object, then what it
  // holds): where its bytes lie, and the box of target pixels it and what it holds may paint.
  struct Node {
    DepthKey Key;
    const DisplayObject* Object = nullptr;       // valid while the timeline is as it was written
    std::size_t Begin = 0, OwnEnd = 0, End = 0;  // its bytes; [Begin, OwnEnd) without its list
    std::size_t Descendants = 0;                 // the nodes after it that belong to it
    int ClipDepth = 0;                           // a mask: the depth up to which it limits
    PixelRect Box;
  };

  // Writes down the display list of root and everything the picture further depends on. With
  // bounds, also the objects' nodes and boxes (stageToPixels maps the root's twips to pixels).
  void Write(const Timeline& root, Color background, int width, int height, int quality,
             const Matrix& stageToPixels = Matrix{}, PaintedBounds* bounds = nullptr);
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  bool operator==(const SceneRecord& other) const { return bytes_ == other.bytes_; }

  // The nodes, written with bounds; HasBoxes is false without them or when some object is drawn
  // on a layer of its own, whose reach the boxes do not know.
  const std::vector<Node>& Nodes() const { return nodes_; }
  bool HasBoxes() const { return hasBoxes_; }
  // The bytes before the first object: the background, the target and the quality.
  std::size_t HeadSize() const { return headSize_; }

 private:
  void WriteList(const Timeline& timeline, int nesting, const Matrix& m);
  // Returns the box of what the object and everything it holds may paint.
  PixelRect WriteObject(const DisplayObject& object, int nesting, const Matrix& parent);
  void WriteFilter(const Filter& filter);
  template <class T>
  void Put(const T& value);
  void PutColor(Color c);
  void PutRect(const TwipRect& r);
  void PutText(const std::string& text);

  std::vector<std::uint8_t> bytes_;
  std::vector<Node> nodes_;
  std::size_t headSize_ = 0;
  bool hasBoxes_ = false;
  std::size_t masks_ = 0;
  PaintedBounds* bounds_ = nullptr;  // during Write
};

}  // namespace lumavant::swf::core
