// Scripted movies written by the tests, played by the player with its script machine: frame
// actions and their order, gotos, clips duplicated and moved by onEnterFrame, clip events,
// init actions, attachMovie, the drawing API, and movies of ActionScript 3.

#include <gtest/gtest.h>

#include <functional>

#include "swf/script/SwfScriptSupport.h"

namespace lumavant::swf {
namespace {

using avm1::Op;
using avm1::test::Asm;
using testing::Code;
using testing::Dot;
using testing::kRed;
using testing::kRedPixel;
using testing::kWhitePixel;
using testing::Load;
using testing::Note;
using testing::Noting;

TEST(SwfScript, StopOnTheLastFrameRestsThere) {
  TagList tags;
  tags.ShowFrame().ShowFrame().DoAction(Code(Asm().A(Op::Stop))).ShowFrame();
  auto player = Load(tags);
  for (int i = 0; i < 10; ++i) {
    player->StepFrame();
  }
  EXPECT_EQ(player->CurrentFrame(), 2);
  EXPECT_FALSE(player->Playing());
  // The clock moves on; the movie stays.
  player->AdvanceTo(5000);
  EXPECT_EQ(player->CurrentFrame(), 2);
}

TEST(SwfScript, GotoAndPlayLoopsOverPartOfTheTimeline) {
  // Five frames; the fourth sends the movie back to the second (gotoAndPlay(2)) before it is
  // shown, so the fourth and fifth never are.
  TagList tags;
  tags.ShowFrame().ShowFrame().ShowFrame();
  tags.DoAction(ActionGotoFrame(1) + Code(Asm().A(Op::Play))).ShowFrame().ShowFrame();
  auto player = Load(tags);
  std::vector<int> seen = {player->CurrentFrame()};
  for (int i = 0; i < 7; ++i) {
    player->StepFrame();
    seen.push_back(player->CurrentFrame());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 1, 2, 1, 2, 1}));
  EXPECT_TRUE(player->Playing());
}

TEST(SwfScript, OnlyASpriteEndingOnAShowFrameLoops) {
  // Each sprite notes its frames. One whose tags stop without an End tag, or hold actions after
  // the last ShowFrame, waits at its last frame as if still loading.
  TagList twoFrames;
  twoFrames.DoAction(Noting("1")).ShowFrame().DoAction(Noting("2")).ShowFrame();
  TagList actionsAfterLast;
  actionsAfterLast.DoAction(Noting("1")).ShowFrame().DoAction(Noting("2"));
  const std::string withEnd = twoFrames.Bytes();
  const std::string withoutEnd = withEnd.substr(0, withEnd.size() - 2);
  struct Case {
    const char* name;
    std::string body;  // the sprite's tags
    const char* log;
  };
  const std::vector<Case> cases = {
      {"End after the last ShowFrame", withEnd, "12121"},
      {"no End tag", withoutEnd, "12"},
      {"actions after the last ShowFrame", actionsAfterLast.Bytes(), "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TagList tags;
    tags.Tag(39, ByteWriter().U16(1).U16(2).Raw(c.body).Bytes());  // DefineSprite
    tags.Place(Placement::New(1, 1)).DoAction(Code(Asm().A(Op::Stop))).ShowFrame();
    auto player = Load(tags);
    for (int i = 0; i < 4; ++i) {
      player->StepFrame();
    }
    // A frame waited at runs its actions once.
    EXPECT_EQ(player->Variable("log"), c.log);
  }
}

TEST(SwfScript, FrameActionsRunInOrderAfterTheListIsBuilt) {
  // Frame 1: a sprite whose own first frame notes "s", then the root's actions note "r" and
  // read the sprite's name (so the list is built when they run). The sprite is placed ahead
  // of the root's block, so its frame runs first; the init actions of the sprite, written
  // after the frame's other actions, run before both.
  TagList sprite;
  sprite.DoAction(Noting("s")).ShowFrame();
  TagList tags;
  tags.DefineSprite(1, sprite);
  Placement place = Placement::New(1, 1);
  place.Name = "kid";
  tags.Place(place);
  Asm root;
  Note(root, "r");
  root.S("_root.log").Get("_root.log").Get("kid").Member("_name").A(Op::Add2).A(Op::SetVariable);
  tags.DoAction(Code(root));
  tags.DoInitAction(1, Noting("i"));
  tags.ShowFrame();
  tags.DoAction(Noting("2")).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("log"), "isrkid");
  player->StepFrame();
  EXPECT_EQ(player->Variable("log"), "isrkid2");
  // The movie loops: frame 1's actions run again; the init actions do not, nor does the
  // sprite's frame, as the sprite stays on the list.
  player->StepFrame();
  EXPECT_EQ(player->Variable("log"), "isrkid2rkid");
}

// getBytesTotal: the whole file for the root, the tags of a clip's sprite after its id and
// frame count; getBytesLoaded the same, as everything is loaded.
TEST(SwfScript, ClipsReportTheBytesOfTheirMovieData) {
  TagList sprite;
  sprite.ShowFrame().ShowFrame();
  TagList tags;
  tags.DefineSprite(1, sprite);
  Placement place = Placement::New(1, 1);
  place.Name = "kid";
  tags.Place(place);
  Asm root;
  for (const char* clip : {"_root", "kid"})
    for (const char* method : {"getBytesTotal", "getBytesLoaded"}) {
      root.S("_root.log").Get("_root.log").S(" ").A(Op::Add2).I(0).Get(clip).S(method);
      root.A(Op::CallMethod).A(Op::Add2).A(Op::SetVariable);
    }
  tags.DoAction(Code(root)).ShowFrame();
  MovieWriter movie(6, 100, 100, 10);
  movie.Timeline() = tags;
  const std::string bytes = movie.Bytes(1);
  auto player = testing::LoadBytes(bytes);
  const std::string total = std::to_string(bytes.size());
  // The sprite's tags: two ShowFrame and an End of two bytes each.
  EXPECT_EQ(player->Variable("log"), " " + total + " " + total + " 6 6");
}

TEST(SwfScript, DuplicatedClipsMoveByTheirOnEnterFrame) {
  // for (i = 0; i < 100; i++) { c = ball.duplicateMovieClip("b" + i, i);
  //   c._x = 2 * i; c._y = i; c.onEnterFrame = function () { this._x += 1; } } stop();
  Asm a;
  a.S("i").I(0).A(Op::SetVariable);
  a.Label("loop").Get("i").I(100).A(Op::Less2).A(Op::Not).If("done");
  a.Get("i").S("b").Get("i").A(Op::Add2).I(2).Get("ball").S("duplicateMovieClip");
  a.A(Op::CallMethod).Store(1);
  a.R(1).S("_x").Get("i").I(2).A(Op::Multiply).A(Op::SetMember);
  a.R(1).S("_y").Get("i").A(Op::SetMember);
  a.R(1).S("onEnterFrame");
  a.Function("", {},
             Asm().Get("this").S("_x").Get("this").Member("_x").I(1).A(Op::Add2).A(Op::SetMember));
  a.A(Op::SetMember);
  a.S("i").Get("i").A(Op::Increment).A(Op::SetVariable).Jump("loop").Label("done");
  a.A(Op::Stop);
  TagList tags;
  tags.DefineShape(1, Dot());
  TagList ball;
  ball.Place(Placement::New(1, 1)).ShowFrame();
  tags.DefineSprite(2, ball);
  Placement place = Placement::New(1, 2, Matrix::Translate(-400, -400));
  place.Name = "ball";
  tags.Place(place).DoAction(Code(a)).ShowFrame();
  auto player = Load(tags, 220, 100);
  constexpr int kFrames = 10;
  for (int i = 0; i < kFrames; ++i) {
    player->StepFrame();
  }
  for (int i : {0, 1, 57, 99}) {
    EXPECT_EQ(player->Variable("b" + std::to_string(i) + "._x"), std::to_string(2 * i + kFrames));
  }
  Bitmap frame(220, 100);
  player->Render(frame, Quality::Low);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(frame.At(2 * i + kFrames, i), kRedPixel) << "clip " << i;
    EXPECT_EQ(frame.At(2 * i + kFrames - 1, i), kWhitePixel) << "clip " << i;
  }
}

TEST(SwfScript, ClipEventsLoadEnterFrameAndUnload) {
  // A sprite placed on frame 1 with load, enterFrame and unload handlers, removed on frame 3.
  TagList sprite;
  sprite.ShowFrame();
  TagList tags;
  tags.DefineSprite(1, sprite);
  Placement place = Placement::New(1, 1);
  place.Events = {{0x01, Noting("L")}, {0x02, Noting("E")}, {0x04, Noting("U")}};
  tags.Place(place).ShowFrame().ShowFrame().Remove(1).ShowFrame();
  tags.DoAction(Code(Asm().A(Op::Stop))).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("log"), "L");
  player->StepFrame();
  EXPECT_EQ(player->Variable("log"), "LE");
  player->StepFrame();  // its enterFrame, then the frame that removes it
  EXPECT_EQ(player->Variable("log"), "LEEU");
  player->StepFrame();
  EXPECT_EQ(player->Variable("log"), "LEEU");
}

TEST(SwfScript, AttachMovieByExportNameAndRemoveIt) {
  // attachMovie("dot", "d", 5) places the exported sprite; its _x is set; removeMovieClip on a
  // timeline clip is refused, on the attached one it works.
  TagList dot;
  dot.Place(Placement::New(1, 1)).ShowFrame();
  TagList tags;
  tags.DefineShape(1, Dot()).DefineSprite(2, dot).Export(2, "Dot");
  Placement fixed = Placement::New(1, 2);
  fixed.Name = "fixed";
  tags.Place(fixed);
  Asm a;
  a.I(5).S("d").S("Dot").I(3).Get("_root").S("attachMovie").A(Op::CallMethod).Store(1);
  a.R(1).S("_x").I(30).A(Op::SetMember);
  a.I(0).Get("fixed").S("removeMovieClip").A(Op::CallMethod).A(Op::Pop);
  a.S("depth").I(0).Get("d").S("getDepth").A(Op::CallMethod).A(Op::SetVariable);
  a.S("fixedDepth").I(0).Get("fixed").S("getDepth").A(Op::CallMethod).A(Op::SetVariable);
  a.A(Op::Stop);
  tags.DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("d._x"), "30");
  EXPECT_EQ(player->Variable("depth"), "5");
  EXPECT_EQ(player->Variable("fixedDepth"), "-16383");
  EXPECT_EQ(player->Variable("fixed._name"), "fixed");
  Bitmap frame(100, 100);
  player->Render(frame, Quality::Low);
  EXPECT_EQ(frame.At(30, 0), kRedPixel);
  EXPECT_EQ(frame.At(0, 0), kRedPixel);
}

TEST(SwfScript, ScriptDepthsHaveBoundsForPlacingAndRemoving) {
  // createEmptyMovieClip(name, depth) then removeMovieClip(): log gets "p" when the clip was
  // placed and "r" when it went.
  struct Case {
    double depth;
    const char* expected;
  };
  const Case cases[] = {
      {-16384, "p"},       // the shallowest a script places; below 0 it cannot remove
      {-16385, ""},        // shallower than scripts reach
      {0, "pr"},           //
      {2130690031, "pr"},  // the deepest removable
      {2130690032, "p"},   // placed, kept
      {2130690044, "p"},   // the deepest a script places
      {2130690045, ""},    //
      {4294967296, "pr"},  // past 32 bits a depth wraps around: 0
      {5e9, "pr"},         // 705032704
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    Asm a;
    a.S("log").S("").A(Op::SetVariable);
    a.N(c.depth).S("c").I(2).Get("_root").S("createEmptyMovieClip").A(Op::CallMethod).A(Op::Pop);
    a.Get("c").A(Op::TypeOf).S("movieclip").A(Op::Equals2).A(Op::Not).If("gone");
    Note(a, "p");
    a.I(0).Get("c").S("removeMovieClip").A(Op::CallMethod).A(Op::Pop);
    a.Get("c").A(Op::TypeOf).S("movieclip").A(Op::Equals2).If("gone");
    Note(a, "r");
    a.Label("gone").A(Op::Stop);
    TagList tags;
    tags.DoAction(Code(a)).ShowFrame();
    auto player = Load(tags);
    EXPECT_EQ(player->Variable("log"), c.expected);
  }
}

TEST(SwfScript, DuplicateConvertsTheNameBeforeTheDepth) {
  // name = { toString: note "n" }, depth = { valueOf: note "d" }:
  // _root.createEmptyMovieClip("src", 1).duplicateMovieClip(name, depth) notes "nd".
  Asm toString;
  Note(toString, "n").S("copy").A(Op::Return);
  Asm valueOf;
  Note(valueOf, "d").I(2).A(Op::Return);
  Asm a;
  a.S("name").I(0).A(Op::InitObject).A(Op::SetVariable);
  a.Get("name").S("toString").Function("", {}, toString).A(Op::SetMember);
  a.S("depth").I(0).A(Op::InitObject).A(Op::SetVariable);
  a.Get("depth").S("valueOf").Function("", {}, valueOf).A(Op::SetMember);
  a.I(1).S("src").I(2).Get("_root").S("createEmptyMovieClip").A(Op::CallMethod).A(Op::Pop);
  a.Get("depth").Get("name").I(2).Get("src").S("duplicateMovieClip").A(Op::CallMethod);
  a.A(Op::Pop).A(Op::Stop);
  TagList tags;
  tags.DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("log"), "nd");
  EXPECT_EQ(player->Variable("copy._name"), "copy");
}

TEST(SwfScript, NamedShapeStandsForItsClip) {
  // A shape named "s" on the root and another inside the sprite "box": scripts reaching them
  // by name get the clip each is on; an unnamed shape is reached by no name.
  TagList box;
  Placement inner = Placement::New(1, 1);
  inner.Name = "s";
  box.Place(inner).ShowFrame();
  TagList tags;
  tags.DefineShape(1, Dot()).DefineSprite(2, box);
  Placement named = Placement::New(1, 1);
  named.Name = "s";
  tags.Place(named).Place(Placement::New(2, 2)).Place(Placement::New(3, 1));
  Placement boxed = Placement::New(4, 2);
  boxed.Name = "box";
  tags.Place(boxed);
  Asm a;
  a.S("root").Get("s").Get("_root").A(Op::StrictEquals).A(Op::SetVariable);
  a.S("inBox").Get("box.s").Get("box").A(Op::StrictEquals).A(Op::SetVariable);
  a.S("slashed").Get("box/s").Get("box").A(Op::StrictEquals).A(Op::SetVariable);
  a.S("unnamed").Get("_root").S("").A(Op::GetMember).A(Op::TypeOf).A(Op::SetVariable);
  a.A(Op::Stop);
  tags.DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("root"), "true");
  EXPECT_EQ(player->Variable("inBox"), "true");
  EXPECT_EQ(player->Variable("slashed"), "true");
  EXPECT_EQ(player->Variable("unnamed"), "undefined");
}

// A two-frame sprite whose frames note "<mark>1" and "<mark>2" (and stop).
TagList NotingSprite(const std::string& mark) {
  TagList sprite;
  sprite.DoAction(Noting(mark + "1")).ShowFrame();
  Asm second;
  Note(second, mark + "2").A(Op::Stop);
  sprite.DoAction(Code(second)).ShowFrame();
  return sprite;
}

TEST(SwfScript, ClipsStepNewestFirstAndTheMainMovieLast) {
  // Frame 1 places a, then b, then c inside b; in frame 2 the newest steps first.
  TagList inner = NotingSprite("c");
  TagList outer;
  outer.DoAction(Noting("b1")).Place(Placement::New(1, 3)).ShowFrame();
  Asm second;
  Note(second, "b2").A(Op::Stop);
  outer.DoAction(Code(second)).ShowFrame();
  TagList tags;
  tags.DefineSprite(1, NotingSprite("a")).DefineSprite(3, inner).DefineSprite(2, outer);
  tags.Place(Placement::New(1, 1)).Place(Placement::New(2, 2)).ShowFrame();
  Asm root;
  Note(root, "r2").A(Op::Stop);
  tags.DoAction(Code(root)).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("log"), "a1b1c1");
  player->StepFrame();
  EXPECT_EQ(player->Variable("log"), "a1b1c1c2b2a2r2");
}

TEST(SwfScript, FrameScriptsAndPlacementsQueueInTagOrder) {
  // Frame 1: an action block, a sprite placed, another action block.
  TagList tags;
  tags.DefineSprite(1, NotingSprite("s"));
  tags.DoAction(Noting("before")).Place(Placement::New(1, 1)).DoAction(Noting("after"));
  tags.DoAction(Code(Asm().A(Op::Stop))).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("log"), "befores1after");
}

TEST(SwfScript, GotoPastAFrameRunsWhatItPlacedFirst) {
  // Frame 1 goes to frame 3; frame 2, passed on the way, places a sprite.
  TagList tags;
  tags.DefineSprite(1, NotingSprite("s"));
  Asm first;
  first.Record(Op::GotoFrame, {2, 0});
  tags.DoAction(Code(first)).ShowFrame();
  tags.Place(Placement::New(1, 1)).ShowFrame();
  Asm third;
  Note(third, "r3").A(Op::Stop);
  tags.DoAction(Code(third)).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("log"), "s1r3");
}

TEST(SwfScript, GotoReadsItsFrameAsTextNumberOrLabel) {
  // A stopped three-frame sprite, its second frame labelled "Mid", is sent from its first frame
  // by clip.gotoAndStop(value) and by the GotoFrame2 action (with a scene's bias of 1); the
  // frame it shows after each, from 1, is noted.
  struct Case {
    std::function<void(Asm&)> Push;
    int Bias;
    int Frame;
  };
  const auto number = [](double n) { return [n](Asm& a) { a.N(n); }; };
  const auto text = [](const char* t) { return [t](Asm& a) { a.S(t); }; };
  const Case cases[] = {
      {number(2), 0, 2},
      {number(999), 0, 3},            // past the end: the last frame
      {number(0), 0, 1},              // no frame
      {number(-5), 0, 1},             //
      {number(4294967298.0), 0, 2},   // wraps as a 32-bit integer
      {number(-2147483648.0), 0, 3},  // one below it wraps to the largest
      {number(2.5), 0, 1},            // no whole number: a label, and there is none
      {text("3"), 0, 3},              //
      {text("mid"), 0, 2},            // labels are found whatever their case
      {text("Gone"), 0, 1},           //
      {text("/clip:2"), 0, 2},        // a path names the clip
      {number(1), 1, 2},              // the bias is added to numbers
      {text("Mid"), 1, 3},            // and to labels
      {number(3), 1, 3},              //
  };
  for (const Case& c : cases) {
    Asm a;
    c.Push(a);
    if (c.Bias == 0) {
      a.I(1).Get("clip").S("gotoAndStop").A(Op::CallMethod).A(Op::Pop);
    } else {
      a.S("clip").A(Op::SetTarget2);
      a.Record(Op::GotoFrame2, {2, std::uint8_t(c.Bias), 0});
      a.S("").A(Op::SetTarget2);
    }
    a.S("shown").Get("clip").Member("_currentframe").A(Op::SetVariable).A(Op::Stop);
    TagList sprite;
    sprite.DoAction(Code(Asm().A(Op::Stop))).ShowFrame().Label("Mid").ShowFrame().ShowFrame();
    TagList tags;
    tags.DefineSprite(1, sprite);
    Placement clip = Placement::New(1, 1);
    clip.Name = "clip";
    tags.Place(clip).DoAction(Code(a)).ShowFrame();
    auto player = Load(tags);
    SCOPED_TRACE(c.Frame);
    EXPECT_EQ(player->Variable("shown"), std::to_string(c.Frame));
  }
}

TEST(SwfScript, GotoPastTheEndRunsNoScriptOfTheLastFrame) {
  // Frame 1 goes to frame 9 of three; the last frame's script is not run, the one before is
  // passed over.
  TagList tags;
  Asm first;
  first.Record(Op::GotoFrame, {8, 0}).A(Op::Stop);
  tags.DoAction(Code(first)).ShowFrame();
  tags.DoAction(Noting("f2")).ShowFrame();
  tags.DoAction(Noting("f3")).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->CurrentFrame(), 2);
  EXPECT_EQ(player->Variable("log"), "");
}

TEST(SwfScript, ClipsShowTheHandUnlessTheirScriptSaysNot) {
  // useHandCursor of a clip reads true until the clip's own false hides the inherited one.
  Asm a;
  a.S("before").Get("clip").Member("useHandCursor").A(Op::SetVariable);
  a.Get("clip").S("useHandCursor").B(false).A(Op::SetMember);
  a.S("after").Get("clip").Member("useHandCursor").A(Op::SetVariable).A(Op::Stop);
  TagList sprite;
  sprite.ShowFrame();
  TagList tags;
  tags.DefineSprite(1, sprite);
  Placement clip = Placement::New(1, 1);
  clip.Name = "clip";
  tags.Place(clip).DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("before"), "true");
  EXPECT_EQ(player->Variable("after"), "false");
}

TEST(SwfScript, ConstructAndInitializeHandlersRunWithTheConstruction) {
  // #initclip: function K() { log += "k" + this.fromProto }  K.prototype.fromProto = "P"
  // Object.registerClass("S", K). The frame writes its script ahead of the placement of S,
  // whose construct handler sees the class's prototype before K runs, and whose initialize
  // handler runs after K: all three ahead of the frame's script and S's own frame.
  Asm ctor;
  Note(ctor, "k");
  ctor.S("_root.log").Get("_root.log").Get("this").Member("fromProto").A(Op::Add2);
  ctor.A(Op::SetVariable);
  Asm init;
  init.Function("K", {}, std::move(ctor));
  init.Get("K").Member("prototype").S("fromProto").S("P").A(Op::SetMember);
  init.Get("K").S("S").I(2).Get("Object").S("registerClass").A(Op::CallMethod).A(Op::Pop);
  Asm construct;
  Note(construct, "c");
  construct.S("_root.log").Get("_root.log").Get("this").Member("fromProto").A(Op::Add2);
  construct.A(Op::SetVariable);
  TagList sprite;
  sprite.DoAction(Noting("s")).ShowFrame();
  TagList tags;
  tags.DefineSprite(1, sprite).Export(1, "S").DoInitAction(1, Code(init));
  tags.DoAction(Noting("r"));
  Placement place = Placement::New(1, 1);
  place.Events = {{0x40000, Code(construct)}, {0x200, Noting("i")}, {0x01, Noting("L")}};
  tags.Place(place);
  tags.DoAction(Code(Asm().A(Op::Stop))).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("log"), "cPkPirsL");
}

TEST(SwfScript, InstanceAtDepthAndNamesOfUnnamedClips) {
  // Depth 1: a shape; 2: an unnamed sprite; 3: a sprite named "n"; 4: another unnamed sprite.
  TagList tags;
  tags.DefineShape(1, Dot()).DefineSprite(2, TagList().ShowFrame());
  tags.Place(Placement::New(1, 1)).Place(Placement::New(2, 2));
  Placement named = Placement::New(3, 2);
  named.Name = "n";
  tags.Place(named).Place(Placement::New(4, 2));
  Asm a;
  const auto at = [&a](const char* into, int depth) {
    a.S(into).I(depth).I(1).Get("_root").S("getInstanceAtDepth").A(Op::CallMethod);
    a.A(Op::SetVariable);
  };
  at("shape", -16383);
  at("first", -16382);
  at("second", -16380);
  at("empty", -16379);
  a.S("isRoot").Get("shape").Get("_root").A(Op::StrictEquals).A(Op::SetVariable);
  a.S("rootDepth").I(0).Get("_root").S("getDepth").A(Op::CallMethod).A(Op::SetVariable);
  a.A(Op::Stop);
  tags.DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("isRoot"), "true");  // a shape stands for its clip
  EXPECT_EQ(player->Variable("first._name"), "instance1");
  EXPECT_EQ(player->Variable("second._name"), "instance2");
  EXPECT_EQ(player->Variable("n._name"), "n");
  EXPECT_EQ(player->Variable("empty"), "");
  EXPECT_EQ(player->Variable("rootDepth"), "-16384");
}

TEST(SwfScript, RegisteredClassesMakeTheirSymbolsClips) {
  // #initclip: function Ball() { this.made = "yes" + this._name; this.seen = this.extra;
  // log += "c" }  Ball.prototype = new MovieClip(); Ball.prototype.spin = function () {
  // return "spun" + this._name }  Object.registerClass("Ball", Ball)
  // The clip the timeline places, one attached (by another case of the name, with an init
  // object) and a duplicate of that are all Balls, constructed before the frame's script.
  Asm ctor;
  ctor.Get("this").S("made").S("yes").Get("this").Member("_name").A(Op::Add2).A(Op::SetMember);
  ctor.Get("this").S("seen").Get("this").Member("extra").A(Op::SetMember);
  Note(ctor, "c");
  Asm init;
  init.Function("Ball", {}, std::move(ctor));
  init.Get("Ball").S("prototype").I(0).S("MovieClip").A(Op::NewObject).A(Op::SetMember);
  init.Get("Ball").Member("prototype").S("spin");
  init.Function("", {}, Asm().S("spun").Get("this").Member("_name").A(Op::Add2).A(Op::Return));
  init.A(Op::SetMember);
  init.Get("Ball").S("Ball").I(2).Get("Object").S("registerClass").A(Op::CallMethod).A(Op::Pop);
  Asm a;
  Note(a, "f");
  const auto call = [&a](const char* into, const char* clip, const char* method) {
    a.S(into).I(0).Get(clip).S(method).A(Op::CallMethod).A(Op::SetVariable);
  };
  call("a", "placed", "spin");
  a.S("m").Get("placed").Member("made").A(Op::SetVariable);
  a.S("extra").I(7).I(1).A(Op::InitObject).I(5).S("att").S("bALL").I(4);
  a.Get("_root").S("attachMovie").A(Op::CallMethod).A(Op::Pop);
  call("c", "att", "spin");
  a.S("e").Get("att").Member("seen").A(Op::SetVariable);
  a.I(6).S("dup").I(2).Get("att").S("duplicateMovieClip").A(Op::CallMethod).A(Op::Pop);
  call("d", "dup", "spin");
  a.S("isBall").Get("placed").Get("Ball").A(Op::InstanceOf).A(Op::SetVariable);
  a.A(Op::Stop);
  TagList ball;
  ball.Place(Placement::New(1, 1)).ShowFrame();
  TagList tags;
  tags.DefineShape(1, Dot()).DefineSprite(2, ball).Export(2, "Ball").DoInitAction(2, Code(init));
  Placement placed = Placement::New(1, 2);
  placed.Name = "placed";
  tags.Place(placed).DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  const std::pair<const char*, const char*> expected[] = {
      {"log", "cfcc"}, {"a", "spunplaced"}, {"m", "yesplaced"}, {"c", "spunatt"},
      {"e", "7"},      {"d", "spundup"},    {"isBall", "true"}};
  for (const auto& [name, value] : expected) {
    EXPECT_EQ(player->Variable(name), value) << name;
  }
}

TEST(SwfScript, ForInOverAClipListsItsVariablesAndNamedChildren) {
  // holder holds "a" (depth 1), "b" (depth 2) and an unnamed clip (depth 3); a script sets
  // holder.v and duplicates a as "c" at depth 10, then lists for (k in holder).
  TagList empty;
  empty.ShowFrame();
  TagList holder;
  for (int depth : {1, 2, 3}) {
    Placement child = Placement::New(std::uint16_t(depth), 1);
    child.Name = depth == 3 ? "" : std::string(1, char('a' + depth - 1));
    holder.Place(child);
  }
  holder.ShowFrame();
  TagList tags;
  tags.DefineSprite(1, empty).DefineSprite(2, holder);
  Placement place = Placement::New(1, 2);
  place.Name = "holder";
  Asm a;
  a.Get("holder").S("v").I(1).A(Op::SetMember);
  a.I(10).S("c").I(2).Get("holder").Member("a").S("duplicateMovieClip").A(Op::CallMethod);
  a.A(Op::Pop).S("names").S("").A(Op::SetVariable).Get("holder").A(Op::Enumerate2);
  a.Label("loop").Record(Op::StoreRegister, {0}).Null().A(Op::Equals2).If("done");
  a.S("names").Get("names").R(0).A(Op::Add2).S(",").A(Op::Add2).A(Op::SetVariable).Jump("loop");
  a.Label("done").A(Op::Stop);
  tags.Place(place).DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("names"), "v,c,b,a,");
}

TEST(SwfScript, DrawingApiFillsAClip) {
  // createEmptyMovieClip("pad", 1); pad.beginFill(0xFF0000); a square from (10,10) to (30,30).
  Asm a;
  a.I(1).S("pad").I(2).Get("_root").S("createEmptyMovieClip").A(Op::CallMethod).Store(1);
  a.I(0xFF0000).I(1).R(1).S("beginFill").A(Op::CallMethod).A(Op::Pop);
  a.I(10).I(10).I(2).R(1).S("moveTo").A(Op::CallMethod).A(Op::Pop);
  for (auto [x, y] : {std::pair{30, 10}, {30, 30}, {10, 30}}) {
    a.I(y).I(x).I(2).R(1).S("lineTo").A(Op::CallMethod).A(Op::Pop);
  }
  a.I(0).R(1).S("endFill").A(Op::CallMethod).A(Op::Pop);
  a.S("w").R(1).Member("_width").A(Op::SetVariable);
  TagList tags;
  tags.DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("w"), "20");
  Bitmap frame(100, 100);
  player->Render(frame, Quality::Low);
  EXPECT_EQ(frame.At(20, 20), kRedPixel);
  EXPECT_EQ(frame.At(5, 20), kWhitePixel);
  EXPECT_EQ(frame.At(35, 20), kWhitePixel);
}

TEST(SwfScript, ColorObjectTintsItsClip) {
  // Two sprites of a white square: new Color(red).setRGB(0xFF0000) paints the first red and getRGB
  // reads it back; setTransform({ra: 0, ga: 0}) leaves only the blue of the second.
  ShapeBuilder white;
  white.Rectangle({200, 600, 200, 600}, white.SolidFill(Rgba{255, 255, 255}));
  TagList square;
  square.Place(Placement::New(1, 1)).ShowFrame();
  TagList tags;
  tags.DefineShape(1, white).DefineSprite(2, square);
  Placement red = Placement::New(1, 2);
  red.Name = "red";
  Placement blue = Placement::New(2, 2, Matrix::Translate(800, 0));
  blue.Name = "blue";
  Asm a;
  a.S("c").Get("red").I(1).S("Color").A(Op::NewObject).Store(1).R(1).A(Op::SetVariable);
  a.I(0xFF0000).I(1).R(1).S("setRGB").A(Op::CallMethod).A(Op::Pop);
  a.S("rgb").I(0).R(1).S("getRGB").A(Op::CallMethod).A(Op::SetVariable);
  a.S("ra").I(0).S("ga").I(0).I(2).A(Op::InitObject).I(1);
  a.Get("blue").I(1).S("Color").A(Op::NewObject).S("setTransform").A(Op::CallMethod).A(Op::Pop);
  a.A(Op::Stop);
  tags.Place(red).Place(blue).DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("rgb"), std::to_string(0xFF0000));
  Bitmap frame(100, 100);
  player->Render(frame, Quality::Low);
  EXPECT_EQ(frame.At(20, 20), kRedPixel);
  EXPECT_EQ(frame.At(60, 20), MakePixel(0, 0, 255));
  EXPECT_EQ(frame.At(45, 20), kWhitePixel);
}

TEST(SwfScript, PointsMapThroughTheClipsFullMatrix) {
  // outer: scaled twice, at (20, 10); inner inside it: turned a quarter, at (5, 3). inner's
  // (1, 2) is outer's (3, 4), the stage's (26, 18); globalToLocal takes it back; the root's
  // space is the stage's.
  TagList innerFrames;
  innerFrames.ShowFrame();
  TagList outerFrames;
  Placement inner = Placement::New(1, 1, Matrix{0, 1, -1, 0, 100, 60});
  inner.Name = "inner";
  outerFrames.Place(inner).ShowFrame();
  TagList tags;
  tags.DefineSprite(1, innerFrames).DefineSprite(2, outerFrames);
  Placement outer = Placement::New(1, 2, Matrix{2, 0, 0, 2, 400, 200});
  outer.Name = "outer";
  const auto map = [](Asm& a, const std::string& clip, const char* method, int x, int y,
                      const std::string& into) {
    a.S(into).S("x").I(x).S("y").I(y).I(2).A(Op::InitObject).Store(1);
    a.R(1).I(1).Get("outer");
    if (clip == "inner") {
      a.Member("inner");
    }
    a.S(method).A(Op::CallMethod).A(Op::Pop);
    a.R(1).Member("x").S(",").A(Op::Add2).R(1).Member("y").A(Op::Add2).A(Op::SetVariable);
  };
  Asm a;
  map(a, "inner", "localToGlobal", 1, 2, "global");
  map(a, "inner", "globalToLocal", 26, 18, "local");
  map(a, "outer", "globalToLocal", 26, 18, "inOuter");
  a.S("onStage").S("x").I(7).S("y").I(9).I(2).A(Op::InitObject).Store(1);
  a.R(1).I(1).Get("_root").S("localToGlobal").A(Op::CallMethod).A(Op::Pop);
  a.R(1).Member("x").S(",").A(Op::Add2).R(1).Member("y").A(Op::Add2).A(Op::SetVariable);
  a.A(Op::Stop);
  tags.Place(outer).DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("global"), "26,18");
  EXPECT_EQ(player->Variable("local"), "1,2");
  EXPECT_EQ(player->Variable("inOuter"), "3,4");
  EXPECT_EQ(player->Variable("onStage"), "7,9");
}

TEST(SwfScript, PointsWithoutTwoOwnNumbersStayAsTheyAre) {
  // outer: scaled twice, at (20, 10). localToGlobal maps a point whose x and y are its own
  // numbers; text, a boolean, a missing member or one inherited from a prototype leave the
  // point untouched.
  TagList innerFrames;
  innerFrames.ShowFrame();
  TagList tags;
  tags.DefineSprite(1, innerFrames);
  Placement outer = Placement::New(1, 1, Matrix{2, 0, 0, 2, 400, 200});
  outer.Name = "outer";
  const auto map = [](Asm& a, const std::string& into, const std::function<void(Asm&)>& make) {
    make(a);
    a.Store(1).R(1).I(1).Get("outer").S("localToGlobal").A(Op::CallMethod).A(Op::Pop);
    a.S(into).R(1).Member("x").S(",").A(Op::Add2).R(1).Member("y").A(Op::Add2);
    a.A(Op::SetVariable);
  };
  Asm a;
  map(a, "numbers", [](Asm& b) { b.S("x").I(1).S("y").I(2).I(2).A(Op::InitObject); });
  map(a, "text", [](Asm& b) { b.S("x").S("1").S("y").I(2).I(2).A(Op::InitObject); });
  map(a, "boolean", [](Asm& b) { b.S("x").I(1).S("y").B(true).I(2).A(Op::InitObject); });
  map(a, "missing", [](Asm& b) { b.S("x").I(1).I(1).A(Op::InitObject); });
  map(a, "inherited", [](Asm& b) {
    b.S("y").I(2).I(1).A(Op::InitObject).Store(2);
    b.R(2).S("__proto__").S("x").I(1).I(1).A(Op::InitObject).A(Op::SetMember);
    b.R(2);
  });
  a.A(Op::Stop);
  tags.Place(outer).DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("numbers"), "22,14");
  EXPECT_EQ(player->Variable("text"), "1,2");
  EXPECT_EQ(player->Variable("boolean"), "1,true");
  EXPECT_EQ(player->Variable("missing"), "1,");
  EXPECT_EQ(player->Variable("inherited"), "1,2");
}

TEST(SwfScript, ButtonPressesReachTheirActions) {
  // A 10 x 10 pixel button at (20, 20): red when up or over, blue while pressed; actions on
  // press ("D"), release ("R"), release outside ("O") and the key "a" ("K"). A sprite hears
  // mouseDown ("M").
  ShapeBuilder blue;
  blue.Rectangle({0, 200, 0, 200}, blue.SolidFill(Rgba{0, 0, 255}));
  ShapeBuilder red;
  red.Rectangle({0, 200, 0, 200}, red.SolidFill(kRed));
  TagList tags;
  tags.DefineShape(1, red).DefineShape(3, blue);
  tags.DefineButton2(2, {{0x0B, 1, 1, {}}, {0x04, 3, 2, {}}},
                     {{0x04, Noting("D")},
                      {0x08, Noting("R")},
                      {0x40, Noting("O")},
                      {std::uint16_t('a' << 9), Noting("K")}});
  tags.Place(Placement::New(1, 2, Matrix::Translate(400, 400)));
  TagList listener;
  listener.ShowFrame();
  tags.DefineSprite(4, listener);
  Placement hears = Placement::New(2, 4);
  hears.Events = {{0x10, Noting("M")}};
  tags.Place(hears).DoAction(Code(Asm().A(Op::Stop))).ShowFrame();
  auto player = Load(tags);
  // The panel shows the 100 x 100 stage at twice its size.
  const Size panel{200, 200};
  const auto shown = [&] {
    Bitmap frame(100, 100);
    player->Render(frame, Quality::Low);
    return frame.At(25, 25);
  };
  player->PointerMoved(10, 10, panel);
  player->PointerButton(true);
  player->PointerButton(false);
  EXPECT_EQ(player->Variable("log"), "M");
  player->PointerMoved(50, 50, panel);
  player->PointerButton(true);
  EXPECT_EQ(player->Variable("log"), "MMD");
  EXPECT_EQ(shown(), MakePixel(0, 0, 255));
  player->PointerButton(false);
  EXPECT_EQ(player->Variable("log"), "MMDR");
  EXPECT_EQ(shown(), kRedPixel);
  // Pressed, dragged away and released outside: no release action.
  player->PointerButton(true);
  player->PointerMoved(190, 190, panel);
  player->PointerButton(false);
  EXPECT_EQ(player->Variable("log"), "MMDRMDO");
  player->KeyPressed('a');
  player->KeyPressed('b');
  EXPECT_EQ(player->Variable("log"), "MMDRMDOK");
}

TEST(SwfScript, ClipsWithButtonHandlersTakeTheMouse) {
  // kid.onPress = function () { _root.log += "P" }; kid.onRelease = ... "R"; a 10 x 10 clip.
  TagList dot;
  dot.Place(Placement::New(1, 1, Matrix::Scale(10, 10))).ShowFrame();
  TagList tags;
  tags.DefineShape(1, Dot()).DefineSprite(2, dot);
  Placement kid = Placement::New(1, 2, Matrix::Translate(400, 400));
  kid.Name = "kid";
  tags.Place(kid);
  Asm a;
  for (auto [handler, note] : {std::pair{"onPress", "P"}, {"onRelease", "R"}}) {
    Asm body;
    a.Get("kid").S(handler);
    a.Function("", {}, Note(body, note));
    a.A(Op::SetMember);
  }
  a.A(Op::Stop);
  tags.DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  player->PointerMoved(50, 50, {100, 100});
  player->PointerButton(true);
  player->PointerButton(false);
  EXPECT_EQ(player->Variable("log"), "");
  player->PointerMoved(25, 25, {100, 100});
  player->PointerButton(true);
  player->PointerButton(false);
  EXPECT_EQ(player->Variable("log"), "PR");
}

TEST(SwfScript, ClipButtonsShowTheirStateFrames) {
  // A 10 x 10 clip at (20, 20) with frames labelled _up, _over and _down, stopped on the first;
  // its onRelease notes "R" and sets this.enabled = false, after which it is no button.
  TagList states;
  states.Label("_up").Place(Placement::New(1, 1, Matrix::Scale(10, 10)));
  states.DoAction(Code(Asm().A(Op::Stop))).ShowFrame();
  states.Label("_over").ShowFrame().Label("_down").ShowFrame();
  TagList tags;
  tags.DefineShape(1, Dot()).DefineSprite(2, states);
  Placement clip = Placement::New(1, 2, Matrix::Translate(400, 400));
  clip.Name = "btn";
  Asm release;
  Note(release, "R").Get("this").S("enabled").B(false).A(Op::SetMember);
  Asm a;
  a.Get("btn").S("onRelease").Function("", {}, std::move(release)).A(Op::SetMember);
  tags.Place(clip).DoAction(Code(a.A(Op::Stop))).ShowFrame();
  auto player = Load(tags);
  const auto frameAfter = [&](const std::function<void()>& act) {
    act();
    return player->Variable("btn._currentframe");
  };
  const auto move = [&](double x) {
    return [&player, x] { player->PointerMoved(x, x, {100, 100}); };
  };
  const auto press = [&](bool down) { return [&player, down] { player->PointerButton(down); }; };
  EXPECT_EQ(frameAfter(move(25)), "2");
  EXPECT_EQ(frameAfter(press(true)), "3");
  EXPECT_EQ(frameAfter(move(80)), "1");  // dragged out while pressed
  EXPECT_EQ(frameAfter(move(25)), "3");
  EXPECT_EQ(frameAfter(press(false)), "2");
  EXPECT_EQ(player->Variable("log"), "R");
  EXPECT_EQ(frameAfter(move(80)), "1");
  // Disabled: no state frames, no handlers.
  EXPECT_EQ(frameAfter(move(25)), "1");
  EXPECT_EQ(frameAfter(press(true)), "1");
  player->PointerButton(false);
  EXPECT_EQ(player->Variable("log"), "R");
}

TEST(SwfScript, FirstButtonsRunTheirActionsOnReleaseInTheirColours) {
  // DefineButton (1): the red square in every state, its actions run on release; then
  // DefineButtonCxform turns its red into green (red times 0, green plus 255).
  TagList tags;
  tags.DefineShape(1, Dot());
  ByteWriter button;
  button.U16(2).U8(0x0F).U16(1).U16(1).MatrixRecord(Matrix::Scale(10, 10)).U8(0);
  button.Raw(Noting("R")).U8(0);
  tags.Tag(7, button.Bytes());
  ColorTransform green;
  green.MulR = 0;
  green.AddG = 255;
  tags.Tag(23, ByteWriter().U16(2).ColorTransformRecord(green, false).Bytes());
  tags.Place(Placement::New(1, 2)).DoAction(Code(Asm().A(Op::Stop))).ShowFrame();
  auto player = Load(tags);
  player->PointerMoved(5, 5, {100, 100});
  player->PointerButton(true);
  EXPECT_EQ(player->Variable("log"), "");
  player->PointerButton(false);
  EXPECT_EQ(player->Variable("log"), "R");
  Bitmap frame(100, 100);
  player->Render(frame, Quality::Low);
  EXPECT_EQ(frame.At(5, 5), MakePixel(0, 255, 0));
}

TEST(SwfScript, ActionScript3MoviesPlayTheirTimelineOrAreRefused) {
  const std::string abc = std::string("\x01\x00\x00\x00", 4) + "x" + std::string(1, '\0');
  TagList shows;
  shows.Tag(69, std::string("\x08\x00\x00\x00", 4)).DefineShape(1, Dot());
  shows.Tag(82, abc).Place(Placement::New(1, 1)).ShowFrame();
  auto player = Load(shows);
  EXPECT_EQ(player->Variable("anything"), "");
  Bitmap frame(100, 100);
  player->Render(frame, Quality::Low);
  EXPECT_EQ(frame.At(0, 0), kRedPixel);

  TagList codeOnly;
  codeOnly.Tag(69, std::string("\x08\x00\x00\x00", 4)).Tag(82, abc).ShowFrame();
  EXPECT_THROW(Load(codeOnly), SwfError);
}

}  // namespace
}  // namespace lumavant::swf

namespace lumavant::swf {
namespace {

TEST(SwfScript, FieldWhoseCharacterBecameUnknownIsNoLongerText) {
  // A text field named "t"; the next frame moves depth 1 to character 99, which the movie never
  // defines. Scripts and the mouse still reach the clip by its name but find no kind in it.
  EditTextField field;
  field.Bounds = {0, 2000, 0, 400};
  field.Text = "before";
  Placement unknown;
  unknown.Depth = 1;
  unknown.CharacterId = 99;
  unknown.Move = true;
  Placement named = Placement::New(1, 1);
  named.Name = "t";
  TagList tags;
  tags.DefineEditText(1, field).Place(named).ShowFrame();
  tags.Place(unknown)
      .DoAction(Code(Asm().Get("t").S("text").S("after").A(Op::SetMember)))
      .DoAction(Code(Asm().S("log").Get("t").Member("text").S("!").A(Op::Add2).A(Op::SetVariable)))
      .DoAction(ActionStop())
      .ShowFrame();
  auto player = Load(tags);
  player->StepFrame();
  player->PointerMoved(10, 10, {100, 100});
  player->PointerButton(true);
  player->PointerButton(false);
  player->StepFrame();
  EXPECT_EQ(player->CurrentFrame(), 1);
  // "text" is then an ordinary member of the clip object.
  EXPECT_EQ(player->Variable("log"), "after!");
}

}  // namespace
}  // namespace lumavant::swf
