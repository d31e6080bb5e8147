/*
 * Flattens a display list into one byte string, so that comparing two frames means comparing two
 * vectors. Write clears the last result, puts the head values first and hands the root to
 * WriteList; WriteObject then appends an object and calls itself for what the object holds. When
 * bounds are passed, the same walk fills nodes whose offsets point into those bytes, and boxes
 * grow from the held objects up to their holders.
 */
#include "components/swf/render/SceneRecord.h"

#include <cstring>
#include <type_traits>

#include "components/swf/display/DynamicShape.h"

namespace lumavant::swf::core {
namespace {

// Marks that keep a list's end apart from its next object, so that different trees never
// write the same bytes.
constexpr std::uint8_t kObject = 1;
constexpr std::uint8_t kListEnd = 2;

}  // namespace

template <class T>
void SceneRecord::Put(const T& value) {
  // Structs are refused because their padding bytes could make equal values differ. Values compare
  // by bit pattern, so 0.0 and -0.0 give unequal records, which at worst costs a redraw.
  static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>);
  const std::size_t at = bytes_.size();
  bytes_.resize(at + sizeof(T));
  std::memcpy(bytes_.data() + at, &value, sizeof(T));
}

void SceneRecord::PutColor(Color c) {
  for (const std::uint8_t channel : {c.R, c.G, c.B, c.A}) {
    Put(channel);
  }
}

void SceneRecord::PutRect(const TwipRect& r) {
  for (const std::int32_t v : {r.XMin, r.XMax, r.YMin, r.YMax}) {
    Put(v);
  }
}

void SceneRecord::PutText(const std::string& text) {
  // The length goes first, so a text's last characters cannot pass for the fields that follow it.
  Put(text.size());
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void SceneRecord::Write(const Timeline& root, Color background, int width, int height, int quality,
                        const Matrix& stageToPixels, PaintedBounds* bounds) {
  bytes_.clear();
  nodes_.clear();
  masks_ = 0;
  bounds_ = bounds;
  // Starts true with bounds; the walk can turn it off but not on again.
  hasBoxes_ = bounds != nullptr;
  PutColor(background);
  Put(width);
  Put(height);
  Put(quality);
  // Four colour bytes and three ints: 16 where an int has 4 bytes.
  headSize_ = bytes_.size();
  WriteList(root, 0, stageToPixels);
  // The bounds are borrowed for this call; the nodes stay readable afterwards.
  bounds_ = nullptr;
}

void SceneRecord::WriteList(const Timeline& timeline, int nesting, const Matrix& m) {
  for (const auto& [key, object] : timeline.Objects()) {
    Put(kObject);
    Put(key.first);
    Put(key.second);
    // WriteObject appends the object's node at this index and its descendants behind it. It is not
    // told the key, so the key is filled in here afterwards. The mark and key bytes lie before the
    // node's Begin.
    const std::size_t index = nodes_.size();
    WriteObject(object, nesting, m);
    if (bounds_) {
      nodes_[index].Key = key;
    }
  }
  Put(kListEnd);
}

PixelRect SceneRecord::WriteObject(const DisplayObject& object, int nesting, const Matrix& parent) {
  // An index and not a reference: the calls for held objects append to nodes_, which may move its
  // elements.
  const std::size_t index = nodes_.size();
  if (bounds_) {
    nodes_.push_back({});
    nodes_[index].Object = &object;
    // A mask without a definition is passed over when drawn, and limits nothing.
    nodes_[index].ClipDepth = object.Definition ? object.ClipDepth : 0;
    // masks_ counts over the whole frame, not per list, so the seventeenth mask ends the boxes.
    if (nodes_[index].ClipDepth > 0 && ++masks_ > kMaxMasksWithBoxes) {
      hasBoxes_ = false;  // past the renderer's limit, whether a mask limits depends on others
    }
    nodes_[index].Begin = bytes_.size();
  }
  // Written as an address, so records can be compared only within one run of the program.
  Put(object.Definition);
  for (const double v : {object.Transform.A, object.Transform.B, object.Transform.C,
                         object.Transform.D, object.Transform.Tx, object.Transform.Ty}) {
    Put(v);
  }
  const ColorTransform& cx = object.ColorXform;
  for (const double v :
       {cx.MultR, cx.MultG, cx.MultB, cx.MultA, cx.AddR, cx.AddG, cx.AddB, cx.AddA}) {
    Put(v);
  }
  Put(object.Ratio);
  Put(object.ClipDepth);
  Put(object.Visible);
  Put(object.Blend);
  Put(object.Button);
  Put(object.Filters.size());
  for (const Filter& filter : object.Filters) {
    WriteFilter(filter);
  }
  // The flag keeps an absent text apart from an empty one.
  Put(object.Text.has_value());
  if (object.Text) {
    PutText(*object.Text);
  }
  Put(object.Field != nullptr);
  if (object.Field) {
    Put(reinterpret_cast<std::uintptr_t>(object.Field.get()));
    // Tells apart two states of the same field, whose address does not change.
    Put(object.Field->Revision());
  }
  Put(object.FieldBox != nullptr);
  if (object.FieldBox) {
    Put(object.FieldBox->Border);
    Put(object.FieldBox->Background);
    Put(object.FieldBox->EmbedFonts);
    Put(object.FieldBox->Scroll);
    Put(object.FieldBox->HScroll);
    for (const Color c : {object.FieldBox->BorderColor, object.FieldBox->BackgroundColor}) {
      Put(c.R);
      Put(c.G);
      Put(c.B);
    }
    Put(object.FieldBox->Bounds.has_value());
    if (object.FieldBox->Bounds) {
      PutRect(*object.FieldBox->Bounds);
    }
  }
  Put(object.ScrollRect.has_value());
  if (object.ScrollRect) {
    PutRect(*object.ScrollRect);
  }
  Put(object.MaskId);
  Put(object.IsScriptMask);
  // The added 1 keeps a drawing at revision 0 (written as 1) apart from no drawing (written as 0).
  Put(object.Drawing ? object.Drawing->Revision() + 1 : std::uint64_t(0));
  // An attached script bitmap: which one, and its pixels' version (a new picture each change).
  Put(std::uint64_t(reinterpret_cast<std::uintptr_t>(object.Pixels.get())));
  Put(object.Pixels ? object.Pixels->Version() + 1 : std::uint64_t(0));
  // At the nesting limit the held list is left out of the bytes and the boxes alike.
  const bool list = object.Child && nesting < kMaxNesting;
  Put(list);
  const Matrix m = parent * object.Transform;
  PixelRect box;
  // A failure ends the boxes but not the walk, because the bytes must still be complete for
  // comparing.
  if (bounds_ && !bounds_->AddOwn(object, m, box)) {
    hasBoxes_ = false;
  }
  if (bounds_) {
    // Taken after the list flag and before the list, so [OwnEnd, End) holds just the list's bytes.
    nodes_[index].OwnEnd = bytes_.size();
  }
  if (list) {
    for (const auto& [key, child] : object.Child->Objects()) {
      Put(kObject);
      Put(key.first);
      Put(key.second);
      const std::size_t childIndex = nodes_.size();
      // Adding each child's box makes this one cover the whole subtree.
      box.Add(WriteObject(child, nesting + 1, m));
      if (bounds_) {
        nodes_[childIndex].Key = key;
      }
    }
    Put(kListEnd);
  }
  if (bounds_) {
    // A reference is fine here, as this call appends no more nodes.
    Node& node = nodes_[index];
    node.End = bytes_.size();
    // With index 3 and 8 nodes so far this gives 4: nodes 4 to 7. The next object outside the
    // subtree, if there is one, lands at index + Descendants + 1.
    node.Descendants = nodes_.size() - index - 1;
    node.Box = box;
  }
  return box;
}

void SceneRecord::WriteFilter(const Filter& f) {
  Put(f.Kind);
  for (const double v : {f.BlurX, f.BlurY, f.Angle, f.Distance, f.Strength}) {
    Put(v);
  }
  Put(f.Passes);
  PutColor(f.Paint);
  PutColor(f.Highlight);
  Put(f.Inner);
  Put(f.Knockout);
  Put(f.OnTop);
  Put(f.Gradient.size());
  for (const FilterStop& stop : f.Gradient) {
    PutColor(stop.Paint);
    Put(stop.Ratio);
  }
  for (const float v : f.ColorMatrix) {
    Put(v);
  }
}

}  // namespace lumavant::swf::core
