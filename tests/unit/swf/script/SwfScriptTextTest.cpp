// Text fields and formats as scripts use them: TextFormat's members and the values they take,
// createTextField with setTextFormat / getTextFormat over ranges and its htmlText, the
// properties on TextField.prototype, Selection moving the focus with its handlers, and
// TextSnapshot on a static text.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "swf/script/SwfScriptSupport.h"

namespace lumavant::swf::testing {
namespace {

using avm1::Op;
using avm1::test::Asm;

// A movie of 100 x 100 pixels (version 8 unless told) that runs the script on its first frame.
std::unique_ptr<Player> LoadScript(const Asm& script, int version = 8) {
  // DoAction has to come before ShowFrame for the script to belong to the first frame. The movie
  // is loaded from its written bytes, so each test goes through the file reader as well as the
  // script engine.
  MovieWriter movie(version, 100, 100, 10);
  movie.Timeline().DoAction(Code(script)).ShowFrame();
  return LoadBytes(movie.Bytes());
}

// object.method(args...) with the arguments pushed by `args` (last first) and counted by n;
// the result is left on the stack.
Asm& CallOn(Asm& a, const std::string& object, const std::string& method, int n,
            const std::function<void(Asm&)>& args = nullptr) {
  // The default nullptr makes an empty std::function, which tests false, so a call without
  // arguments pushes nothing here.
  if (args) {
    args(a);
  }
  // CallMethod pops the method name, the object, the count and then the arguments, so they are
  // pushed the other way round. n must match what `args` pushed, or the call takes too few values
  // or eats into what lies below. A name pushed before CallOn stays under the result, ready for
  // SetVariable.
  return a.I(n).Get(object).S(method).A(Op::CallMethod);
}

// _root.createTextField("f", 1, 0, 0, 100, 20)
Asm& MakeField(Asm& a) {
  // Reading the pushes backwards gives the call's order: name "f", depth 1, x 0, y 0, width 100,
  // height 20.
  CallOn(a, "_root", "createTextField", 6, [](Asm& g) { g.I(20).I(100).I(0).I(0).I(1).S("f"); });
  return a.A(Op::Pop);
}

// fmt = new TextFormat()
Asm& NewFormat(Asm& a) {
  // The variable's name goes down first because SetVariable wants the value on top and the name
  // under it. The 0 is the constructor's argument count.
  return a.S("fmt").I(0).S("TextFormat").A(Op::NewObject).A(Op::SetVariable);
}

// In version 8 the integer members round halves to the even neighbour: 2.5 gives 2, 3.5 gives 4
// and 1.5 gives 2. NaN and values too large for 32 signed bits become -2147483648, which
// leftMargin then clamps to 0 while indent keeps it. color instead cuts the fraction and wraps
// modulo 2^32, so -3 reads back as 4294967293. display matches its keywords by exact case and
// falls back to "block".
TEST(SwfScriptText, TextFormatMembersConvertWhatTheyAreGiven) {
  struct Case {
    const char* member;
    std::function<void(Asm&)> value;
    const char* expected;
  };
  const Case cases[] = {
      {"size", [](Asm& a) { a.N(2.5); }, "2"},
      {"size", [](Asm& a) { a.N(3.5); }, "4"},
      {"size", [](Asm& a) { a.N(-2.5); }, "-2"},
      {"size", [](Asm& a) { a.Undef(); }, "null"},
      {"size", [](Asm& a) { a.N(4294967295.0); }, "-2147483648"},
      {"indent", [](Asm& a) { a.N(std::nan("")); }, "-2147483648"},
      {"indent", [](Asm& a) { a.I(-3); }, "-3"},
      {"leftMargin", [](Asm& a) { a.I(-3); }, "0"},
      {"leftMargin", [](Asm& a) { a.N(1.5); }, "2"},
      {"display", [](Asm& a) { a.S("inline"); }, "inline"},
      {"display", [](Asm& a) { a.S("Inline"); }, "block"},
      {"display", [](Asm& a) { a.Null(); }, "block"},
      {"leftMargin", [](Asm& a) { a.N(std::nan("")); }, "0"},
      {"color", [](Asm& a) { a.I(-3); }, "4294967293"},
      {"color", [](Asm& a) { a.N(3.5); }, "3"},
      {"bold", [](Asm& a) { a.S("text"); }, "true"},
      {"bold", [](Asm& a) { a.I(0); }, "false"},
      {"font", [](Asm& a) { a.I(12); }, "12"},
      {"font", [](Asm& a) { a.Null(); }, "null"},
      {"align", [](Asm& a) { a.S("center"); }, "center"},
      {"letterSpacing", [](Asm& a) { a.N(-2.5); }, "-2.5"},
  };
  for (const Case& c : cases) {
    // Each case gets its own script and movie, so a value set by one row can't show up in another.
    Asm a;
    NewFormat(a);
    // SetMember takes object, name and value in that order, so the row's value is pushed last.
    a.Get("fmt").S(c.member);
    c.value(a);
    a.A(Op::SetMember);
    a.S("result").Get("fmt").Member(c.member).A(Op::SetVariable);
    auto player = LoadScript(a);
    EXPECT_EQ(player->Variable("result"), c.expected) << c.member;
  }
}

// An unknown alignment is ignored, not turned into a default.
TEST(SwfScriptText, AlignKeepsItsValueWhenGivenNoAlignment) {
  Asm a;
  NewFormat(a);
  // "right" is set first so that a kept value can be told from a fall back to "left".
  a.Get("fmt").S("align").S("right").A(Op::SetMember);
  a.Get("fmt").S("align").S("sideways").A(Op::SetMember);
  a.S("result").Get("fmt").Member("align").A(Op::SetVariable);
  EXPECT_EQ(LoadScript(a)->Variable("result"), "right");
}

// Cutting toward zero differs from the version 8 rounding in these rows: 1.9 gives 1, not 2, and
// 19.5 gives 19, not 20. The clamp covers indent and blockIndent as well as the margins, but not
// size, where -10.9 still gives -10.
TEST(SwfScriptText, BeforeVersion8SettersCutNumbersAndKeepIndentsAtZeroOrMore) {
  struct Case {
    const char* member;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {"size", 1.9, "1"},       {"size", -10.9, "-10"},   {"indent", -3, "0"},
      {"leading", 2.9, "2"},    {"blockIndent", -1, "0"}, {"rightMargin", 19.5, "19"},
      {"leftMargin", -10, "0"},
  };
  for (const Case& c : cases) {
    Asm a;
    NewFormat(a);
    a.Get("fmt").S(c.member).N(c.value).A(Op::SetMember);
    a.S("result").Get("fmt").Member(c.member).A(Op::SetVariable);
    // The 7 is what selects the older behaviour; without it LoadScript would build a version 8
    // movie.
    EXPECT_EQ(LoadScript(a, 7)->Variable("result"), c.expected) << c.member << " " << c.value;
  }
}

// The two members treat an empty value differently: null leaves align at "right", while undefined
// puts display back to "block". Each is first given a value other than its default so the outcome
// shows which happened.
TEST(SwfScriptText, AlignAndDisplayKeepOrResetWhenGivenNull) {
  Asm a;
  NewFormat(a);
  a.Get("fmt").S("align").S("right").A(Op::SetMember);
  a.Get("fmt").S("align").Null().A(Op::SetMember);
  a.Get("fmt").S("display").S("none").A(Op::SetMember);
  a.Get("fmt").S("display").Undef().A(Op::SetMember);
  a.S("align").Get("fmt").Member("align").A(Op::SetVariable);
  a.S("display").Get("fmt").Member("display").A(Op::SetVariable);
  auto player = LoadScript(a);
  EXPECT_EQ(player->Variable("align"), "right");
  EXPECT_EQ(player->Variable("display"), "block");
}

// The constructor cuts its numbers toward zero and keeps negative margins, whatever the
// version; the setters of the same format round and clamp.
TEST(SwfScriptText, TextFormatConstructorCutsNumbersAndKeepsNegativeMargins) {
  for (int version : {7, 8}) {
    Asm a;
    // Arguments go last first: these are leading, indent, rightMargin and leftMargin, then six
    // undefined ones for align, target, url, underline, italic and bold.
    a.N(-10.9).N(-10.9).N(-10.9).N(-10.9).Undef().Undef().Undef().Undef().Undef().Undef();
    // The rest are color -10.9, size 1.9 and an undefined font, 13 in all. The new object is kept
    // in register 1 for the reads that follow.
    a.N(-10.9).N(1.9).Undef().I(13).S("TextFormat").A(Op::NewObject).Store(1);
    for (const char* m : {"size", "color", "leftMargin", "rightMargin", "indent", "leading"}) {
      a.S(m).R(1).Member(m).A(Op::SetVariable);
    }
    auto player = LoadScript(a, version);
    EXPECT_EQ(player->Variable("size"), "1") << version;
    // -10.9 is cut to -10 and then read as an unsigned 32-bit number: 4294967296 - 10 =
    // 4294967286.
    EXPECT_EQ(player->Variable("color"), "4294967286") << version;
    EXPECT_EQ(player->Variable("leftMargin"), "-10") << version;
    EXPECT_EQ(player->Variable("rightMargin"), "-10") << version;
    EXPECT_EQ(player->Variable("indent"), "-10") << version;
    EXPECT_EQ(player->Variable("leading"), "-10") << version;
  }
}

// Version 6 movies have no replaceText and hold the version 8 properties as plain slots.
TEST(SwfScriptText, OlderMoviesLackTheNewerMembersOfTextField) {
  // The expectations split at different versions, replaceText at 7 and sharpness at 8, and the two
  // versions run here lie on either side of both.
  for (int version : {6, 8}) {
    Asm a;
    a.S("o").I(0).S("TextField").A(Op::NewObject).A(Op::SetVariable);
    // A string is no valid sharpness, so it tells the two cases apart: a plain slot hands it back
    // unchanged, while in version 8 it does not survive and the variable reads as empty.
    a.Get("o").S("sharpness").S("kept").A(Op::SetMember);
    a.S("sharpness").Get("o").Member("sharpness").A(Op::SetVariable);
    a.S("replaceText").Get("o").Member("replaceText").A(Op::TypeOf).A(Op::SetVariable);
    auto player = LoadScript(a, version);
    EXPECT_EQ(player->Variable("sharpness"), version < 8 ? "kept" : "") << version;
    EXPECT_EQ(player->Variable("replaceText"), version < 7 ? "undefined" : "function") << version;
  }
}

// The pushes are height -2.9, width 3.94, y 3.94 and x 2.1. Fractions are dropped, not rounded, so
// 3.94 gives 3, and a negative height loses its sign, so -2.9 gives 2.
TEST(SwfScriptText, CreateTextFieldCutsItsBoxToWholePixels) {
  Asm a;
  CallOn(a, "_root", "createTextField", 6,
         [](Asm& g) { g.N(-2.9).N(3.94).N(3.94).N(2.1).I(1).S("f"); });
  a.A(Op::Pop);
  for (const char* p : {"_x", "_y", "_width", "_height"}) {
    // p + 1 skips the leading underscore, so the value of "_x" lands in a variable named "x" and
    // does not move the root clip by setting its own _x.
    a.S(p + 1).Get("f").Member(p).A(Op::SetVariable);
  }
  auto player = LoadScript(a);
  EXPECT_EQ(player->Variable("x"), "2");
  EXPECT_EQ(player->Variable("y"), "3");
  EXPECT_EQ(player->Variable("width"), "3");
  EXPECT_EQ(player->Variable("height"), "2");
}

// getTextExtent: the field two pixels larger than the text on each side, or as wide as asked
// with the text wrapped inside it, lines as tall as ascent and descent together.
TEST(SwfScriptText, GetTextExtentMeasuresTextAndTheFieldAroundIt) {
  Asm a;
  NewFormat(a);
  a.Get("fmt").S("size").I(12).A(Op::SetMember);
  // Adds one getTextExtent call to the script and stores its measurements under the prefix, so
  // that both calls can be compared after a single run.
  const auto measure = [&](const char* prefix, bool wrapped) {
    if (wrapped) {
      // The wrapping width is the second argument, so it is pushed before the text, and the count
      // below becomes 2.
      a.I(40);
    }
    a.S("aaaa bbbb cccc dddd").I(wrapped ? 2 : 1).Get("fmt").S("getTextExtent");
    // Store copies the result into register 1 but leaves it on the stack, hence the Pop.
    a.A(Op::CallMethod).Store(1).A(Op::Pop);
    for (const char* m :
         {"ascent", "descent", "width", "height", "textFieldWidth", "textFieldHeight"}) {
      a.S(std::string(prefix) + m).R(1).Member(m).A(Op::SetVariable);
    }
  };
  measure("one_", false);
  measure("wrapped_", true);
  auto player = LoadScript(a);
  // std::stod throws on text that holds no number, so a measurement that came back undefined fails
  // the test and is not compared as 0.
  const auto number = [&](const std::string& name) { return std::stod(player->Variable(name)); };
  const double line = number("one_ascent") + number("one_descent");
  EXPECT_GT(number("one_ascent"), 0);
  EXPECT_EQ(number("one_height"), line);
  EXPECT_EQ(number("one_textFieldWidth"), number("one_width") + 4);
  EXPECT_EQ(number("one_textFieldHeight"), line + 4);
  EXPECT_EQ(number("wrapped_textFieldWidth"), 40);
  // A field 40 wide less 2 on each side leaves 36 for the text.
  EXPECT_LE(number("wrapped_width"), 36);
  EXPECT_GT(number("wrapped_height"), line) << "the text wraps onto more lines";
  // A remainder of 0 means the wrapped height is a whole number of lines, with no extra space
  // between them.
  EXPECT_EQ(std::fmod(number("wrapped_height"), line), 0);
  EXPECT_EQ(number("wrapped_textFieldHeight"), number("wrapped_height") + 4);
}

// HTML read into a field starts left-aligned before version 8 and keeps the field's alignment
// after; a field that stops being HTML drops it in every version.
TEST(SwfScriptText, HtmlTextAndTheHtmlFlagDecideTheAlignmentOfNewText) {
  for (int version : {7, 8}) {
    Asm a;
    MakeField(a);
    NewFormat(a);
    a.Get("fmt").S("align").S("center").A(Op::SetMember);
    // html is switched on before htmlText is assigned, so "<b>x</b>" is read as markup, and so
    // that clearing the flag later is a real change.
    a.Get("f").S("html").B(true).A(Op::SetMember);
    CallOn(a, "f", "setNewTextFormat", 1, [](Asm& g) { g.Get("fmt"); }).A(Op::Pop);
    a.Get("f").S("text").S("plain").A(Op::SetMember);
    // The name is pushed ahead of the call and waits under its result until SetVariable takes
    // both.
    a.S("afterText");
    CallOn(a, "f", "getNewTextFormat", 0).Member("align").A(Op::SetVariable);
    a.Get("f").S("htmlText").S("<b>x</b>").A(Op::SetMember);
    a.S("afterHtml");
    CallOn(a, "f", "getNewTextFormat", 0).Member("align").A(Op::SetVariable);
    // Version 7 has gone back to "left" by now. Centring again makes sure the last check sees the
    // effect of clearing the flag and not what the HTML left behind.
    CallOn(a, "f", "setNewTextFormat", 1, [](Asm& g) { g.Get("fmt"); }).A(Op::Pop);
    a.Get("f").S("html").B(false).A(Op::SetMember);
    a.S("afterFlag");
    CallOn(a, "f", "getNewTextFormat", 0).Member("align").A(Op::SetVariable);
    auto player = LoadScript(a, version);
    EXPECT_EQ(player->Variable("afterText"), "center") << version;
    EXPECT_EQ(player->Variable("afterHtml"), version < 8 ? "left" : "center") << version;
    EXPECT_EQ(player->Variable("afterFlag"), "left") << version;
  }
}

TEST(SwfScriptText, TextFormatConstructorTakesItsArgumentsInOrder) {
  Asm a;
  // Last argument first: leading 4, indent 3, rightMargin 2, leftMargin 1, then align, target,
  // url, underline, italic, bold, color 255 and size 10. Neighbours of the same kind get different
  // values where possible, so a swapped pair would show.
  a.I(4).I(3).I(2).I(1).S("center").S("t").S("u").B(true).B(false).B(true).I(255).I(10);
  a.S("Arial").I(13).S("TextFormat").A(Op::NewObject).Store(1);
  const std::vector<std::string> members = {
      "font",   "size",  "color",      "bold",        "italic", "underline", "url",
      "target", "align", "leftMargin", "rightMargin", "indent", "leading",   "blockIndent"};
  for (const std::string& m : members) {
    a.S(m).R(1).Member(m).A(Op::SetVariable);
  }
  auto player = LoadScript(a);
  // This list pairs with `members` by index, so both must change together. blockIndent is no
  // constructor argument and stays null.
  const std::vector<std::string> expected = {"Arial", "10", "255", "true",   "false",
                                             "true",  "u",  "t",   "center", "1",
                                             "2",     "3",  "4",   "null"};
  for (std::size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(player->Variable(members[i]), expected[i]) << members[i];
  }
}

TEST(SwfScriptText, FormatsOfRangesAndTheHtmlTheyWrite) {
  Asm a;
  MakeField(a);
  a.Get("f").S("text").S("abcd").A(Op::SetMember);
  NewFormat(a);
  a.Get("fmt").S("color").I(0xFF0000).A(Op::SetMember);
  // The call is setTextFormat(1, 3, fmt), with the end exclusive, so it colours "bc" in "abcd".
  // Members left null in fmt change nothing, which is why the font still reads the same over the
  // whole text.
  CallOn(a, "f", "setTextFormat", 3, [](Asm& g) { g.Get("fmt").I(3).I(1); }).A(Op::Pop);
  a.S("inside");
  CallOn(a, "f", "getTextFormat", 2, [](Asm& g) { g.I(3).I(1); }).Member("color");
  a.A(Op::SetVariable);
  a.S("whole");
  CallOn(a, "f", "getTextFormat", 0).Member("color").A(Op::SetVariable);
  a.S("first");
  // A single index asks about one character, here the "a" just before the coloured range.
  CallOn(a, "f", "getTextFormat", 1, [](Asm& g) { g.I(0); }).Member("color");
  a.A(Op::SetVariable);
  a.S("font");
  CallOn(a, "f", "getTextFormat", 0).Member("font").A(Op::SetVariable);
  // Read while html is still off, htmlText is the bare text; the same property gives full markup
  // once the flag is on.
  a.S("plainHtml").Get("f").Member("htmlText").A(Op::SetVariable);
  a.Get("f").S("html").B(true).A(Op::SetMember);
  a.S("html").Get("f").Member("htmlText").A(Op::SetVariable);
  // New text takes the new text format, not the one set on the old text.
  a.Get("f").S("text").S("xy").A(Op::SetMember);
  a.S("after");
  CallOn(a, "f", "getTextFormat", 0).Member("color").A(Op::SetVariable);
  auto player = LoadScript(a);
  EXPECT_EQ(player->Variable("inside"), "16711680");
  EXPECT_EQ(player->Variable("whole"), "null") << "the colours differ over the whole text";
  EXPECT_EQ(player->Variable("first"), "0");
  EXPECT_EQ(player->Variable("font"), "Times New Roman");
  EXPECT_EQ(player->Variable("plainHtml"), "abcd");
  // The outer FONT carries the format of the whole paragraph, and the nested one names only what
  // differs, the colour of "bc".
  EXPECT_EQ(player->Variable("html"),
            "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" "
            "LETTERSPACING=\"0\" KERNING=\"0\">a<FONT COLOR=\"#FF0000\">bc</FONT>d</FONT></P>");
  EXPECT_EQ(player->Variable("after"), "0");
}

// The properties work through accessors on the prototype: the field itself owns no "text", yet
// reads and writes reach its own state.
TEST(SwfScriptText, FieldPropertiesAreOnThePrototypeAndKeepTheirKinds) {
  Asm a;
  MakeField(a);
  a.S("own");
  CallOn(a, "f", "hasOwnProperty", 1, [](Asm& g) { g.S("text"); }).A(Op::SetVariable);
  a.S("inherited");
  // This call is spelled out because its object is the result of a member lookup, while CallOn
  // fetches its object by name.
  a.S("text").I(1).Get("TextField").Member("prototype").S("hasOwnProperty");
  a.A(Op::CallMethod).A(Op::SetVariable);
  a.S("type").Get("f").Member("type").A(Op::SetVariable);
  // An unknown type is ignored and the field stays "dynamic".
  a.Get("f").S("type").S("bogus").A(Op::SetMember);
  a.S("typeAfter").Get("f").Member("type").A(Op::SetVariable);
  a.S("maxChars").Get("f").Member("maxChars").A(Op::SetVariable);
  a.Get("f").S("multiline").S("yes").A(Op::SetMember);
  a.S("multiline").Get("f").Member("multiline").A(Op::SetVariable);
  // The number is turned into the string "1234", which gives the length of 4 that the write of 99
  // must not change.
  a.Get("f").S("text").I(1234).A(Op::SetMember);
  a.S("length").Get("f").Member("length").A(Op::SetVariable);
  a.Get("f").S("length").I(99).A(Op::SetMember);
  a.S("lengthAfter").Get("f").Member("length").A(Op::SetVariable);
  // Read on the prototype itself there is no field behind the accessor, so the result is
  // undefined.
  a.S("onProto").Get("TextField").Member("prototype").Member("text").A(Op::TypeOf);
  a.A(Op::SetVariable);
  auto player = LoadScript(a);
  EXPECT_EQ(player->Variable("own"), "false");
  EXPECT_EQ(player->Variable("inherited"), "true");
  EXPECT_EQ(player->Variable("type"), "dynamic");
  EXPECT_EQ(player->Variable("typeAfter"), "dynamic");
  EXPECT_EQ(player->Variable("maxChars"), "null");
  EXPECT_EQ(player->Variable("multiline"), "true");
  EXPECT_EQ(player->Variable("length"), "4");
  EXPECT_EQ(player->Variable("lengthAfter"), "4") << "length is read-only";
  EXPECT_EQ(player->Variable("onProto"), "undefined");
}

TEST(SwfScriptText, SelectionMovesTheFocusAndTellsTheHandlersInOrder) {
  Asm a;
  MakeField(a);
  a.Get("f").S("text").S("abcd").A(Op::SetMember);
  // The log has to start as an empty string, since adding to an undefined variable would put
  // "undefined" at its front.
  a.S("log").S("").A(Op::SetVariable);
  // f.onSetFocus = function (old) { log += "set:" + old + ";" }, and likewise onKillFocus.
  for (const char* handler : {"onSetFocus", "onKillFocus"}) {
    Asm body;
    // The path "_root.log" makes each handler write the root's variable whatever its own scope is.
    // The text added is the handler's name, a colon, the other object and a semicolon.
    body.S("_root.log").Get("_root.log").S(std::string(handler) + ":").A(Op::Add2);
    body.Get("other").A(Op::Add2).S(";").A(Op::Add2).A(Op::SetVariable);
    a.Get("f").S(handler).Function("", {"other"}, body).A(Op::SetMember);
  }
  // A listener of Selection hears onSetFocus(old, new) after the objects' own handlers.
  Asm heard;
  heard.S("_root.log").Get("_root.log").S("listener:").A(Op::Add2).Get("from").A(Op::Add2);
  heard.S(">").A(Op::Add2).Get("to").A(Op::Add2).S(";").A(Op::Add2).A(Op::SetVariable);
  a.S("listener").I(0).A(Op::InitObject).A(Op::SetVariable);
  a.Get("listener").S("onSetFocus").Function("", {"from", "to"}, heard).A(Op::SetMember);
  // The listener is added before any focus moves, otherwise the first entry in the log would be
  // missing.
  CallOn(a, "Selection", "addListener", 1, [](Asm& g) { g.Get("listener"); }).A(Op::Pop);

  a.S("before");
  CallOn(a, "Selection", "getFocus", 0).A(Op::SetVariable);
  a.S("took");
  CallOn(a, "Selection", "setFocus", 1, [](Asm& g) { g.Get("f"); }).A(Op::SetVariable);
  a.S("focus");
  CallOn(a, "Selection", "getFocus", 0).A(Op::SetVariable);
  // Read before replaceSel, while the selection still covers "abcd", so the end index is 4.
  a.S("end");
  CallOn(a, "Selection", "getEndIndex", 0).A(Op::SetVariable);
  // Focused, the field has all its text selected: replaceSel replaces it, the caret after.
  CallOn(a, "f", "replaceSel", 1, [](Asm& g) { g.S("|"); }).A(Op::Pop);
  a.S("replaced").Get("f").Member("text").A(Op::SetVariable);
  a.S("caret");
  CallOn(a, "Selection", "getCaretIndex", 0).A(Op::SetVariable);
  a.S("refused");
  // The path leads to no object, so setFocus returns false. The log has no entry for this call,
  // which shows that the focus stays on f.
  CallOn(a, "Selection", "setFocus", 1, [](Asm& g) { g.S("_level0.nothing"); });
  a.A(Op::SetVariable);
  // null clears the focus and returns no caret, so getCaretIndex gives -1 afterwards. This call
  // accounts for the last two entries in the log.
  CallOn(a, "Selection", "setFocus", 1, [](Asm& g) { g.Null(); }).A(Op::Pop);
  a.S("noCaret");
  CallOn(a, "Selection", "getCaretIndex", 0).A(Op::SetVariable);
  auto player = LoadScript(a);
  EXPECT_EQ(player->Variable("before"), "null");
  EXPECT_EQ(player->Variable("took"), "true");
  EXPECT_EQ(player->Variable("focus"), "_level0.f");
  EXPECT_EQ(player->Variable("end"), "4");
  EXPECT_EQ(player->Variable("replaced"), "|");
  EXPECT_EQ(player->Variable("caret"), "1");
  EXPECT_EQ(player->Variable("refused"), "false");
  EXPECT_EQ(player->Variable("noCaret"), "-1");
  EXPECT_EQ(player->Variable("log"),
            "onSetFocus:null;listener:null>_level0.f;onKillFocus:null;listener:_level0.f>null;");
}

// A static text in a font of two glyphs, A 20 and B 10 pixels wide at 20 pixels high, its
// baseline at y 20 from x 10, in red; the script asks the root's TextSnapshot about it.
std::unique_ptr<Player> LoadStaticText(const Asm& script) {
  MovieWriter movie(8, 100, 100, 10);
  FontDefinition font;
  font.Name = "two";
  // Ascent and descent add up to 1024 units, the full font height, so at 20 pixels a unit is
  // 20/1024 of a pixel. The advances of 1024 and 512 then come to 20 and 10 pixels.
  font.Ascent = 800;
  font.Descent = 224;
  font.Glyphs.push_back(FontGlyph{'A', ShapeBuilder(), 1024});
  font.Glyphs.push_back(FontGlyph{'B', ShapeBuilder(), 512});
  ByteWriter text;
  // Character id 2, bounds of 100 by 30 pixels in twips (20 to a pixel), an identity matrix, then
  // the bit widths of glyph indices and advances. The glyph entries below must be written with the
  // same 8 and 16 bits.
  text.U16(2).Rect({0, 2000, 0, 600}).MatrixRecord(Matrix{}).U8(8).U8(16);
  // The flags announce a font, a colour and both offsets, so all of them must follow: font 1, red,
  // x 200 twips (10 pixels), y 400 (20 pixels), height 400 (20 pixels) and two glyphs.
  text.U8(0x8F).U16(1).Rgb(Rgba{255, 0, 0}).U16(200).U16(400).U16(400).U8(2);
  BitWriter glyphs;
  // Each entry is a glyph index and an advance in twips: A with 400 (20 pixels), B with 200 (10
  // pixels). Together they take 48 bits, exactly six bytes, so no padding is involved.
  glyphs.Unsigned(0, 8);
  glyphs.Unsigned(400, 16);
  glyphs.Unsigned(1, 8);
  glyphs.Unsigned(200, 16);
  // The zero byte ends the list of text records.
  text.Raw(glyphs.Bytes()).U8(0);
  constexpr std::uint16_t kDefineText = 11;
  // The font is written before the text that refers to it by id 1.
  movie.Timeline().DefineFont2(1, font).Tag(kDefineText, text.Bytes());
  movie.Timeline().Place(Placement::New(1, 2)).DoAction(Code(script)).ShowFrame();
  return LoadBytes(movie.Bytes());
}

TEST(SwfScriptText, TextSnapshotFindsCharactersByPositionAndDescribesThem) {
  Asm a;
  a.S("s");
  CallOn(a, "_root", "getTextSnapshot", 0).A(Op::SetVariable);
  struct Hit {
    const char* name;
    double x, y, close;
    const char* expected;
  };
  // A's box runs from x 10 to 30 and B's from 30 to 40. Both reach from y 4.375 (20 - 800 * 20 /
  // 1024) to 24.375 (20 + 224 * 20 / 1024). With a distance of 0 only a point inside a box hits;
  // otherwise the nearest character within the distance wins, or -1.
  const Hit hits[] = {
      {"inA", 12, 15, 0, "0"},         // inside A's box
      {"inB", 35, 6, 0, "1"},          // inside B's, near its top
      {"beyond", 45, 15, 0, "-1"},     // 5 pixels right of B, nothing that close
      {"near", 45, 15, 10, "1"},       // within 10 pixels of B
      {"farBelow", 12, 40, 10, "-1"},  // 15.6 below A's box
      {"between", 30.5, 15, 1, "1"},   // nearer B
  };
  for (const Hit& h : hits) {
    a.S(h.name);
    CallOn(a, "s", "hitTestTextNearPos", 3, [&](Asm& g) {
      // Pushed backwards for hitTestTextNearPos(x, y, close).
      g.N(h.close).N(h.y).N(h.x);
    }).A(Op::SetVariable);
  }
  a.S("runs");
  // From 1 to 1 still yields one entry, the one for B, whose members are checked below.
  CallOn(a, "s", "getTextRunInfo", 2, [](Asm& g) { g.I(1).I(1); }).A(Op::SetVariable);
  a.S("all");
  CallOn(a, "s", "getTextRunInfo", 2, [](Asm& g) { g.I(5).I(0); }).A(Op::SetVariable);
  auto player = LoadStaticText(a);
  for (const Hit& h : hits) {
    EXPECT_EQ(player->Variable(h.name), h.expected) << h.name;
  }
  EXPECT_EQ(player->Variable("runs.length"), "1");
  EXPECT_EQ(player->Variable("all.length"), "2") << "the end clamped to the last character";
  // Values for B: its origin is x 30 on the baseline at y 20, and its corners span x 30 to 40 and
  // y 4.375 to 24.375. indexInRun is 1 because B is the second glyph of its run, and red reads as
  // 0xFF0000, or 16711680.
  const std::pair<const char*, const char*> members[] = {
      {"indexInRun", "1"}, {"selected", "false"}, {"font", "two"},        {"color", "16711680"},
      {"height", "20"},    {"matrix_tx", "30"},   {"matrix_ty", "20"},    {"corner0x", "30"},
      {"corner1x", "40"},  {"corner0y", "4.375"}, {"corner2y", "24.375"},
  };
  for (const auto& [member, value] : members) {
    EXPECT_EQ(player->Variable(std::string("runs.0.") + member), value) << member;
  }
}

}  // namespace
}  // namespace lumavant::swf::testing
