#pragma once
// How a fill style looks on the target: a solid colour, or a span of colours made per pixel
// (gradients through a ramp, bitmaps sampled nearest or bilinear). Colours are premultiplied,
// with the colour transform of the object already applied.

#include <cstdint>
#include <memory>

#include "components/swf/characters/Characters.h"
#include "components/swf/render/GradientRamp.h"
#include "components/swf/render/PaintCache.h"

namespace lumavant::swf::core {

class Paint {
 public:
  // shapeToPixels maps the shape's twips to target pixels. bitmap is the fill's bitmap, or null
  // when the id names none (the fill then draws nothing... as the plugin drew nothing). cache,
  // when given, keeps ramps and transformed bitmaps for the fills that follow.
  Paint(const FillStyle& style, const Matrix& shapeToPixels, const ColorTransform& cx,
        const Bitmap* bitmap, PaintCache* cache = nullptr);
  // A solid colour (straight alpha), the colour transform applied.
  Paint(Color color, const ColorTransform& cx);

  bool Solid() const { return kind_ == FillKind::Solid; }
  Rgba8 SolidColor() const { return solid_; }
  // The colours of the pixels (x, y) to (x + length - 1, y).
  void Generate(Rgba8* span, int x, int y, unsigned length) const;

 private:
  void GenerateGradient(Rgba8* span, int x, int y, unsigned length) const;
  void GenerateBitmap(Rgba8* span, int x, int y, unsigned length) const;

  FillKind kind_ = FillKind::Solid;
  Rgba8 solid_;
  Matrix inverse_;  // target pixel to the gradient square (-1..1) or bitmap pixels
  std::shared_ptr<const GradientRamp> ramp_;
  Spread spread_ = Spread::Pad;
  double focal_ = 0;
  const Bitmap* bitmap_ = nullptr;
  bool repeat_ = true;
  bool smooth_ = true;
  std::shared_ptr<const Bitmap> transformed_;  // the bitmap with the colour transform applied
  std::uint8_t fade_ = 255;  // the alpha a transform that only fades gives an opaque pixel
};

}  // namespace lumavant::swf::core
