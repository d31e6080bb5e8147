// TextFormat and TextField.prototype. A TextFormat keeps its members in its elements (a plain
// object has none otherwise), read and written through getters and setters on the prototype
// that convert what a script gives as the Flash Player does: whole numbers rounded half to
// even, colours as unsigned 32-bit numbers, undefined as null. A text field's properties are
// getters and setters on TextField.prototype that ask the host.

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>

#include "components/swf/avm1/Builtins.h"
#include "components/swf/avm1/Utf8.h"

namespace lumavant::avm1 {

namespace {

// ---- TextFormat ----

enum class Kind : std::uint8_t {
  Text,
  // Rounded or cut to a whole number with no lower bound, so a negative size is kept.
  Size,
  // Also used for leading and blockIndent. Negative values pass from version 8 on; the setters
  // raise them to 0 before.
  Indent,
  Color,
  // Has three states: true, false, and null for not set.
  Flag,
  // A name outside the four known ones leaves the former value in place.
  Align,
  // The setters never store a negative margin, in any version; the constructor does.
  Margin,
  // The one numeric kind that keeps its fraction.
  Spacing,
  Stops,
  // Never null: whatever is not recognised becomes "block".
  Display
};

// A row's position in the table is also the slot of the member's value in the format's elements,
// and the index its getter and setter are instantiated with.
struct FormatMember {
  const char* name;
  Kind kind;
};

// In the constructor's order of arguments first, then the rest.
constexpr std::array<FormatMember, 19> kMembers = {{
    {"font", Kind::Text},         {"size", Kind::Size},          {"color", Kind::Color},
    {"bold", Kind::Flag},         {"italic", Kind::Flag},        {"underline", Kind::Flag},
    {"url", Kind::Text},          {"target", Kind::Text},        {"align", Kind::Align},
    {"leftMargin", Kind::Margin}, {"rightMargin", Kind::Margin}, {"indent", Kind::Indent},
    {"leading", Kind::Indent},    {"blockIndent", Kind::Indent}, {"tabStops", Kind::Stops},
    {"bullet", Kind::Flag},       {"kerning", Kind::Flag},       {"letterSpacing", Kind::Spacing},
    {"display", Kind::Display},
}};
// The arguments run from font to leading; blockIndent and the members after it can only be given
// through their setters.
constexpr std::size_t kConstructorArguments = 13;
// Names for the slots, which must stay in the order of kMembers: the getters and setters use the
// table's index while NewFormat and FieldsOf use these, on the same elements.
enum Member : std::size_t {
  kFont,
  kSize,
  kColor,
  kBold,
  kItalic,
  kUnderline,
  kUrl,
  kTarget,
  kAlign,
  kLeftMargin,
  kRightMargin,
  kIndent,
  kLeading,
  kBlockIndent,
  kTabStops,
  kBullet,
  kKerning,
  kLetterSpacing,
  kDisplay
};

// A number made whole, as a 32-bit integer: rounded half to even, or cut toward zero; what
// does not fit (and NaN) becomes the smallest one.
double RoundToInt(double value, bool truncate = false) {
  // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4; truncating, 2.7 becomes 2 and
  // -2.7 becomes -2.
  const double rounded = truncate ? std::trunc(value) : std::nearbyint(value);
  // Written as a negated test so that NaN, for which both comparisons are false, also takes this
  // branch.
  if (!(rounded >= double(INT_MIN) && rounded <= double(INT_MAX)))
    return double(INT_MIN);
  return rounded;
}

// Wraps modulo 2^32. The remainder from fmod keeps the sign of the value, so negative ones are
// moved up: -1 becomes 4294967295, and 4294967301 becomes 5. NaN and the infinities give 0.
double ToUint32(double value) {
  if (!std::isfinite(value))
    return 0;
  const double m = std::fmod(std::trunc(value), 4294967296.0);
  return m < 0 ? m + 4294967296.0 : m;
}

// Tells a TextFormat from other plain objects by the number of its elements, so that number must
// not change after InitFormat. The pointer leads into the object itself: fetch it again after
// anything that may run a script.
std::vector<Value>* Fields(Object* object) {
  return object && object->Class() == ObjectClass::Plain &&
                 object->Elements().size() == kMembers.size()
             ? &object->Elements()
             : nullptr;
}

// The constructor cuts numbers toward zero and keeps negative margins; the setters round them
// half to even from version 8 on (cut before), and keep margins, and before version 8 indents
// and leading too, at zero or more.
Value Convert(Machine& machine, Kind kind, const Value& value, const Value& old,
              bool constructing = false) {
  // Null and undefined unset a member, with two exceptions: display returns to its default, and
  // align keeps the value it had. In the constructor that former value is null.
  if (value.IsNullish())
    return kind == Kind::Display ? Value("block") : kind == Kind::Align ? old : Value::Null();
  const bool truncate = constructing || machine.Version() < 8;
  switch (kind) {
    case Kind::Text:
      return Value(machine.ToString(value));
    case Kind::Size:
      return Value(RoundToInt(machine.ToNumber(value), truncate));
    case Kind::Indent:
    case Kind::Margin: {
      const double n = machine.ToNumber(value);
      // Negative values survive here: new TextFormat with a left margin of -5 stores -5. A value
      // that is not a number becomes the smallest integer, through RoundToInt.
      if (constructing || (kind == Kind::Indent && machine.Version() >= 8))
        return Value(RoundToInt(n, truncate));
      // NaN is replaced before the maximum is taken, so both it and a negative number end as 0:
      // setting leftMargin to -5 stores 0.
      return Value(RoundToInt(std::isnan(n) ? 0 : std::max(0.0, n), truncate));
    }
    case Kind::Color:
      // The whole 32 bits are kept; nothing is cut down to the 24 bits of a colour here.
      return Value(ToUint32(machine.ToNumber(value)));
    case Kind::Flag:
      return Value(ToBoolean(value, machine.Version()));
    case Kind::Spacing:
      return Value(machine.ToNumber(value));
    case Kind::Align: {
      // The case is folded before the comparison and the folded name is stored: "CENTER" reads
      // back as "center".
      std::string align = machine.ToString(value);
      for (char& c : align)
        c = char(std::tolower(static_cast<unsigned char>(c)));
      for (const char* name : {"left", "right", "center", "justify"})
        if (align == name)
          return Value(align);
      return old;
    }
    case Kind::Display: {
      // Compared exactly, unlike align: "Inline" is not recognised and gives "block".
      const std::string display = machine.ToString(value);
      return display == "inline" || display == "none" ? Value(display) : Value("block");
    }
    case Kind::Stops: {
      // Any object with a length and numbered members will do, not only an array; a value that is
      // no object unsets the stops.
      Object* from = value.AsObject();
      if (!from)
        return Value::Null();
      const double length = machine.ToNumber(machine.Get(value, "length"));
      std::vector<Value> stops;
      // At most 1000 stops are read, whatever length the object claims, and a NaN length reads
      // none. Each stop is rounded half to even in all versions, as the truncate flag is not
      // passed on.
      for (double i = 0; i < length && i < 1000; ++i)
        stops.push_back(Value(RoundToInt(
            machine.ToNumber(machine.Get(value, std::to_string(static_cast<long long>(i)))))));
      // The stops go into a new array, so later changes to the array the script gave do not reach
      // the format.
      return Value(machine.NewArray(std::move(stops)));
    }
  }
  return Value::Null();
}

// One function is instantiated for each member, as a native function receives no hint of which
// property it was called for. An object that is not a format reads undefined.
template <std::size_t I>
Value GetMember(Machine&, Arguments& args) {
  std::vector<Value>* fields = Fields(args.self);
  return fields ? (*fields)[I] : Value();
}

template <std::size_t I>
Value SetMember(Machine& machine, Arguments& args) {
  // On an object that is not a format the assignment does nothing, and the value is not even
  // converted.
  if (std::vector<Value>* fields = Fields(args.self)) {
    Value converted = Convert(machine, kMembers[I].kind, args[0], (*fields)[I]);
    if ((fields = Fields(args.self)))  // the conversion may have run a script
      (*fields)[I] = std::move(converted);
  }
  return Value();
}

// Gives the object the element count that Fields looks for, so it must run before any member is
// read or written.
void InitFormat(Object* object) {
  object->Elements().assign(kMembers.size(), Value::Null());
  object->Elements()[kDisplay] = Value("block");
}

Value ConstructFormat(Machine& machine, Arguments& args) {
  // Needs the object made for the construction; it is filled in place, and the return value
  // carries nothing.
  if (!args.self || args.self->Class() != ObjectClass::Plain)
    return Value();
  InitFormat(args.self);
  for (std::size_t i = 0; i < kConstructorArguments && i < args.size(); ++i) {
    Value converted = Convert(machine, kMembers[i].kind, args[i], Value::Null(), true);
    // Fetched again for each argument, as converting one may run a script that changes the object.
    // Arguments not given leave their members null.
    if (std::vector<Value>* fields = Fields(args.self))
      (*fields)[i] = std::move(converted);
  }
  return Value();
}

// Wraps what the host reports in a format object for scripts. A field the host left empty becomes
// null; the others are stored as they are, without the rounding of Convert. The display member
// keeps the default from InitFormat, as the host's record is not asked for it.
Object* NewFormat(Machine& machine, const TextFormatFields& f) {
  Object* object = machine.NewOf(ObjectClass::Plain, machine.Protos().textFormat);
  InitFormat(object);
  std::vector<Value>& e = object->Elements();
  const auto text = [](const std::optional<std::string>& v) {
    return v ? Value(*v) : Value::Null();
  };
  const auto number = [](const std::optional<double>& v) { return v ? Value(*v) : Value::Null(); };
  const auto flag = [](const std::optional<bool>& v) { return v ? Value(*v) : Value::Null(); };
  e[kFont] = text(f.font);
  e[kSize] = number(f.size);
  e[kColor] = number(f.color);
  e[kBold] = flag(f.bold);
  e[kItalic] = flag(f.italic);
  e[kUnderline] = flag(f.underline);
  e[kUrl] = text(f.url);
  e[kTarget] = text(f.target);
  e[kAlign] = text(f.align);
  e[kLeftMargin] = number(f.leftMargin);
  e[kRightMargin] = number(f.rightMargin);
  e[kIndent] = number(f.indent);
  e[kLeading] = number(f.leading);
  e[kBlockIndent] = number(f.blockIndent);
  e[kBullet] = flag(f.bullet);
  e[kKerning] = flag(f.kerning);
  e[kLetterSpacing] = number(f.letterSpacing);
  if (f.tabStops) {
    std::vector<Value> stops;
    for (double stop : *f.tabStops)
      stops.push_back(Value(stop));
    Object* array = machine.NewArray(std::move(stops));
    // The slot is written only once the array exists, and is looked up through the object again.
    object->Elements()[kTabStops] = Value(array);
  }
  return object;
}

// The way back from NewFormat: null members become empty optionals, which leaves the host to tell
// "not set" from 0, false or an empty text. An object that is not a format gives a record with
// nothing set. The display member is not passed on.
TextFormatFields FieldsOf(Machine& machine, Object* object) {
  TextFormatFields f;
  std::vector<Value>* fields = Fields(object);
  if (!fields)
    return f;
  // Works on a copy, as the conversions below may run a script that changes the object's elements.
  const std::vector<Value> e = *fields;
  const auto text = [&](const Value& v) {
    return v.IsNullish() ? std::nullopt : std::optional<std::string>(machine.ToString(v));
  };
  const auto number = [&](const Value& v) {
    return v.IsNullish() ? std::nullopt : std::optional<double>(machine.ToNumber(v));
  };
  const auto flag = [&](const Value& v) {
    return v.IsNullish() ? std::nullopt : std::optional<bool>(ToBoolean(v, machine.Version()));
  };
  f.font = text(e[kFont]);
  f.size = number(e[kSize]);
  f.color = number(e[kColor]);
  f.bold = flag(e[kBold]);
  f.italic = flag(e[kItalic]);
  f.underline = flag(e[kUnderline]);
  f.url = text(e[kUrl]);
  f.target = text(e[kTarget]);
  f.align = text(e[kAlign]);
  f.leftMargin = number(e[kLeftMargin]);
  f.rightMargin = number(e[kRightMargin]);
  f.indent = number(e[kIndent]);
  f.leading = number(e[kLeading]);
  f.blockIndent = number(e[kBlockIndent]);
  f.bullet = flag(e[kBullet]);
  f.kerning = flag(e[kKerning]);
  f.letterSpacing = number(e[kLetterSpacing]);
  // Only a real array counts, and its entries are not converted: one that is not a number is taken
  // as 0. This part therefore runs no script.
  if (Object* stops = e[kTabStops].AsObject(); stops && stops->Class() == ObjectClass::Array) {
    std::vector<double> values;
    for (const Value& v : stops->Elements())
      values.push_back(v.IsNumber() ? v.AsNumber() : 0);
    f.tabStops = std::move(values);
  }
  return f;
}

// getTextExtent(text, width): what the text measures in this format, as an object without a
// prototype.
Value GetTextExtent(Machine& machine, Arguments& args) {
  if (!Fields(args.self))
    return Value();
  const std::string text = machine.ToString(args[0]);
  // Stays empty when the argument is missing, undefined or not finite, so the host can tell "no
  // width given" from a width of 0.
  std::optional<double> width;
  if (args.size() >= 2 && !args[1].IsUndefined()) {
    const double n = machine.ToNumber(args[1]);
    if (std::isfinite(n))
      width = n;
  }
  if (!Fields(args.self))  // the conversions may have run a script
    return Value();
  const TextFormatFields format = FieldsOf(machine, args.self);
  const DisplayHost::TextExtent extent = machine.Host().MeasureText(format, text, width);
  // Without a prototype the result has no inherited members: a script finds only the six measures
  // below.
  Object* out = machine.NewOf(ObjectClass::Plain, nullptr);
  const std::pair<const char*, double> members[] = {{"ascent", extent.ascent},
                                                    {"descent", extent.descent},
                                                    {"width", extent.width},
                                                    {"height", extent.height},
                                                    {"textFieldHeight", extent.fieldHeight},
                                                    {"textFieldWidth", extent.fieldWidth}};
  for (const auto& [name, value] : members)
    machine.Put(out, name, Value(value));
  return Value(out);
}

// The pack is expanded from left to right, so the properties are defined in the order of kMembers,
// each with the getter and setter built for its own slot.
template <std::size_t... I>
void DefineMembers(Machine& machine, Object* proto, std::index_sequence<I...>) {
  (machine.DefineVirtual(proto, kMembers[I].name, machine.NewFunction(GetMember<I>),
                         machine.NewFunction(SetMember<I>)),
   ...);
}

// ---- TextField ----

ClipId FieldOf(Machine& machine, const Arguments& args) {
  // Text fields share the object class of clips, so the host has to say whether this one is a
  // field. The methods and properties below start here and, on kNoClip, leave the host alone and
  // give undefined.
  const ClipId clip =
      args.self && args.self->Class() == ObjectClass::Clip ? args.self->Clip() : kNoClip;
  return clip != kNoClip && machine.Host().IsTextField(clip) ? clip : kNoClip;
}

// Decides how a value from a script is converted and which host call takes it. The Optional kinds
// pass null and undefined through unconverted; Box goes to SetFieldBox and the others to
// SetFieldProperty or, for the text itself, SetText.
enum class Prop : std::uint8_t { Flag, Number, Text, OptionalText, OptionalNumber, ReadOnly, Box };

// The name serves both scripts and the host: it is the key given to the host's property calls, so
// its spelling must agree on both sides.
struct FieldProperty {
  const char* name;
  Prop kind;
};

// In the order the player adds them: for..in lists the newest first.
constexpr std::array<FieldProperty, 35> kProperties = {{
    {"gridFitType", Prop::Text},
    {"antiAliasType", Prop::Text},
    {"thickness", Prop::Number},
    {"sharpness", Prop::Number},
    {"filters", Prop::ReadOnly},
    {"scroll", Prop::Box},
    {"maxscroll", Prop::Box},
    {"borderColor", Prop::Box},
    {"backgroundColor", Prop::Box},
    {"textColor", Prop::Number},
    {"tabIndex", Prop::OptionalNumber},
    {"autoSize", Prop::Text},
    {"text", Prop::Text},
    {"type", Prop::Text},
    {"htmlText", Prop::Text},
    {"variable", Prop::OptionalText},
    {"hscroll", Prop::Box},
    {"maxhscroll", Prop::Box},
    {"maxChars", Prop::OptionalNumber},
    {"embedFonts", Prop::Box},
    {"html", Prop::Flag},
    {"border", Prop::Box},
    {"background", Prop::Box},
    {"wordWrap", Prop::Flag},
    {"password", Prop::Flag},
    {"multiline", Prop::Flag},
    {"selectable", Prop::Flag},
    {"length", Prop::ReadOnly},
    {"bottomScroll", Prop::ReadOnly},
    {"textWidth", Prop::ReadOnly},
    {"textHeight", Prop::ReadOnly},
    {"restrict", Prop::OptionalText},
    {"condenseWhite", Prop::Flag},
    {"mouseWheelEnabled", Prop::Flag},
    {"styleSheet", Prop::ReadOnly},
}};

// Box properties are kept with the field's look on the display list, where drawing reads them
// (its border and background, and how far its text is scrolled).
bool IsBoxFlag(std::string_view name) {
  // The host holds every box property as a number; these three are shown to scripts as booleans
  // and stored as 1 or 0.
  return name == "border" || name == "background" || name == "embedFonts";
}

template <std::size_t I>
Value GetProperty(Machine& machine, Arguments& args) {
  const ClipId clip = FieldOf(machine, args);
  const std::string_view name = kProperties[I].name;
  if (clip == kNoClip)
    return Value();
  if (kProperties[I].kind == Prop::Box) {
    double box = 0;
    // The host's refusal, not a value of 0, is what gives undefined here.
    if (!machine.Host().FieldBox(clip, name, box))
      return Value();
    return IsBoxFlag(name) ? Value(box != 0) : Value(box);
  }
  // Answered without the host: each read gives a new empty array, so what a script puts into one
  // is not there at the next read.
  if (name == "filters")
    return Value(machine.NewArray());
  // The text has its own pair of host calls, here and in SetProperty, and never goes through the
  // general property calls.
  if (name == "text")
    return Value(machine.Host().Text(clip));
  Value out;
  return machine.Host().GetFieldProperty(clip, name, out) ? out : Value();
}

template <std::size_t I>
Value SetProperty(Machine& machine, Arguments& args) {
  const ClipId clip = FieldOf(machine, args);
  const std::string_view name = kProperties[I].name;
  const Value& value = args[0];
  if (clip == kNoClip)
    return Value();
  switch (kProperties[I].kind) {
    // An assignment is ignored without a fault, and the value is not converted, so no script of
    // its own runs.
    case Prop::ReadOnly:
      return Value();
    case Prop::Box:
      // maxscroll and maxhscroll are box properties too, so a write to them also reaches the host,
      // which decides what becomes of it.
      machine.Host().SetFieldBox(clip, name,
                                 IsBoxFlag(name) ? (ToBoolean(value, machine.Version()) ? 1 : 0)
                                                 : machine.ToNumber(value));
      return Value();
    case Prop::Flag:
      machine.Host().SetFieldProperty(clip, name, Value(ToBoolean(value, machine.Version())));
      return Value();
    case Prop::Number:
      machine.Host().SetFieldProperty(clip, name, Value(machine.ToNumber(value)));
      return Value();
    case Prop::OptionalNumber:
      // Null and undefined arrive at the host as such; converted, they could not be told from a
      // real number that a script gave.
      machine.Host().SetFieldProperty(
          clip, name, value.IsNullish() ? Value(value) : Value(machine.ToNumber(value)));
      return Value();
    case Prop::OptionalText:
      machine.Host().SetFieldProperty(
          clip, name, value.IsNullish() ? Value(value) : Value(machine.ToString(value)));
      return Value();
    case Prop::Text: {
      // A boolean is handed over as one, before the conversion below would turn it into the text
      // "true" or "false".
      if (name == "autoSize" && value.IsBoolean()) {
        machine.Host().SetFieldProperty(clip, name, value);
        return Value();
      }
      const std::string text = machine.ToString(value);
      // The length is checked before the host gets the text, so one that fails the check is never
      // stored in the field.
      machine.CheckString(text);
      if (name == "text")
        machine.Host().SetText(clip, text);
      else
        machine.Host().SetFieldProperty(clip, name, Value(text));
      return Value();
    }
  }
  return Value();
}

// The properties that came with version 8, hidden from older movies.
bool SinceVersion8(std::string_view name) {
  return name == "filters" || name == "sharpness" || name == "thickness" ||
         name == "antiAliasType" || name == "gridFitType";
}

template <std::size_t I>
void DefineProperty(Machine& machine, Object* proto) {
  const std::string_view name = kProperties[I].name;
  // Defined in every version and only then flagged, as SetFlags works on a property that is
  // already there.
  machine.DefineVirtual(proto, name, machine.NewFunction(GetProperty<I>),
                        machine.NewFunction(SetProperty<I>));
  if (machine.Version() < 8 && SinceVersion8(name))
    proto->SetFlags(machine.Key(name), kVersionHidden, 0);
}

// The expansion runs from left to right, which is what carries the order of kProperties over to
// the prototype.
template <std::size_t... I>
void DefineProperties(Machine& machine, Object* proto, std::index_sequence<I...>) {
  (DefineProperty<I>(machine, proto), ...);
}

// The clamp keeps the cast within an int and leaves room for the callers to add 1: 5e9 becomes
// 1000000000, and an end of 1000000001 still fits. Fractions are cut toward zero, and NaN and the
// infinities give 0.
int IndexArg(Machine& machine, const Value& value) {
  const double n = machine.ToNumber(value);
  return std::isfinite(n) ? int(std::clamp(n, -1e9, 1e9)) : 0;
}

// getTextFormat(), getTextFormat(index), getTextFormat(begin, end).
Value GetTextFormat(Machine& machine, Arguments& args) {
  const ClipId clip = FieldOf(machine, args);
  if (clip == kNoClip)
    return Value();
  // Without arguments the range is the whole text. One index covers a single character, so 3 asks
  // for [3, 4); a second argument then replaces that end. With an undefined first argument the
  // begin stays 0.
  int begin = 0, end = INT_MAX;
  if (args.size() >= 1 && !args[0].IsUndefined()) {
    begin = IndexArg(machine, args[0]);
    end = begin + 1;
  }
  if (args.size() >= 2 && !args[1].IsUndefined())
    end = IndexArg(machine, args[1]);
  return Value(NewFormat(machine, machine.Host().GetTextFormat(clip, begin, end)));
}

// setTextFormat(format), setTextFormat(index, format), setTextFormat(begin, end, format).
Value SetTextFormat(Machine& machine, Arguments& args) {
  const ClipId clip = FieldOf(machine, args);
  if (clip == kNoClip || args.size() == 0)
    return Value();
  // The format is the last argument however many there are, so it is found before the numbers are
  // read. If it is not a TextFormat, nothing is converted or changed.
  Object* format = args[args.size() - 1].AsObject();
  if (!Fields(format))
    return Value();
  int begin = 0, end = INT_MAX;
  if (args.size() >= 2) {
    begin = IndexArg(machine, args[0]);
    // With (2, 5, format) the range is [2, 5); with (2, format) it is [2, 3).
    end = args.size() >= 3 ? IndexArg(machine, args[1]) : begin + 1;
  }
  // FieldsOf tests the object again, which matters because converting the indices may have run a
  // script: if it is no longer a format, a record with nothing set is passed.
  machine.Host().SetTextFormat(clip, begin, end, FieldsOf(machine, format));
  return Value();
}

Value GetNewTextFormat(Machine& machine, Arguments& args) {
  const ClipId clip = FieldOf(machine, args);
  if (clip == kNoClip)
    return Value();
  return Value(NewFormat(machine, machine.Host().GetNewTextFormat(clip)));
}

Value SetNewTextFormat(Machine& machine, Arguments& args) {
  const ClipId clip = FieldOf(machine, args);
  // Anything but a TextFormat is ignored, and the field keeps the format it has for new text.
  if (clip != kNoClip && Fields(args[0].AsObject()))
    machine.Host().SetNewTextFormat(clip, FieldsOf(machine, args[0].AsObject()));
  return Value();
}

// replaceText(begin, end, text).
Value ReplaceText(Machine& machine, Arguments& args) {
  const ClipId clip = FieldOf(machine, args);
  if (clip == kNoClip || args.size() < 3)
    return Value();
  // All three arguments are converted before the range is judged, so their scripts run even when
  // nothing is replaced. A negative begin or a reversed range is refused, not clamped or swapped.
  const int begin = IndexArg(machine, args[0]), end = IndexArg(machine, args[1]);
  const std::string text = machine.ToString(args[2]);
  if (begin < 0 || end < begin)
    return Value();
  machine.Host().ReplaceText(clip, begin, end, text);
  return Value();
}

// replaceSel(text): the selection becomes the text, the caret after it.
Value ReplaceSel(Machine& machine, Arguments& args) {
  const ClipId clip = FieldOf(machine, args);
  int begin = 0, end = 0;
  if (clip == kNoClip || args.size() == 0 || !machine.Host().GetSelection(clip, begin, end))
    return Value();
  const std::string text = machine.ToString(args[0]);
  // The selection may be reported with its ends reversed, while ReplaceText is only given ordered
  // ranges.
  if (begin > end)
    std::swap(begin, end);
  machine.Host().ReplaceText(clip, begin, end, text);
  // Measured with Utf8Length and not with size(): the text is UTF-8, and its byte count would put
  // the caret too far along after any character outside ASCII. Replacing the selection from 2 to 5
  // by "abc" puts it at 5.
  const int caret = begin + int(Utf8Length(text));
  machine.Host().SetSelection(clip, caret, caret);
  return Value();
}

Value RemoveTextField(Machine& machine, Arguments& args) {
  const ClipId clip = FieldOf(machine, args);
  // Only a field at depth 0 or above is removed; one at a negative depth stays, and the script is
  // not told.
  if (clip != kNoClip && machine.Host().Depth(clip) >= 0)
    machine.Host().Remove(clip);
  return Value();
}

Value GetDepth(Machine& machine, Arguments& args) {
  const ClipId clip = FieldOf(machine, args);
  return clip != kNoClip ? Value(machine.Host().Depth(clip)) : Value();
}

// ---- TextSnapshot ----

constexpr std::string_view kSnapshotClip = "$snapshotClip";    // the clip's id, hidden
// One mark for each UTF-16 unit of the clip's static text, so an index into the text is also an
// index into the marks.
constexpr std::string_view kSnapshotMarks = "$snapshotMarks";  // '1' for each selected one

// An object that was not made for a clip has no id and gives kNoClip; the methods then work on an
// empty text rather than fault.
ClipId SnapshotClip(Machine& machine, const Arguments& args) {
  const Property* p = args.self ? args.self->Find(machine.Key(kSnapshotClip)) : nullptr;
  return p && p->value.IsNumber() ? ClipId(p->value.AsNumber()) : kNoClip;
}

// The text is asked of the host at each call and not kept from construction, so the count and the
// indices follow what the clip holds now. It is split into UTF-16 units in all versions, unlike
// the methods of String.
std::u16string SnapshotText(Machine& machine, const Arguments& args) {
  const ClipId clip = SnapshotClip(machine, args);
  return clip != kNoClip ? ToUnits(machine.Host().StaticText(clip), true) : std::u16string();
}

std::string SnapshotMarks(Machine& machine, const Arguments& args, std::size_t count) {
  const Property* p = args.self ? args.self->Find(machine.Key(kSnapshotMarks)) : nullptr;
  std::string marks = p && p->value.IsString() ? p->value.AsString() : std::string();
  // Fits the marks to the present text: new places start unselected and surplus ones are dropped.
  // Callers rely on this to index the marks up to count without a test.
  marks.resize(count, '0');
  return marks;
}

// new TextSnapshot(clip): the static text of the clip.
Value ConstructSnapshot(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value();
  // When the argument leads to no clip the object is still made, only without an id, and behaves
  // as a snapshot of no text.
  const ClipId clip = TargetArg(machine, args[0]);
  if (clip != kNoClip)
    args.self->Set(machine.Key(kSnapshotClip), kSnapshotClip, Value(double(clip)), kDontEnum);
  return Value();
}

// clip.getTextSnapshot(): new TextSnapshot(clip) through whatever _global holds now.
Value GetTextSnapshot(Machine& machine, Arguments& args) {
  if (!args.self || args.self->Class() != ObjectClass::Clip || args.self->Clip() == kNoClip)
    return Value();
  const Value constructor = machine.Get(Value(machine.Global()), "TextSnapshot");
  return machine.Construct(constructor, {Value(args.self)});
}

Value SnapshotCount(Machine& machine, Arguments& args) {
  return Value(double(SnapshotText(machine, args).size()));
}

// The range [from, to) clamped to the text; to at least from + 1 as the player reads it.
std::pair<std::size_t, std::size_t> SnapshotRange(Machine& machine, const Arguments& args,
                                                  std::size_t size) {
  // The end is clamped from below by from, so the range is never reversed: in a text of 10, (8, 3)
  // gives [8, 8), which is empty. A missing end means the end of the text.
  const double from = std::clamp(NumberArg(machine, args, 0), 0.0, double(size));
  const double to = std::clamp(NumberArg(machine, args, 1, double(size)), from, double(size));
  return {std::size_t(from), std::size_t(to)};
}

Value SnapshotGetText(Machine& machine, Arguments& args) {
  const std::u16string text = SnapshotText(machine, args);
  const auto [from, to] = SnapshotRange(machine, args, text.size());
  return Value(FromUnits(std::u16string_view(text).substr(from, to - from), true));
}

// findText(start, text, caseSensitive): where the text next occurs, or -1.
Value SnapshotFindText(Machine& machine, Arguments& args) {
  std::u16string text = SnapshotText(machine, args);
  std::u16string wanted = ToUnits(machine.ToString(args[1]), true);
  const double start = NumberArg(machine, args, 0);
  // An empty text is never found here, unlike in String's indexOf. A start equal to the length
  // passes the test, but the search then finds nothing.
  if (!std::isfinite(start) || start < 0 || start > double(text.size()) || wanted.empty())
    return Value(-1);
  // A missing third argument is undefined and so false, which makes the search ignore case by
  // default.
  if (!ToBoolean(args[2], machine.Version())) {
    const auto lower = [](std::u16string& s) {
      for (char16_t& c : s)
        if (c < 128)
          c = char16_t(std::tolower(int(c)));
    };
    lower(text);
    lower(wanted);
  }
  machine.ChargeWork(text.size());
  const std::size_t at = text.find(wanted, std::size_t(start));
  return Value(at == std::u16string::npos ? -1.0 : double(at));
}

// setSelected(from, to, selected)
Value SnapshotSetSelected(Machine& machine, Arguments& args) {
  // The marks are fitted to the present text before the range is clamped to that same size, which
  // keeps both iterators inside the string.
  const std::size_t size = SnapshotText(machine, args).size();
  std::string marks = SnapshotMarks(machine, args, size);
  const auto [from, to] = SnapshotRange(machine, args, size);
  const char mark = ToBoolean(args[2], machine.Version()) ? '1' : '0';
  std::fill(marks.begin() + std::ptrdiff_t(from), marks.begin() + std::ptrdiff_t(to), mark);
  // The whole string is written back; SnapshotMarks returns a copy, so without this step the
  // change would be lost.
  if (args.self)
    args.self->Set(machine.Key(kSnapshotMarks), kSnapshotMarks, Value(marks), kDontEnum);
  return Value();
}

// getSelected(from, to): whether any character of the range is selected.
Value SnapshotGetSelected(Machine& machine, Arguments& args) {
  const std::size_t size = SnapshotText(machine, args).size();
  const std::string marks = SnapshotMarks(machine, args, size);
  const auto [from, to] = SnapshotRange(machine, args, size);
  // The first mark at or after from decides. With marks "00100", [0, 2) finds it at 2 and gives
  // false, and [0, 3) gives true. When there is none, find returns npos, which is never below to.
  return Value(marks.find('1', from) < to);
}

Value SnapshotSelectedText(Machine& machine, Arguments& args) {
  const std::u16string text = SnapshotText(machine, args);
  const std::string marks = SnapshotMarks(machine, args, text.size());
  std::u16string selected;
  // Selected units are joined without anything between them, even when they come from separate
  // stretches of the text.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (marks[i] == '1')
      selected += text[i];
  return Value(FromUnits(selected, true));
}

// hitTestTextNearPos(x, y, closeDist): the character whose box holds the point (x, y) of the
// clip's space, else the nearest one within closeDist pixels of it; -1 for none.
Value SnapshotHitTest(Machine& machine, Arguments& args) {
  const ClipId clip = SnapshotClip(machine, args);
  if (clip == kNoClip)
    return Value(-1);
  const double x = NumberArg(machine, args, 0), y = NumberArg(machine, args, 1);
  // Without a distance only a character whose box holds the point can be found, as the limit below
  // is then 0.
  const double close = args.size() > 2 ? NumberArg(machine, args, 2) : 0;
  if (!std::isfinite(x) || !std::isfinite(y))
    return Value(-1);
  const auto glyphs = machine.Host().StaticGlyphs(clip);
  machine.ChargeWork(glyphs.size());
  // Starts as the greatest distance allowed and shrinks to that of the best character so far.
  double best = std::isfinite(close) && close > 0 ? close : 0;
  double found = -1;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const double* c = glyphs[i].corners;
    // The box is the upright one around all four corners, so for rotated text it is larger than
    // the character, and a point beside the slanted shape may still count as a hit.
    const double left = std::min({c[0], c[2], c[4], c[6]}),
                 right = std::max({c[0], c[2], c[4], c[6]});
    const double top = std::min({c[1], c[3], c[5], c[7]}),
                 bottom = std::max({c[1], c[3], c[5], c[7]});
    // How far the point lies outside the box on each axis, 0 when it is between the two sides; at
    // a corner both are above 0 and hypot joins them.
    const double dx = x < left ? left - x : x > right ? x - right : 0;
    const double dy = y < top ? top - y : y > bottom ? y - bottom : 0;
    const double distance = std::hypot(dx, dy);
    // The first character that holds the point wins at once, even if a later one overlaps it.
    if (distance == 0)
      return Value(double(i));
    // The first candidate may lie exactly at the limit; later ones must be strictly nearer, so the
    // earlier of two equals is kept. With a limit of 5 and distances 5, 3 and 3, the result moves
    // from index 0 to 1 and stays there.
    if (distance <= best && (found < 0 || distance < best)) {
      best = distance;
      found = double(i);
    }
  }
  return Value(found);
}

// getTextRunInfo(begin, end): an object for each character of [begin, end] (both included)
// with its font, colour, height, whether it is selected, its text's matrix and its box.
Value SnapshotRunInfo(Machine& machine, Arguments& args) {
  const ClipId clip = SnapshotClip(machine, args);
  const auto glyphs =
      clip != kNoClip ? machine.Host().StaticGlyphs(clip) : std::vector<DisplayHost::StaticGlyph>();
  // Fitted to the number of glyphs, as the loop below reads the mark of character i at the index
  // of glyph i.
  const std::string marks = SnapshotMarks(machine, args, glyphs.size());
  Object* runs = machine.NewArray();
  const double begin = NumberArg(machine, args, 0), end = NumberArg(machine, args, 1);
  // The negated comparisons also reject NaN. The test for no glyphs must come before size() - 1
  // below, which would wrap around on an empty list.
  if (!(begin >= 0) || !(end >= begin) || glyphs.empty())
    return Value(runs);
  // A begin past the end becomes the glyph count while to is at most one less, so the charge is 0
  // and the loop does not run. Of 10 glyphs, (8, 20) gives 8 and 9, two characters.
  const std::size_t from = std::size_t(std::min(begin, double(glyphs.size())));
  const std::size_t to = std::size_t(std::min(end, double(glyphs.size() - 1)));
  machine.ChargeWork(to >= from ? to - from + 1 : 0);
  std::vector<Value> items;
  for (std::size_t i = from; i <= to && i < glyphs.size(); ++i) {
    const DisplayHost::StaticGlyph& g = glyphs[i];
    Object* run = machine.NewOf(ObjectClass::Plain, machine.Protos().object);
    const auto put = [&](const char* name, const Value& value) { machine.Put(run, name, value); };
    // The index is that of the character in the whole snapshot and does not start again at the
    // beginning of the range.
    put("indexInRun", Value(double(i)));
    put("selected", Value(marks[i] == '1'));
    put("font", Value(g.font));
    put("color", Value(double(g.color)));
    put("height", Value(g.height));
    put("matrix_a", Value(g.a));
    put("matrix_b", Value(g.b));
    put("matrix_c", Value(g.c));
    put("matrix_d", Value(g.d));
    put("matrix_tx", Value(g.tx));
    put("matrix_ty", Value(g.ty));
    const char* corners[8] = {"corner0x", "corner0y", "corner1x", "corner1y",
                              "corner2x", "corner2y", "corner3x", "corner3y"};
    // The host keeps the corners as x and y in turn; the names above must be in that same order.
    for (int k = 0; k < 8; ++k)
      put(corners[k], Value(g.corners[k]));
    items.push_back(Value(run));
  }
  return Value(machine.NewArray(std::move(items)));
}

constexpr std::string_view kSnapshotColor = "$snapshotColor";

// setSelectColor(color): the colour selected characters are marked with, kept as 0xRRGGBB.
Value SnapshotSelectColor(Machine& machine, Arguments& args) {
  // Masking is done on the unsigned value, so a negative number is well defined: -1 is kept as
  // 16777215, which is white. A call without an argument leaves the former colour.
  if (args.self && args.size() > 0)
    args.self->Set(machine.Key(kSnapshotColor), kSnapshotColor,
                   Value(double(std::uint32_t(ToInt32(machine.ToNumber(args[0]))) & 0xFFFFFF)),
                   kDontEnum);
  return Value();
}

}  // namespace

void InstallText(Machine& machine) {
  Object* format = machine.Protos().textFormat;
  // The format prototype already exists and is only tied to the class here; NewFormat uses the
  // same one, so formats from the host and from scripts share their getters and setters.
  machine.NewClass("TextFormat", ConstructFormat, nullptr, format);
  DefineMembers(machine, format, std::make_index_sequence<kMembers.size()>());
  // Leaves kerning out of for..in while it can still be read and set by name. It must follow
  // DefineMembers, which creates the property.
  format->SetFlags(machine.Key("kerning"), kDontEnum, 0);
  machine.DefineMethod(format, "getTextExtent", GetTextExtent);

  Object* field = machine.Protos().textField;
  // Covers the properties of every field at once: they sit on the shared prototype, and FieldOf
  // finds the field from the object they are used on.
  DefineProperties(machine, field, std::make_index_sequence<kProperties.size()>());
  const std::pair<const char*, NativeFunction> methods[] = {
      {"getTextFormat", GetTextFormat},       {"setTextFormat", SetTextFormat},
      {"getNewTextFormat", GetNewTextFormat}, {"setNewTextFormat", SetNewTextFormat},
      {"replaceText", ReplaceText},           {"replaceSel", ReplaceSel},
      {"removeTextField", RemoveTextField},   {"getDepth", GetDepth},
  };
  for (const auto& [name, native] : methods)
    machine.DefineMethod(field, name, native);
  // The method is defined in all versions and then hidden from movies before version 7.
  if (machine.Version() < 7)
    field->SetFlags(machine.Key("replaceText"), kVersionHidden, 0);
  Object* snapshot = machine.NewOf(ObjectClass::Plain, machine.Protos().object);
  machine.NewClass("TextSnapshot", ConstructSnapshot, nullptr, snapshot);
  // Enumerable, as the player has them; the newest first.
  const std::pair<const char*, NativeFunction> snapshotMethods[] = {
      {"getCount", SnapshotCount},
      {"setSelected", SnapshotSetSelected},
      {"getSelected", SnapshotGetSelected},
      {"getText", SnapshotGetText},
      {"getSelectedText", SnapshotSelectedText},
      {"hitTestTextNearPos", SnapshotHitTest},
      {"findText", SnapshotFindText},
      {"setSelectColor", SnapshotSelectColor},
      {"getTextRunInfo", SnapshotRunInfo},
  };
  // Hidden from movies older than the class.
  const std::uint8_t hidden = machine.Version() < 6 ? kVersionHidden : 0;
  // Set directly on the prototype instead of through DefineMethod, so that the flags are exactly
  // those chosen above.
  for (const auto& [name, native] : snapshotMethods)
    snapshot->Set(machine.Key(name), name, Value(machine.NewFunction(native)), hidden);
  // Put on the prototype of clips, as the snapshot is asked of a clip; GetTextSnapshot then looks
  // up the class just installed by its global name.
  machine.DefineMethod(machine.Protos().clip, "getTextSnapshot", GetTextSnapshot);
}

}  // namespace lumavant::avm1
