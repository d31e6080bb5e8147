// Line widths under matrices: a line at least a pixel wide every way is the shape's outline
// carried through the matrix, so a stretch thickens it across the stretch alone; a thinner line
// keeps one width along its outline, the quadratic mean of the matrix's scale across (|a + c|)
// and down (|b + d|), at least one pixel; the no-scale flags leave one factor or none. Each width
// is measured as the ink a butt-capped line lays down divided by its length on the target, so it
// holds in any direction.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "swf/SwfTestSupport.h"

namespace lumavant::swf {
namespace {

using testing::LoadBytes;
using testing::MovieBytes;

constexpr int kPx = 20;  // twips per pixel
constexpr std::uint16_t kButtCaps = 0x0140;
constexpr std::uint16_t kNoHScale = 0x0004;
constexpr std::uint16_t kNoVScale = 0x0002;
constexpr int kLength = 40;  // the line's length in the shape, in pixels

// A red line 2 pixels wide from (0, 0) to (kLength, 0), with butt caps and the flags given.
ShapeBuilder Line(std::uint16_t flags) {
  ShapeBuilder shape;
  shape.MoveTo(0, 0)
      .Line(shape.LineStyle(2 * kPx, {255, 0, 0}, kButtCaps | flags))
      .LineTo(kLength * kPx, 0);
  return shape;
}

// The red ink on a white target, in pixels.
double Ink(const Bitmap& b) {
  double ink = 0;
  for (int y = 0; y < b.Height; ++y) {
    for (int x = 0; x < b.Width; ++x) {
      ink += (255 - PixelGreen(b.At(x, y))) / 255.0;
    }
  }
  return ink;
}

// The line's width on a 200 x 200 stage drawn `stageScale` times its size, placed with `m`.
double DrawnWidth(const Matrix& m, std::uint16_t flags, int stageScale = 1) {
  TagList tags;
  tags.DefineShape(1, Line(flags), 4);
  tags.Place(Placement::New(1, 1, m));
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(200, 200, 12, 1, tags));
  Bitmap target(200 * stageScale, 200 * stageScale);
  player->Render(target, Quality::Best);
  const double length = std::hypot(m.A, m.B) * kLength * stageScale;
  return Ink(target) / length;
}

// Scale (sx, sy), then rotation, then the move to the middle of the stage.
Matrix Placed(double sx, double sy, double radians = 0) {
  const double c = std::cos(radians), s = std::sin(radians);
  return {c * sx, s * sx, -s * sy, c * sy, 20 * kPx, 100 * kPx};
}

TEST(SwfStrokeWidth, ScalesAcrossTheLineOrByTheQuadraticMeanWhenThin) {
  const double thirty = std::numbers::pi / 6;
  const struct {
    const char* Name;
    Matrix M;
    std::uint16_t Flags;
    int StageScale;
    double Width;  // pixels
  } cases[] = {
      {"unscaled", Placed(1, 1), 0, 1, 2},
      // The line runs along x: a stretch along it leaves its width, one across it widens it.
      {"(4, 1)", Placed(4, 1), 0, 1, 2},
      {"(1, 4)", Placed(1, 4), 0, 1, 8},
      {"(3, 1) turned 30 degrees", Placed(3, 1, thirty), 0, 1, 2},
      {"(1, 3) turned 30 degrees", Placed(1, 3, thirty), 0, 1, 6},
      {"(2, 2) on a stage drawn twice its size", Placed(2, 2), 0, 2, 8},
      // Half a pixel wide one way: one width by the quadratic mean of across and down.
      {"(0.25, 2)", Placed(0.25, 2), 0, 1, 2 * std::sqrt((0.0625 + 4) / 2)},
      {"(0.1, 0.1): never thinner than a pixel", Placed(0.1, 0.1), 0, 1, 1},
      {"noHScale at (4, 1): the scale down alone", Placed(4, 1), kNoHScale, 1, 2},
      {"noHScale at (1, 4)", Placed(1, 4), kNoHScale, 1, 8},
      {"noVScale at (4, 1): the scale across alone", Placed(4, 1), kNoVScale, 1, 8},
      {"noVScale at (1, 4)", Placed(1, 4), kNoVScale, 1, 2},
      {"both flags at (4, 3)", Placed(4, 3), kNoHScale | kNoVScale, 1, 2},
      {"both flags on a stage drawn twice its size", Placed(4, 3), kNoHScale | kNoVScale, 2, 4},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(DrawnWidth(c.M, c.Flags, c.StageScale), c.Width, c.Width * 0.04) << c.Name;
  }
}

// A zigzag with square caps and a wide line in a sheared clip, moving a pixel a frame: a redraw
// of only the changed parts must leave what a whole redraw paints, so the parts must hold the
// whole of the stroke, whether it is one widened width (a clip so flat that its lines are far
// wider than either of its axes is long) or outlined through the matrix.
TEST(SwfStrokeWidth, TheRedrawnPartsHoldTheWholeWidenedStroke) {
  for (const Matrix shear : {Matrix{2, 0, 2, 0.05, 0, 0}, Matrix{1.5, 0, -1.5, 1, 0, 0}}) {
    constexpr std::uint16_t kSquareCaps = 0x0280;
    ShapeBuilder zigzag;
    zigzag.MoveTo(0, 0)
        .Line(zigzag.LineStyle(4 * kPx, {0, 0, 0}, kSquareCaps))
        .LineTo(-20 * kPx, 20 * kPx)
        .LineTo(10 * kPx, 10 * kPx)
        .LineTo(0, 30 * kPx);
    TagList tags;
    tags.DefineShape(1, zigzag, 4);
    tags.Place(
        Placement::New(1, 1, Matrix{shear.A, shear.B, shear.C, shear.D, 60 * kPx, 40 * kPx}));
    tags.ShowFrame();
    for (int frame = 1; frame < 3; ++frame) {
      tags.Place(Placement::Moved(
          1, Matrix{shear.A, shear.B, shear.C, shear.D, (60 + frame) * kPx, 40 * kPx}));
      tags.ShowFrame();
    }
    auto reused = LoadBytes(MovieBytes(160, 80, 12, 3, tags));
    auto whole = LoadBytes(MovieBytes(160, 80, 12, 3, tags));
    whole->SetRedrawAlways(true);
    Bitmap a(160, 80), b(160, 80);
    for (int frame = 0; frame < 3; ++frame) {
      if (frame > 0) {
        reused->StepFrame();
        whole->StepFrame();
      }
      reused->Render(a, Quality::High);
      whole->Render(b, Quality::High);
      ASSERT_EQ(a.Pixels, b.Pixels) << "frame " << frame + 1 << " under c = " << shear.C;
    }
  }
}

// A text field's border stays one pixel wide at any scale, on the whole pixel columns and rows
// its bounds' edges fall in, with no half-shaded neighbours.
TEST(SwfStrokeWidth, ATextFieldsBorderIsOneWholePixel) {
  EditTextField field;
  field.Bounds = {5 * kPx, 15 * kPx, 5 * kPx, 15 * kPx};
  field.Border = true;
  TagList tags;
  tags.DefineEditText(1, field);
  tags.Place(Placement::New(1, 1, Matrix::Scale(2, 2)));
  tags.ShowFrame();
  auto player = LoadBytes(MovieBytes(50, 50, 12, 1, tags));
  Bitmap target(50, 50);
  player->Render(target, Quality::High);
  const Pixel black = MakePixel(0, 0, 0), white = MakePixel(255, 255, 255);
  const struct {
    int X, Y;
    Pixel Want;
  } probes[] = {{10, 20, black}, {9, 20, white},  {11, 20, white}, {30, 20, black},
                {29, 20, white}, {31, 20, white}, {20, 10, black}, {20, 30, black},
                {20, 11, white}, {20, 29, white}, {20, 31, white}};
  for (const auto& p : probes) {
    EXPECT_EQ(target.At(p.X, p.Y), p.Want) << p.X << "," << p.Y;
  }
}

}  // namespace
}  // namespace lumavant::swf
