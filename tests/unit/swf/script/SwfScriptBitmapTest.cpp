// A script's BitmapData shown with attachBitmap, checked on the pictures drawn (and drawn again
// once the script paints into it), and a clip's filters and blendMode as scripts read them back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/script/SwfScriptSupport.h"

namespace lumavant::swf::testing {
namespace {

using avm1::Op;
using avm1::test::Asm;

// A version 8 movie of 100 x 100 pixels with an empty sprite placed as "holder" at (20, 30),
// one frame for each script; the last one stops.
std::unique_ptr<Player> LoadHolderMovie(const std::vector<Asm>& scripts) {
  MovieWriter movie(8, 100, 100, 10);
  TagList empty;
  empty.ShowFrame();
  Placement holder = Placement::New(1, movie.DefineSprite(empty), Matrix::Translate(400, 600));
  holder.Name = "holder";
  movie.Timeline().Place(holder);
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    Asm script = scripts[i];
    if (i + 1 == scripts.size()) {
      script.A(Op::Stop);
    }
    movie.Timeline().DoAction(Code(script)).ShowFrame();
  }
  return LoadBytes(movie.Bytes());
}

// new <package>.<type>(args...), left on the stack.
Asm& New(Asm& a, const std::string& package, const std::string& type,
         const std::vector<double>& args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    a.N(*it);
  }
  return a.I(std::int32_t(args.size())).Get("flash").Member(package).S(type).A(Op::NewMethod);
}

// <object>.<method>(args...) with the result dropped.
Asm& Call(Asm& a, const std::string& object, const std::string& method,
          const std::vector<double>& args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    a.N(*it);
  }
  return a.I(std::int32_t(args.size())).Get(object).S(method).A(Op::CallMethod).A(Op::Pop);
}

Bitmap Rendered(Player& player) {
  Bitmap frame(100, 100);
  player.Render(frame, Quality::Low);
  return frame;
}

TEST(SwfScriptBitmap, AttachedBitmapShowsItsPixelsAsTheyAreWhenDrawn) {
  Asm a;
  a.S("bmp");
  New(a, "display", "BitmapData", {20, 10, 0, 0xFF0000FF}).A(Op::SetVariable);
  // The left half green: x 0..9.
  a.S("box");
  New(a, "geom", "Rectangle", {0, 0, 10, 10}).A(Op::SetVariable);
  a.N(0xFF00FF00).Get("box").I(2).Get("bmp").S("fillRect").A(Op::CallMethod).A(Op::Pop);
  a.I(5).Get("bmp").I(2).Get("holder").S("attachBitmap").A(Op::CallMethod).A(Op::Pop);
  // Painting into the bitmap later shows on the next picture; disposing it hides it.
  Asm paint;
  Call(paint, "bmp", "setPixel", {2, 2, 0xFF0000});
  Asm dispose;
  Call(dispose, "bmp", "dispose", {});
  auto player = LoadHolderMovie({a, paint, dispose});
  Bitmap frame = Rendered(*player);
  EXPECT_EQ(frame.At(22, 32), MakePixel(0, 255, 0));
  EXPECT_EQ(frame.At(35, 35), MakePixel(0, 0, 255));
  EXPECT_EQ(frame.At(45, 35), MakePixel(255, 255, 255));  // past its 20 pixels
  EXPECT_EQ(frame.At(25, 45), MakePixel(255, 255, 255));  // below its 10

  player->StepFrame();
  frame = Rendered(*player);
  EXPECT_EQ(frame.At(22, 32), MakePixel(255, 0, 0));
  EXPECT_EQ(frame.At(23, 32), MakePixel(0, 255, 0));
  player->StepFrame();
  EXPECT_EQ(Rendered(*player).At(35, 35), MakePixel(255, 255, 255));
}

TEST(SwfScriptBitmap, FiltersAndBlendModeReadBackAsCopies) {
  Asm a;
  a.S("blur");
  New(a, "filters", "BlurFilter", {300, 2.5, 20}).A(Op::SetVariable);
  a.S("list").Get("blur").I(1).A(Op::InitArray).A(Op::SetVariable);
  a.Get("holder").S("filters").Get("list").A(Op::SetMember);
  // Changing the filter after setting it changes nothing on the clip.
  a.Get("blur").S("blurY").N(9).A(Op::SetMember);
  a.S("count").Get("holder").Member("filters").Member("length").A(Op::SetVariable);
  a.S("blurX")
      .Get("holder")
      .Member("filters")
      .I(0)
      .A(Op::GetMember)
      .Member("blurX")
      .A(Op::SetVariable);
  a.S("blurY")
      .Get("holder")
      .Member("filters")
      .I(0)
      .A(Op::GetMember)
      .Member("blurY")
      .A(Op::SetVariable);
  a.S("quality")
      .Get("holder")
      .Member("filters")
      .I(0)
      .A(Op::GetMember)
      .Member("quality")
      .A(Op::SetVariable);
  a.S("same")
      .Get("holder")
      .Member("filters")
      .I(0)
      .A(Op::GetMember)
      .Get("blur")
      .A(Op::StrictEquals)
      .A(Op::SetVariable);
  a.Get("holder").S("blendMode").S("multiply").A(Op::SetMember);
  a.S("named").Get("holder").Member("blendMode").A(Op::SetVariable);
  a.Get("holder").S("blendMode").N(9).A(Op::SetMember);  // by number: subtract
  a.S("numbered").Get("holder").Member("blendMode").A(Op::SetVariable);
  a.Get("holder").S("blendMode").S("nonsense").A(Op::SetMember);  // kept as it was
  a.S("kept").Get("holder").Member("blendMode").A(Op::SetVariable);
  auto player = LoadHolderMovie({a});
  EXPECT_EQ(player->Variable("count"), "1");
  EXPECT_EQ(player->Variable("blurX"), "255");  // clamped
  EXPECT_EQ(player->Variable("blurY"), "2.5");
  EXPECT_EQ(player->Variable("quality"), "15");
  EXPECT_EQ(player->Variable("same"), "false");
  EXPECT_EQ(player->Variable("named"), "multiply");
  EXPECT_EQ(player->Variable("numbered"), "subtract");
  EXPECT_EQ(player->Variable("kept"), "subtract");
}

}  // namespace
}  // namespace lumavant::swf::testing
