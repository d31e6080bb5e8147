// A frame like the last one is handed back from the kept picture instead of being drawn again,
// and a frame that changes in small parts is drawn again only there: whatever changes what is
// drawn (the timeline, a colour transform, a script's drawing) must still reach the screen, and
// the picture must equal a full drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "components/swf/SystemImageDecoder.h"

#include <algorithm>

#include "swf/SwfTestSupport.h"
#include "swf/avm1/ActionAssembler.h"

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

// Two players of one movie: one that may hand back kept pictures or draw only the parts that
// changed, one that draws every frame whole.
struct SideBySide {
  explicit SideBySide(const std::string& movie)
      : reusing(LoadBytes(movie)), drawing(LoadBytes(movie)) {
    drawing->SetRedrawAlways(true);
  }
  SideBySide(std::unique_ptr<Player> reuse, std::unique_ptr<Player> draw)
      : reusing(std::move(reuse)), drawing(std::move(draw)) {
    drawing->SetRedrawAlways(true);
  }
  // Steps both, draws both; the pictures must be equal (the first differing pixel is named).
  // Returns whether the reusing player said the picture changed.
  bool Step(int width, int height, Quality quality = Quality::High) {
    reusing->StepFrame();
    drawing->StepFrame();
    return Draw(width, height, quality);
  }
  bool Draw(int width, int height, Quality quality = Quality::High) {
    Bitmap a(width, height), b(width, height);
    const bool changed = reusing->Render(a, quality);
    EXPECT_TRUE(drawing->Render(b, quality));
    const auto differ = std::mismatch(a.Pixels.begin(), a.Pixels.end(), b.Pixels.begin());
    if (differ.first != a.Pixels.end()) {
      const auto at = differ.first - a.Pixels.begin();
      ADD_FAILURE() << "pixel " << at % width << ", " << at / width << " is " << std::hex
                    << *differ.first << " where the whole drawing has " << *differ.second;
    }
    if (reusing->LastRedrawnPixels() < (long long)width * height &&
        reusing->LastRedrawnPixels() > 0) {
      ++drawnInPart;
    }
    last = std::move(a);
    return changed;
  }
  std::unique_ptr<Player> reusing, drawing;
  Bitmap last;
  int drawnInPart = 0;  // frames the reusing player drew only in part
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

// Movies that change a little each frame, one way each, over a gradient so that a pixel left
// from the frame before shows. Every one must be drawn in part and look as drawn whole.

constexpr int kStageW = 200, kStageH = 150, kTw = 20;

ShapeBuilder Backdrop() {
  ShapeBuilder b;
  b.Rectangle({0, kStageW * kTw, 0, kStageH * kTw},
              b.LinearGradient(Matrix::Scale(0.2, 0.2, kStageW * kTw / 2, 0),
                               {{0, Rgba{20, 40, 90}}, {255, Rgba{230, 200, 120}}}));
  return b;
}

ShapeBuilder Square(std::int32_t side, Rgba color) {
  ShapeBuilder s;
  s.Rectangle({0, side, 0, side}, s.SolidFill(color));
  return s;
}

Matrix At(double xPx, double yPx) {
  return Matrix::Translate(std::int32_t(std::lround(xPx * kTw)),
                           std::int32_t(std::lround(yPx * kTw)));
}

// Tags of a movie with the backdrop at depth 1 and `frames` frames made by frame(tags, i).
std::string ChangingMovie(int frames, const std::function<void(TagList&)>& define,
                          const std::function<void(TagList&, int)>& frame) {
  TagList tags;
  tags.DefineShape(1, Backdrop()).Place(Placement::New(1, 1));
  define(tags);
  for (int i = 0; i < frames; ++i) {
    frame(tags, i);
    tags.ShowFrame();
  }
  return testing::MovieBytes(kStageW, kStageH, 12, std::uint16_t(frames), tags);
}

constexpr int kFrames = 12;

std::string FallingFlakes() {
  return ChangingMovie(
      kFrames,
      [](TagList& t) {
        t.DefineShape(2, Square(100, Rgba{255, 255, 255}));
      },
      [](TagList& t, int f) {
        for (int i = 0; i < 80; ++i) {
          const Matrix m = At((i * 37) % kStageW, ((i * 53) + f * 3.3) - 10);
          const auto depth = std::uint16_t(10 + i);
          t.Place(f == 0 ? Placement::New(depth, 2, m) : Placement::Moved(depth, m));
        }
      });
}

// A square moving inside a sprite inside a sprite; the outer sprites stay where they are.
std::string NestedMover() {
  return ChangingMovie(
      kFrames,
      [](TagList& t) {
        t.DefineShape(2, Square(300, Rgba{200, 30, 30}));
        TagList inner;
        for (int f = 0; f < kFrames; ++f) {
          inner.Place(f == 0 ? Placement::New(1, 2, At(f * 4, 0))
                             : Placement::Moved(1, At(f * 4, 0)));
          inner.ShowFrame();
        }
        t.DefineSprite(3, inner);
        TagList outer;
        outer.Place(Placement::New(1, 3, Matrix::Scale(1.5, 1.5, 10 * kTw, 20 * kTw))).ShowFrame();
        t.DefineSprite(4, outer);
      },
      [](TagList& t, int f) {
        if (f == 0) {
          t.Place(Placement::New(2, 4, At(20, 30)));
        }
      });
}

// Thick lines with square caps that do not scale across, in a sprite stretched across: their
// reach is wider than the points.
std::string ThickLines() {
  return ChangingMovie(
      kFrames,
      [](TagList& t) {
        ShapeBuilder zigzag;
        const int line = zigzag.LineStyle(200, Rgba{10, 160, 60}, 0x04 | (2 << 6) | (2 << 8));
        zigzag.MoveTo(0, 0).Line(line).LineTo(200, 600).LineTo(400, 0).LineTo(600, 600);
        t.DefineShape(2, zigzag, 4);
        TagList sprite;
        sprite.Place(Placement::New(1, 2)).ShowFrame();
        t.DefineSprite(3, sprite);
      },
      [](TagList& t, int f) {
        const Matrix m = Matrix::Scale(2, 0.5, (20 + f * 7) * kTw, (40 + f * 5) * kTw);
        t.Place(f == 0 ? Placement::New(2, 3, m) : Placement::Moved(2, m));
      });
}

// A bar moving beneath a mask that stays, and a mask moving over a square that stays.
std::string Masks() {
  return ChangingMovie(
      kFrames,
      [](TagList& t) {
        t.DefineShape(2, Square(1200, Rgba{0, 0, 0}));
        t.DefineShape(3, Square(400, Rgba{250, 20, 200}));
      },
      [](TagList& t, int f) {
        Placement mask = Placement::New(2, 2, At(10, 10));
        mask.ClipDepth = 3;
        Placement movingMask = Placement::New(4, 2, At(100 + f * 6, 60));
        movingMask.ClipDepth = 5;
        if (f == 0) {
          t.Place(mask).Place(Placement::New(3, 3, At(f * 5, 20)));
          t.Place(movingMask).Place(Placement::New(5, 3, At(120, 70)));
        } else {
          t.Place(Placement::Moved(3, At(f * 5, 20)))
              .Place(Placement::Moved(4, At(100 + f * 6, 60)));
        }
      });
}

// A mask that comes and goes over squares that stay, and one whose clip depth grows and shrinks:
// the squares beneath show whole, then only within the mask.
std::string MasksComingAndGoing() {
  return ChangingMovie(
      kFrames,
      [](TagList& t) {
        t.DefineShape(2, Square(300, Rgba{0, 0, 0}));
        t.DefineShape(3, Square(600, Rgba{250, 20, 200}));
      },
      [](TagList& t, int f) {
        if (f == 0) {
          t.Place(Placement::New(3, 3, At(20, 20))).Place(Placement::New(4, 3, At(60, 40)));
          t.Place(Placement::New(6, 3, At(120, 60))).Place(Placement::New(7, 3, At(140, 90)));
          Placement growing = Placement::New(5, 2, At(130, 70));
          growing.ClipDepth = 6;
          t.Place(growing);
        }
        if (f % 2 == 0) {
          Placement mask = Placement::New(2, 2, At(30, 25));
          mask.ClipDepth = 4;
          t.Place(mask);
        } else {
          t.Remove(2);
        }
        Placement depth;
        depth.Depth = 5;
        depth.Move = true;
        depth.ClipDepth = std::uint16_t(f % 3 == 0 ? 7 : 6);
        t.Place(depth);
      });
}

// A morph whose ratio changes, and an object that jumps across the stage and back.
std::string MorphAndJump() {
  return ChangingMovie(
      kFrames,
      [](TagList& t) {
        ShapeBuilder start;
        start.Rectangle({0, 200, 0, 200}, 1, 0);
        ShapeBuilder end;
        end.MoveTo(900, 400)
            .LineTo(1500, 400)
            .LineTo(1500, 1000)
            .LineTo(900, 1000)
            .LineTo(900, 400);
        t.DefineMorphShape(2, {{Rgba{255, 0, 0}, Rgba{0, 0, 255}}}, start, end);
        t.DefineShape(3, Square(200, Rgba{255, 255, 0}));
      },
      [](TagList& t, int f) {
        Placement morph = f == 0 ? Placement::New(2, 2, At(5, 5)) : Placement::Moved(2, At(5, 5));
        morph.Ratio = std::uint16_t(f * 65535 / (kFrames - 1));
        t.Place(morph);
        const Matrix corner = f % 2 == 0 ? At(2, 2) : At(kStageW - 14, kStageH - 14);
        t.Place(f == 0 ? Placement::New(3, 3, corner) : Placement::Moved(3, corner));
      });
}

// A bordered text field that moves, one that comes and goes, and a square that comes and goes.
std::string TextAndRemovals() {
  return ChangingMovie(
      kFrames,
      [](TagList& t) {
        EditTextField field;
        field.Bounds = {0, 60 * kTw, 0, 20 * kTw};
        field.Color = Rgba{0, 0, 0};
        field.Border = true;
        field.Text = "Hello";
        t.DefineEditText(2, field);
        t.DefineShape(3, Square(300, Rgba{0, 120, 255}));
      },
      [](TagList& t, int f) {
        t.Place(f == 0 ? Placement::New(2, 2, At(10 + f * 3, 90))
                       : Placement::Moved(2, At(10 + f * 3, 90)));
        if (f % 3 == 0) {
          t.Place(Placement::New(3, 3, At(150, 20))).Place(Placement::New(4, 2, At(120, 50)));
        } else if (f % 3 == 1) {
          t.Remove(3).Remove(4);
        }
      });
}

TEST(SwfPartialRedraw, FramesDrawnWhereTheyChangedLookAsDrawnWhole) {
  const struct {
    const char* Name;
    std::string Movie;
  } cases[] = {
      {"falling flakes", FallingFlakes()},
      {"a mover in nested sprites", NestedMover()},
      {"thick unscaled lines", ThickLines()},
      {"masks", Masks()},
      {"masks coming and going", MasksComingAndGoing()},
      {"a morph and a jump", MorphAndJump()},
      {"text, removals", TextAndRemovals()},
  };
  for (const auto& c : cases) {
    for (const auto& [width, height, quality] :
         {std::tuple{333, 251, Quality::High}, std::tuple{200, 150, Quality::Low},
          std::tuple{517, 300, Quality::Best}}) {
      SCOPED_TRACE(std::string(c.Name) + " at " + std::to_string(width) + " x " +
                   std::to_string(height));
      SideBySide players(c.Movie);
      players.Draw(width, height, quality);
      for (int step = 0; step < 2 * kFrames; ++step) {
        players.Step(width, height, quality);
      }
      EXPECT_GT(players.drawnInPart, kFrames) << "frames drawn only in part";
    }
  }
}

TEST(SwfPartialRedraw, AFilteredObjectOnTheStageMeansWholeFrames) {
  // A blur's reach is not worked out: a movie with one draws every changed frame whole.
  const std::string movie = ChangingMovie(
      kFrames,
      [](TagList& t) {
        t.DefineShape(2, Square(200, Rgba{255, 255, 255}));
      },
      [](TagList& t, int f) {
        if (f == 0) {
          PlacementEffects blurred;
          blurred.Filters = {BlurFilter(4, 4, 1)};
          t.Place3(Placement::New(2, 2, At(100, 100)), blurred);
          t.Place(Placement::New(3, 2, At(10, 10)));
        } else {
          t.Place(Placement::Moved(3, At(10 + f, 10)));
        }
      });
  SideBySide players(movie);
  players.Draw(200, 150);
  for (int step = 0; step < kFrames; ++step) {
    players.Step(200, 150);
    EXPECT_EQ(players.reusing->LastRedrawnPixels(), 200 * 150);
  }
}

// Every movie of the outside corpus, played side by side: the frames the player draws in part
// (or copies) equal whole drawings. Movies are read with the native picture decoder.
TEST(SwfPartialRedraw, CorpusMoviesLookAsDrawnWhole) {
  namespace fs = std::filesystem;
  const fs::path corpus = testing::CorpusFolder();
  if (!fs::is_directory(corpus)) {
    GTEST_SKIP() << "the SWF corpus is not at " << corpus;
  }
  std::vector<fs::path> movies;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (fs::exists(entry.path() / "test.swf")) {
      movies.push_back(entry.path());
    }
  }
  std::sort(movies.begin(), movies.end());
  int partial = 0;
  for (const fs::path& folder : movies) {
    SCOPED_TRACE(folder.filename().string());
    std::ifstream in(folder / "test.swf", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    SystemImageDecoder decoder;
    std::unique_ptr<Player> reusing, drawing;
    try {
      reusing = Player::Load(bytes, decoder);
      drawing = Player::Load(bytes, decoder);
    } catch (const std::exception&) {
      continue;  // a movie the player refuses is the corpus test's business
    }
    SideBySide players(std::move(reusing), std::move(drawing));
    players.Draw(333, 251);
    for (int step = 0; step < 30 && !::testing::Test::HasFailure(); ++step) {
      players.Step(333, 251);
    }
    partial += players.drawnInPart;
  }
  EXPECT_GT(partial, 0) << "no corpus movie was drawn in part";
}

}  // namespace
}  // namespace lumavant::swf
