// A table of action programs, each leaving a value in `result` on the root timeline: the
// conversions of each movie version, equality and ordering, typeof, for..in order, prototypes,
// closures, try/catch/finally, DefineFunction2's registers, with, strings, arrays and dates.

#include <gtest/gtest.h>

#include <functional>

#include "swf/avm1/MachineTestSupport.h"

namespace lumavant::avm1::test {
namespace {

// U+1F60B (a UTF-16 pair) then U+00E9.
constexpr const char* kEmojiE = "\xF0\x9F\x98\x8B\xC3\xA9";

// The body must store into `result` itself or be wrapped by Expr. expected is compared with the
// text Describe gives, a type and a value such as "number:1", or plain "undefined". name becomes
// part of the test's name, so no two programs may share one.
struct Program {
  const char* name;
  int version;
  std::function<void(Asm&)> body;
  const char* expected;
};

// googletest prints a failing parameter through this; without it the message would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Program& p) {
  return out << p.name;
}

// result = <what the body leaves on the stack>
Program Expr(const char* name, int version, std::function<void(Asm&)> push, const char* expected) {
  // SetVariable takes the value from the top and the name beneath it, so the name goes down before
  // the body runs. The body must leave just its one value above the name: anything left between
  // would be taken for the name. push is copied into the lambda because the program runs after
  // this call has returned.
  return {name, version,
          [push](Asm& a) {
            a.S("result");
            push(a);
            a.A(Op::SetVariable);
          },
          expected};
}

// result = "" then every name of the enumeration already on the stack appended.
void ConcatEnumeration(Asm& a) {
  // Clearing `result` leaves the names on the stack untouched beneath. Each round copies the top
  // into register 0 without taking it off, and comparing it with null uses it up; the end mark is
  // undefined, which equals null, so it ends the loop. Names are appended as they come off, so
  // "cba" means c was on top. The labels are fixed, so a program may use this once: a second use
  // would move both labels.
  a.S("result").S("").A(Op::SetVariable);
  a.Label("loop").Record(Op::StoreRegister, {0}).Null().A(Op::Equals2).If("done");
  a.S("result").Get("result").R(0).A(Op::Add2).A(Op::SetVariable).Jump("loop");
  a.Label("done");
}

// function A() { this.v = 1 }  A.prototype.name = function () { return "A" }
void DefineBaseClass(Asm& a) {
  // An unnamed function is left on the stack as a value, which is what the SetMember after it
  // stores, above the object and the member name. Instances get v from the constructor and name()
  // from the prototype, so subclass programs can check the two separately. The stack ends as it
  // began.
  a.Function("A", {}, Asm().Get("this").S("v").I(1).A(Op::SetMember));
  a.Get("A").Member("prototype").S("name");
  a.Function("", {}, Asm().S("A").A(Op::Return));
  a.A(Op::SetMember);
}

// Defines an object `name` whose valueOf appends `mark` to the variable log and gives 1.
void ObjectLoggingValueOf(Asm& a, const char* name, const char* mark) {
  // Returning 1 keeps the arithmetic valid, while the log shows when the object was converted. The
  // caller empties log first, so that it holds the marks alone.
  a.S(name).I(0).A(Op::InitObject).A(Op::SetVariable).Get(name).S("valueOf");
  a.Function("", {},
             Asm().S("log").Get("log").S(mark).A(Op::Add2).A(Op::SetVariable).I(1).A(Op::Return));
  a.A(Op::SetMember);
}

// Many programs come in pairs that differ in the movie version, so both sides of a rule stay
// fixed: undefined + 1 is 1 in version 6 and NaN in 7, "-010" is -10 in 5 and -8 in 7, and the
// text "abc" is false in 6 and true in 7. Two Nots turn a value into its truth. For function calls
// the arguments go down last first, then their number, then the name, so I(0), S("10"), I(2) is
// parseInt("10", 0).
std::vector<Program> ConversionPrograms() {
  return {
      Expr(
          "UndefinedPlusOneSwf6", 6, [](Asm& a) { a.Undef().I(1).A(Op::Add2); }, "number:1"),
      Expr(
          "UndefinedPlusOneSwf7", 7, [](Asm& a) { a.Undef().I(1).A(Op::Add2); }, "number:NaN"),
      Expr(
          "UndefinedTextSwf6", 6, [](Asm& a) { a.Undef().A(Op::ToString); }, "string:"),
      Expr(
          "UndefinedTextSwf7", 7, [](Asm& a) { a.Undef().A(Op::ToString); }, "string:undefined"),
      Expr(
          "TextTruthByNumberSwf6", 6, [](Asm& a) { a.S("abc").A(Op::Not).A(Op::Not); },
          "boolean:false"),
      Expr(
          "NumericTextTrueSwf6", 6, [](Asm& a) { a.S("5").A(Op::Not).A(Op::Not); }, "boolean:true"),
      Expr(
          "TextTruthByLengthSwf7", 7, [](Asm& a) { a.S("abc").A(Op::Not).A(Op::Not); },
          "boolean:true"),
      Expr(
          "EmptyTextIsNaNSwf5", 5, [](Asm& a) { a.S("").A(Op::ToNumber); }, "number:NaN"),
      Expr(
          "BlankTextIsNaNSwf6", 6, [](Asm& a) { a.S(" \t").A(Op::ToNumber); }, "number:NaN"),
      Expr(
          "LeadingSpaceOnlySwf5", 5, [](Asm& a) { a.S("\t\r12").A(Op::ToNumber); }, "number:12"),
      Expr(
          "TrailingSpaceIsNaNSwf5", 5, [](Asm& a) { a.S(" 5 ").A(Op::ToNumber); }, "number:NaN"),
      Expr(
          "NoHexNorOctalSwf5", 5,
          [](Asm& a) {
            // After the swap both texts have been converted, and the NaN from "0x10" settles the
            // sum whatever "010" gives. The entry after this one checks a leading zero by itself.
            a.S("0x10").S("010").A(Op::ToNumber).A(Op::StackSwap).A(Op::ToNumber).A(Op::Add2);
          },
          "number:NaN"),
      Expr(
          "OctalSwf5IsDecimal", 5, [](Asm& a) { a.S("-010").A(Op::ToNumber); }, "number:-10"),
      Expr(
          "OctalSwf6", 6, [](Asm& a) { a.S("010").A(Op::ToNumber); }, "number:8"),
      Expr(
          "NegativeOctalSwf7", 7, [](Asm& a) { a.S("-010").A(Op::ToNumber); }, "number:-8"),
      Expr(
          "OctalWithOtherDigitsIsDecimal", 7, [](Asm& a) { a.S("019").A(Op::ToNumber); },
          "number:19"),
      Expr(
          "HexSignAfterPrefix", 6, [](Asm& a) { a.S("0x-10").A(Op::ToNumber); }, "number:-16"),
      Expr(
          "HexWithBadDigitIsNaN", 7, [](Asm& a) { a.S("0x1g").A(Op::ToNumber); }, "number:NaN"),
      Expr(
          "EmptyTextIsNaNSwf7", 7, [](Asm& a) { a.S("").A(Op::ToNumber); }, "number:NaN"),
      Expr(
          "Swf4TextIsZero", 4, [](Asm& a) { a.S("abc").I(2).A(Op::Add); }, "number:2"),
      Expr(
          "OperandsConvertedInThePlayersOrder", 5,
          [](Asm& a) {
            a.S("log").S("").A(Op::SetVariable);
            ObjectLoggingValueOf(a, "o1", "1");
            ObjectLoggingValueOf(a, "o2", "2");
            // Subtract converts the top operand first, logging 2 then 1; Add converts the lower
            // one first, logging 1 then 2. Together the log reads 2112. Both results are popped,
            // since just the order of the conversions matters here.
            a.Get("o1").Get("o2").A(Op::Subtract).A(Op::Pop);
            a.Get("o1").Get("o2").A(Op::Add).A(Op::Pop).Get("log");
          },
          "string:2112"),
      Expr(
          "Swf4ReadsTheLeadingNumber", 4, [](Asm& a) { a.S("12.5A").I(2).A(Op::Add); },
          "number:14.5"),
      Expr(
          "Swf4ObjectIsZero", 4, [](Asm& a) { a.I(0).A(Op::InitObject).I(2).A(Op::Add); },
          "number:2"),
      Expr(
          "Swf5TextIsNaN", 5, [](Asm& a) { a.S("abc").I(2).A(Op::Add); }, "number:NaN"),
      // An object that inherits nothing has no valueOf: it equals undefined.
      Expr(
          "BareObjectEqualsUndefined", 6,
          [](Asm& a) {
            a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable);
            // With its prototype link gone the object finds no valueOf; the entry after this one
            // compares an object that still has its link and expects false.
            a.Get("o").S("__proto__").Undef().A(Op::SetMember);
            a.Get("o").Undef().A(Op::Equals2);
          },
          "boolean:true"),
      Expr(
          "ObjectIsNotUndefined", 6,
          [](Asm& a) { a.I(0).A(Op::InitObject).Undef().A(Op::Equals2); }, "boolean:false"),
      Expr(
          "Swf4EqualsGivesBoolean", 4, [](Asm& a) { a.I(3).S("3").A(Op::Equals); }, "boolean:true"),
      Expr(
          "Swf4BooleanPrintsAsDigit", 4,
          [](Asm& a) { a.I(3).S("3").A(Op::Equals).A(Op::ToString); }, "string:1"),
      Expr(
          "Swf5EqualsGivesBoolean", 5, [](Asm& a) { a.I(3).S("3").A(Op::Equals); }, "boolean:true"),
      Expr(
          "Swf4DivideByZero", 4, [](Asm& a) { a.I(1).I(0).A(Op::Divide); }, "string:#ERROR#"),
      Expr(
          "Swf5DivideByZero", 5, [](Asm& a) { a.I(1).I(0).A(Op::Divide); }, "number:Infinity"),
      Expr(
          "SumOfTenths", 6, [](Asm& a) { a.N(0.1).N(0.2).A(Op::Add2).A(Op::ToString); },
          "string:0.3"),
      Expr(
          "HugeNumberText", 6, [](Asm& a) { a.N(1e21).A(Op::ToString); }, "string:1e+21"),
      Expr(
          "FifteenDigitsStayWhole", 6, [](Asm& a) { a.N(123456789012345.0).A(Op::ToString); },
          "string:123456789012345"),
      Expr(
          "SixteenDigitsGoExponent", 6, [](Asm& a) { a.N(1e15).A(Op::ToString); }, "string:1e+15"),
      Expr(
          "TinyNumberText", 6, [](Asm& a) { a.N(0.00001).A(Op::ToString); }, "string:1e-5"),
      Expr(
          "SmallNumberText", 6, [](Asm& a) { a.N(0.0001).A(Op::ToString); }, "string:0.0001"),
      Expr(
          "ThirdText", 6, [](Asm& a) { a.N(1.0 / 3).A(Op::ToString); }, "string:0.333333333333333"),
      Expr(
          "NegativeZeroText", 6, [](Asm& a) { a.N(-0.0).A(Op::ToString); }, "string:0"),
      Expr(
          "FloatPush", 6, [](Asm& a) { a.F(1.5f).A(Op::ToString); }, "string:1.5"),
      Expr(
          "HexText", 6, [](Asm& a) { a.S("0x1F").A(Op::ToNumber); }, "number:31"),
      // An array of more elements than the stack holds is none, and takes nothing from it.
      Expr(
          "InitArrayPastTheStack", 6,
          [](Asm& a) { a.S("kept").N(4294967297.0).A(Op::InitArray).A(Op::TypeOf).A(Op::Add2); },
          "string:keptundefined"),
      Expr(
          "HexTextSwf5", 5, [](Asm& a) { a.S("0x1F").A(Op::ToNumber); }, "number:NaN"),
      Expr(
          "LeadingSpaceText", 6, [](Asm& a) { a.S(" \n12").A(Op::ToNumber); }, "number:12"),
      Expr(
          "TrailingSpaceText", 6, [](Asm& a) { a.S("12 ").A(Op::ToNumber); }, "number:NaN"),
      Expr(
          "ExponentText", 6, [](Asm& a) { a.S("1e3").A(Op::ToNumber); }, "number:1000"),
      Expr(
          "TrailingLetters", 7, [](Asm& a) { a.S("12abc").A(Op::ToNumber); }, "number:NaN"),
      Expr(
          "LeadingPoint", 7, [](Asm& a) { a.S("-.5").A(Op::ToNumber); }, "number:-0.5"),
      Expr(
          "ParseIntOctalOnlyWhenAllOctal", 6,
          [](Asm& a) { a.S("08").I(1).S("parseInt").A(Op::CallFunction); }, "number:8"),
      Expr(
          "ParseIntOctal", 6, [](Asm& a) { a.S("-077").I(1).S("parseInt").A(Op::CallFunction); },
          "number:-63"),
      Expr(
          "ParseIntNoOctalAfterSpace", 6,
          [](Asm& a) { a.S(" 077").I(1).S("parseInt").A(Op::CallFunction); }, "number:77"),
      Expr(
          "ParseIntSignAfterHexPrefix", 6,
          [](Asm& a) { a.S("0x -10").I(1).S("parseInt").A(Op::CallFunction); }, "number:-16"),
      Expr(
          "ParseIntHexPrefixOnlyAtStart", 6,
          [](Asm& a) { a.S(" 0x10").I(1).S("parseInt").A(Op::CallFunction); }, "number:0"),
      Expr(
          "ParseIntRadixZeroIsNaN", 6,
          [](Asm& a) { a.I(0).S("10").I(2).S("parseInt").A(Op::CallFunction); }, "number:NaN"),
      Expr(
          "ParseIntRadixTruncated", 6,
          [](Asm& a) { a.N(3.8).S("11").I(2).S("parseInt").A(Op::CallFunction); }, "number:4"),
      Expr(
          "ParseIntWithoutArgument", 6, [](Asm& a) { a.I(0).S("parseInt").A(Op::CallFunction); },
          "undefined"),
      Expr(
          "ParseIntHex", 6, [](Asm& a) { a.S("0x1A").I(1).S("parseInt").A(Op::CallFunction); },
          "number:26"),
      Expr(
          "ParseIntUnits", 6, [](Asm& a) { a.S("12px").I(1).S("parseInt").A(Op::CallFunction); },
          "number:12"),
      Expr(
          "ParseIntNothing", 6, [](Asm& a) { a.S("z").I(1).S("parseInt").A(Op::CallFunction); },
          "number:NaN"),
      Expr(
          "ParseFloatPrefix", 6,
          [](Asm& a) { a.S("3.5e2x").I(1).S("parseFloat").A(Op::CallFunction); }, "number:350"),
      Expr(
          "ParseFloatSkipsASecondPoint", 6,
          [](Asm& a) { a.S("1.25.5e3").I(1).S("parseFloat").A(Op::CallFunction); }, "number:1.255"),
      Expr(
          "ParseFloatExponentWraps", 6,
          [](Asm& a) { a.S("1e4294967297").I(1).S("parseFloat").A(Op::CallFunction); },
          "number:10"),
      Expr(
          "ParseFloatWithoutArgument", 6,
          [](Asm& a) { a.I(0).S("parseFloat").A(Op::CallFunction); }, "undefined"),
      Expr(
          "FromCharCodeKeepsWideCharacters", 6,
          [](Asm& a) {
            // 305 is more than one byte holds, so cutting codes to 8 bits would give 49, the
            // character 1, and fail the comparison.
            a.I(305).I(1).Get("String").S("fromCharCode").A(Op::CallMethod);
            a.S("\xC4\xB1").A(Op::StrictEquals);  // U+0131 in UTF-8
          },
          "boolean:true"),
      Expr(
          "NumberInHex", 6,
          [](Asm& a) {
            // Method takes what pushes the object, the method's name, what pushes the arguments,
            // and their number. Here it is (-255).toString(16), and the sign is put before the
            // digits of 255 rather than showing a two's complement.
            Method(
                a, [](Asm& o) { o.N(-255); }, "toString", [](Asm& g) { g.I(16); }, 1);
          },
          "string:-ff"),
      Expr(
          "CaseInsensitiveSwf6", 6,
          [](Asm& a) { a.S("Score").I(5).A(Op::SetVariable).Get("score"); }, "number:5"),
      Expr(
          "CaseSensitiveSwf7", 7, [](Asm& a) { a.S("Score").I(5).A(Op::SetVariable).Get("score"); },
          "undefined"),
  };
}

// The right operand is on top of the stack, so I(-1), I(28) is -1 >>> 28, which leaves the top
// four bits, 15. Shifting by 0 shows how the result is read: -1 in version 8 and 4294967295 in 9.
// "10" < "9" holds between two texts, as 1 comes before 9, but 10 < "9" compares numbers and is
// false. NaN equals itself here, under strict equality too, yet ordering it gives undefined
// instead of a boolean.
std::vector<Program> EqualityPrograms() {
  return {
      Expr(
          "NullEqualsUndefined", 6, [](Asm& a) { a.Null().Undef().A(Op::Equals2); },
          "boolean:true"),
      Expr(
          "NullIsNotZero", 6, [](Asm& a) { a.Null().I(0).A(Op::Equals2); }, "boolean:false"),
      Expr(
          "TextEqualsNumber", 6, [](Asm& a) { a.S("1").I(1).A(Op::Equals2); }, "boolean:true"),
      Expr(
          "TrueEqualsOne", 6, [](Asm& a) { a.B(true).I(1).A(Op::Equals2); }, "boolean:true"),
      Expr(
          "NaNEqualsItself", 6, [](Asm& a) { a.Get("NaN").Get("NaN").A(Op::Equals2); },
          "boolean:true"),
      Expr(
          "NaNStrictlyEqualsItself", 6, [](Asm& a) { a.Get("NaN").Get("NaN").A(Op::StrictEquals); },
          "boolean:true"),
      Expr(
          "StrictNoConversion", 6, [](Asm& a) { a.I(1).S("1").A(Op::StrictEquals); },
          "boolean:false"),
      Expr(
          "StrictSameText", 6, [](Asm& a) { a.S("a").S("a").A(Op::StrictEquals); }, "boolean:true"),
      Expr(
          "EmptyNotZeroSwf6", 6, [](Asm& a) { a.S("").I(0).A(Op::Equals2); }, "boolean:false"),
      Expr(
          "EmptyNotZeroSwf7", 7, [](Asm& a) { a.S("").I(0).A(Op::Equals2); }, "boolean:false"),
      Expr(
          "TwoObjectsDiffer", 6,
          [](Asm& a) { a.I(0).A(Op::InitObject).I(0).A(Op::InitObject).A(Op::Equals2); },
          "boolean:false"),
      Expr(
          "WrapperEqualsValue", 6,
          [](Asm& a) { a.N(5).I(1).S("Number").A(Op::NewObject).I(5).A(Op::Equals2); },
          "boolean:true"),
      Expr(
          "TextsOrderByCharacters", 6, [](Asm& a) { a.S("10").S("9").A(Op::Less2); },
          "boolean:true"),
      Expr(
          "NumberAndTextOrderByValue", 6, [](Asm& a) { a.I(10).S("9").A(Op::Less2); },
          "boolean:false"),
      Expr(
          "NaNIsUnordered", 6, [](Asm& a) { a.Get("NaN").I(1).A(Op::Less2); }, "undefined"),
      Expr(
          "Greater", 6, [](Asm& a) { a.I(2).I(1).A(Op::Greater); }, "boolean:true"),
      Expr(
          "UnsignedShift", 6, [](Asm& a) { a.I(-1).I(28).A(Op::BitURShift); }, "number:15"),
      Expr(
          "UnsignedShiftReadSignedSwf8", 8, [](Asm& a) { a.I(-1).I(0).A(Op::BitURShift); },
          "number:-1"),
      Expr(
          "UnsignedShiftStaysUnsignedSwf9", 9, [](Asm& a) { a.I(-1).I(0).A(Op::BitURShift); },
          "number:4294967295"),
      Expr(
          "ShiftIntoSign", 6, [](Asm& a) { a.I(1).I(31).A(Op::BitLShift); }, "number:-2147483648"),
      Expr(
          "ArithmeticShift", 6, [](Asm& a) { a.I(-16).I(2).A(Op::BitRShift); }, "number:-4"),
      Expr(
          "ModuloKeepsSign", 6, [](Asm& a) { a.N(-7).I(3).A(Op::Modulo); }, "number:-1"),
  };
}

std::vector<Program> TypeOfPrograms() {
  // The comma expression runs the push before the TypeOf, so the value is on the stack when it is
  // examined. A String made with new is an object while a plain text is a string, and an unnamed
  // function leaves itself on the stack to be examined.
  auto typeOf = [](const char* name, std::function<void(Asm&)> push, const char* type) {
    return Expr(
        name, 7, [push](Asm& a) { push(a), a.A(Op::TypeOf); }, type);
  };
  return {
      typeOf(
          "TypeOfUndefined", [](Asm& a) { a.Undef(); }, "string:undefined"),
      typeOf(
          "TypeOfNull", [](Asm& a) { a.Null(); }, "string:null"),
      typeOf(
          "TypeOfBoolean", [](Asm& a) { a.B(false); }, "string:boolean"),
      typeOf(
          "TypeOfNumber", [](Asm& a) { a.I(1); }, "string:number"),
      typeOf(
          "TypeOfString", [](Asm& a) { a.S(""); }, "string:string"),
      typeOf(
          "TypeOfObject", [](Asm& a) { a.I(0).A(Op::InitObject); }, "string:object"),
      typeOf(
          "TypeOfWrapper", [](Asm& a) { a.S("x").I(1).S("String").A(Op::NewObject); },
          "string:object"),
      typeOf(
          "TypeOfFunction", [](Asm& a) { a.Function("", {}, Asm()); }, "string:function"),
      typeOf(
          "TypeOfBuiltIn", [](Asm& a) { a.Get("Math").Member("floor"); }, "string:function"),
      typeOf(
          "TypeOfClip", [](Asm& a) { a.Get("_root"); }, "string:movieclip"),
  };
}

// Calls o.f(), where f returns the type of the variable `name` read inside it.
void CallMethodReading(Asm& a, const char* name) {
  // The name is read inside f, where `this` is o, so the type tells which `this` was found.
  // Spelled exactly it is an object; tHiS in version 6 gives the movie clip instead, and THIS in
  // version 5 finds nothing.
  a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable);
  a.Get("o").S("f").Function("", {}, Asm().Get(name).A(Op::TypeOf).A(Op::Return));
  // No arguments, then the object, then the method name; the type f returns stays on the stack for
  // Expr to store.
  a.A(Op::SetMember).I(0).Get("o").S("f").A(Op::CallMethod);
}

// result = o.p after o = {p: 1}; ASSetPropFlags(o, "p", bits, 0) and then `then`.
Program HiddenByVersion(
    const char* name, int version, int bits, const char* expected,
    std::function<void(Asm&)> then = [](Asm&) {}) {
  return {name, version,
          [bits, then](Asm& a) {
            // InitObject takes the number of pairs from the top, then the values and names, and
            // leaves the object above the name o.
            a.S("o").S("p").I(1).I(1).A(Op::InitObject).A(Op::SetVariable);
            // The four arguments go down last first: the 0, the bits, the name, the object. The
            // call's own result is popped below, so `then` starts with nothing left over.
            a.I(0).I(bits).S("p").Get("o").I(4).S("ASSetPropFlags").A(Op::CallFunction);
            a.A(Op::Pop);
            then(a);
            // The read comes after `then`, so a program can show that writing a hidden property
            // brings it back: with bits 0x4000 in version 8, writing 2 makes this read give
            // number:2.
            a.S("result").Get("o").Member("p").A(Op::SetVariable);
          },
          expected};
}

// result = arr + ":" + its enumeration, after arr = [1..count]; ASSetPropFlags(arr, index,
// bits, 0) and then `then`.
Program ElementFlags(const char* name, int count, const char* index, int bits,
                     std::function<void(Asm&)> then, const char* expected) {
  // index is kept as a bare pointer until the program runs, so it must be a string literal or
  // outlive the table.
  return {name, 6,
          [count, index, bits, then](Asm& a) {
            a.S("arr");
            // InitArray takes element 0 from the top, so the values go down from count to 1. With
            // count 3 the stack is 3, 2, 1 and the array is 1,2,3.
            for (int v = count; v >= 1; --v)
              a.I(v);
            a.I(count).A(Op::InitArray).A(Op::SetVariable);
            // A null index passes null as the name, which applies the bits to the whole array: the
            // expected enumeration is then empty.
            if (index)
              a.I(0).I(bits).S(index);
            else
              a.I(0).I(bits).Null();
            a.Get("arr").I(4).S("ASSetPropFlags").A(Op::CallFunction).A(Op::Pop);
            then(a);
            // The enumeration is taken after `then`, so it shows the slots as the call left them.
            // Its text goes into `result` first and the array's own text is put in front:
            // "1,2,3:20" is an array of three whose element 1 is hidden, listed newest first.
            a.Get("arr").A(Op::Enumerate2);
            ConcatEnumeration(a);
            a.S("result").Get("arr").S(":").A(Op::Add2).Get("result").A(Op::Add2);
            a.A(Op::SetVariable);
          },
          expected};
}

// arr.<method>(args...) with its result dropped.
std::function<void(Asm&)> CallArray(const char* method, std::vector<int> args = {}) {
  return [method, args](Asm& a) {
    // Going through the arguments backwards leaves the first on top. Dropping the result
    // afterwards leaves the stack as it was found.
    for (auto it = args.rbegin(); it != args.rend(); ++it)
      a.I(*it);
    a.I(int(args.size())).Get("arr").S(method).A(Op::CallMethod).A(Op::Pop);
  };
}

// In the element programs bit 1 hides a slot from for..in, bit 2 keeps it from being deleted and
// bit 4 from being written. Take reverse on 1,2,3,4,5 with bits 6 on slot 0: slot 0 keeps its
// value and place, slot 4 becomes 1 and slots 1 and 3 swap, giving 1,4,3,2,1. Slots 4, 1 and 3 are
// made anew in that order, and slot 2 is not touched, so newest first the names are 3, 1, 4, 2, 0.
std::vector<Program> ObjectPrograms() {
  return {
      // ASSetPropFlags's version bits hide a property from movies older than that version.
      HiddenByVersion("VersionBitHidesFromOlderMovie", 8, 0x2000, "undefined"),
      HiddenByVersion("VersionBitShowsToItsVersion", 9, 0x2000, "number:1"),
      HiddenByVersion("Swf7BitHidesFromSwf6", 6, 0x100, "undefined"),
      HiddenByVersion("HiddenPropertyWrittenAgainShows", 8, 0x4000, "number:2",
                      [](Asm& a) { a.Get("o").S("p").I(2).A(Op::SetMember); }),
      {"ForInNewestFirst", 6,
       [](Asm& a) {
         // The object starts with a, and b and c are added later, so newest first is the reverse
         // of creation: cba.
         a.S("o").S("a").I(1).I(1).A(Op::InitObject).A(Op::SetVariable);
         a.Get("o").S("b").I(2).A(Op::SetMember).Get("o").S("c").I(3).A(Op::SetMember);
         a.Get("o").A(Op::Enumerate2);
         ConcatEnumeration(a);
       },
       "string:cba"},
      {"ForInByName", 5,
       [](Asm& a) {
         // Enumerate takes the variable's name where Enumerate2 takes the object. The pairs come
         // off the stack from the top, so y is made before x, and newest first still reads xy.
         a.S("o").S("x").I(1).S("y").I(2).I(2).A(Op::InitObject).A(Op::SetVariable);
         a.S("o").A(Op::Enumerate);
         ConcatEnumeration(a);
       },
       "string:xy"},  // an object literal's members enumerate in the order it lists them
      {"ForInEndMarkIsUndefined", 6,
       [](Asm& a) { a.S("result").I(0).A(Op::InitObject).A(Op::Enumerate2).A(Op::SetVariable); },
       "undefined"},
      {"ForInArrayNamesThenIndices", 6,
       [](Asm& a) {
         // The numbered elements come from InitArray and foo is added after them, so it is listed
         // first and the indexes follow from high to low.
         a.S("arr").I(3).I(2).I(1).I(3).A(Op::InitArray).A(Op::SetVariable);
         a.Get("arr").S("foo").I(1).A(Op::SetMember).Get("arr").A(Op::Enumerate2);
         ConcatEnumeration(a);
       },
       "string:foo210"},
      {"ForInArraySkipsHolesNewestFirst", 6,
       [](Asm& a) {
         // new Array(4) makes a length without elements. Slot 2, foo and slot 0 are then set in
         // that order and come back reversed, while slots 1 and 3, which were not set, are left
         // out.
         a.S("arr").I(4).I(1).S("Array").A(Op::NewObject).A(Op::SetVariable);
         a.Get("arr").I(2).I(1).A(Op::SetMember).Get("arr").S("foo").I(1).A(Op::SetMember);
         a.Get("arr").I(0).I(1).A(Op::SetMember).Get("arr").A(Op::Enumerate2);
         ConcatEnumeration(a);
       },
       "string:0foo2"},
      {"ForInAfterShiftListsEveryElementRewritten", 6,
       [](Asm& a) {
         // Only slot 2 is set in an array of length 3. After the shift the length is 2 and both
         // slots are listed, the one that came from a hole included; slot 1 was written last, so
         // it is first.
         a.S("arr").I(3).I(1).S("Array").A(Op::NewObject).A(Op::SetVariable);
         a.Get("arr").I(2).I(1).A(Op::SetMember);
         a.I(0).Get("arr").S("shift").A(Op::CallMethod).A(Op::Pop);
         a.Get("arr").A(Op::Enumerate2);
         ConcatEnumeration(a);
       },
       "string:10"},
      // Flags stay with an element's slot. reverse, shift and unshift delete each slot they
      // write, then set it: a slot that cannot be deleted keeps its place in for..in and its
      // flags (and its value when read-only); any other comes back new, without flags.
      ElementFlags(
          "ElementFlagsHideFromForIn", 3, "1", 1, [](Asm&) {}, "string:1,2,3:20"),
      ElementFlags(
          "ElementFlagsNullNamesEveryElement", 3, nullptr, 1, [](Asm&) {}, "string:1,2,3:"),
      ElementFlags("ReverseLeavesTheMiddleSlotsFlags", 5, "2", 1, CallArray("reverse"),
                   "string:5,4,3,2,1:3140"),
      ElementFlags("ReverseCannotDeleteNorWriteSlot", 5, "0", 6, CallArray("reverse"),
                   "string:1,4,3,2,1:31420"),
      ElementFlags("ReverseKeepsUndeletableSlotHidden", 5, "1", 3, CallArray("reverse"),
                   "string:5,4,3,2,1:3402"),
      ElementFlags("ReverseRecreatesReadOnlySlot", 5, "3", 4, CallArray("reverse"),
                   "string:5,4,3,2,1:31402"),
      ElementFlags("ShiftKeepsUndeletableSlotHidden", 3, "1", 3, CallArray("shift"),
                   "string:2,3:0"),
      ElementFlags("ShiftCannotWriteFixedFirstSlot", 3, "0", 6, CallArray("shift"),
                   "string:1,3:10"),
      ElementFlags("UnshiftMovesFlagsNowhere", 3, "0", 1, CallArray("unshift", {9}),
                   "string:9,1,2,3:0123"),
      ElementFlags(
          "PopDropsTheSlotsFlags", 3, "2", 1,
          [](Asm& a) {
            // pop removes slot 2 with its hidden flag, so the slot that push makes in its place is
            // listed again: 210, not 10.
            CallArray("pop")(a);
            CallArray("push", {7})(a);
          },
          "string:1,2,7:210"),
      {"ForInOwnThenInherited", 6,
       [](Asm& a) {
         // q belongs to the object and p to A's prototype; the object's own names come first, then
         // the inherited ones.
         a.Function("A", {}, Asm());
         a.Get("A").Member("prototype").S("p").I(1).A(Op::SetMember);
         a.S("o").I(0).S("A").A(Op::NewObject).A(Op::SetVariable);
         a.Get("o").S("q").I(1).A(Op::SetMember).Get("o").A(Op::Enumerate2);
         ConcatEnumeration(a);
       },
       "string:qp"},
      {"ForInSkipsHidden", 6,
       [](Asm& a) {
         a.S("o").S("a").I(1).S("b").I(2).I(2).A(Op::InitObject).A(Op::SetVariable);
         // ASSetPropFlags(o, "a", 1, 0): bit 1 hides a, so b alone is listed.
         a.I(0).I(1).S("a").Get("o").I(4).S("ASSetPropFlags").A(Op::CallFunction).A(Op::Pop);
         a.Get("o").A(Op::Enumerate2);
         ConcatEnumeration(a);
       },
       "string:b"},
      Expr(
          "ThisSpelledOtherwiseInFunctionSwf5", 5, [](Asm& a) { CallMethodReading(a, "THIS"); },
          "string:undefined"),
      Expr(
          "ThisSpelledOtherwiseInFunctionSwf6", 6, [](Asm& a) { CallMethodReading(a, "tHiS"); },
          "string:movieclip"),
      Expr(
          "ThisInMethod", 6, [](Asm& a) { CallMethodReading(a, "this"); }, "string:object"),
      Expr(
          "InheritedMember", 6,
          [](Asm& a) {
            a.Function("A", {}, Asm());
            a.Get("A").Member("prototype").S("x").I(5).A(Op::SetMember);
            // NewObject finds the number of arguments beneath the class name. x was set on the
            // prototype, so the 5 is reached through the object's link rather than a member of its
            // own.
            a.I(0).S("A").A(Op::NewObject).Member("x");
          },
          "number:5"),
      Expr(
          "ProtoIsPrototype", 6,
          [](Asm& a) {
            a.Function("A", {}, Asm());
            a.I(0).S("A").A(Op::NewObject).Member("__proto__");
            // StrictEquals compares two objects by identity, so true means that __proto__ is the
            // prototype object itself and not a copy.
            a.Get("A").Member("prototype").A(Op::StrictEquals);
          },
          "boolean:true"),
      Expr(
          "InstanceOfOwnClass", 6,
          [](Asm& a) {
            a.Function("A", {}, Asm());
            // InstanceOf expects the constructor on top and the object beneath it.
            a.I(0).S("A").A(Op::NewObject).Get("A").A(Op::InstanceOf);
          },
          "boolean:true"),
      Expr(
          "NotInstanceOfOther", 6,
          [](Asm& a) {
            a.Function("A", {}, Asm());
            a.I(0).S("A").A(Op::NewObject).Get("Array").A(Op::InstanceOf);
          },
          "boolean:false"),
      Expr(
          "ExtendsCallsSuperConstructor", 7,
          [](Asm& a) {
            DefineBaseClass(a);
            // The undefined method name makes CallMethod call super itself, that is A's
            // constructor on the same `this`. Without that call v would be missing and the sum
            // would not be 3.
            a.Function("B", {},
                       Asm()
                           .I(0)
                           .Get("super")
                           .Undef()
                           .A(Op::CallMethod)
                           .A(Op::Pop)
                           .Get("this")
                           .S("w")
                           .I(2)
                           .A(Op::SetMember));
            // Extends takes the base class from the top and the subclass beneath it. It must run
            // before the object is made, because the object gets its prototype link from B at that
            // moment.
            a.Get("B").Get("A").A(Op::Extends);
            a.S("o").I(0).S("B").A(Op::NewObject).A(Op::SetVariable);
            a.Get("o").Member("v").Get("o").Member("w").A(Op::Add2);
            // v + w is still a number, 1 + 2 = 3; adding the space turns it into text, and the
            // answer of instanceof is joined on as true.
            a.S(" ").A(Op::Add2).Get("o").Get("A").A(Op::InstanceOf).A(Op::Add2);
          },
          "string:3 true"),
      Expr(
          "SuperMethod", 7,
          [](Asm& a) {
            DefineBaseClass(a);
            a.Function("B", {}, Asm());
            a.Get("B").Get("A").A(Op::Extends);
            // This must come after Extends, which gives B a new prototype: a method set on the old
            // one would be lost.
            a.Get("B").Member("prototype").S("name");
            // B's own text goes down first, so the result of super.name() is added behind it: BA.
            a.Function("", {},
                       Asm()
                           .S("B")
                           .I(0)
                           .Get("super")
                           .S("name")
                           .A(Op::CallMethod)
                           .A(Op::Add2)
                           .A(Op::Return));
            a.A(Op::SetMember);
            Method(
                a, [](Asm& o) { o.I(0).S("B").A(Op::NewObject); }, "name", [](Asm&) {}, 0);
          },
          "string:BA"),
      Expr(
          "WithFindsMembers", 6,
          [](Asm& a) {
            a.S("o").S("x").I(5).I(1).A(Op::InitObject).A(Op::SetVariable);
            // x exists in o, so the block's write of 9 lands there. y does not, so it becomes a
            // variable of the timeline, readable after the block: 9 + 9 = 18.
            a.Get("o").With(
                Asm().S("x").I(9).A(Op::SetVariable).S("y").Get("x").A(Op::SetVariable));
            a.Get("o").Member("x").Get("y").A(Op::Add2);
          },
          "number:18"),
      Expr(
          "WithAStringFindsItsLength", 7,
          [](Asm& a) {
            // length is found through the text itself, and n is written to the timeline, where Get
            // finds it after the block.
            a.S("STRING").With(Asm().S("n").Get("length").A(Op::SetVariable)).Get("n");
          },
          "number:6"),
      Expr(
          "WithAnArrayFindsItsLength", 7,
          [](Asm& a) {
            a.I(3).I(2).I(1).I(3).A(Op::InitArray);
            a.With(Asm().S("n").Get("length").A(Op::SetVariable)).Get("n");
          },
          "number:3"),
      // With undefined or null the block does not run at all.
      Expr(
          "WithUndefinedSkipsTheBlock", 7,
          [](Asm& a) {
            // n is set beforehand so that a block which did run would show as "ran". Both With
            // records write the same n, so either one running would fail the program.
            a.S("n").S("before").A(Op::SetVariable);
            a.Undef().With(Asm().S("n").S("ran").A(Op::SetVariable));
            a.Null().With(Asm().S("n").S("ran").A(Op::SetVariable)).Get("n");
          },
          "string:before"),
      Expr(
          "DeleteMember", 6,
          [](Asm& a) {
            a.S("o").S("x").I(5).I(1).A(Op::InitObject).A(Op::SetVariable);
            // Delete leaves a boolean, popped here so that the read of o.x is the single value
            // left.
            a.Get("o").S("x").A(Op::Delete).A(Op::Pop).Get("o").Member("x");
          },
          "undefined"),
      Expr(
          "ConstantPool", 6,
          [](Asm& a) {
            // Indexes count from 0; with a different string in front, an index read as 0 would be
            // noticed.
            a.Pool({"unused", "pooled"}).C(1);
          },
          "string:pooled"),
      Expr(
          "RegisterKeepsValue", 6, [](Asm& a) { a.I(7).Store(2).R(2).R(2).A(Op::Add2); },
          "number:14"),
  };
}

std::vector<Program> FunctionPrograms() {
  // function make(n) { return function () { return n + 1 } }
  auto make = [](Asm& a) {
    // The inner function is unnamed, so it is left on the stack and returned. It reads n from the
    // call of make that created it, which is what the closure programs depend on.
    a.Function("make", {"n"},
               Asm().Function("", {}, Asm().Get("n").I(1).A(Op::Add2).A(Op::Return)).A(Op::Return));
  };
  return {
      Expr(
          "ClosureKeepsArgument", 6,
          [make](Asm& a) {
            make(a);
            // f holds make(41), so calling it gives 41 + 1. The name f waits beneath the call for
            // SetVariable.
            a.S("f").I(41).I(1).S("make").A(Op::CallFunction).A(Op::SetVariable);
            a.I(0).S("f").A(Op::CallFunction);
          },
          "number:42"),
      // Before SWF 6 the function reads the timeline it runs on, not the call that made it.
      Expr(
          "NoClosureBeforeSwf6", 5,
          [make](Asm& a) {
            make(a);
            // With n = 100 on the timeline the two possible answers differ: 101 when the timeline
            // is read, 42 if the argument were kept.
            a.S("n").I(100).A(Op::SetVariable);
            a.S("f").I(41).I(1).S("make").A(Op::CallFunction).A(Op::SetVariable);
            a.I(0).S("f").A(Op::CallFunction);
          },
          "number:101"),
      Expr(
          "ClosuresAreSeparate", 6,
          [make](Asm& a) {
            make(a);
            a.S("f").I(1).I(1).S("make").A(Op::CallFunction).A(Op::SetVariable);
            a.S("g").I(10).I(1).S("make").A(Op::CallFunction).A(Op::SetVariable);
            // 1 + 1 and 10 + 1 make 13; if the two functions shared one n the sum would be 4 or
            // 22.
            a.I(0).S("f").A(Op::CallFunction).I(0).S("g").A(Op::CallFunction).A(Op::Add2);
          },
          "number:13"),
      Expr(
          "ClosureCounter", 6,
          [](Asm& a) {
            // c is a local of counter, which has returned before the inner function first runs.
            // The write inside must reach that same c, so the second call gives 2 rather than 1.
            a.Function("counter", {},
                       Asm()
                           .S("c")
                           .I(0)
                           .A(Op::DefineLocal)
                           .Function("", {},
                                     Asm()
                                         .S("c")
                                         .Get("c")
                                         .I(1)
                                         .A(Op::Add2)
                                         .A(Op::SetVariable)
                                         .Get("c")
                                         .A(Op::Return))
                           .A(Op::Return));
            a.S("f").I(0).S("counter").A(Op::CallFunction).A(Op::SetVariable);
            a.I(0).S("f").A(Op::CallFunction).A(Op::Pop);
            // The type of c on the timeline is joined on, so a counter that leaked out would show
            // as number.
            a.I(0).S("f").A(Op::CallFunction).S(":").A(Op::Add2).Get("c").A(Op::TypeOf).A(Op::Add2);
          },
          "string:2:undefined"),
      Expr(
          "CallAndApply", 6,
          [](Asm& a) {
            a.Function("f", {"x"},
                       Asm().Get("this").Member("k").Get("x").A(Op::Add2).A(Op::Return));
            a.S("o").S("k").I(1).I(1).A(Op::InitObject).A(Op::SetVariable);
            // f adds its argument to this.k. call(o, 2) gives 1 + 2 and apply(o, [5]) gives 1 + 5,
            // so the sum is 9. The object is pushed last because it is the first argument.
            Method(
                a, [](Asm& o) { o.Get("f"); }, "call", [](Asm& g) { g.I(2).Get("o"); }, 2);
            Method(
                a, [](Asm& o) { o.Get("f"); }, "apply",
                [](Asm& g) { g.I(5).I(1).A(Op::InitArray).Get("o"); }, 2);
            a.A(Op::Add2);
          },
          "number:9"),
      Expr(
          "Function2Registers", 7,
          [](Asm& a) {
            // this -> r1, arguments -> r2, a -> r3, b -> r4
            a.Function2(
                "f", 5, 0x0005, {{3, "a"}, {4, "b"}},
                Asm().R(2).Member("length").R(3).A(Op::Add2).R(4).A(Op::Add2).A(Op::Return));
            // The arguments object holds 2 entries, so the result is 2 + 10 + 20 = 32. The five
            // registers asked for are numbers 0 to 4.
            CallNumbers(a, "f", {10, 20});
          },
          "number:32"),
      Expr(
          "Function2PreloadsRootAndGlobal", 7,
          [](Asm& a) {
            // Two flag bits are set, and their values take registers in turn from 1: the root
            // first, then _global, whose Math is an object.
            a.Function2("f", 3, 0x0140, {},
                        Asm()
                            .R(1)
                            .A(Op::TypeOf)
                            .R(2)
                            .Member("Math")
                            .A(Op::TypeOf)
                            .A(Op::Add2)
                            .A(Op::Return));
            CallNumbers(a, "f", {});
          },
          "string:movieclipobject"),
      Expr(
          // The root timeline has no parent: _global takes the register _parent would have.
          "Function2ParentOfRootTakesNoRegister", 7,
          [](Asm& a) {
            // The flags differ from the program above in one choice, 0x80 for _parent in place of
            // 0x40 for _root. With nothing stored for the parent, r1 holds _global and r2 stays
            // undefined.
            a.Function2("f", 3, 0x0180, {},
                        Asm().R(1).A(Op::TypeOf).R(2).A(Op::TypeOf).A(Op::Add2).A(Op::Return));
            CallNumbers(a, "f", {});
          },
          "string:objectundefined"),
      Expr(
          "Function2LocalParameter", 7,
          [](Asm& a) {
            // Register 0 in the parameter list means no register: x is an ordinary variable and is
            // read by name.
            a.Function2("f", 2, 0, {{0, "x"}}, Asm().Get("x").A(Op::Return));
            CallNumbers(a, "f", {6});
          },
          "number:6"),
      Expr(
          "Function2SuppressedArguments", 7,
          [](Asm& a) {
            // The call passes one argument, so `arguments` would be there to read without the flag
            // 0x0008.
            a.Function2("f", 1, 0x0008, {}, Asm().Get("arguments").A(Op::TypeOf).A(Op::Return));
            CallNumbers(a, "f", {1});
          },
          "string:undefined"),
      Expr(
          "Function2ThisOfMethod", 7,
          [](Asm& a) {
            a.S("o").S("k").I(7).I(1).A(Op::InitObject).A(Op::SetVariable);
            a.Get("o").S("m");
            // The flag 0x0001 puts `this` into register 1, and the call through o makes that the
            // object, so k is 7.
            a.Function2("", 2, 0x0001, {}, Asm().R(1).Member("k").A(Op::Return));
            a.A(Op::SetMember);
            Method(
                a, [](Asm& o) { o.Get("o"); }, "m", [](Asm&) {}, 0);
          },
          "number:7"),
      Expr(
          "RecursionComputes", 6,
          [](Asm& a) {
            // function fact(n) { if (n <= 1) return 1; return n * fact(n - 1) }
            a.Function("fact", {"n"},
                       Asm()
                           .Get("n")
                           .I(1)
                           .A(Op::Greater)
                           .If("more")
                           .I(1)
                           .A(Op::Return)
                           .Label("more")
                           .Get("n")
                           .Get("n")
                           .I(1)
                           .A(Op::Subtract)
                           .I(1)
                           .S("fact")
                           .A(Op::CallFunction)
                           .A(Op::Multiply)
                           .A(Op::Return));
            // Greater and the jump turn the condition round: n > 1 goes on to the multiplication,
            // anything else returns 1. n is pushed before the recursive call and stays on the
            // stack until Multiply, so at the deepest point ten calls are open. 10! is 3628800.
            CallNumbers(a, "fact", {10});
          },
          "number:3628800"),
  };
}

std::vector<Program> TryPrograms() {
  return {
      {"CatchGetsThrownValue", 7,
       [](Asm& a) {
         // The thrown text reaches the catch as e. The added mark shows that the catch block
         // itself wrote the result.
         a.Try(Asm().S("x").A(Op::Throw), "e",
               Asm().S("result").Get("e").S("!").A(Op::Add2).A(Op::SetVariable), false, Asm());
       },
       "string:x!"},
      {"FinallyAfterTry", 7,
       [](Asm& a) {
         // Nothing is thrown; the finally block still runs after the try block, and finds the r it
         // set.
         a.Try(Asm().S("r").S("a").A(Op::SetVariable), "", Asm(), true,
               Asm().S("result").Get("r").S("b").A(Op::Add2).A(Op::SetVariable));
       },
       "string:ab"},
      {"ThrowCrossesCalls", 7,
       [](Asm& a) {
         a.Function("thrower", {}, Asm().S("boom").A(Op::Throw));
         // The call does not come back, so the write of "missed" behind it is skipped and the
         // catch alone sets the result.
         a.Try(Asm()
                   .I(0)
                   .S("thrower")
                   .A(Op::CallFunction)
                   .A(Op::Pop)
                   .S("result")
                   .S("missed")
                   .A(Op::SetVariable),
               "e", Asm().S("result").Get("e").A(Op::SetVariable), false, Asm());
       },
       "string:boom"},
      {"FinallyBeforeOuterCatch", 7,
       [](Asm& a) {
         // The order of the letters is the order of the blocks: f from the inner finally, c from
         // the outer catch, then the thrown 1. The inner try has no catch, so the value passes
         // through it after its finally has run.
         a.S("result").S("").A(Op::SetVariable);
         Asm inner;
         inner.Try(Asm().I(1).A(Op::Throw), "", Asm(), true,
                   Asm().S("result").Get("result").S("f").A(Op::Add2).A(Op::SetVariable));
         a.Try(inner, "e",
               Asm().S("result").Get("result").S("c").A(Op::Add2).Get("e").A(Op::Add2).A(
                   Op::SetVariable),
               false, Asm());
       },
       "string:fc1"},
      {"ReturnInTryRunsFinally", 7,
       [](Asm& a) {
         Asm body;
         // The return waits until the finally block has set `after`, and its value 1 survives that
         // block; the sum joins the two as 1fin.
         body.Try(Asm().I(1).A(Op::Return), "", Asm(), true,
                  Asm().S("after").S("fin").A(Op::SetVariable));
         a.Function("f", {}, body);
         // The name goes down before the call, so that the call's result lies above it when
         // SetVariable runs.
         a.S("result");
         CallNumbers(a, "f", {});
         a.Get("after").A(Op::Add2).A(Op::SetVariable);
       },
       "string:1fin"},
      {"StackIsRestoredAfterCatch", 7,
       [](Asm& a) {
         a.S("result").I(40);
         // The three numbers pushed here must be gone after the catch, or the 2 would be added to
         // 3 instead of 40.
         a.Try(Asm().I(1).I(2).I(3).S("x").A(Op::Throw), "e", Asm(), false, Asm());
         a.I(2).A(Op::Add2).A(Op::SetVariable);
       },
       "number:42"},
  };
}

std::vector<Program> LibraryPrograms() {
  // str makes the pusher of a text for Method, which is how a plain text gets its methods called.
  // It copies just the pointer, so the text must be a literal or outlive the table.
  auto str = [](const char* text) { return [text](Asm& o) { o.S(text); }; };
  return {
      Expr(
          "Substr", 6,
          [str](Asm& a) {
            // substr(1, 3): the length goes down first so that the start, 1, is on top; positions
            // count from 0, so three letters from e are ell.
            Method(
                a, str("hello"), "substr", [](Asm& g) { g.I(3).I(1); }, 2);
          },
          "string:ell"),
      Expr(
          "SplitLength", 6,
          [str](Asm& a) {
            Method(
                a, str("a,b,c"), "split", [](Asm& g) { g.S(","); }, 1);
            // The array is measured instead of printed: two commas make three parts.
            a.Member("length");
          },
          "number:3"),
      Expr(
          "TextLength", 6, [](Asm& a) { a.S("abc").Member("length"); }, "number:3"),
      Expr(
          "UpperCase", 6,
          [str](Asm& a) {
            Method(
                a, str("Hello"), "toUpperCase", [](Asm&) {}, 0);
          },
          "string:HELLO"),
      Expr(
          "IndexOf", 6,
          [str](Asm& a) {
            // na occurs at 2 and again at 4; the first place counts.
            Method(
                a, str("banana"), "indexOf", [](Asm& g) { g.S("na"); }, 1);
          },
          "number:2"),
      Expr(
          "Swf4Extract", 4, [](Asm& a) { a.S("abcdef").I(2).I(3).A(Op::StringExtract); },
          "string:bcd"),
      Expr(
          "MultibyteLength", 6, [](Asm& a) { a.S("\xC3\xA9t\xC3\xA9").A(Op::MbStringLength); },
          "number:3"),
      Expr(
          "ByteLengthSwf5", 5, [](Asm& a) { a.S("\xC3\xA9t\xC3\xA9").A(Op::StringLength); },
          "number:5"),
      // From SWF 6 on texts are indexed in UTF-16 units: a character beyond U+FFFF is two.
      Expr(
          "UnitLengthSwf6", 6, [](Asm& a) { a.S(kEmojiE).A(Op::StringLength); }, "number:3"),
      Expr(
          "TextLengthInUnits", 6, [](Asm& a) { a.S(kEmojiE).Member("length"); }, "number:3"),
      Expr(
          "CodeOfSecondHalf", 6,
          [str](Asm& a) {
            // The character is held as the pair D83D, DE0B, so unit 1 is its second half: 0xDE0B
            // is 56843.
            Method(
                a, str(kEmojiE), "charCodeAt", [](Asm& g) { g.I(1); }, 1);
          },
          "number:56843"),
      Expr(
          "SubstrByUnits", 6,
          [str](Asm& a) {
            // Units 0 and 1 belong to the pair, so one unit from position 2 is U+00E9 alone;
            // counted in whole characters it would lie at 1.
            Method(
                a, str(kEmojiE), "substr", [](Asm& g) { g.I(1).I(2); }, 2);
          },
          "string:\xC3\xA9"),
      Expr(
          "HalfAPairPrintsReplacement", 6,
          [str](Asm& a) {
            // A lone first half has no UTF-8 form, so it comes out as U+FFFD, the three bytes
            // expected here.
            Method(
                a, str(kEmojiE), "charAt", [](Asm& g) { g.I(0); }, 1);
          },
          "string:\xEF\xBF\xBD"),
      Expr(
          "PairFromCodes", 6,
          [](Asm& a) {
            // The codes go down last first, so D83D is the first argument. The two halves must be
            // joined before they are turned into UTF-8, where the character takes four bytes.
            a.I(0xDE0B).I(0xD83D).I(2).Get("String").S("fromCharCode").A(Op::CallMethod);
          },
          "string:\xF0\x9F\x98\x8B"),
      Expr(
          "NulEndsCodes", 6,
          [](Asm& a) { a.I(66).I(0).I(65).I(3).Get("String").S("fromCharCode").A(Op::CallMethod); },
          "string:A"),
      Expr(
          "CharFromCode", 6, [](Asm& a) { a.I(65).A(Op::AsciiToChar); }, "string:A"),
      Expr(
          "CodeOfChar", 6, [](Asm& a) { a.S("A").A(Op::CharToAscii); }, "number:65"),
      Expr(
          "SortAsText", 6,
          [](Asm& a) {
            // The last value pushed is element 0, so arr is 10,1,9. Compared as text, 10 comes
            // before 9.
            a.S("arr").I(9).I(1).I(10).I(3).A(Op::InitArray).A(Op::SetVariable);
            Method(
                a, [](Asm& o) { o.Get("arr"); }, "sort", [](Asm&) {}, 0);
            // sort's result is dropped and arr is read again, so the program shows that the array
            // itself was reordered.
            a.A(Op::Pop);
            Method(
                a, [](Asm& o) { o.Get("arr"); }, "join", [](Asm&) {}, 0);
          },
          "string:1,10,9"),
      Expr(
          "SortNumeric", 6,
          [](Asm& a) {
            a.S("arr").I(9).I(1).I(10).I(3).A(Op::InitArray).A(Op::SetVariable);
            // The same array sorted with the option 16, which orders by number: 9 now comes before
            // 10.
            Method(
                a, [](Asm& o) { o.Get("arr"); }, "sort", [](Asm& g) { g.I(16); }, 1);
            a.A(Op::Pop);
            Method(
                a, [](Asm& o) { o.Get("arr"); }, "join", [](Asm&) {}, 0);
          },
          "string:1,9,10"),
      Expr(
          "SortByFunction", 6,
          [](Asm& a) {
            a.S("arr").I(9).I(1).I(10).I(3).A(Op::InitArray).A(Op::SetVariable);
            Method(
                a, [](Asm& o) { o.Get("arr"); }, "sort",
                [](Asm& g) {
                  // y is pushed before x, so Subtract gives y - x; that is positive when x is the
                  // smaller, which puts larger numbers first: 10, 9, 1.
                  g.Function("", {"x", "y"}, Asm().Get("y").Get("x").A(Op::Subtract).A(Op::Return));
                },
                1);
            a.A(Op::Pop);
            Method(
                a, [](Asm& o) { o.Get("arr"); }, "join", [](Asm& g) { g.S("-"); }, 1);
          },
          "string:10-9-1"),
      Expr(
          "PushPopSplice", 6,
          [](Asm& a) {
            a.S("arr").I(3).I(2).I(1).I(3).A(Op::InitArray).A(Op::SetVariable);
            Method(
                a, [](Asm& o) { o.Get("arr"); }, "push", [](Asm& g) { g.I(4); }, 1);
            a.A(Op::Pop);
            // push made it 1,2,3,4. splice(1, 2) takes out two elements from position 1, the 2 and
            // the 3.
            Method(
                a, [](Asm& o) { o.Get("arr"); }, "splice", [](Asm& g) { g.I(2).I(1); }, 2);
            a.A(Op::Pop);
            Method(
                a, [](Asm& o) { o.Get("arr"); }, "join", [](Asm&) {}, 0);
          },
          "string:1,4"),
      Expr(
          "LengthTruncates", 6,
          [](Asm& a) {
            a.S("arr").I(3).I(2).I(1).I(3).A(Op::InitArray).A(Op::SetVariable);
            // Writing 1 to length cuts the array, so element 1 is gone; the number 1 and the text
            // undefined join as 1undefined.
            a.Get("arr").S("length").I(1).A(Op::SetMember);
            a.Get("arr").Member("length").Get("arr").Member("1").A(Op::TypeOf).A(Op::Add2);
          },
          "string:1undefined"),
      Expr(
          "DateFields", 6,
          [](Asm& a) {
            // new Date(2000, 0, 31): months count from 0, so this is 31 January 2000, a Monday,
            // and getDay gives 1. The date is both set and read in local time, so the expected
            // text names no time zone.
            a.S("d").I(31).I(0).I(2000).I(3).S("Date").A(Op::NewObject).A(Op::SetVariable);
            Method(
                a, [](Asm& o) { o.Get("d"); }, "getDate", [](Asm&) {}, 0);
            // The colon turns the sum into text, so the day of the week is joined on and not
            // added.
            a.S(":").A(Op::Add2);
            Method(
                a, [](Asm& o) { o.Get("d"); }, "getDay", [](Asm&) {}, 0);
            a.A(Op::Add2);
          },
          "string:31:1"),
      Expr(
          "DateMonthOverflow", 6,
          [](Asm& a) {
            // Month 12 is one past December, so the date rolls over to 1 January 2001.
            Method(
                a, [](Asm& o) { o.I(1).I(12).I(2000).I(3).S("Date").A(Op::NewObject); },
                "getFullYear", [](Asm&) {}, 0);
          },
          "number:2001"),
      Expr(
          "DateUtc", 6,
          [](Asm& a) {
            // Date.UTC(2001, 1, 1) is midnight on 1 February 2001 in UTC, in milliseconds since
            // 1970; the number does not depend on a time zone.
            Method(
                a, [](Asm& o) { o.Get("Date"); }, "UTC", [](Asm& g) { g.I(1).I(1).I(2001); }, 3);
          },
          "number:980985600000"),
      Expr(
          "MathMax", 6,
          [](Asm& a) {
            // max(1, 5, 3): the largest is in the middle, so taking the first or the last argument
            // would fail.
            Method(
                a, [](Asm& o) { o.Get("Math"); }, "max", [](Asm& g) { g.I(3).I(5).I(1); }, 3);
          },
          "number:5"),
      Expr(
          "MathRoundHalfUp", 6,
          [](Asm& a) {
            // A half is rounded towards positive infinity, so -2.5 gives -2, where rounding away
            // from zero would give -3.
            Method(
                a, [](Asm& o) { o.Get("Math"); }, "round", [](Asm& g) { g.N(-2.5); }, 1);
          },
          "number:-2"),
  };
}

// Classes and members: calling Function, super(), implements, __resolve, deleting by path and
// the stack a throw leaves.
std::vector<Program> ClassPrograms() {
  // function A() {}  function B() {}  B implements A  result = new B() instanceof A
  const auto implementsProgram = [](bool implement) {
    // Both entries run the same code, with or without the one ImplementsOp, so the change in
    // instanceof can come from nothing else. ImplementsOp takes the class from the top, then the
    // number of interfaces, then the interfaces.
    return [implement](Asm& a) {
      a.Function("A", {}, Asm()).Function("B", {}, Asm());
      if (implement)
        a.Get("A").I(1).Get("B").A(Op::ImplementsOp);
      a.S("result").I(0).S("B").A(Op::NewObject).Get("A").A(Op::InstanceOf).A(Op::SetVariable);
    };
  };
  return {
      Expr(
          "FunctionCalledGivesItsArgument", 6,
          [](Asm& a) { a.I(5).I(1).S("Function").A(Op::CallFunction); }, "number:5"),
      Expr(
          "FunctionOfNothingInheritsNothing", 6,
          [](Asm& a) {
            // Called without arguments, Function gives a value whose __proto__ reads as undefined;
            // the entry after this one shows how that value prints.
            a.I(0).S("Function").A(Op::CallFunction).Member("__proto__").A(Op::TypeOf);
          },
          "string:undefined"),
      Expr(
          "FunctionOfNothingPrintsAsTypeObject", 6,
          [](Asm& a) { a.I(0).S("Function").A(Op::CallFunction).A(Op::ToString); },
          "string:[type Object]"),
      {"ImplementsMakesInstanceOf", 7, implementsProgram(true), "boolean:true"},
      {"WithoutImplementsNoInstanceOf", 7, implementsProgram(false), "boolean:false"},
      {"ImplementsOfAnInterfaceCounts", 7,
       [](Asm& a) {
         // C implements B, B (an interface) extends A: new C() instanceof A.
         a.Function("A", {}, Asm()).Function("B", {}, Asm()).Function("C", {}, Asm());
         // C names just B, so the answer must be found through B's own list, one step further on.
         a.Get("A").I(1).Get("B").A(Op::ImplementsOp);
         a.Get("B").I(1).Get("C").A(Op::ImplementsOp);
         a.S("result").I(0).S("C").A(Op::NewObject).Get("A").A(Op::InstanceOf).A(Op::SetVariable);
       },
       "boolean:true"},
      {"OwnConstructorOnlyInSwf6", 7,
       [](Asm& a) {
         a.Function("A", {}, Asm());
         a.S("o").I(0).S("A").A(Op::NewObject).A(Op::SetVariable);
         a.S("result");
         // The object must not hold constructor as a member of its own in version 7.
         Method(
             a, [](Asm& o) { o.Get("o"); }, "hasOwnProperty", [](Asm& g) { g.S("constructor"); },
             1);
         a.A(Op::SetVariable);
       },
       "boolean:false"},
      {"SuperCalledByNameRunsTheBaseConstructor", 7,
       [](Asm& a) {
         // function A() { this.v = 1 }  function B() { super() }  B extends A
         a.Function("A", {}, Asm().Get("this").S("v").I(1).A(Op::SetMember));
         // Here super is called like a function by its name, not as a method with an undefined
         // name. v can be 1 only if A's constructor ran on the new object.
         a.Function("B", {}, Asm().I(0).S("super").A(Op::CallFunction).A(Op::Pop));
         a.Get("B").Get("A").A(Op::Extends);
         a.S("result").I(0).S("B").A(Op::NewObject).Member("v").A(Op::SetVariable);
       },
       "number:1"},
      {"ResolveAnswersMissingMembers", 7,
       [](Asm& a) {
         a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable);
         a.Get("o").S("__resolve");
         // __resolve gets the name that was asked for. `here` exists, so it is read directly and
         // its 1 is joined to the answer for `missing`.
         a.Function("", {"name"}, Asm().S("got ").Get("name").A(Op::Add2).A(Op::Return));
         a.A(Op::SetMember);
         a.Get("o").S("here").I(1).A(Op::SetMember);
         a.S("result").Get("o").Member("missing").Get("o").Member("here").A(Op::Add2);
         a.A(Op::SetVariable);
       },
       "string:got missing1"},
      {"ResolveIsNotAskedForConversions", 7,
       [](Asm& a) {
         // An object without prototype whose __resolve would give a valueOf: 0 + o is NaN.
         a.S("o").S("__proto__").Null().I(1).A(Op::InitObject).A(Op::SetVariable);
         a.Get("o").S("__resolve");
         // If the conversion did ask, it would get a function giving 7 and the sum would be 7,
         // which tells the two outcomes apart.
         a.Function("", {}, Asm().Function("", {}, Asm().I(7).A(Op::Return)).A(Op::Return));
         a.A(Op::SetMember);
         a.S("result").I(0).Get("o").A(Op::Add2).A(Op::SetVariable);
       },
       "number:NaN"},
      {"ResolveHoldingAValueIsPassedBy", 7,
       [](Asm& a) {
         a.S("o").I(0).A(Op::InitObject).A(Op::SetVariable);
         // 42 cannot be called, so the missing member stays undefined; the value is not handed
         // back in its place.
         a.Get("o").S("__resolve").I(42).A(Op::SetMember);
         a.S("result").Get("o").Member("missing").A(Op::SetVariable);
       },
       "undefined"},
      {"Delete2ByPathRemovesTheMember", 7,
       [](Asm& a) {
         // The inner pair and its count are on top, so {d: 1} is made first and becomes the value
         // of c in o = {c: {d: 1}}.
         a.S("o").S("c").S("d").I(1).I(1).A(Op::InitObject).I(1).A(Op::InitObject);
         a.A(Op::SetVariable);
         // The path mixes a colon and a dot. Delete2 leaves true, and the type read afterwards
         // checks that d is really gone; joined they read trueundefined.
         a.S("result").S("o:c.d").A(Op::Delete2).Get("o").Member("c").Member("d").A(Op::TypeOf);
         a.A(Op::Add2).A(Op::SetVariable);
       },
       "string:trueundefined"},
      {"Delete2ThroughAPrimitiveFails", 7,
       [](Asm& a) {
         a.S("o").S("t").S("text").I(1).A(Op::InitObject).A(Op::SetVariable);
         // The path runs through t, which holds a plain text and not an object, so Delete2 answers
         // false.
         a.S("result").S("o.t.length").A(Op::Delete2).A(Op::SetVariable);
       },
       "boolean:false"},
      {"PrototypeCannotBeDeleted", 7,
       [](Asm& a) {
         a.Function("A", {}, Asm());
         // The answer of Delete is dropped; the later read decides, and it still finds the
         // prototype object.
         a.Get("A").S("prototype").A(Op::Delete).A(Op::Pop);
         a.S("result").Get("A").Member("prototype").A(Op::TypeOf).A(Op::SetVariable);
       },
       "string:object"},
      {"ThrowLeavesWhatTheTryPopped", 7,
       [](Asm& a) {
         // 1 2 3 pushed; the try block pops one and throws: the catch sees 2 on top.
         a.I(1).I(2).I(3);
         a.Try(Asm().A(Op::Pop).S("x").A(Op::Throw), "e", Asm(), false, Asm());
         // The value left by the try lies on top, but SetVariable needs the name beneath it, so
         // register 0 carries the value over.
         a.Store(0).S("result").R(0).A(Op::SetVariable);
       },
       "number:2"},
      {"ThrowDropsWhatTheTryPushed", 7,
       [](Asm& a) {
         a.I(1);
         // 8 and 9 were pushed inside the block and go away with the throw, which leaves the 1
         // from before. The program above shows the other half: what a block popped is not put
         // back.
         a.Try(Asm().I(8).I(9).S("x").A(Op::Throw), "e", Asm(), false, Asm());
         a.Store(0).S("result").R(0).A(Op::SetVariable);
       },
       "number:1"},
      {"Swf4SeesNoGlobals", 4, [](Asm& a) { a.S("result").Get("Math").A(Op::SetVariable); },
       "undefined"},
      {"Swf5SeesGlobals", 5,
       [](Asm& a) { a.S("result").Get("Math").A(Op::TypeOf).A(Op::SetVariable); }, "string:object"},
      Expr(
          "SplitLimitZeroKeepsNone", 7,
          [](Asm& a) {
            // split(",", 0): the limit is pushed first because it is the second argument. The
            // result has length 0, where a limit that was ignored would give 2.
            Method(
                a, [](Asm& o) { o.S("a,b"); }, "split", [](Asm& g) { g.I(0).S(","); }, 2);
            a.Member("length");
          },
          "number:0"),
      Expr(
          "SplitLimitNullKeepsNone", 7,
          [](Asm& a) {
            // Null as the limit counts as 0 here, not as a missing limit.
            Method(
                a, [](Asm& o) { o.S("a,b"); }, "split", [](Asm& g) { g.Null().S(","); }, 2);
            a.Member("length");
          },
          "number:0"),
      Expr(
          "SplitWithoutSeparatorIgnoresLimit", 7,
          [](Asm& a) {
            // Without a separator the whole text is the one element, and the limit of 0 does not
            // remove it.
            Method(
                a, [](Asm& o) { o.S("a,b"); }, "split", [](Asm& g) { g.I(0).Undef(); }, 2);
            a.Member("length");
          },
          "number:1"),
      {"PrintJobSizesCannotBeWritten", 7,
       [](Asm& a) {
         a.S("job").I(0).S("PrintJob").A(Op::NewObject).A(Op::SetVariable);
         // The write must have no effect: a 5 that stayed would show in the sum with the result of
         // start(), which is expected to be 0.
         a.Get("job").S("paperWidth").I(5).A(Op::SetMember);
         a.S("result").Get("job").Member("paperWidth");
         Method(
             a, [](Asm& o) { o.Get("job"); }, "start", [](Asm&) {}, 0);
         a.A(Op::Add2).A(Op::SetVariable);
       },
       "number:0"},
      Expr(
          "IsNaNOfNothing", 5, [](Asm& a) { a.I(0).S("isNaN").A(Op::CallFunction); },
          "boolean:true"),
      Expr(
          "BooleanOfNothing", 5, [](Asm& a) { a.I(0).S("Boolean").A(Op::CallFunction); },
          "undefined"),
  };
}

std::vector<Program> AllPrograms() {
  std::vector<Program> all;
  // A new table takes part only when it is listed here. The list holds copies of the tables, and
  // names must differ between tables too, since they end up in one suite.
  for (auto part : {ConversionPrograms(), EqualityPrograms(), TypeOfPrograms(), ObjectPrograms(),
                    FunctionPrograms(), TryPrograms(), LibraryPrograms(), ClassPrograms()})
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

class ActionPrograms : public testing::TestWithParam<Program> {};

TEST_P(ActionPrograms, LeavesTheExpectedResult) {
  const Program& program = GetParam();
  // A host and machine of its own for each program keep the variables and prototypes of one from
  // reaching the next, so the order of the tables does not matter.
  FakeDisplayHost host;
  // The version goes to the machine and not into the bytes, so the same assembled actions can be
  // run under several versions.
  Machine machine(host, program.version);
  Asm a;
  program.body(a);
  // Completed is checked apart from the value, so a run that was cut short is reported even when
  // `result` already looks right.
  EXPECT_EQ(machine.Run(FakeDisplayHost::kRoot, a.Build()), RunResult::Completed);
  // A variable that was not set reads as undefined, which some entries expect as their result; for
  // those the check above is what tells a finished run from a broken one.
  EXPECT_EQ(Describe(machine, machine.GetVariable(FakeDisplayHost::kRoot, "result")),
            program.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ActionPrograms, testing::ValuesIn(AllPrograms()),
                         [](const testing::TestParamInfo<Program>& info) {
                           // The name lets one program be picked with a test filter; googletest
                           // refuses names that repeat or hold characters other than letters,
                           // digits and underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lumavant::avm1::test
