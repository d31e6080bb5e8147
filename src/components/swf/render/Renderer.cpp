#include "components/swf/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "components/swf/display/ClipGeometry.h"
#include "components/swf/display/DynamicShape.h"
#include "components/swf/display/FieldLayout.h"
#include "components/swf/render/Compositor.h"
#include "components/swf/render/Filters.h"
#include "components/swf/render/HairlineBox.h"
#include "components/swf/render/LineScale.h"
#include "components/swf/render/FrameDamage.h"
#include "components/swf/render/Stroker.h"
#include "components/swf/text/TextFields.h"

namespace lumavant::swf::core {
namespace {

// Curves are cut into lines no farther than this from the curve, in target pixels.
constexpr double kFlatness = 0.05;

// Appends the points after (x0, y0) of an edge in target pixels.
void Flatten(const ShapeEdge& e, const Matrix& m, std::vector<PointD>& out) {
  const PointD p1{m.X(e.X1, e.Y1), m.Y(e.X1, e.Y1)};
  if (!e.Curve) {
    out.push_back(p1);
    return;
  }
  const PointD p0{m.X(e.X0, e.Y0), m.Y(e.X0, e.Y0)};
  const PointD c{m.X(e.Cx, e.Cy), m.Y(e.Cx, e.Cy)};
  const double dd = std::hypot(p0.X - 2 * c.X + p1.X, p0.Y - 2 * c.Y + p1.Y);
  const int steps = std::clamp(int(std::ceil(std::sqrt(dd / (8 * kFlatness)))), 1, 256);
  for (int i = 1; i < steps; ++i) {
    const double t = double(i) / steps, u = 1 - t;
    out.push_back({u * u * p0.X + 2 * u * t * c.X + t * t * p1.X,
                   u * u * p0.Y + 2 * u * t * c.Y + t * t * p1.Y});
  }
  out.push_back(p1);
}

int StyleIndex(int oneBased, std::size_t count) {
  return oneBased >= 1 && std::size_t(oneBased) <= count ? oneBased - 1 : -1;
}

}  // namespace

// The stage counts in whole pixels, as the plugin sized it (a stage of 101.3 pixels is shown
// at scale 1 in 101), from its origin as the header gives it.
Matrix ShowAllMatrix(const TwipRect& stage, int targetWidth, int targetHeight) {
  const auto whole = [](double twips) {
    return std::max(1.0, std::round(twips / kTwipsPerPixel)) * kTwipsPerPixel;
  };
  const double stageWidth = whole(double(stage.XMax) - stage.XMin);
  const double stageHeight = whole(double(stage.YMax) - stage.YMin);
  const double scale = std::min(targetWidth / stageWidth, targetHeight / stageHeight);
  Matrix m;
  m.A = m.D = scale;
  m.Tx = (targetWidth - stageWidth * scale) / 2 - stage.XMin * scale;
  m.Ty = (targetHeight - stageHeight * scale) / 2 - stage.YMin * scale;
  return m;
}

Matrix Renderer::StageMatrix(int targetWidth, int targetHeight) const {
  if (!view_) {
    return ShowAllMatrix(movie_.Header.Stage, targetWidth, targetHeight);
  }
  Matrix m = ShowAllMatrix(movie_.Header.Stage, view_->Full.Width, view_->Full.Height);
  m.Tx -= view_->Left;
  m.Ty -= view_->Top;
  return m;
}

bool Renderer::Render(const Timeline& root, Color background, Bitmap& target, Quality quality) {
  const Matrix stageToPixels = StageMatrix(target.Width, target.Height);
  bounds_.SetStageScale(stageToPixels.A);
  next_.Write(root, background, target.Width, target.Height, int(quality), stageToPixels,
              redrawAlways_ ? nullptr : &bounds_);
  const auto sameBox = [](const std::optional<TwipRect>& a, const std::optional<TwipRect>& b) {
    return a.has_value() == b.has_value() && (!a || (a->XMin == b->XMin && a->XMax == b->XMax &&
                                                     a->YMin == b->YMin && a->YMax == b->YMax));
  };
  const bool focusKept = sameBox(focus_, drawnFocus_);
  drawnFocus_ = focus_;
  const bool same = !redrawAlways_ && focusKept && next_ == shown_;
  const bool small =
      !same && focusKept && FindDamage(shown_, next_, target.Width, target.Height, damage_);
  // Frames changing in small parts two in a row: the next is likely drawn in part too.
  const bool keepForParts = small && lastSmall_;
  lastSmall_ = small;
  std::swap(shown_, next_);
  lastRedrawn_ = (long long)target.Width * target.Height;
  if (same) {
    if (keptValid_) {
      lastRedrawn_ = 0;
      std::copy(kept_.Pixels.begin(), kept_.Pixels.end(), target.Pixels.begin());
    } else {
      Draw(root, background, target, quality);
      kept_ = target;
      keptValid_ = true;
    }
    return false;
  }
  if (small && keptValid_) {
    lastRedrawn_ = 0;
    for (const PixelRect& part : damage_) {
      lastRedrawn_ += (long long)(part.Right - part.Left) * (part.Bottom - part.Top);
    }
    keptValid_ = false;  // until the parts are drawn: a drawing that fails leaves no half picture
    DrawParts(root, background, kept_, quality, damage_);
    keptValid_ = true;
    std::copy(kept_.Pixels.begin(), kept_.Pixels.end(), target.Pixels.begin());
    return true;
  }
  keptValid_ = false;
  Draw(root, background, target, quality);
  if (keepForParts) {
    kept_ = target;
    keptValid_ = true;
  }
  return true;
}

Surface Renderer::BeginDrawing(Bitmap& target, Quality quality, Matrix& stageToPixels) {
  width_ = target.Width;
  height_ = target.Height;
  const Matrix m = StageMatrix(width_, height_);
  stageToPixels = m;
  stageScale_ = m.A;
  const TwipRect& stage = movie_.Header.Stage;
  Surface surface;
  surface.Target = &target;
  surface.Width = width_;
  surface.Height = height_;
  // The plugin's qualities as samples a pixel: low 1 (no edge shades, a pixel is in when its
  // centre is), medium 2, high 4, best 8; low and medium never smooth bitmaps.
  surface.Aliased = quality == Quality::Low;
  surface.CoverageSteps = quality == Quality::Medium ? 2 : quality == Quality::High ? 4 : 8;
  smoothBitmaps_ = quality == Quality::High || quality == Quality::Best;
  surface.ClipLeft = std::clamp(int(std::lround(m.X(stage.XMin, 0))), 0, width_);
  surface.ClipTop = std::clamp(int(std::lround(m.Y(0, stage.YMin))), 0, height_);
  surface.ClipRight = std::clamp(int(std::lround(m.X(stage.XMax, 0))), 0, width_);
  surface.ClipBottom = std::clamp(int(std::lround(m.Y(0, stage.YMax))), 0, height_);
  if (!scratchClear_) {
    // A drawing that failed half-way may have left masks and layers uncleared.
    masks_.clear();
    layers_.clear();
  }
  masksInUse_ = 0;
  layersInUse_ = 0;
  // Kept shape pictures may take up to twice the target's pixels.
  shapes_.BeginFrame(2 * std::size_t(width_) * std::size_t(height_));
  return surface;
}

std::vector<ShapeEdge> QuadEdges(const double (&corners)[4][2]) {
  std::vector<ShapeEdge> edges;
  for (int i = 0; i < 4; ++i) {
    ShapeEdge e;
    e.X0 = corners[i][0];
    e.Y0 = corners[i][1];
    e.X1 = corners[(i + 1) % 4][0];
    e.Y1 = corners[(i + 1) % 4][1];
    e.Fill1 = 1;
    edges.push_back(e);
  }
  return edges;
}

void Renderer::Draw(const Timeline& root, Color background, Bitmap& target, Quality quality) {
  std::fill(target.Pixels.begin(), target.Pixels.end(),
            MakePixel(background.R, background.G, background.B));
  if (target.Empty()) {
    return;
  }
  Matrix m;
  const Surface surface = BeginDrawing(target, quality, m);
  scratchClear_ = false;
  root_ = &root;
  rootMatrix_ = m;
  DrawList(root, m, ColorTransform{}, surface, 0);
  DrawFocusRectangle(m, surface);
  scratchClear_ = true;
}

bool Renderer::OutsideParts(const DisplayObject& object, const Surface& surface) const {
  auto found = partBoxes_.find(&object);
  if (found == partBoxes_.end()) {
    return false;
  }
  const PixelRect& box = found->second;
  bool outside = true;
  surface.ForEachWindow([&](const PixelRect& w) {
    outside = outside && (box.Right <= w.Left || box.Left >= w.Right || box.Bottom <= w.Top ||
                          box.Top >= w.Bottom);
  });
  return outside;
}

void Renderer::DrawParts(const Timeline& root, Color background, Bitmap& target, Quality quality,
                         const std::vector<PixelRect>& parts) {
  // What each object may paint, as the frame's record found it: objects wholly outside the
  // parts are passed over.
  partBoxes_.clear();
  for (const SceneRecord::Node& node : shown_.Nodes()) {
    partBoxes_.emplace(node.Object, node.Box);
  }
  Matrix m;
  Surface surface = BeginDrawing(target, quality, m);
  const Pixel fill = MakePixel(background.R, background.G, background.B);
  for (const PixelRect& part : parts) {
    for (int y = part.Top; y < part.Bottom; ++y) {
      std::fill_n(target.Pixels.begin() + std::ptrdiff_t(y) * width_ + part.Left,
                  part.Right - part.Left, fill);
    }
  }
  surface.Parts = &parts;
  scratchClear_ = false;
  root_ = &root;
  rootMatrix_ = m;
  DrawList(root, m, ColorTransform{}, surface, 0);
  DrawFocusRectangle(m, surface);
  scratchClear_ = true;
}

// Null when kMaxMasks masks are already active: deeper clip layers then limit nothing more,
// which bounds the memory a movie of many nested masks takes. Masks are handed out clear, and
// cleared again where they were drawn when they are released.
std::uint8_t* Renderer::AcquireMask() {
  if (masksInUse_ == kMaxMasks) {
    return nullptr;
  }
  if (masksInUse_ == masks_.size()) {
    masks_.push_back(std::make_unique<std::vector<std::uint8_t>>());
  }
  std::vector<std::uint8_t>& mask = *masks_[masksInUse_++];
  const std::size_t size = std::size_t(width_) * std::size_t(height_);
  if (mask.size() != size) {
    mask.assign(size, 0);
  }
  return mask.data();
}

void Renderer::ReleaseMask(const PixelRect& drawn) {
  std::vector<std::uint8_t>& mask = *masks_[--masksInUse_];
  for (int y = drawn.Top; y < drawn.Bottom; ++y) {
    std::fill_n(mask.begin() + std::ptrdiff_t(y) * width_ + drawn.Left, drawn.Right - drawn.Left,
                std::uint8_t(0));
  }
}

// A transparent layer of the target's size, or null when kMaxLayers are in use (deeper effects
// are then drawn without their layer). Layers are kept between frames and cleared after use.
Bitmap* Renderer::AcquireLayer() {
  if (layersInUse_ == kMaxLayers) {
    return nullptr;
  }
  if (layersInUse_ == layers_.size()) {
    layers_.push_back(std::make_unique<Bitmap>());
  }
  Bitmap& layer = *layers_[layersInUse_++];
  if (layer.Width != width_ || layer.Height != height_) {
    layer = Bitmap(width_, height_);
  }
  return &layer;
}

// The object drawn alone on a layer, filtered, then joined with the surface by its blend mode.
// The object's own alpha applies to the layer as a whole, as the plugin did for layers.
void Renderer::DrawLayered(const DisplayObject& object, const Matrix& parent,
                           const ColorTransform& cx, const Surface& surface, int nesting) {
  const Matrix om = parent * object.Transform;
  Bitmap* layer = AcquireLayer();
  if (!layer) {
    DrawCharacter(*object.Definition, &object, om, cx * object.ColorXform, surface, nesting);
    return;
  }
  ColorTransform own = object.ColorXform;
  double opacity = 1;
  if (own.AddA == 0) {
    opacity = std::clamp(own.MultA, 0.0, 1.0);
    own.MultA = 1;
  }
  PixelRect drawn;
  Surface inner = surface;
  inner.Target = layer;
  inner.Mask = nullptr;
  inner.Drawn = &drawn;
  // A filtered object is drawn as a picture whose first pixel is the one its box starts in
  // (rounded), as the plugin caches it: its content moves by less than half a pixel.
  Matrix placed = om;
  if (!object.Filters.empty()) {
    Box box;
    AddObjectBounds(object, movie_.Characters, om, box);
    if (!box.Empty() && std::abs(box.XMin) < 1e7 && std::abs(box.YMin) < 1e7) {
      placed.Tx += std::round(box.XMin) - box.XMin;
      placed.Ty += std::round(box.YMin) - box.YMin;
    }
  }
  DrawCharacter(*object.Definition, &object, placed, cx * own, inner, nesting);
  const PixelRect bounds{surface.ClipLeft, surface.ClipTop, surface.ClipRight, surface.ClipBottom};
  // Filter sizes follow the stage's scale only: a scaled or rotated clip keeps its blur and
  // offsets in stage pixels, as the plugin drew them.
  const FilterScale scale{stageScale_ * kTwipsPerPixel, stageScale_ * kTwipsPerPixel};
  ApplyFilters(*layer, drawn, object.Filters, scale, bounds);
  const BlendMode mode = object.Blend == BlendMode::Layer ? BlendMode::Normal : object.Blend;
  // The alpha and erase modes change the layer beneath them, within what the object covers;
  // straight on the stage they leave it as it is.
  const bool onLayerBeneath = mode == BlendMode::Alpha || mode == BlendMode::Erase;
  if (!onLayerBeneath || surface.Drawn) {
    CompositeLayer(*layer, drawn, *surface.Target, mode, surface.Mask, opacity);
  }
  if (surface.Drawn && !onLayerBeneath) {
    surface.Drawn->Add(drawn);
  }
  ClearLayer(*layer, drawn);
  --layersInUse_;
}

namespace {

// The surface with its clip narrowed to a rectangle of pixels.
Surface ClippedTo(const Surface& surface, const PixelRect& r) {
  Surface clipped = surface;
  clipped.ClipLeft = std::max(surface.ClipLeft, r.Left);
  clipped.ClipTop = std::max(surface.ClipTop, r.Top);
  clipped.ClipRight = std::max(clipped.ClipLeft, std::min(surface.ClipRight, r.Right));
  clipped.ClipBottom = std::max(clipped.ClipTop, std::min(surface.ClipBottom, r.Bottom));
  return clipped;
}

}  // namespace

void Renderer::DrawList(const Timeline& timeline, const Matrix& m, const ColorTransform& cx,
                        const Surface& surface, int nesting) {
  struct ActiveMask {
    int ClipDepth;
    const std::uint8_t* Coverage;
    PixelRect Drawn;  // nothing is covered outside it
    bool Owned;
  };
  std::vector<ActiveMask> active;
  for (const auto& [key, object] : timeline.Objects()) {
    const int depth = key.first;
    while (!active.empty() && depth > active.back().ClipDepth) {
      if (active.back().Owned) {
        ReleaseMask(active.back().Drawn);
      }
      active.pop_back();
    }
    if (!object.Definition || (!object.Visible && object.ClipDepth <= 0)) {
      continue;
    }
    if (surface.Parts && object.ClipDepth <= 0 && OutsideParts(object, surface)) {
      continue;
    }
    Surface here = surface;
    if (!active.empty()) {
      // Beneath a mask, only what the mask covers can show.
      here = ClippedTo(surface, active.back().Drawn);
      here.Mask = active.back().Coverage;
      if (here.ClipLeft == here.ClipRight || here.ClipTop == here.ClipBottom) {
        continue;
      }
    }
    const Matrix om = m * object.Transform;
    // Inside a mask, a clip layer counts as part of the mask's shape, as the plugin drew it.
    if (object.ClipDepth > 0 && !surface.Coverage) {
      std::uint8_t* coverage = AcquireMask();
      if (!coverage) {
        const PixelRect unlimited{here.ClipLeft, here.ClipTop, here.ClipRight, here.ClipBottom};
        active.push_back({object.ClipDepth, here.Mask, unlimited, false});
        continue;
      }
      PixelRect drawn;
      Surface maskSurface = here;
      maskSurface.Target = nullptr;
      maskSurface.Coverage = coverage;
      maskSurface.Drawn = &drawn;
      DrawCharacter(*object.Definition, &object, om, cx, maskSurface, nesting);
      active.push_back({object.ClipDepth, coverage, drawn, true});
      continue;
    }
    if (object.IsScriptMask && object.ClipDepth <= 0) {
      continue;
    }
    if (object.MaskId != 0 && !here.Coverage && DrawMaskedByScript(object, m, cx, here, nesting)) {
      continue;
    }
    DrawObject(object, m, cx, here, nesting);
  }
  while (!active.empty()) {
    if (active.back().Owned) {
      ReleaseMask(active.back().Drawn);
    }
    active.pop_back();
  }
}

void Renderer::DrawCharacter(const Character& character, const DisplayObject* object,
                             const Matrix& m, const ColorTransform& cx, const Surface& surface,
                             int nesting) {
  switch (character.Kind) {
    case CharacterKind::Shape:
      DrawShape(static_cast<const Shape&>(character), m, cx, surface);
      break;
    case CharacterKind::Morph:
      DrawGroup(
          InterpolateMorph(static_cast<const MorphShape&>(character), object ? object->Ratio : 0),
          m, cx, surface, false);
      break;
    case CharacterKind::Sprite:
      if (object) {
        DrawSprite(*object, m, cx, surface, nesting);
      }
      break;
    case CharacterKind::Text:
      DrawText(static_cast<const Text&>(character), m, cx, surface);
      break;
    case CharacterKind::EditText:
      DrawEditText(static_cast<const EditText&>(character), object, m, cx, surface);
      break;
    case CharacterKind::Button:
      if (nesting < kMaxNesting) {
        const auto& button = static_cast<const Button&>(character);
        const ButtonState state = object ? object->Button : ButtonState::Up;
        for (const PlaceCommand& part : state == ButtonState::Down   ? button.DownState
                                        : state == ButtonState::Over ? button.OverState
                                                                     : button.UpState) {
          auto found = movie_.Characters.find(part.CharacterId);
          if (found != movie_.Characters.end()) {
            DrawCharacter(*found->second, nullptr, m * part.Transform, cx * part.ColorXform,
                          surface, nesting + 1);
          }
        }
      }
      break;
    default:
      break;
  }
}

// A large shape drawn straight onto the target where it was in the last frame comes from the
// shape cache; elsewhere (in a mask, on a layer, beneath a mask) it is drawn.
void Renderer::DrawShape(const Shape& shape, const Matrix& m, const ColorTransform& cx,
                         const Surface& surface) {
  const auto drawGroups = [&](const Surface& on) {
    for (const ShapeGroup& group : shape.Groups) {
      DrawGroup(group, m, cx, on, shape.NonZero);
    }
  };
  if (!surface.Target || surface.Mask || surface.Drawn || drawingInto_ ||
      !ShapeCache::Worth(shape)) {
    drawGroups(surface);
    return;
  }
  const ShapeDrawing drawing{
      &shape,
      m,
      cx,
      {surface.ClipLeft, surface.ClipTop, surface.ClipRight, surface.ClipBottom},
      surface.CoverageSteps,
      surface.Aliased,
      smoothBitmaps_,
      width_,
      height_};
  PixelRect box;
  bool keep = false;
  if (const Bitmap* picture = shapes_.Find(drawing, box, keep)) {
    // Drawn in parts, the kept picture is laid only there.
    surface.ForEachWindow([&](const PixelRect& window) {
      const PixelRect part{std::max(box.Left, window.Left), std::max(box.Top, window.Top),
                           std::min(box.Right, window.Right), std::min(box.Bottom, window.Bottom)};
      if (!part.Empty()) {
        ShapeCache::Lay(*picture, part.Left - box.Left, part.Top - box.Top, part, *surface.Target);
      }
    });
    return;
  }
  // A picture is kept only of a whole drawing.
  Bitmap* layer = keep && !surface.Parts ? AcquireLayer() : nullptr;
  if (!layer) {
    drawGroups(surface);
    return;
  }
  PixelRect drawn;
  Surface inner = surface;
  inner.Target = layer;
  inner.Drawn = &drawn;
  drawGroups(inner);
  shapes_.Keep(drawing, *layer, drawn);
  ShapeCache::Lay(*layer, drawn.Left, drawn.Top, drawn, *surface.Target);
  ClearLayer(*layer, drawn);
  --layersInUse_;
}

const Bitmap* Renderer::BitmapFor(const FillStyle& fill) const {
  if (fill.Kind != FillKind::Bitmap) {
    return nullptr;
  }
  auto found = movie_.Characters.find(fill.BitmapId);
  if (found == movie_.Characters.end() || found->second->Kind != CharacterKind::Bitmap) {
    return nullptr;
  }
  return &static_cast<const BitmapCharacter&>(*found->second).Pixels;
}

Paint Renderer::FillPaint(const FillStyle& fill, const Matrix& m, const ColorTransform& cx) {
  if (fill.Kind == FillKind::Bitmap && fill.Smooth && !smoothBitmaps_) {
    FillStyle nearest = fill;
    nearest.Smooth = false;
    return Paint(nearest, m, cx, BitmapFor(fill), &paintCache_);
  }
  return Paint(fill, m, cx, BitmapFor(fill), &paintCache_);
}

void Renderer::DrawGroup(const ShapeGroup& group, const Matrix& m, const ColorTransform& cx,
                         const Surface& surface, bool nonZero) {
  if (!group.Fills.empty()) {
    std::vector<Paint> paints;
    paints.reserve(group.Fills.size());
    for (const FillStyle& fill : group.Fills) {
      paints.push_back(FillPaint(fill, m, cx));
    }
    FillEdges(group.Edges, paints, m, surface, nonZero);
  }
  if (!group.Lines.empty()) {
    StrokeEdges(group, m, cx, surface);
  }
}

namespace {

// The style of a shape's edges on a surface: fill styles as given, or every fill as one on a
// mask's coverage. -1 for none.
int EdgeStyle(int oneBased, std::size_t count, bool coverage) {
  const int style = StyleIndex(oneBased, count);
  return coverage && style >= 0 ? 0 : style;
}

// The one style that every drawn edge has on a side, or -1 when they have more than one (or
// an edge has a style on both sides).
int OnlyStyle(const std::vector<ShapeEdge>& edges, std::size_t count, bool coverage) {
  int only = -1;
  for (const ShapeEdge& e : edges) {
    const int left = EdgeStyle(e.Fill0, count, coverage);
    const int right = EdgeStyle(e.Fill1, count, coverage);
    if (left == right) {
      continue;
    }
    if ((left >= 0 && right >= 0) || (only >= 0 && std::max(left, right) != only)) {
      return -1;
    }
    only = std::max(left, right);
  }
  return only;
}

}  // namespace

void Renderer::FillEdges(const std::vector<ShapeEdge>& edges, const std::vector<Paint>& paints,
                         const Matrix& m, const Surface& surface, bool nonZero) {
  const bool coverage = surface.Coverage != nullptr;
  raster_.Begin(surface, nonZero, OnlyStyle(edges, paints.size(), coverage));
  std::vector<PointD> points;
  bool any = false;
  for (const ShapeEdge& e : edges) {
    const int left = EdgeStyle(e.Fill0, paints.size(), coverage);
    const int right = EdgeStyle(e.Fill1, paints.size(), coverage);
    if (left == right) {
      continue;
    }
    any = true;
    raster_.Styles(left, right);
    raster_.MoveTo(m.X(e.X0, e.Y0), m.Y(e.X0, e.Y0));
    points.clear();
    Flatten(e, m, points);
    for (const PointD& p : points) {
      raster_.LineTo(p.X, p.Y);
    }
  }
  if (any) {
    raster_.Render(paints);
  }
}

void Renderer::StrokeEdges(const ShapeGroup& group, const Matrix& m, const ColorTransform& cx,
                           const Surface& surface) {
  for (std::size_t li = 0; li < group.Lines.size(); ++li) {
    const LineStyle& line = group.Lines[li];
    const double lineScale = LineWidthScale(m, line.NoHScale, line.NoVScale, stageScale_);
    // A line stroked through the matrix is outlined in the shape's own space, magnified by the
    // matrix's largest stretch so that the stroker's pixel-sized steps stay fine enough on the
    // target, and carried to the target by the matrix.
    const bool throughMatrix = StrokedThroughMatrix(m, line.Width, line.NoHScale, line.NoVScale);
    const double magnify = throughMatrix ? StretchOf(m).Most : 1;
    const Matrix toStroke =
        throughMatrix ? Matrix{magnify, 0, 0, magnify, 0, 0} * m.Inverse() : Matrix{};
    const Matrix fromStroke =
        throughMatrix ? m * Matrix{1 / magnify, 0, 0, 1 / magnify, 0, 0} : Matrix{};
    StrokeShape shape;
    shape.HalfWidth =
        throughMatrix ? line.Width * magnify / 2 : std::max(line.Width * lineScale, 1.0) / 2;
    shape.StartCap = line.StartCap;
    shape.EndCap = line.EndCap;
    shape.JoinStyle = line.JoinStyle;
    shape.MiterLimit = std::max(line.MiterLimit, 1.0);
    raster_.Begin(surface, true, 0);
    raster_.Styles(0, -1);
    bool any = false;
    const PolygonSink sink = [this, &any, throughMatrix,
                              &fromStroke](const std::vector<PointD>& polygon) {
      any = true;
      const auto to = [&](const PointD& p, bool move) {
        const PointD q = throughMatrix ? PointD{fromStroke.X(p.X, p.Y), fromStroke.Y(p.X, p.Y)} : p;
        move ? raster_.MoveTo(q.X, q.Y) : raster_.LineTo(q.X, q.Y);
      };
      to(polygon[0], true);
      for (std::size_t i = 1; i < polygon.size(); ++i) {
        to(polygon[i], false);
      }
      to(polygon[0], false);
    };
    std::vector<PointD> run;
    double startX = 0, startY = 0, endX = 0, endY = 0;
    const auto flush = [&] {
      if (!run.empty()) {
        const bool closed = !line.NoClose && startX == endX && startY == endY && run.size() > 2;
        if (throughMatrix) {
          for (PointD& p : run) {
            p = {toStroke.X(p.X, p.Y), toStroke.Y(p.X, p.Y)};
          }
        }
        StrokePolyline(run, closed, shape, sink);
        run.clear();
      }
    };
    for (const ShapeEdge& e : group.Edges) {
      if (e.Line != int(li) + 1) {
        continue;
      }
      if (run.empty() || e.X0 != endX || e.Y0 != endY) {
        flush();
        startX = e.X0;
        startY = e.Y0;
        run.push_back({m.X(e.X0, e.Y0), m.Y(e.X0, e.Y0)});
      }
      Flatten(e, m, run);
      endX = e.X1;
      endY = e.Y1;
    }
    flush();
    if (any) {
      std::vector<Paint> paints;
      if (line.HasFill) {
        paints.push_back(FillPaint(line.Fill, m, cx));
      } else {
        paints.emplace_back(line.Paint, cx);
      }
      raster_.Render(paints);
    }
  }
}

void Renderer::DrawText(const Text& text, const Matrix& m, const ColorTransform& cx,
                        const Surface& surface) {
  const Matrix tm = m * text.Transform;
  for (const TextGlyph& g : text.Glyphs) {
    auto found = movie_.Characters.find(g.FontId);
    if (found == movie_.Characters.end() || found->second->Kind != CharacterKind::Font) {
      continue;
    }
    const auto& font = static_cast<const Font&>(*found->second);
    if (g.GlyphIndex < 0 || std::size_t(g.GlyphIndex) >= font.Glyphs.size()) {
      continue;
    }
    const double size = g.Height * font.EmScale;
    const Matrix gm = tm * Matrix{size, 0, 0, size, g.X, g.Y};
    const std::vector<Paint> paints = {Paint(g.Paint, cx)};
    FillEdges(font.Glyphs[std::size_t(g.GlyphIndex)].Outline.Edges, paints, gm, surface, false);
  }
}

namespace {

// Device text is drawn only upright: a field in device fonts under a matrix that turns, shears
// or mirrors it is not drawn at all, border and background included, as in the plugin; one
// turned or sheared by a hair (under about half a degree) is drawn upright.
bool DeviceFieldMatrix(const Matrix& m, Matrix& upright) {
  constexpr double kHair = 0.01;
  if (!(m.A > 0 && m.D > 0) || std::abs(m.B) > kHair * m.A || std::abs(m.C) > kHair * m.D) {
    return false;
  }
  if (m.B == 0 && m.C == 0) {
    upright = m;
    return true;
  }
  // Turned upright about a whole pixel, its axes kept at their lengths.
  upright =
      Matrix{std::hypot(m.A, m.B), 0, 0, std::hypot(m.C, m.D), std::round(m.Tx), std::round(m.Ty)};
  return true;
}

}  // namespace

// A text field's background and border: the background fills the field's bounds, the border is
// a hairline around them (HairlineBox.h). The border is sampled on a grid of 4 x 4 in each pixel
// (one sample at low quality), as the plugin draws its text fields, and so is the background of
// a turned or sheared field, the border hiding the samples of the background it covers; each is
// laid on a mask and the box it covers filled through it.
// The most pixels a turned or sheared field's background is sampled over.
constexpr double kMostSampledPixels = 512.0 * 512.0;

void Renderer::DrawFieldBox(const TwipRect& bounds, const FieldBoxLook& look, const Matrix& m,
                            const ColorTransform& cx, const Surface& surface) {
  if (surface.Width != width_ || surface.Height != height_) {
    return;
  }
  const double box[4][2] = {{double(bounds.XMin), double(bounds.YMin)},
                            {double(bounds.XMax), double(bounds.YMin)},
                            {double(bounds.XMax), double(bounds.YMax)},
                            {double(bounds.XMin), double(bounds.YMax)}};
  PointD corners[4];
  for (int i = 0; i < 4; ++i) {
    corners[i] = {m.X(box[i][0], box[i][1]), m.Y(box[i][0], box[i][1])};
  }
  const int grid = surface.Aliased ? 1 : 4;
  const PixelRect clip{surface.ClipLeft, surface.ClipTop, surface.ClipRight, surface.ClipBottom};
  const std::vector<PixelSamples> border =
      look.Border ? HairlineBoxSamples(corners, grid, clip) : std::vector<PixelSamples>{};
  const int samples = grid * grid;
  // A box upright on the target, or one too large to sample pixel by pixel, fills its
  // background as a shape: its edges then lie on the border's pixels, which hide them.
  const double area = std::abs(m.Determinant()) * (double(bounds.XMax) - bounds.XMin) *
                      (double(bounds.YMax) - bounds.YMin);
  if (look.Background && ((m.B == 0 && m.C == 0) || !(area <= kMostSampledPixels))) {
    ShapeGroup fill;
    fill.Fills.push_back({});
    fill.Fills.back().Solid = look.BackgroundColor;
    fill.Edges = QuadEdges(box);
    DrawGroup(fill, m, cx, surface, false);
  } else if (look.Background) {
    // The background is drawn first, so that the border over it leaves each pixel as the
    // average of its samples: the background's share is of the samples the border leaves.
    const std::vector<PixelSamples> inside = BoxInsideSamples(corners, grid, clip);
    std::vector<PixelCoverage> shown;
    shown.reserve(inside.size());
    const auto before = [](const PixelSamples& a, const PixelSamples& b) {
      return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
    };
    auto on = border.begin();
    for (const PixelSamples& p : inside) {
      on = std::lower_bound(on, border.end(), p, before);
      const std::uint16_t hidden =
          on != border.end() && on->X == p.X && on->Y == p.Y ? on->Bits : 0;
      const int left = samples - SampleCount(hidden);
      if (left > 0) {
        const int count = SampleCount(std::uint16_t(p.Bits & ~hidden));
        shown.push_back({p.X, p.Y, std::uint8_t((count * 255 + left / 2) / left)});
      }
    }
    FillCovered(shown, look.BackgroundColor, cx, surface);
  }
  std::vector<PixelCoverage> lines;
  lines.reserve(border.size());
  for (const PixelSamples& p : border) {
    lines.push_back({p.X, p.Y, std::uint8_t((SampleCount(p.Bits) * 255 + samples / 2) / samples)});
  }
  FillCovered(lines, look.BorderColor, cx, surface);
}

// Fills the pixels given with `color` by their coverage, through a mask.
void Renderer::FillCovered(const std::vector<PixelCoverage>& pixels, Color color,
                           const ColorTransform& cx, const Surface& surface) {
  if (pixels.empty()) {
    return;
  }
  std::uint8_t* mask = AcquireMask();
  if (!mask) {
    return;
  }
  PixelRect drawn;
  for (const PixelCoverage& p : pixels) {
    const std::size_t at = std::size_t(p.Y) * std::size_t(width_) + std::size_t(p.X);
    mask[at] = surface.Mask ? std::uint8_t((p.Cover * surface.Mask[at] + 127) / 255) : p.Cover;
    drawn.Add({p.X, p.Y, p.X + 1, p.Y + 1});
  }
  Surface through = surface;
  through.Mask = mask;
  through.Aliased = false;
  through.CoverageSteps = 0;
  raster_.Begin(through, true, 0);
  raster_.Styles(0, -1);
  raster_.MoveTo(drawn.Left, drawn.Top);
  raster_.LineTo(drawn.Right, drawn.Top);
  raster_.LineTo(drawn.Right, drawn.Bottom);
  raster_.LineTo(drawn.Left, drawn.Bottom);
  raster_.LineTo(drawn.Left, drawn.Top);
  raster_.Render({Paint(color, cx)});
  ReleaseMask(drawn);
}

// A text field: its border, then its text (the one a script gave it, else its initial text) in
// the movie's font or a device font, clipped to the field's bounds.
void Renderer::DrawEditText(const EditText& text, const DisplayObject* object,
                            const Matrix& onTarget, const ColorTransform& cx,
                            const Surface& surface) {
  const FieldBoxLook look = LookOfField(text, object);
  Matrix m = onTarget;
  if (!look.EmbedFonts && !DeviceFieldMatrix(onTarget, m)) {
    return;
  }
  const TwipRect& bounds = FieldBounds(text, object);
  if (look.Border || look.Background) {
    DrawFieldBox(bounds, look, m, cx, surface);
  }
  FieldLayout layout =
      LayOutFieldObject(movie_, text, object, deviceGlyphs_, look.Scroll > 1 || look.HScroll > 0);
  const FieldShift shift = ScrollOffset(layout, look);
  // The text shows within the bounds less their gutters of 2 pixels each side.
  constexpr int kGutter = 2 * int(kTwipsPerPixel);
  TwipRect inner = bounds;
  inner.XMin += kGutter;
  inner.XMax -= kGutter;
  inner.YMin += kGutter;
  inner.YMax -= kGutter;
  if (inner.XMax < inner.XMin) {
    inner.XMin = inner.XMax = (bounds.XMin + bounds.XMax) / 2;
  }
  if (inner.YMax < inner.YMin) {
    inner.YMin = inner.YMax = (bounds.YMin + bounds.YMax) / 2;
  }
  const Surface clipped = ClippedToBox(surface, inner, m);
  const Color fieldColor = layout.Shown.HasTextColor ? layout.Shown.TextColor : Color{};
  FieldFont& face = *layout.Face;
  const double scale = face.OutlineScale();
  const double below = double(bounds.YMax) + face.Ascent();
  for (const PlacedCharacter& c : layout.Placed) {
    if (c.Baseline + shift.Y >= below) {
      break;  // the lines run down: the rest are below the field too
    }
    if (const std::vector<ShapeEdge>* outline = face.Outline(c.Code)) {
      FillEdges(*outline, {Paint(c.Paint.value_or(fieldColor), cx)},
                m * Matrix{scale, 0, 0, scale, c.X + shift.X, c.Baseline + shift.Y}, clipped,
                face.NonZero());
    }
  }
}

}  // namespace lumavant::swf::core
