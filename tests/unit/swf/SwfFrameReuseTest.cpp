// A frame like the last one is handed back from the kept picture instead of being drawn again:
// whatever changes what is drawn (the timeline, a colour transform, a script's drawing) must
// still reach the screen, and the kept picture must equal a full drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "SwfTestSupport.h"
#include "avm1/ActionAssembler.h"

namespace lumavant::swf {
namespace {

using avm1::Op;
using avm1::test::Asm;
using testing::LoadBytes;

constexpr Pixel kRedPixel = MakePixel(255, 0, 0);
constexpr Pixel kWhitePixel = MakePixel(255, 255, 255);

std::string Code(Asm a) {
  const Asm::Bytes bytes = a.Body();
  return std::string(bytes.begin(), bytes.end());
}

// Two players of one movie: one that may hand back kept pictures, one that draws every frame.
struct SideBySide {
  explicit SideBySide(const std::string& movie)
      : reusing(LoadBytes(movie)), drawing(LoadBytes(movie)) {
    drawing->SetRedrawAlways(true);
  }
  // Steps both, draws both; the pictures must be equal. Returns whether the reusing player
  // said the picture changed.
  bool Step(int width, int height, Quality quality = Quality::High) {
    reusing->StepFrame();
    drawing->StepFrame();
    Bitmap a(width, height), b(width, height);
    const bool changed = reusing->Render(a, quality);
    EXPECT_TRUE(drawing->Render(b, quality));
    EXPECT_EQ(a.Pixels, b.Pixels);
    last = std::move(a);
    return changed;
  }
  std::unique_ptr<Player> reusing, drawing;
  Bitmap last;
};

TEST(SwfFrameReuse, TimelineChangesAreDrawnAndRestingFramesAreReused) {
  // Frame 1 places a red square, frame 2 moves it, frame 3 changes nothing, frame 4 tints it
  // blue, frame 5 removes it; then the movie starts again.
  ShapeBuilder square;
  square.Rectangle({0, 400, 0, 400}, square.SolidFill(Rgba{255, 0, 0}));
  TagList tags;
  tags.DefineShape(1, square).Place(Placement::New(1, 1)).ShowFrame();
  tags.Place(Placement::Moved(1, Matrix::Translate(600, 0))).ShowFrame();
  tags.ShowFrame();
  Placement tint;
  tint.Depth = 1;
  tint.Move = true;
  ColorTransform blue;
  blue.MulR = 0;
  blue.AddB = 255;
  tint.Colors = blue;
  tags.Place(tint).ShowFrame();
  tags.Remove(1).ShowFrame();
  SideBySide players(testing::MovieBytes(60, 40, 10, 5, tags));
  players.reusing->Restart();
  players.drawing->Restart();
  // After each step: frames 2, 3, 4, 1, 2, 3, 3 again at another size, at another quality.
  const std::vector<std::pair<bool, const char*>> expected = {
      {true, "moved"},
      {false, "nothing changed"},
      {true, "tinted"},
      {true, "removed"},
      {true, "placed again"},
      {true, "moved"},
      {false, "nothing changed"},
  };
  // Restart shows frame 1; the first step draws frame 2.
  for (const auto& [changed, what] : expected) {
    EXPECT_EQ(players.Step(60, 40), changed) << what;
  }
  EXPECT_EQ(players.last.At(35, 10), kRedPixel);
  EXPECT_EQ(players.last.At(10, 10), kWhitePixel);
}

TEST(SwfFrameReuse, TargetSizeAndQualityArePartOfTheFrame) {
  ShapeBuilder square;
  square.Rectangle({0, 400, 0, 400}, square.SolidFill(Rgba{255, 0, 0}));
  TagList tags;
  tags.DefineShape(1, square).Place(Placement::New(1, 1)).ShowFrame();
  auto player = LoadBytes(testing::MovieBytes(60, 40, 10, 1, tags));
  Bitmap small(60, 40), large(120, 80);
  EXPECT_TRUE(player->Render(small, Quality::High));
  EXPECT_FALSE(player->Render(small, Quality::High));
  EXPECT_TRUE(player->Render(large, Quality::High));
  EXPECT_EQ(large.At(30, 30), kRedPixel);  // the square at twice the size
  EXPECT_TRUE(player->Render(large, Quality::Low));
  EXPECT_FALSE(player->Render(large, Quality::Low));
  // The kept picture is copied into whatever target comes, drawn on or not.
  std::fill(large.Pixels.begin(), large.Pixels.end(), MakePixel(0, 0, 0));
  EXPECT_FALSE(player->Render(large, Quality::Low));
  EXPECT_EQ(large.At(30, 30), kRedPixel);
  EXPECT_EQ(large.At(100, 30), kWhitePixel);
}

TEST(SwfFrameReuse, AScriptsDrawingChangesTheFrameOnAStoppedTimeline) {
  // pad = createEmptyMovieClip("pad", 1); n = 0; stop();
  // pad.onEnterFrame = function () { if (n < 5) { n++; clear(); beginFill(red);
  //   a rectangle 10 * n wide and 20 high; endFill(); } }
  Asm draw;
  draw.Get("n").I(5).A(Op::Less2).A(Op::Not).If("done");
  draw.S("n").Get("n").A(Op::Increment).A(Op::SetVariable);
  draw.I(0).Get("this").S("clear").A(Op::CallMethod).A(Op::Pop);
  draw.I(0xFF0000).I(1).Get("this").S("beginFill").A(Op::CallMethod).A(Op::Pop);
  draw.I(0).I(0).I(2).Get("this").S("moveTo").A(Op::CallMethod).A(Op::Pop);
  const auto lineTo = [&draw](bool wide, int y) {
    draw.I(y);
    if (wide) {
      draw.Get("n").I(10).A(Op::Multiply);
    } else {
      draw.I(0);
    }
    draw.I(2).Get("this").S("lineTo").A(Op::CallMethod).A(Op::Pop);
  };
  lineTo(true, 0);
  lineTo(true, 20);
  lineTo(false, 20);
  draw.I(0).Get("this").S("endFill").A(Op::CallMethod).A(Op::Pop);
  draw.Label("done");
  Asm a;
  a.I(1).S("pad").I(2).Get("_root").S("createEmptyMovieClip").A(Op::CallMethod).Store(1);
  a.S("n").I(0).A(Op::SetVariable);
  a.R(1).S("onEnterFrame").Function("", {}, draw).A(Op::SetMember);
  a.A(Op::Stop);
  TagList tags;
  tags.DoAction(Code(a)).ShowFrame();
  MovieWriter movie(6, 100, 40, 10);
  movie.Timeline() = tags;
  SideBySide players(movie.Bytes(1));
  int drawnWidth = 0;
  ASSERT_EQ(players.reusing->Variable("n"), "0");
  for (int step = 0; step < 8; ++step) {
    const bool changed = players.Step(100, 40, Quality::Low);
    const int n = std::stoi(players.reusing->Variable("n"));
    EXPECT_EQ(changed, n * 10 != drawnWidth) << "step " << step;
    drawnWidth = n * 10;
    ASSERT_GT(n, 0);
    EXPECT_EQ(players.last.At(n * 10 - 5, 10), kRedPixel) << "step " << step;
    EXPECT_EQ(players.last.At(n * 10 + 5, 10), kWhitePixel) << "step " << step;
  }
  EXPECT_EQ(drawnWidth, 50);
}

// A polygon of 2400 edges (a shape large enough for the renderer to keep its picture) in a
// translucent blue, optionally outlined in black, and a red square; frame 2 moves the square,
// frame 3 moves the polygon by 1.5 pixels, frame 4 moves the square again.
std::string PolygonMovie(bool outlined) {
  ShapeBuilder polygon;
  const int fill = polygon.SolidFill(Rgba{0, 0, 255, 160});
  const int line = outlined ? polygon.LineStyle(40, Rgba{0, 0, 0}) : 0;
  constexpr int kEdges = 2400;
  const auto at = [](int i, bool y) {
    const double angle = 2 * 3.14159265358979 * i / kEdges;
    const double radius = (30 + 5 * std::sin(angle * 12)) * 20;
    return std::int32_t(std::lround(1000 + radius * (y ? std::sin(angle) : std::cos(angle))));
  };
  polygon.MoveTo(at(0, false), at(0, true)).Fill1(fill);
  if (outlined) {
    polygon.Line(line);
  }
  for (int i = 1; i <= kEdges; ++i) {
    polygon.LineTo(at(i % kEdges, false), at(i % kEdges, true));
  }
  ShapeBuilder square;
  square.Rectangle({0, 200, 0, 200}, square.SolidFill(Rgba{255, 0, 0}));
  TagList tags;
  tags.DefineShape(1, polygon).DefineShape(2, square);
  tags.Place(Placement::New(1, 1)).Place(Placement::New(2, 2)).ShowFrame();
  tags.Place(Placement::Moved(2, Matrix::Translate(700, 600))).ShowFrame();
  tags.Place(Placement::Moved(1, Matrix::Translate(30, 30))).ShowFrame();
  tags.Place(Placement::Moved(2, Matrix::Translate(900, 900))).ShowFrame();
  return testing::MovieBytes(100, 100, 10, 4, tags);
}

TEST(SwfFrameReuse, AKeptShapeLooksAsItDoesDrawnAfresh) {
  // One player draws every frame, so that its large shape comes from its kept picture once it
  // stood still for two frames; a fresh player draws each frame once. A shape drawn in one pass
  // is the same byte for byte; with an outline over its fill, within a level.
  for (const bool outlined : {false, true}) {
    const std::string movie = PolygonMovie(outlined);
    auto playing = LoadBytes(movie);
    for (int frame = 0; frame < 9; ++frame) {
      if (frame > 0) {
        playing->StepFrame();
      }
      Bitmap kept(200, 200);
      playing->Render(kept, Quality::High);
      auto fresh = LoadBytes(movie);
      for (int step = 0; step < frame; ++step) {
        fresh->StepFrame();
      }
      Bitmap drawn(200, 200);
      fresh->Render(drawn, Quality::High);
      int worst = 0;
      for (std::size_t i = 0; i < drawn.Pixels.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
          worst = std::max(worst, std::abs(int((kept.Pixels[i] >> shift) & 0xFF) -
                                           int((drawn.Pixels[i] >> shift) & 0xFF)));
        }
      }
      EXPECT_LE(worst, outlined ? 1 : 0) << "frame " << frame << " outlined " << outlined;
    }
  }
}

}  // namespace
}  // namespace lumavant::swf
