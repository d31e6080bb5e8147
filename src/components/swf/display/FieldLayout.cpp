/*
 * Lays out a text field from its definition and whatever a script has changed, then measures the
 * result for scrolling. LayOutFieldObject settles the text, bounds and font before it places the
 * characters; ScrollRangeOf regroups those characters into lines, and ScrollOffset turns the
 * requested scroll into a shift within that range.
 */
#include "components/swf/display/FieldLayout.h"

#include <algorithm>
#include <cmath>

namespace lumavant::swf::core {

namespace {

constexpr double kGutter = 2 * kTwipsPerPixel;  // between a field's bounds and its text

}  // namespace

FieldBoxLook LookOfField(const EditText& field, const DisplayObject* object) {
  if (object && object->FieldBox) {
    return *object->FieldBox;
  }
  FieldBoxLook look;
  // The definition has a single border flag, which switches on both the frame and the background.
  look.Border = look.Background = field.Border;
  look.EmbedFonts = field.UseOutlines;
  return look;
}

FieldLayout LayOutFieldObject(const Movie& movie, const EditText& field,
                              const DisplayObject* object, DeviceGlyphCache& glyphs,
                              bool belowBounds) {
  FieldLayout layout;
  const FieldBoxLook look = LookOfField(field, object);
  // A field a script has touched keeps its own settings and formatted characters.
  const FieldState* state = object ? object->Field.get() : nullptr;
  layout.Shown = state ? state->ShownSettings() : field;
  auto found = movie.Characters.find(layout.Shown.FontId);
  const Font* font = found != movie.Characters.end() && found->second->Kind == CharacterKind::Font
                         ? static_cast<const Font*>(found->second.get())
                         : nullptr;
  // These overrides follow the assignment to Shown, which would overwrite them, and precede the
  // font choice and layout that read them.
  layout.Shown.Bounds = FieldBounds(field, object);
  layout.Shown.UseOutlines = look.EmbedFonts;
  if (object && object->Text && !state) {
    layout.Shown.InitialText = *object->Text;
  }
  const double height = layout.Shown.Height;
  // The other branch dereferences font, so UsesDeviceFont has to answer true when the lookup found
  // no font.
  if (UsesDeviceFont(layout.Shown, font)) {
    layout.Face = std::make_unique<DeviceFieldFont>(glyphs, DeviceFaceFor(font), height);
  } else {
    layout.Face = std::make_unique<EmbeddedFieldFont>(*font, height);
  }
  layout.Placed = LayOutField(layout.Shown, state ? state->Shown() : ReadFieldText(layout.Shown),
                              *layout.Face, belowBounds);
  return layout;
}

FieldScrollRange ScrollRangeOf(FieldLayout& layout) {
  FieldScrollRange range;
  double widest = 0, left = 0, right = 0;
  bool any = false;
  for (const PlacedCharacter& c : layout.Placed) {
    // A change of baseline starts a new line, so the characters must come in line order. The
    // finished line's width is taken before left and right are reset.
    if (range.Baselines.empty() || c.Baseline != range.Baselines.back()) {
      if (any) {
        widest = std::max(widest, right - left);
      }
      range.Baselines.push_back(c.Baseline);
      left = c.X;
      right = c.X;
      any = false;
    }
    // A line break still gives its line a baseline, so empty lines count for scrolling, but it
    // adds no width.
    if (c.Code == U'\n' || c.Code == U'\r') {
      continue;
    }
    left = any ? std::min(left, c.X) : c.X;
    right = std::max(any ? right : c.X, c.X + layout.Face->Advance(c.Code));
    any = true;
  }
  if (any) {
    widest = std::max(widest, right - left);
  }
  const TwipRect& bounds = layout.Shown.Bounds;
  const double inner = double(bounds.XMax) - bounds.XMin - 2 * kGutter;
  // With a widest line of 2100 twips in a field 2000 wide, inner is 1920 and the 180 left over
  // make 9 pixels. The small subtraction keeps a rounding error from adding one more.
  range.MaxHScroll = std::max(0, int(std::ceil((widest - inner) / kTwipsPerPixel - 1e-9)));
  // Lines shown at once: those whose descent ends within the bounds less the gutters.
  if (!range.Baselines.empty()) {
    const double bottom = double(bounds.YMax) - kGutter;
    const double descent = layout.Face->Descent();
    int shown = 0;
    for (const double b : range.Baselines) {
      // The first line counts as shown even when it is too tall for the field.
      if (b + descent > bottom && shown > 0) {
        break;
      }
      ++shown;
    }
    // With 10 lines of which 4 fit, the last first line is 7, showing 7 to 10.
    range.MaxScroll = std::max(1, int(range.Baselines.size()) - shown + 1);
  }
  return range;
}

FieldShift ScrollOffset(FieldLayout& layout, const FieldBoxLook& look) {
  if (look.Scroll <= 1 && look.HScroll <= 0) {
    return {};
  }
  const FieldScrollRange range = ScrollRangeOf(layout);
  FieldShift shift;
  shift.X = -std::clamp(look.HScroll, 0, range.MaxHScroll) * kTwipsPerPixel;
  const int line = std::clamp(look.Scroll, 1, range.MaxScroll);
  if (line > 1 && std::size_t(line) <= range.Baselines.size()) {
    // Scroll counts lines from 1: with baselines 200, 440 and 680, scroll 3 shifts the text by
    // -480.
    shift.Y = -(range.Baselines[std::size_t(line) - 1] - range.Baselines.front());
  }
  return shift;
}

}  // namespace lumavant::swf::core
