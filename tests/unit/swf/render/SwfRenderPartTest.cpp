// A part of a picture drawn alone is the same part of the whole picture: a host whose panel is
// larger than the screen draws only what is seen.

#include <gtest/gtest.h>

#include "swf/SwfTestSupport.h"

namespace lumavant::swf {
namespace {

constexpr int kPx = 20;  // twips per pixel

// A stage of 200 x 100 with a filled square, a curved shape and a stroked rectangle, drawn at
// odd places so that their edges are shaded.
std::string Movie() {
  MovieWriter movie(8, 200, 100, 12);
  ShapeBuilder shapes;
  shapes.Rectangle({13 * kPx, 7 * kPx, 77 * kPx, 61 * kPx}, shapes.SolidFill({200, 30, 40}));
  shapes.Line(shapes.LineStyle(3 * kPx, {20, 40, 220})).Fill1(0);
  shapes.MoveTo(90 * kPx + 7, 20 * kPx + 3).CurveTo(170 * kPx, 10 * kPx, 170 * kPx + 11, 90 * kPx);
  shapes.LineTo(95 * kPx, 85 * kPx + 9).LineTo(90 * kPx + 7, 20 * kPx + 3);
  const std::uint16_t id = movie.DefineShape(shapes);
  movie.Timeline().Place(Placement::New(1, id, Matrix::Translate(0, 0)));
  movie.Timeline().ShowFrame();
  return movie.Bytes(1);
}

struct PartCase {
  const char* name;
  int left, top, width, height;
};

class RenderPart : public ::testing::TestWithParam<PartCase> {};

TEST_P(RenderPart, IsTheSamePartOfTheWholePicture) {
  const PartCase& c = GetParam();
  const Size full{500, 400};  // the stage scaled 2.5 times, with bands above and below
  auto whole = testing::LoadBytes(Movie());
  Bitmap all(full.Width, full.Height);
  whole->Render(all, Quality::High);
  auto parted = testing::LoadBytes(Movie());
  Bitmap part(c.width, c.height);
  parted->RenderPart(part, Quality::High, full, c.left, c.top);
  int different = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      different += part.At(x, y) != all.At(c.left + x, c.top + y);
    }
  }
  // The rasteriser's cells may split a stroke's outermost shade at another place when the
  // target starts elsewhere: one pixel of a stroke's fringe was seen to differ. A part drawn at
  // the wrong place differs along every edge, hundreds of pixels.
  EXPECT_LE(different, 2) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Parts, RenderPart,
                         ::testing::Values(PartCase{"whole", 0, 0, 500, 400},
                                           PartCase{"middle", 123, 91, 201, 150},
                                           PartCase{"band_and_stage", 0, 0, 120, 160},
                                           PartCase{"bottom_right", 380, 300, 120, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderPart, ThenAWholeRenderDrawsTheWholePictureAgain) {
  auto player = testing::LoadBytes(Movie());
  Bitmap part(100, 100);
  player->RenderPart(part, Quality::High, {500, 400}, 200, 150);
  Bitmap all(500, 400), expected(500, 400);
  player->Render(all, Quality::High);
  testing::LoadBytes(Movie())->Render(expected, Quality::High);
  EXPECT_EQ(all.Pixels, expected.Pixels);
}

}  // namespace
}  // namespace lumavant::swf
