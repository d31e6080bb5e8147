#pragma once
// Draws a timeline's display list into a bitmap: the stage fitted into the target (show all,
// centred), the bands outside it and the stage itself in the background colour, then every
// object in depth order, clip layers limiting the objects above them up to their clip depth.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "components/Bitmap.h"
#include "components/Geometry.h"
#include "components/swf/characters/Movie.h"
#include "components/swf/display/Timeline.h"
#include "components/swf/render/PaintedBounds.h"
#include "components/swf/render/Quality.h"
#include "components/swf/render/HairlineBox.h"
#include "components/swf/render/Raster.h"
#include "components/swf/render/SceneRecord.h"
#include "components/swf/render/ShapeCache.h"
#include "components/swf/text/TextFields.h"

namespace lumavant::swf::core {

// The twips-to-target-pixels matrix that shows the whole stage in a target of the given size.
Matrix ShowAllMatrix(const TwipRect& stage, int targetWidth, int targetHeight);

// The four edges of a quadrilateral with fill style 1 inside, corners in order round it.
std::vector<ShapeEdge> QuadEdges(const double (&corners)[4][2]);

class Renderer {
 public:
  static constexpr std::size_t kMaxMasks = SceneRecord::kMaxMasksWithBoxes;
  static constexpr std::size_t kMaxLayers = 8;

  // Device text is drawn with fonts, or the built-in font when there are none.
  Renderer(const Movie& movie, std::shared_ptr<DeviceFonts> fonts)
      : movie_(movie), deviceGlyphs_(std::move(fonts)), bounds_(movie.Characters) {}
  // Returns false when the frame is the one drawn last time, copied from a kept picture.
  bool Render(const Timeline& root, Color background, Bitmap& target, Quality quality);
  void SetRedrawAlways(bool always) { redrawAlways_ = always; }
  // The part of a larger picture that the target is: the stage is placed as for a target of
  // size Full, and the target's first pixel is that picture's (Left, Top). None: the target is
  // the whole picture.
  struct View {
    lumavant::Size Full;
    int Left = 0, Top = 0;
  };
  void SetView(std::optional<View> view) { view_ = view; }
  long long LastRedrawnPixels() const { return lastRedrawn_; }
  // The box (stage twips) of the object the keyboard's focus is on, outlined over the frame.
  void SetFocusBox(std::optional<TwipRect> box) { focus_ = box; }
  // Draws one object's drawing and children (not its own place, colour or effects), or a whole
  // display list when object is null, into target: m from the object's twips to the target's
  // pixels, cx over its colours, mode joining it with the target's pixels, nothing outside
  // clip. Target and result are premultiplied; the frames' pictures and caches stay as they are.
  void DrawInto(const DisplayObject* object, const Timeline* list, const Matrix& m,
                const ColorTransform& cx, BlendMode mode, const PixelRect& clip, bool smooth,
                Bitmap& target);

 private:
  void Draw(const Timeline& root, Color background, Bitmap& target, Quality quality);
  // Draws again only within the rectangles, over the picture of the last frame: the display
  // list is walked once, each shape rasterised once and swept in each rectangle.
  void DrawParts(const Timeline& root, Color background, Bitmap& target, Quality quality,
                 const std::vector<PixelRect>& parts);
  // Stage twips to the target's pixels, for the view or the whole target.
  Matrix StageMatrix(int targetWidth, int targetHeight) const;
  // Sets up the drawing of a frame into target; the surface covers the stage.
  Surface BeginDrawing(Bitmap& target, Quality quality, Matrix& stageToPixels);
  // Whether the object paints nothing within the surface's parts (drawing parts only).
  bool OutsideParts(const DisplayObject& object, const Surface& surface) const;
  void DrawList(const Timeline& timeline, const Matrix& m, const ColorTransform& cx,
                const Surface& surface, int nesting);
  void DrawLayered(const DisplayObject& object, const Matrix& parent, const ColorTransform& cx,
                   const Surface& surface, int nesting);
  // The object as it is (on a layer when it has effects), without a script's mask.
  void DrawObject(const DisplayObject& object, const Matrix& parent, const ColorTransform& cx,
                  const Surface& surface, int nesting);
  // A sprite's drawing and children, within its scroll rectangle.
  void DrawSprite(const DisplayObject& object, const Matrix& m, const ColorTransform& cx,
                  const Surface& surface, int nesting);
  // The object limited to its script mask's shape; false when it has none to draw with.
  bool DrawMaskedByScript(const DisplayObject& object, const Matrix& parent,
                          const ColorTransform& cx, const Surface& surface, int nesting);
  void DrawFocusRectangle(const Matrix& stageToPixels, const Surface& surface);
  void DrawCharacter(const Character& character, const DisplayObject* object, const Matrix& m,
                     const ColorTransform& cx, const Surface& surface, int nesting);
  void DrawShape(const Shape& shape, const Matrix& m, const ColorTransform& cx,
                 const Surface& surface);
  void DrawGroup(const ShapeGroup& group, const Matrix& m, const ColorTransform& cx,
                 const Surface& surface, bool nonZero);
  void FillEdges(const std::vector<ShapeEdge>& edges, const std::vector<Paint>& paints,
                 const Matrix& m, const Surface& surface, bool nonZero);
  void StrokeEdges(const ShapeGroup& group, const Matrix& m, const ColorTransform& cx,
                   const Surface& surface);
  void DrawText(const Text& text, const Matrix& m, const ColorTransform& cx,
                const Surface& surface);
  void DrawFieldBox(const TwipRect& bounds, const FieldBoxLook& look, const Matrix& m,
                    const ColorTransform& cx, const Surface& surface);
  void FillCovered(const std::vector<PixelCoverage>& pixels, Color color, const ColorTransform& cx,
                   const Surface& surface);
  // object: the field on the display list (its text and box as scripts set them), or null.
  void DrawEditText(const EditText& text, const DisplayObject* object, const Matrix& m,
                    const ColorTransform& cx, const Surface& surface);
  const Bitmap* BitmapFor(const FillStyle& fill) const;
  // An attached script bitmap as it is now, drawn at the object's origin.
  void DrawScriptBitmap(const DisplayObject& object, const Matrix& m, const ColorTransform& cx,
                        const Surface& surface);
  Paint FillPaint(const FillStyle& fill, const Matrix& m, const ColorTransform& cx);
  std::uint8_t* AcquireMask();
  void ReleaseMask(const PixelRect& drawn);
  Bitmap* AcquireLayer();

  const Movie& movie_;
  std::optional<TwipRect> focus_, drawnFocus_;
  const Timeline* root_ = nullptr;  // the display list being drawn, and its matrix to pixels
  Matrix rootMatrix_;
  ShapeRaster raster_;
  PaintCache paintCache_;  // ramps and colour-transformed bitmaps kept between frames
  // Script bitmaps as pictures, made again when their pixels change.
  struct ScriptPicture {
    std::weak_ptr<const avm1::BitmapPixels> Source;
    std::uint64_t Version = 0;
    Bitmap Picture;
  };
  std::unordered_map<const avm1::BitmapPixels*, ScriptPicture> scriptPictures_;
  DeviceGlyphCache deviceGlyphs_;
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> masks_;
  std::size_t masksInUse_ = 0;
  bool scratchClear_ = true;                     // every mask and layer not in use is all zero
  std::vector<std::unique_ptr<Bitmap>> layers_;  // transparent whenever not in use
  std::size_t layersInUse_ = 0;
  // The masks and layers of drawings into script bitmaps, kept apart from the frame's (their
  // sizes differ), and whether they are all clear.
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> spareMasks_;
  std::vector<std::unique_ptr<Bitmap>> spareLayers_;
  bool spareClear_ = true;
  bool drawingInto_ = false;  // a script bitmap is the target: no shape pictures are kept
  int width_ = 0, height_ = 0;
  double stageScale_ = 1;  // target pixels per twip of the stage
  bool smoothBitmaps_ = true;
  // The last frame's record, and its picture once a frame has come twice in a row or the
  // frames change in small parts only (a movie that changes all over every frame never pays
  // for the copy). Frames that change in small parts are drawn again only there.
  SceneRecord shown_, next_;
  PaintedBounds bounds_;
  std::vector<PixelRect> damage_;
  bool lastSmall_ = false;  // the last frame changed in small parts
  std::unordered_map<const DisplayObject*, PixelRect> partBoxes_;
  ShapeCache shapes_;
  Bitmap kept_;
  bool keptValid_ = false;
  std::optional<View> view_;
  bool redrawAlways_ = false;
  long long lastRedrawn_ = 0;
};

}  // namespace lumavant::swf::core
