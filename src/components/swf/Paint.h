#pragma once
// How a fill style looks on the target: a solid colour, or a span of colours made per pixel
// (gradients through a 256-entry ramp, bitmaps sampled nearest or bilinear). Colours are
// premultiplied, with the colour transform of the object already applied.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "components/swf/Characters.h"

namespace lumavant::swf::core {

struct Rgba8 {
  std::uint8_t R = 0, G = 0, B = 0, A = 0;  // premultiplied
};

class Paint {
 public:
  // shapeToPixels maps the shape's twips to target pixels. bitmap is the fill's bitmap, or null
  // when the id names none (the fill then draws nothing... as the plugin drew nothing).
  Paint(const FillStyle& style, const Matrix& shapeToPixels, const ColorTransform& cx,
        const Bitmap* bitmap);
  // A solid colour (straight alpha), the colour transform applied.
  Paint(Color color, const ColorTransform& cx);

  bool Solid() const { return kind_ == FillKind::Solid; }
  Rgba8 SolidColor() const { return solid_; }
  void Generate(Rgba8* span, int x, int y, unsigned length) const;

 private:
  void BuildRamp(const FillStyle& style, const ColorTransform& cx);
  Rgba8 RampAt(double t) const;
  void GenerateGradient(Rgba8* span, int x, int y, unsigned length) const;
  void GenerateBitmap(Rgba8* span, int x, int y, unsigned length) const;

  FillKind kind_ = FillKind::Solid;
  Rgba8 solid_;
  Matrix inverse_;  // target pixel to gradient square or bitmap pixels
  std::array<Rgba8, 256> ramp_{};
  std::array<bool, 256> jump_{};  // whether the step from entry i to i + 1 is a hard one
  // The ramp read at 16 places per entry, so that a pixel's colour is one look-up.
  static constexpr int kFineSteps = 4096;
  std::vector<Rgba8> fine_;
  Spread spread_ = Spread::Pad;
  double focal_ = 0;
  const Bitmap* bitmap_ = nullptr;
  bool repeat_ = true;
  bool smooth_ = true;
  std::shared_ptr<Bitmap> transformed_;  // the bitmap with the colour transform applied
};

}  // namespace lumavant::swf::core
