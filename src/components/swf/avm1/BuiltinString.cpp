// String, Number and Boolean: conversions when called, wrappers when constructed, and their
// methods. Strings are indexed in UTF-16 units from SWF 6 on (by byte before).

#include <algorithm>
#include <cmath>
#include <limits>

#include "components/swf/avm1/Builtins.h"
#include "components/swf/avm1/Utf8.h"

namespace lumavant::avm1 {

namespace {

// Every method reads its text through here: each is charged for the characters it may touch.
std::string ThisString(Machine& machine, const Arguments& args) {
  // The receiver is reduced to its primitive before conversion. The charge is the byte length of
  // the UTF-8 text, taken before the caller splits it into units or scans it.
  std::string text = machine.ToString(ThisPrimitive(args));
  machine.ChargeWork(text.size());
  return text;
}

// Shared by the three constructors. The caller converts the value first, so the object is never
// seen holding an unconverted argument.
Object* Wrap(Machine& machine, ObjectClass cls, Object* proto, Value primitive) {
  Object* object = machine.NewOf(cls, proto);
  object->Primitive() = std::move(primitive);
  return object;
}

// The argument count is tested rather than the value: String() gives an empty text, while
// String(undefined) goes through ToString like any other argument.
Value StringCall(Machine& machine, Arguments& args) {
  return Value(args.size() ? machine.ToString(args[0]) : std::string());
}

Value StringConstruct(Machine& machine, Arguments& args) {
  return Value(
      Wrap(machine, ObjectClass::String, machine.Protos().string, StringCall(machine, args)));
}

Value PrimitiveOf(Machine&, Arguments& args) {
  return ThisPrimitive(args);
}

Value StringToText(Machine& machine, Arguments& args) {
  return Value(ThisString(machine, args));
}

// The text of `this` in the units its methods index (see ToUnits).
std::u16string ThisUnits(Machine& machine, const Arguments& args) {
  return ToUnits(ThisString(machine, args), machine.Version() >= 6);
}

// The inverse of ThisUnits. Both must use the same version test, or units cut by one rule would be
// encoded by the other.
Value Text(Machine& machine, std::u16string_view units) {
  return Value(FromUnits(units, machine.Version() >= 6));
}

// A character position argument: a 32-bit integer (NaN is 0) clamped to [0, length].
std::size_t Position(Machine& machine, const Arguments& args, std::size_t i, std::size_t length,
                     std::size_t fallback) {
  // Only a missing or undefined argument takes the fallback; null is converted like other values.
  // Substring passes 0 for its start and the length for its end.
  if (i >= args.size() || args[i].IsUndefined())
    return fallback;
  const double n = double(ToInt32(machine.ToNumber(args[i])));
  return n < 0 ? 0 : std::size_t(std::min(n, double(length)));
}

// An index as charAt and indexOf read it: a 32-bit integer, NaN and a missing one 0.
double UnitIndex(Machine& machine, const Arguments& args, std::size_t i) {
  // The result is a double so that callers can compare it with a length, or add one to it, without
  // mixing signed and unsigned integers.
  return double(ToInt32(NumberArg(machine, args, i)));
}

Value CharAt(Machine& machine, Arguments& args) {
  const std::u16string text = ThisUnits(machine, args);
  const double index = UnitIndex(machine, args, 0);
  // The range is tested before the cast, as a negative index turned into size_t would become a
  // huge one. Outside the text charAt gives an empty string, where charCodeAt gives NaN.
  if (index < 0 || index >= double(text.size()))
    return Value("");
  return Text(machine, std::u16string_view(text).substr(std::size_t(index), 1));
}

Value CharCodeAt(Machine& machine, Arguments& args) {
  const std::u16string text = ThisUnits(machine, args);
  const double index = UnitIndex(machine, args, 0);
  if (index < 0 || index >= double(text.size()))
    return Value(std::numeric_limits<double>::quiet_NaN());
  // This is one unit, so from version 6 on a character made of a surrogate pair is read as two
  // codes, at two indices.
  return Value(double(text[std::size_t(index)]));
}

Value IndexOf(Machine& machine, Arguments& args) {
  if (args.size() == 0)
    return Value();
  const std::u16string text = ThisUnits(machine, args);
  const std::u16string part = ToUnits(machine.ToString(args[0]), machine.Version() >= 6);
  // A negative start searches from the beginning. A start equal to the length is still allowed:
  // "abc".indexOf("", 3) finds the empty text at 3, while a start of 4 gives -1.
  const double from = std::max(UnitIndex(machine, args, 1), 0.0);
  if (from > double(text.size()))
    return Value(-1.0);
  const std::size_t found = text.find(part, std::size_t(from));
  return Value(found == std::u16string::npos ? -1.0 : double(found));
}

Value LastIndexOf(Machine& machine, Arguments& args) {
  if (args.size() == 0)
    return Value();
  const std::u16string text = ThisUnits(machine, args);
  const std::u16string part = ToUnits(machine.ToString(args[0]), machine.Version() >= 6);
  // The start is the last place where a match may begin, not where it must end: in "abcabc",
  // looking for "abc" from 2 gives 0 and from 3 gives 3. A negative start finds nothing, unlike in
  // indexOf.
  const double from = args[1].IsUndefined() ? double(text.size()) : UnitIndex(machine, args, 1);
  if (from < 0)
    return Value(-1.0);
  const std::size_t found = text.rfind(part, std::size_t(std::min(from, double(text.size()))));
  return Value(found == std::u16string::npos ? -1.0 : double(found));
}

Value Substr(Machine& machine, Arguments& args) {
  if (args.size() == 0)
    return Value();
  const std::u16string text = ThisUnits(machine, args);
  // A negative start counts from the end and stops at 0: for "abcdef", -2 becomes 4 and, without a
  // count, "ef" is returned.
  double start = UnitIndex(machine, args, 0);
  if (start < 0)
    start = std::max(0.0, double(text.size()) + start);
  start = std::min(start, double(text.size()));
  double count = args[1].IsUndefined() ? double(text.size()) : UnitIndex(machine, args, 1);
  // A negative count counts from the end, and gives nothing when it reaches the last unit.
  if (count < 0) {
    // For "abcdef", substr(1, -2) makes the count 4 and returns "bcde". With a start of 2 the sum
    // is 6, the length, so the result is empty.
    count += double(text.size());
    if (start + count >= double(text.size()))
      return Value("");
  }
  // A negative count as long as the text or longer is still not above 0 after the addition, and
  // ends here before the cast to size_t.
  if (!(count > 0))
    return Value("");
  return Text(machine, std::u16string_view(text).substr(
                           std::size_t(start), std::size_t(std::min(count, double(text.size())))));
}

Value Substring(Machine& machine, Arguments& args) {
  if (args.size() == 0)
    return Value();
  const std::u16string text = ThisUnits(machine, args);
  std::size_t a = Position(machine, args, 0, text.size(), 0);
  std::size_t b = Position(machine, args, 1, text.size(), text.size());
  // The ends may come in either order: "abcdef".substring(4, 1) becomes the range from 1 to 4 and
  // returns "bcd". Both are already clamped, so the subtraction below cannot wrap.
  if (a > b)
    std::swap(a, b);
  return Text(machine, std::u16string_view(text).substr(a, b - a));
}

Value Slice(Machine& machine, Arguments& args) {
  if (args.size() == 0)
    return Value();
  const std::u16string text = ThisUnits(machine, args);
  auto relative = [&](std::size_t i, double fallback) {
    double n = args[i].IsUndefined() ? fallback : double(ToInt32(machine.ToNumber(args[i])));
    if (n < 0)
      n = std::max(0.0, double(text.size()) + n);
    return std::size_t(std::min(n, double(text.size())));
  };
  // Negative ends count from the end of the text: "abcdef".slice(-3, -1) gives 3 and 5, so "de". A
  // reversed range gives an empty text and is not swapped as in substring.
  const std::size_t a = relative(0, 0), b = relative(1, double(text.size()));
  return b > a ? Text(machine, std::u16string_view(text).substr(a, b - a)) : Value("");
}

Value Split(Machine& machine, Arguments& args) {
  const std::u16string text = ThisUnits(machine, args);
  const std::u16string_view view(text);
  std::vector<Value> parts;
  if (args[0].IsUndefined()) {
    parts.push_back(Text(machine, view));
  } else {
    const std::u16string separator = ToUnits(machine.ToString(args[0]), machine.Version() >= 6);
    // An empty separator needs its own branch: the search below would find it at the start each
    // time and never advance. The array length is checked before the parts are made, one for each
    // unit.
    if (separator.empty()) {
      machine.CheckArrayLength(double(text.size()));
      for (std::size_t i = 0; i < text.size(); ++i)
        parts.push_back(Text(machine, view.substr(i, 1)));
    } else {
      std::size_t start = 0;
      for (;;) {
        const std::size_t found = view.find(separator, start);
        // When nothing more is found, the count is larger than what is left and substr cuts it to
        // the rest. "a," gives "a" and then an empty last part.
        parts.push_back(Text(machine, view.substr(start, found - start)));
        machine.CheckArrayLength(double(parts.size()));
        if (found == std::u16string_view::npos)
          break;
        start = found + separator.size();
      }
    }
  }
  // A limit given (null too) keeps that many parts, none when it is not above 0; without a
  // separator the whole text is the one part whatever the limit.
  if (!args[0].IsUndefined() && args.size() > 1 && !args[1].IsUndefined()) {
    // A limit of 2.7 keeps two parts; 0.5 and NaN fail the test below and keep none. The
    // comparison with the size means that resize only ever shrinks the list.
    const double limit = std::trunc(machine.ToNumber(args[1]));
    if (!(limit > 0))
      parts.clear();
    else if (limit < double(parts.size()))
      parts.resize(std::size_t(limit));
  }
  return Value(machine.NewArray(std::move(parts)));
}

// Only ASCII letters change. Working by byte does not damage other characters, as the bytes of a
// multi-byte UTF-8 sequence all lie above the ASCII range.
Value ChangeCase(Machine& machine, Arguments& args, bool upper) {
  std::string text = ThisString(machine, args);
  for (char& c : text) {
    if (upper && c >= 'a' && c <= 'z')
      c = char(c - 'a' + 'A');
    else if (!upper && c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
  }
  return Value(std::move(text));
}

Value ToUpper(Machine& machine, Arguments& args) {
  return ChangeCase(machine, args, true);
}

Value ToLower(Machine& machine, Arguments& args) {
  return ChangeCase(machine, args, false);
}

Value StringConcat(Machine& machine, Arguments& args) {
  std::string text = ThisString(machine, args);
  for (const Value& v : args.values) {
    text += machine.ToString(v);
    // Checked after each piece and not once at the end, so a text that grows too long is met
    // before the remaining arguments are added.
    machine.CheckString(text);
  }
  return Value(std::move(text));
}

Value FromCharCode(Machine& machine, Arguments& args) {
  // A code is a 16-bit unit (SWF 6 and later; a pair of surrogates makes one character), or a
  // byte before.
  std::u16string units;
  for (const Value& v : args.values) {
    // Only the low 16 bits count: 65601 gives 65, the letter "A".
    const auto unit = char16_t(ToUint32(machine.ToNumber(v)) & 0xFFFF);
    if (unit == 0 && machine.Version() >= 6)  // a NUL ends the text
      break;
    units.push_back(unit);
  }
  return Text(machine, units);
}

Value NumberCall(Machine& machine, Arguments& args) {
  return Value(args.size() ? machine.ToNumber(args[0]) : 0.0);
}

Value NumberConstruct(Machine& machine, Arguments& args) {
  return Value(
      Wrap(machine, ObjectClass::Number, machine.Protos().number, NumberCall(machine, args)));
}

Value NumberToText(Machine& machine, Arguments& args) {
  const double number = machine.ToNumber(ThisPrimitive(args));
  // A radix that is NaN or infinite falls back to 10, the same as a missing one; a fraction is cut
  // toward zero.
  const double radix = NumberArg(machine, args, 0, 10);
  return Value(NumberToStringRadix(number, std::isfinite(radix) ? int(radix) : 10));
}

Value BooleanCall(Machine& machine, Arguments& args) {
  if (args.size() == 0)  // Boolean() with nothing to convert gives nothing
    return Value();
  return Value(ToBoolean(args[0], machine.Version()));
}

Value BooleanConstruct(Machine& machine, Arguments& args) {
  // BooleanCall is not reused here: without arguments it gives undefined, while the wrapper must
  // hold a boolean, so the missing argument is converted instead.
  return Value(Wrap(machine, ObjectClass::Boolean, machine.Protos().boolean,
                    Value(ToBoolean(args[0], machine.Version()))));
}

Value BooleanToText(Machine& machine, Arguments& args) {
  const Value value = ThisPrimitive(args);
  return Value(ToBoolean(value, machine.Version()) ? "true" : "false");
}

}  // namespace

void InstallStringNumberBoolean(Machine& machine) {
  const Machine::Prototypes& protos = machine.Protos();
  Object* string = machine.NewClass("String", StringCall, StringConstruct, protos.string);
  // Defined on the constructor itself, so scripts call String.fromCharCode; the methods below go
  // on the prototype.
  machine.DefineMethod(string, "fromCharCode", FromCharCode);
  const std::pair<const char*, NativeFunction> methods[] = {
      {"toString", StringToText}, {"valueOf", PrimitiveOf}, {"charAt", CharAt},
      {"charCodeAt", CharCodeAt}, {"indexOf", IndexOf},     {"lastIndexOf", LastIndexOf},
      {"substr", Substr},         {"substring", Substring}, {"slice", Slice},
      {"split", Split},           {"toUpperCase", ToUpper}, {"toLowerCase", ToLower},
      {"concat", StringConcat}};
  for (const auto& [name, function] : methods)
    machine.DefineMethod(protos.string, name, function);

  Object* number = machine.NewClass("Number", NumberCall, NumberConstruct, protos.number);
  machine.DefineMethod(protos.number, "toString", NumberToText);
  machine.DefineMethod(protos.number, "valueOf", PrimitiveOf);
  // MIN_VALUE is the smallest positive double, the denormal one; numeric_limits::min() would give
  // the smallest normalised one, which is larger.
  const std::pair<const char*, double> constants[] = {
      {"MAX_VALUE", std::numeric_limits<double>::max()},
      {"MIN_VALUE", std::numeric_limits<double>::denorm_min()},
      {"NaN", std::numeric_limits<double>::quiet_NaN()},
      {"POSITIVE_INFINITY", std::numeric_limits<double>::infinity()},
      {"NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity()}};
  for (const auto& [name, value] : constants)
    machine.DefineConstant(number, name, Value(value));

  machine.NewClass("Boolean", BooleanCall, BooleanConstruct, protos.boolean);
  machine.DefineMethod(protos.boolean, "toString", BooleanToText);
  machine.DefineMethod(protos.boolean, "valueOf", PrimitiveOf);
}

}  // namespace lumavant::avm1
