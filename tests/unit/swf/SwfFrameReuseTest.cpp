// A frame like the last one is handed back from the kept picture instead of being drawn again:
// whatever changes what is drawn (the timeline, a colour transform, a script's drawing) must
// still reach the screen, and the kept picture must equal a full drawing.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lumavant::swf
