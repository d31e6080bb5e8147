/*
 * Works out a pixel box from an object's definition plus what the object itself carries. AddOwn is
 * the way in: it turns down objects it cannot bound, and hands the others to AddCharacter, which
 * picks a source of geometry by kind. That geometry is an Extent in the definition's own twips,
 * either remembered by ExtentOf or, where it belongs to the object, built afresh. AddExtent then
 * maps it to pixels and widens it. The stage scale must be set first, since line reach depends on
 * it.
 */
#include "components/swf/render/PaintedBounds.h"

#include <algorithm>
#include <cmath>

#include "components/swf/avm1/BitmapPixels.h"
#include "components/swf/characters/Effects.h"
#include "components/swf/display/DynamicShape.h"
#include "components/swf/render/LineScale.h"

namespace lumavant::swf::core {
namespace {

// The rasteriser shades only pixels an edge passes through, which the box's floor and ceiling
// hold; two pixels more are a margin for its rounding to its subpixel grid.
constexpr double kEdgeShade = 2;
// Far enough outside any target to stand for "everywhere" without overflowing an int.
constexpr double kFar = 1e7;

}  // namespace

// Convolution filters alone do not count, so an object with the normal blend mode and nothing but
// those gives false.
bool DrawnOnLayer(const DisplayObject& object) {
  return object.Blend != BlendMode::Normal ||
         std::any_of(object.Filters.begin(), object.Filters.end(),
                     [](const Filter& f) { return f.Kind != FilterKind::Convolution; });
}

// Width and reach are kept as separate maxima, so they may come from different lines and the
// result errs on the large side: a 40-twip round-joined line beside a 10-twip one with miter limit
// 3 gives 40 and 3.
void PaintedBounds::AddGroup(const ShapeGroup& group, Extent& extent) {
  AddEdges(group.Edges, Matrix{}, extent.Points);
  for (const LineStyle& line : group.Lines) {
    extent.WidestLine = std::max(extent.WidestLine, line.Width);
    // Square caps reach half a width times the square root of two; a miter join up to its
    // limit times half the width.
    extent.MiterReach = std::max(
        {extent.MiterReach, std::sqrt(2.0), line.JoinStyle == Join::Miter ? line.MiterLimit : 1.0});
  }
}

// Entries are keyed by address and not refreshed, so a character must stay alive and unchanged as
// long as this object is used.
const PaintedBounds::Extent& PaintedBounds::ExtentOf(const Character& character) {
  auto found = extents_.find(&character);
  if (found != extents_.end()) {
    return found->second;
  }
  Extent extent;
  switch (character.Kind) {
    case CharacterKind::Shape:
      for (const ShapeGroup& group : static_cast<const Shape&>(character).Groups) {
        AddGroup(group, extent);
      }
      break;
    case CharacterKind::Morph: {
      const auto& morph = static_cast<const MorphShape&>(character);
      AddGroup(morph.Start, extent);
      // One entry serves the whole morph: a point moving straight from start to end stays inside
      // the box of both.
      AddGroup(morph.End, extent);
      break;
    }
    case CharacterKind::Text: {
      const auto& text = static_cast<const Text&>(character);
      for (const TextGlyph& g : text.Glyphs) {
        auto font = dictionary_.find(g.FontId);
        if (font == dictionary_.end() || font->second->Kind != CharacterKind::Font) {
          continue;
        }
        const auto& glyphs = static_cast<const Font&>(*font->second).Glyphs;
        if (g.GlyphIndex >= 0 && std::size_t(g.GlyphIndex) < glyphs.size()) {
          // Takes the outline's units to the text's own space; the text's Transform is left for
          // AddCharacter to apply.
          const double size = g.Height * static_cast<const Font&>(*font->second).EmScale;
          AddEdges(glyphs[std::size_t(g.GlyphIndex)].Outline.Edges,
                   Matrix{size, 0, 0, size, g.X, g.Y}, extent.Points);
        }
      }
      break;
    }
    case CharacterKind::EditText: {
      // The text is clipped to the field's box; the border is a one-pixel line with miter
      // joins around it.
      const auto& field = static_cast<const EditText&>(character);
      extent.Points.Add(field.Bounds, Matrix{});
      if (field.Border) {
        extent.WidestLine = 20;
        extent.MiterReach = 3;
      }
      break;
    }
    default:
      break;
  }
  // A std::map does not move its nodes, so the returned reference outlives later insertions.
  return extents_.emplace(&character, extent).first->second;
}

// Mapping the four corners is enough, because a matrix keeps every point of a box within its
// mapped corners, even when turned or skewed.
void PaintedBounds::AddExtent(const Extent& extent, const Matrix& m, PixelRect& box) const {
  if (extent.Points.Empty()) {
    return;
  }
  const Box& p = extent.Points;
  Box on;
  bool finite = true;
  for (const double x : {p.XMin, p.XMax}) {
    for (const double y : {p.YMin, p.YMax}) {
      const double px = m.X(x, y), py = m.Y(x, y);
      finite = finite && std::isfinite(px) && std::isfinite(py);
      on.Add(px, py);
    }
  }
  double reach = kEdgeShade;
  if (extent.WidestLine > 0) {
    const double scale = WidestLineScale(m, stageScale_);
    // A line counts as at least one pixel wide. At 0.05 pixels per twip, a 100-twip line with
    // reach 3 adds 5 / 2 * 3 = 7.5 pixels to the 2 for shading.
    reach += std::max(extent.WidestLine * scale, 1.0) / 2 * extent.MiterReach;
  }
  // Clamped before the cast, as converting a double outside int's range is undefined.
  const auto bound = [](double v) { return std::clamp(v, -kFar, kFar); };
  PixelRect r;
  if (finite && std::isfinite(reach)) {
    r = {int(std::floor(bound(on.XMin - reach))), int(std::floor(bound(on.YMin - reach))),
         int(std::ceil(bound(on.XMax + reach))), int(std::ceil(bound(on.YMax + reach)))};
  } else {
    // Coordinates that are not finite give no usable box, so everywhere is claimed rather than too
    // little.
    r = {int(-kFar), int(-kFar), int(kFar), int(kFar)};
  }
  box.Add(r);
}

// The object is null for a button's parts, which then use their definitions alone: a nested button
// counts in its up state and a sprite adds nothing.
void PaintedBounds::AddCharacter(const Character& character, const DisplayObject* object,
                                 const Matrix& m, PixelRect& box, int nesting) {
  switch (character.Kind) {
    case CharacterKind::Shape:
    case CharacterKind::Morph:
      AddExtent(ExtentOf(character), m, box);
      break;
    case CharacterKind::EditText:
      if (object && object->FieldBox && object->FieldBox->Bounds) {
        // The field's own box replaces the definition's, so it stays out of the remembered
        // extents; room for a border is allowed whether or not there is one.
        Extent sized;
        sized.Points.Add(*object->FieldBox->Bounds, Matrix{});
        sized.WidestLine = 20;
        sized.MiterReach = 3;
        AddExtent(sized, m, box);
      } else {
        AddExtent(ExtentOf(character), m, box);
      }
      break;
    case CharacterKind::Text:
      AddExtent(ExtentOf(character), m * static_cast<const Text&>(character).Transform, box);
      break;
    case CharacterKind::Sprite:
      if (object && object->Drawing) {
        Extent drawing;
        for (const ShapeGroup& group : object->Drawing->Groups) {
          AddGroup(group, drawing);
        }
        AddExtent(drawing, m, box);
      }
      // An attached script bitmap covers its pixels from the sprite's origin.
      if (object && object->Pixels && !object->Pixels->Disposed()) {
        Extent pixels;
        pixels.Points.Add(TwipRect{0, std::int32_t(object->Pixels->Width() * kTwipsPerPixel), 0,
                                   std::int32_t(object->Pixels->Height() * kTwipsPerPixel)},
                          Matrix{});
        AddExtent(pixels, m, box);
      }
      break;
    case CharacterKind::Button: {
      // Ends the recursion when a button's states lead back to the button itself.
      if (nesting >= kMaxNesting) {
        break;
      }
      const auto& button = static_cast<const Button&>(character);
      const ButtonState state = object ? object->Button : ButtonState::Up;
      for (const PlaceCommand& part : state == ButtonState::Down   ? button.DownState
                                      : state == ButtonState::Over ? button.OverState
                                                                   : button.UpState) {
        auto found = dictionary_.find(part.CharacterId);
        if (found != dictionary_.end()) {
          AddCharacter(*found->second, nullptr, m * part.Transform, box, nesting + 1);
        }
      }
      break;
    }
    default:
      break;
  }
}

// On false the box is left untouched and says nothing of the object; an object without a
// definition gives true and adds nothing.
bool PaintedBounds::AddOwn(const DisplayObject& object, const Matrix& m, PixelRect& box) {
  // What a scroll rectangle or another object's mask leaves of an object is not worked out.
  if (DrawnOnLayer(object) || object.ScrollRect || object.MaskId != 0 || object.IsScriptMask) {
    return false;
  }
  if (object.Definition) {
    AddCharacter(*object.Definition, &object, m, box, 0);
  }
  return true;
}

}  // namespace lumavant::swf::core
