/*
 * Measures placed characters and tests points against them with two recursive walks, one gathering
 * a box and the other answering a hit. Both choose by the character's kind, multiply the matrix by
 * the transform of each part or child on the way down, and stop at kMaxNesting. The box collects
 * points carried forward by the matrix, while the hit test takes the point back through the
 * inverse and compares in the character's own space. Live state, such as a morph's ratio or a
 * sprite's children, comes from the DisplayObject, which is null for a button's parts.
 */
#include "components/swf/display/ClipGeometry.h"

#include <algorithm>

#include "components/swf/display/DynamicShape.h"

namespace lumavant::swf::core {
namespace {

const Character* Lookup(const Dictionary& dictionary, int id) {
  auto found = dictionary.find(id);
  return found == dictionary.end() ? nullptr : found->second.get();
}

void AddCharacterBounds(const Character& character, const DisplayObject* object,
                        const Dictionary& dictionary, const Matrix& m, Box& box, int nesting) {
  // Button parts are looked up by id, so a button that names itself would recurse without end but
  // for this limit.
  if (nesting >= kMaxNesting) {
    return;
  }
  switch (character.Kind) {
    case CharacterKind::Shape:
      box.Add(static_cast<const Shape&>(character).Bounds, m);
      break;
    case CharacterKind::Morph:
      AddEdges(
          InterpolateMorph(static_cast<const MorphShape&>(character), object ? object->Ratio : 0)
              .Edges,
          m, box);
      break;
    case CharacterKind::Text: {
      const auto& text = static_cast<const Text&>(character);
      box.Add(text.Bounds, m * text.Transform);
      break;
    }
    case CharacterKind::EditText:
      box.Add(FieldBounds(static_cast<const EditText&>(character), object), m);
      break;
    case CharacterKind::Button:
      // The box follows what the button shows when up; the hit test below uses HitState instead,
      // so the two can differ.
      for (const PlaceCommand& part : static_cast<const Button&>(character).UpState) {
        if (const Character* inner = Lookup(dictionary, part.CharacterId)) {
          // A part has no live object: a morph among the parts is measured at ratio 0, and a
          // sprite adds nothing, since its children hang on its object.
          AddCharacterBounds(*inner, nullptr, dictionary, m * part.Transform, box, nesting + 1);
        }
      }
      break;
    case CharacterKind::Sprite:
      if (object && object->Drawing) {
        for (const ShapeGroup& group : object->Drawing->Groups) {
          AddEdges(group.Edges, m, box);
        }
      }
      // An attached bitmap covers its pixels from the clip's origin.
      if (object && object->Pixels && !object->Pixels->Disposed()) {
        // TwipRect takes both x values before the y values; at 20 twips to the pixel a 100 by 50
        // bitmap gives {0, 2000, 0, 1000}.
        box.Add(TwipRect{0, std::int32_t(object->Pixels->Width() * kTwipsPerPixel), 0,
                         std::int32_t(object->Pixels->Height() * kTwipsPerPixel)},
                m);
      }
      if (object && object->Child) {
        // Hidden children and masks count towards the box, though the hit test passes over them.
        for (const auto& [key, child] : object->Child->Objects()) {
          if (child.Definition) {
            AddCharacterBounds(*child.Definition, &child, dictionary, m * child.Transform, box,
                               nesting + 1);
          }
        }
      }
      break;
    default:
      break;
  }
}

// Even-odd: a ray to the right of the point crosses the outline an odd number of times.
bool GroupContains(const ShapeGroup& group, double x, double y) {
  bool inside = false;
  const auto cross = [&](double x0, double y0, double x1, double y1) {
    // The half-open comparison counts a corner shared by two edges once and rejects level edges,
    // so y1 - y0 is not zero in the division. For the edge (10,0) to (10,20) and the point (4,10),
    // the crossing is at x = 10, right of 4, and flips the result.
    if ((y0 > y) != (y1 > y) && x < x0 + (y - y0) * (x1 - x0) / (y1 - y0)) {
      inside = !inside;
    }
  };
  for (const ShapeEdge& e : group.Edges) {
    // An edge without a fill on either side is a bare line; counting it would upset the parity.
    if (e.Fill0 == 0 && e.Fill1 == 0) {
      continue;
    }
    if (!e.Curve) {
      cross(e.X0, e.Y0, e.X1, e.Y1);
      continue;
    }
    // A curve is tested as eight chords, each starting where the last ended. At i = 8, u is 0 and
    // the chord ends exactly on the edge's end point, so the outline stays closed.
    constexpr int kSteps = 8;
    double px = e.X0, py = e.Y0;
    for (int i = 1; i <= kSteps; ++i) {
      const double t = double(i) / kSteps, u = 1 - t;
      const double qx = u * u * e.X0 + 2 * u * t * e.Cx + t * t * e.X1;
      const double qy = u * u * e.Y0 + 2 * u * t * e.Cy + t * t * e.Y1;
      cross(px, py, qx, qy);
      px = qx;
      py = qy;
    }
  }
  return inside;
}

bool InRect(const TwipRect& r, double x, double y) {
  return x >= r.XMin && x <= r.XMax && y >= r.YMin && y <= r.YMax;
}

// Parity is kept per group, so overlapping groups do not cancel each other out.
bool GroupsContain(const std::vector<ShapeGroup>& groups, const Matrix& m, double x, double y) {
  const Matrix inverse = m.Inverse();
  const double lx = inverse.X(x, y), ly = inverse.Y(x, y);
  return std::any_of(groups.begin(), groups.end(),
                     [&](const ShapeGroup& g) { return GroupContains(g, lx, ly); });
}

bool PartsContain(const std::vector<PlaceCommand>& parts, const Dictionary& dictionary,
                  const Matrix& m, double x, double y, int nesting) {
  for (const PlaceCommand& part : parts) {
    const Character* inner = Lookup(dictionary, part.CharacterId);
    if (inner &&
        CharacterContains(*inner, nullptr, dictionary, m * part.Transform, x, y, nesting + 1)) {
      return true;
    }
  }
  return false;
}

}  // namespace

void Box::Add(double x, double y) {
  XMin = std::min(XMin, x);
  YMin = std::min(YMin, y);
  XMax = std::max(XMax, x);
  YMax = std::max(YMax, y);
}

// All four corners are needed once m rotates: a 100 by 100 square turned by 45 degrees has two
// opposite corners at the same x, and its width of about 141 comes from the other two.
void Box::Add(const TwipRect& r, const Matrix& m) {
  Add(m.X(r.XMin, r.YMin), m.Y(r.XMin, r.YMin));
  Add(m.X(r.XMax, r.YMin), m.Y(r.XMax, r.YMin));
  Add(m.X(r.XMin, r.YMax), m.Y(r.XMin, r.YMax));
  Add(m.X(r.XMax, r.YMax), m.Y(r.XMax, r.YMax));
}

// The box may be larger than a curve: from (0,0) to (100,0) with its control point at (50,100),
// the curve reaches y = 50 but the box reaches 100.
void AddEdges(const std::vector<ShapeEdge>& edges, const Matrix& m, Box& box) {
  for (const ShapeEdge& e : edges) {
    box.Add(m.X(e.X0, e.Y0), m.Y(e.X0, e.Y0));
    box.Add(m.X(e.X1, e.Y1), m.Y(e.X1, e.Y1));
    if (e.Curve) {
      box.Add(m.X(e.Cx, e.Cy), m.Y(e.Cx, e.Cy));
    }
  }
}

void AddObjectBounds(const DisplayObject& object, const Dictionary& dictionary, const Matrix& m,
                     Box& box) {
  if (object.Definition) {
    AddCharacterBounds(*object.Definition, &object, dictionary, m, box, 0);
  }
}

bool CharacterContains(const Character& character, const DisplayObject* object,
                       const Dictionary& dictionary, const Matrix& m, double x, double y,
                       int nesting) {
  if (nesting >= kMaxNesting) {
    return false;
  }
  const Matrix inverse = m.Inverse();
  const double lx = inverse.X(x, y), ly = inverse.Y(x, y);
  switch (character.Kind) {
    case CharacterKind::Shape: {
      const auto& shape = static_cast<const Shape&>(character);
      // The rectangle rejects most misses cheaply. GroupsContain inverts m itself, so it gets the
      // original x and y; passing lx and ly would undo the matrix twice.
      return InRect(shape.Bounds, lx, ly) && GroupsContain(shape.Groups, m, x, y);
    }
    case CharacterKind::Morph:
      return GroupContains(
          InterpolateMorph(static_cast<const MorphShape&>(character), object ? object->Ratio : 0),
          lx, ly);
    case CharacterKind::Text: {
      const auto& text = static_cast<const Text&>(character);
      const Matrix inner = (m * text.Transform).Inverse();
      return InRect(text.Bounds, inner.X(x, y), inner.Y(x, y));
    }
    case CharacterKind::EditText:
      return InRect(FieldBounds(static_cast<const EditText&>(character), object), lx, ly);
    case CharacterKind::Button:
      return PartsContain(static_cast<const Button&>(character).HitState, dictionary, m, x, y,
                          nesting);
    case CharacterKind::Sprite:
      if (object && object->Drawing && GroupsContain(object->Drawing->Groups, m, x, y)) {
        return true;
      }
      if (object && object->Child) {
        for (const auto& [key, child] : object->Child->Objects()) {
          // A child with a clip depth is a mask that shapes its siblings' display and takes no
          // hits itself.
          if (child.Definition && child.Visible && child.ClipDepth == 0 &&
              CharacterContains(*child.Definition, &child, dictionary, m * child.Transform, x, y,
                                nesting + 1)) {
            return true;
          }
        }
      }
      return false;
    default:
      return false;
  }
}

// The object's own Visible flag is not consulted, only its children's; a caller that must ignore
// hidden objects checks it first.
bool ObjectContains(const DisplayObject& object, const Dictionary& dictionary, const Matrix& m,
                    double x, double y) {
  return object.Definition &&
         CharacterContains(*object.Definition, &object, dictionary, m, x, y, 0);
}

}  // namespace lumavant::swf::core
