// Scripted movies that listen to the outside: Mouse and Key listeners called as the host passes
// the pointer and keys into the player, clips' key events, AsBroadcaster on a script's own
// object, Stage's size, modes and edges, and the screen System.capabilities reports.

#include <gtest/gtest.h>

#include <functional>

#include "swf/script/SwfScriptSupport.h"

namespace lumavant::swf {
namespace {

using avm1::Op;
using avm1::test::Asm;
using testing::Code;
using testing::Load;
using testing::Note;
using testing::Noting;

// name = new Object()
Asm& NewObject(Asm& a, const std::string& name) {
  return a.S(name).I(0).S("Object").A(Op::NewObject).A(Op::SetVariable);
}

// object.name = function () { body }
Asm& Handler(Asm& a, const std::string& object, const std::string& name, Asm body) {
  return a.Get(object).S(name).Function("", {}, std::move(body)).A(Op::SetMember);
}

// log += text + <what push leaves>
Asm NoteValue(const std::string& text, const std::function<void(Asm&)>& push) {
  Asm a;
  a.S("_root.log").Get("_root.log").S(text).A(Op::Add2);
  push(a);
  return std::move(a.A(Op::Add2).A(Op::SetVariable));
}

Asm Noted(const std::string& text) {
  Asm a;
  return std::move(Note(a, text));
}

// broadcaster.method(argument), its result left on the stack.
Asm& CallWith(Asm& a, const std::string& broadcaster, const std::string& method,
              const std::string& argument) {
  return a.Get(argument).I(1).Get(broadcaster).S(method).A(Op::CallMethod);
}

TEST(SwfScriptInput, MouseListenersHearMovesAndPresses) {
  // l hears moves (noting _xmouse), presses and releases; it is added twice but called once.
  // l2 is added and removed again; removing it a second time answers false.
  Asm a;
  NewObject(a, "l");
  Handler(a, "l", "onMouseMove", NoteValue("m", [](Asm& b) { b.Get("_root").Member("_xmouse"); }));
  Handler(a, "l", "onMouseDown", Noted("d"));
  Handler(a, "l", "onMouseUp", Noted("u"));
  NewObject(a, "l2");
  Handler(a, "l2", "onMouseDown", Noted("D"));
  for (const char* listener : {"l", "l", "l2"}) {
    CallWith(a, "Mouse", "addListener", listener).A(Op::Pop);
  }
  a.S("removed");
  CallWith(a, "Mouse", "removeListener", "l2").A(Op::SetVariable);
  a.S("again");
  CallWith(a, "Mouse", "removeListener", "l2").A(Op::SetVariable);
  a.I(0).Get("Mouse").S("hide").A(Op::CallMethod).A(Op::Pop).A(Op::Stop);
  TagList tags;
  tags.DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("removed"), "true");
  EXPECT_EQ(player->Variable("again"), "false");
  // The panel shows the 100 x 100 stage at twice its size.
  player->PointerMoved(40, 60, {200, 200});
  EXPECT_EQ(player->Variable("log"), "m20");
  player->PointerButton(true);
  player->PointerButton(false);
  player->PointerMoved(10, 10, {200, 200});
  EXPECT_EQ(player->Variable("log"), "m20dum5");
}

TEST(SwfScriptInput, ListenerRemovedByItsOwnHandlerHearsNoMore) {
  // l.onMouseDown = function () { log += "d"; Mouse.removeListener(l) }; l2 hears presses too
  // and is still called for the press that removed l.
  Asm once;
  Note(once, "d");
  CallWith(once, "Mouse", "removeListener", "l").A(Op::Pop);
  Asm a;
  NewObject(a, "l");
  Handler(a, "l", "onMouseDown", std::move(once));
  NewObject(a, "l2");
  Handler(a, "l2", "onMouseDown", Noted("D"));
  CallWith(a, "Mouse", "addListener", "l").A(Op::Pop);
  CallWith(a, "Mouse", "addListener", "l2").A(Op::Pop);
  a.A(Op::Stop);
  TagList tags;
  tags.DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  for (int i = 0; i < 2; ++i) {
    player->PointerButton(true);
    player->PointerButton(false);
  }
  EXPECT_EQ(player->Variable("log"), "dDD");
}

TEST(SwfScriptInput, KeyListenersAndClipKeyEvents) {
  // k.onKeyDown notes the code, the character and whether LEFT is down; k.onKeyUp whether it is
  // still down. A sprite notes its keyDown ("K") and keyUp ("k") clip events, and its keyPress
  // of "x" ("X").
  const auto isDownLeft = [](Asm& b) {
    b.Get("Key").Member("LEFT").I(1).Get("Key").S("isDown").A(Op::CallMethod);
  };
  Asm down = NoteValue("d", [](Asm& b) { b.I(0).Get("Key").S("getCode").A(Op::CallMethod); });
  down.S("_root.log").Get("_root.log").S(",").A(Op::Add2);
  down.I(0).Get("Key").S("getAscii").A(Op::CallMethod).A(Op::Add2).A(Op::SetVariable);
  down.S("_root.log").Get("_root.log").S(",").A(Op::Add2);
  isDownLeft(down);
  down.A(Op::Add2).A(Op::SetVariable);
  Asm a;
  NewObject(a, "k");
  Handler(a, "k", "onKeyDown", std::move(down));
  Handler(a, "k", "onKeyUp", NoteValue(" u", isDownLeft));
  CallWith(a, "Key", "addListener", "k").A(Op::Pop);
  a.A(Op::Stop);
  TagList sprite;
  sprite.ShowFrame();
  TagList tags;
  tags.DefineSprite(1, sprite);
  Placement hears = Placement::New(1, 1);
  hears.Events = {{0x40, Noting("K")}, {0x80, Noting("k")}};
  tags.Place(hears).DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  player->KeyPressed(1);  // left
  EXPECT_EQ(player->Variable("log"), "Kd37,0,truek ufalse");
  player->KeyPressed('a');
  EXPECT_EQ(player->Variable("log"), "Kd37,0,truek ufalseKd65,97,falsek ufalse");
}

TEST(SwfScriptInput, KeysHeldAndToggledByTheirPresses) {
  // Each key and mouse event adds [Key.isDown(code), Key.isToggled(code)] for 'A' (65), Caps
  // Lock (20) and the left mouse button (1) to the log, as its listener sees them.
  const auto check = [] {
    Asm b;
    for (int code : {65, 20, 1}) {
      for (const char* method : {"isDown", "isToggled"}) {
        b.S("_root.log").Get("_root.log").I(code).I(1).Get("Key").S(method);
        b.A(Op::CallMethod).A(Op::Add2).A(Op::SetVariable);
      }
      Note(b, "|");
    }
    return b;
  };
  Asm a;
  a.S("log").S("").A(Op::SetVariable);
  NewObject(a, "l");
  for (const char* name : {"onKeyDown", "onKeyUp", "onMouseDown", "onMouseUp"}) {
    Handler(a, "l", name, check());
  }
  CallWith(a, "Key", "addListener", "l").A(Op::Pop);
  CallWith(a, "Mouse", "addListener", "l").A(Op::Pop);
  a.A(Op::Stop);
  TagList tags;
  tags.DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  struct Step {
    std::function<void()> Act;
    std::string Log;  // what the step's events add
  };
  const Step steps[] = {
      {[&] { player->KeyDown('a'); }, "truetrue|falsefalse|falsefalse|"},
      {[&] { player->KeyDown('a'); }, "truetrue|falsefalse|falsefalse|"},  // held: no new press
      {[&] { player->KeyUp('a'); }, "falsetrue|falsefalse|falsefalse|"},
      {[&] { player->KeyPressed('a'); },
       "truefalse|falsefalse|falsefalse|falsefalse|falsefalse|falsefalse|"},
      {[&] { player->KeyDown(Player::kKeyWithoutAction + 20); }, "falsefalse|truetrue|falsefalse|"},
      {[&] { player->KeyUp(Player::kKeyWithoutAction + 20); }, "falsefalse|falsetrue|falsefalse|"},
      {[&] { player->PointerButton(true); }, "falsefalse|falsetrue|truetrue|"},
      {[&] { player->PointerButton(false); }, "falsefalse|falsetrue|falsetrue|"},
      {[&] { player->PointerButton(true); }, "falsefalse|falsetrue|truefalse|"},
  };
  std::string log;
  for (const Step& step : steps) {
    step.Act();
    log += step.Log;
    EXPECT_EQ(player->Variable("log"), log);
  }
}

TEST(SwfScriptInput, FocusedClipHearsKeysUntilThePointerMoves) {
  // A sprite with onKeyDown, onKeyUp, onPress and onRelease handlers, focused by
  // Selection.setFocus, hears each key, and Space and Enter press it as a click would; once the
  // pointer moves it hears no keys.
  Asm a;
  for (const char* name : {"onKeyDown", "onKeyUp", "onPress", "onRelease"}) {
    Handler(a, "clip", name, NoteValue(std::string(name).substr(2, 4), [](Asm& b) {
              b.I(0).Get("Key").S("getCode").A(Op::CallMethod);
            }));
  }
  a.Get("clip").I(1).Get("Selection").S("setFocus").A(Op::CallMethod).A(Op::Pop).A(Op::Stop);
  TagList sprite;
  sprite.ShowFrame();
  TagList tags;
  tags.DefineSprite(1, sprite);
  Placement clip = Placement::New(1, 1);
  clip.Name = "clip";
  tags.Place(clip).DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  player->KeyPressed('a');
  EXPECT_EQ(player->Variable("log"), "KeyD65KeyU65");
  player->KeyPressed(' ');
  EXPECT_EQ(player->Variable("log"), "KeyD65KeyU65KeyD32Pres32Rele32KeyU32");
  player->KeyPressed(13);
  EXPECT_EQ(player->Variable("log"),
            "KeyD65KeyU65KeyD32Pres32Rele32KeyU32KeyD13Pres13Rele13KeyU13");
  player->PointerMoved(1, 1, player->StageSize());
  player->KeyPressed(' ');
  EXPECT_EQ(player->Variable("log"),
            "KeyD65KeyU65KeyD32Pres32Rele32KeyU32KeyD13Pres13Rele13KeyU13");
}

TEST(SwfScriptInput, MousePositionInAClipIsInWholeTwipsOfIt) {
  // A clip scaled to three times its size: the pointer 10 pixels (200 twips) right of its origin
  // is 66.67 twips of the clip, read as 67 twips.
  TagList sprite;
  sprite.ShowFrame();
  TagList tags;
  tags.DefineSprite(1, sprite);
  Placement clip = Placement::New(1, 1, Matrix{3, 0, 0, 3, 0, 0});
  clip.Name = "clip";
  tags.Place(clip).DoAction(Code(Asm().A(Op::Stop))).ShowFrame();
  auto player = Load(tags);
  player->PointerMoved(10, 4, player->StageSize());
  EXPECT_EQ(player->Variable("clip._xmouse"), "3.35");
  EXPECT_EQ(player->Variable("clip._ymouse"), "1.35");
  EXPECT_EQ(player->Variable("_root._xmouse"), "10");
}

TEST(SwfScriptInput, BroadcasterOfAScriptsOwnObject) {
  // AsBroadcaster.initialize(o); o.addListener(l); o.broadcastMessage("hello", 4) calls
  // l.hello(4); the listeners are in o._listeners, which for..in does not list.
  Asm hello;
  hello.S("_root.log").Get("_root.log").S("h").A(Op::Add2).Get("n").A(Op::Add2).A(Op::SetVariable);
  Asm a;
  NewObject(a, "o");
  NewObject(a, "l");
  a.Get("l").S("hello").Function("", {"n"}, std::move(hello)).A(Op::SetMember);
  CallWith(a, "AsBroadcaster", "initialize", "o").A(Op::Pop);
  CallWith(a, "o", "addListener", "l").A(Op::Pop);
  a.I(4).S("hello").I(2).Get("o").S("broadcastMessage").A(Op::CallMethod).A(Op::Pop);
  a.S("count").Get("o").Member("_listeners").Member("length").A(Op::SetVariable);
  a.S("names").S("").A(Op::SetVariable);
  a.Get("o").A(Op::Enumerate2);
  a.Label("loop").Record(Op::StoreRegister, {0}).Null().A(Op::Equals2).If("done");
  a.S("names").Get("names").R(0).A(Op::Add2).A(Op::SetVariable).Jump("loop");
  a.Label("done").A(Op::Stop);
  TagList tags;
  tags.DoAction(Code(a)).ShowFrame();
  auto player = Load(tags);
  EXPECT_EQ(player->Variable("log"), "h4");
  EXPECT_EQ(player->Variable("count"), "1");
  EXPECT_EQ(player->Variable("names"), "");
}

TEST(SwfScriptInput, StageGivesTheMoviesSize) {
  // Stage.width and height are the movie's own, and a script cannot change them; scaleMode
  // reads "showAll"; Stage takes listeners.
  Asm a;
  a.Get("Stage").S("width").I(5).A(Op::SetMember);
  a.S("size").Get("Stage").Member("width").S("x").A(Op::Add2);
  a.Get("Stage").Member("height").A(Op::Add2).A(Op::SetVariable);
  a.S("mode").Get("Stage").Member("scaleMode").A(Op::SetVariable);
  NewObject(a, "l");
  a.S("added");
  CallWith(a, "Stage", "addListener", "l").A(Op::SetVariable);
  a.A(Op::Stop);
  TagList tags;
  tags.DoAction(Code(a)).ShowFrame();
  auto player = Load(tags, 320, 240);
  EXPECT_EQ(player->Variable("size"), "320x240");
  EXPECT_EQ(player->Variable("mode"), "showAll");
  EXPECT_EQ(player->Variable("added"), "true");
}

// Writes each value to Stage[property] and notes what it reads back, "|" after each.
std::string ReadBack(const std::string& property,
                     const std::vector<std::function<void(Asm&)>>& values) {
  Asm a;
  a.S("log").S("").A(Op::SetVariable);
  for (const auto& push : values) {
    a.Get("Stage").S(property);
    push(a);
    a.A(Op::SetMember);
    a.S("log").Get("log").Get("Stage").Member(property).A(Op::Add2).S("|").A(Op::Add2);
    a.A(Op::SetVariable);
  }
  a.A(Op::Stop);
  TagList tags;
  tags.DoAction(Code(a)).ShowFrame();
  return Load(tags)->Variable("log");
}

std::function<void(Asm&)> Text(const std::string& text) {
  return [text](Asm& a) { a.S(text); };
}

TEST(SwfScriptInput, StageAlignKeepsTheEdgesNamedInItsOwnOrder) {
  // Any character may stand around the edges' letters, in either case; what is read back lists
  // left, top, right, bottom in that order, each once. A value that is no text counts as its
  // text ("true" names top and right).
  EXPECT_EQ(ReadBack("align", {Text("TL"), Text("br"), Text("x@!l#"), Text("TllLBbbtRrrlBr"),
                               Text("asdf"), [](Asm& a) { a.B(true); }, [](Asm& a) { a.Undef(); }}),
            "LT|RB|L|LTRB||TR||");
}

TEST(SwfScriptInput, StageScaleModeTakesTheKnownModesInAnyCase) {
  // A mode the player does not know, or no text at all, reads back as showAll.
  EXPECT_EQ(ReadBack("scaleMode", {Text("EXACTFIT"), Text("noborder"), Text("NoScale"),
                                   Text("no scale"), Text("noScale"), [](Asm& a) { a.B(true); }}),
            "exactFit|noBorder|noScale|showAll|noScale|showAll|");
}

TEST(SwfScriptInput, NoScaleShowsTheScreenAndTellsTheStagesListeners) {
  // Told of a 900 x 700 screen, the 320 x 240 movie reports the screen as the stage's size
  // while it asks not to be scaled, and its stage's listeners hear onResize at each change of
  // that size, not when a mode leaves it as it was. System.capabilities has the screen too.
  Asm a;
  a.S("log").Get("System").Member("capabilities").Member("screenResolutionX").S("x").A(Op::Add2);
  a.Get("System").Member("capabilities").Member("screenResolutionY").A(Op::Add2);
  a.S(" ").A(Op::Add2).A(Op::SetVariable);
  NewObject(a, "l");
  Handler(a, "l", "onResize", NoteValue("r", [](Asm& b) {
            b.Get("Stage").Member("width").S("x").A(Op::Add2);
            b.Get("Stage").Member("height").A(Op::Add2);
          }));
  CallWith(a, "Stage", "addListener", "l").A(Op::Pop);
  for (const char* mode : {"exactFit", "noScale", "NOSCALE", "showAll"}) {
    a.Get("Stage").S("scaleMode").S(mode).A(Op::SetMember);
    a.S("log").Get("log").S(std::string(" ") + mode + "=").A(Op::Add2);
    a.Get("Stage").Member("width").A(Op::Add2).S("x").A(Op::Add2);
    a.Get("Stage").Member("height").A(Op::Add2).S(" ").A(Op::Add2).A(Op::SetVariable);
  }
  a.A(Op::Stop);
  TagList tags;
  tags.DoAction(Code(a)).ShowFrame();
  auto player = Load(tags, 320, 240);
  // Until told of a screen, the screen is the stage: nothing changes size.
  EXPECT_EQ(player->Variable("log"),
            "320x240  exactFit=320x240  noScale=320x240  NOSCALE=320x240  showAll=320x240 ");
  player->SetScreenSize(900, 700);
  player->Restart();
  EXPECT_EQ(player->Variable("log"),
            "900x700  exactFit=320x240 r900x700 noScale=900x700  NOSCALE=900x700 r320x240 "
            "showAll=320x240 ");
}

TEST(SwfScriptInput, PointerIsSeenToATwip) {
  // A 100 x 100 stage shown in 200 x 200 pixels: the pointer at window pixel (21, 47) is at
  // stage pixel (10.5, 23.5), and _xmouse says so rather than a whole pixel; a pointer between
  // twips lands on the nearest.
  TagList tags;
  tags.DoAction(Code(Asm().A(Op::Stop))).ShowFrame();
  auto player = Load(tags, 100, 100);
  player->PointerMoved(21, 47, {200, 200});
  EXPECT_EQ(player->Variable("_root._xmouse"), "10.5");
  EXPECT_EQ(player->Variable("_root._ymouse"), "23.5");
  player->PointerMoved(21.01, 47.04, {200, 200});
  EXPECT_EQ(player->Variable("_root._xmouse"), "10.5");
  EXPECT_EQ(player->Variable("_root._ymouse"), "23.5");
}

}  // namespace
}  // namespace lumavant::swf
