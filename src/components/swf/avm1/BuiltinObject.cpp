// Object, Function (call, apply) and the global functions: conversions, timers, property flags,
// and the calls a screen saver must never carry out (getURL, fscommand, loading), which do nothing.

#include <cmath>
#include <limits>

#include "components/swf/avm1/Builtins.h"
#include "package/AsciiText.h"

namespace lumavant::avm1 {

namespace {

Value Nothing(Machine&, Arguments&) {
  return Value();
}

Value ObjectConstruct(Machine& machine, Arguments& args) {
  if (Object* object = machine.ToObject(args[0]))
    return Value(object);
  return Value(machine.NewObject());
}

// Object() called without new makes, for nothing to wrap, an object without a prototype.
Value ObjectCall(Machine& machine, Arguments& args) {
  if (Object* object = machine.ToObject(args[0]))
    return Value(object);
  return Value(machine.NewOf(ObjectClass::Plain, nullptr));
}

Value ObjectToString(Machine&, Arguments& args) {
  return Value(args.self && args.self->Function() ? "[type Function]" : "[object Object]");
}

Value ObjectValueOf(Machine&, Arguments& args) {
  return args.self ? Value(args.self) : Value();
}

Value HasOwnProperty(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value(false);
  const std::string name = machine.ToString(args[0]);
  if (args.self->Class() == ObjectClass::Array && machine.HasProperty(args.self, name))
    return Value(true);
  return Value(args.self->Find(machine.Key(name)) != nullptr);
}

Value IsPropertyEnumerable(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value(false);
  const Property* p = args.self->Find(machine.Key(machine.ToString(args[0])));
  return Value(p && !(p->flags & kDontEnum));
}

// call and apply with undefined or null for `this` give the function the global object.
Object* ThisArg(Machine& machine, const Value& value) {
  Object* self = machine.ToObject(value);
  return self ? self : machine.Global();
}

// Function(value) called gives the value itself; with nothing, a new object that inherits
// nothing.
Value FunctionAsFunction(Machine& machine, Arguments& args) {
  if (args.size() > 0)
    return args[0];
  return Value(machine.NewOf(ObjectClass::Plain, nullptr));
}

Value FunctionCall(Machine& machine, Arguments& args) {
  std::vector<Value> rest;
  for (std::size_t i = 1; i < args.size(); ++i)
    rest.push_back(args.values[i]);
  return machine.Call(Value(args.self), ThisArg(machine, args[0]), std::move(rest));
}

// The arguments are an array's elements, or those of any object by its length.
Value FunctionApply(Machine& machine, Arguments& args) {
  std::vector<Value> list;
  if (Object* array = args[1].AsObject(); array && array->Class() == ObjectClass::Array) {
    list = array->Elements();
  } else if (array) {
    const double length = machine.ToNumber(machine.Get(args[1], "length"));
    if (length > 0) {
      machine.CheckArrayLength(std::trunc(length));
      machine.ChargeWork(std::uint64_t(length));
      for (std::size_t i = 0; i < std::size_t(length); ++i)
        list.push_back(machine.Get(args[1], std::to_string(i)));
    }
  }
  return machine.Call(Value(args.self), ThisArg(machine, args[0]), std::move(list));
}

// The bits of ASSetPropFlags that keep a property from movies older than a player version:
// 0x100 from SWF 7, 0x400 and 0x1000 from SWF 8, 0x2000 from SWF 9, 0x4000 from SWF 10.
std::uint32_t LaterVersionBits(int version) {
  std::uint32_t bits = 0;
  if (version < 7)
    bits |= 0x100;
  if (version < 8)
    bits |= 0x400 | 0x1000;
  if (version < 9)
    bits |= 0x2000;
  if (version < 10)
    bits |= 0x4000;
  return bits;
}

// ASSetPropFlags(object, names, set, clear): names is null (all), "a,b" or an array.
Value SetPropFlags(Machine& machine, Arguments& args) {
  Object* object = args[0].AsObject();
  if (!object)
    return Value();
  const auto setBits = std::uint32_t(ToInt32(NumberArg(machine, args, 2)));
  const auto clearBits = std::uint32_t(ToInt32(NumberArg(machine, args, 3)));
  const std::uint32_t later = LaterVersionBits(machine.Version());
  const auto set = std::uint8_t((setBits & 7) | (setBits & later ? kVersionHidden : 0));
  const auto clear = std::uint8_t((clearBits & 7) | (clearBits & later ? kVersionHidden : 0));
  std::vector<std::string> names;
  if (args[1].IsNull()) {
    for (const Property& p : object->Properties())
      names.push_back(p.name);
  } else if (Object* list = args[1].AsObject(); list && list->Class() == ObjectClass::Array) {
    for (const Value& v : list->Elements())
      names.push_back(machine.ToString(v));
  } else {
    const std::string text = machine.ToString(args[1]);
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t comma = std::min(text.find(',', start), text.size());
      names.push_back(text.substr(start, comma - start));
      start = comma + 1;
    }
  }
  const bool array = object->Class() == ObjectClass::Array;
  if (array && args[1].IsNull()) {
    for (std::size_t i = 0; i < object->Elements().size(); ++i)
      object->SetElementFlags(i, set, clear);
  }
  for (const std::string& name : names) {
    std::size_t index = 0;
    if (array && ArrayIndex(name, &index))
      object->SetElementFlags(index, set, clear);
    else
      object->SetFlags(machine.Key(name), std::uint8_t(set), std::uint8_t(clear));
  }
  return Value();
}

Value GlobalParseInt(Machine& machine, Arguments& args) {
  if (args.size() == 0)
    return Value();
  int radix = 0;
  if (args.size() >= 2) {
    const double given = std::trunc(machine.ToNumber(args[1]));
    if (!(given >= 2 && given <= 36))
      return Value(std::nan(""));
    radix = int(given);
  }
  return Value(ParseInt(machine.ToString(args[0]), radix));
}

Value GlobalParseFloat(Machine& machine, Arguments& args) {
  if (args.size() == 0)
    return Value();
  return Value(ParseFloat(machine.ToString(args[0])));
}

// isNaN and isFinite without an argument test NaN, whatever undefined converts to.
Value GlobalIsNaN(Machine& machine, Arguments& args) {
  return Value(std::isnan(NumberArg(machine, args, 0, std::nan(""))));
}

Value GlobalIsFinite(Machine& machine, Arguments& args) {
  return Value(std::isfinite(NumberArg(machine, args, 0, std::nan(""))));
}

Value GlobalEscape(Machine& machine, Arguments& args) {
  const std::string text = machine.ToString(args[0]);
  std::string out;
  for (unsigned char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      out.push_back(char(c));
    } else {
      out.push_back('%');
      out.push_back("0123456789ABCDEF"[c >> 4]);
      out.push_back("0123456789ABCDEF"[c & 15]);
    }
  }
  machine.CheckString(out);
  return Value(std::move(out));
}

// As the Flash Player unescapes: "+" is a space, and a "%" that does not start two hex digits
// drops itself with the next character, or with the next two when the first is a hex digit.
Value GlobalUnescape(Machine& machine, Arguments& args) {
  const std::string text = machine.ToString(args[0]);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] != '%') {
      out.push_back(text[i]);
    } else if (i + 1 < text.size() && AsciiHexDigit(text[i + 1]) >= 0) {
      if (i + 2 < text.size() && AsciiHexDigit(text[i + 2]) >= 0)
        out.push_back(char(AsciiHexDigit(text[i + 1]) * 16 + AsciiHexDigit(text[i + 2])));
      i += 2;
    } else {
      i += 1;
    }
  }
  return Value(std::move(out));
}

Value GetTimer(Machine& machine, Arguments&) {
  return Value(std::floor(machine.Host().TimerMs()));
}

Value GlobalRandom(Machine& machine, Arguments& args) {
  const double limit = std::floor(NumberArg(machine, args, 0));
  return Value(limit > 0 ? std::floor(machine.Random() * limit) : 0.0);
}

// setInterval(function, ms, args...) or setInterval(object, "method", ms, args...); setTimeout
// takes the same arguments and fires once. Anything else, or no interval, starts nothing.
Value AddTimer(Machine& machine, Arguments& args, bool once) {
  Object* first = args[0].AsObject();
  const bool function = first && first->Function();
  const bool method = first && !function;
  if (!function && !method)
    return Value();
  const std::size_t msAt = method ? 2 : 1;
  if (args.size() <= msAt || args[msAt].IsUndefined())
    return Value();
  std::vector<Value> rest(args.values.begin() + std::ptrdiff_t(msAt + 1), args.values.end());
  const double ms = NumberArg(machine, args, msAt);
  if (method) {
    // The method's name is taken as text when the timer is set (an object gives its toString).
    const Value name(machine.ToString(args[1]));
    return Value(machine.AddInterval(args[0], name, ms, std::move(rest), once));
  }
  return Value(machine.AddInterval(Value(), args[0], ms, std::move(rest), once));
}

Value SetInterval(Machine& machine, Arguments& args) {
  return AddTimer(machine, args, false);
}

Value SetTimeout(Machine& machine, Arguments& args) {
  return AddTimer(machine, args, true);
}

Value ClearInterval(Machine& machine, Arguments& args) {
  machine.ClearInterval(NumberArg(machine, args, 0, -1));
  return Value();
}

// watch(name, callback, userData): false without a name or a callback function. A name keeps
// its watchpoint when deleted and written again; a second watch of it replaces the first.
Value WatchName(Machine& machine, Arguments& args) {
  Object* callback = args[1].AsObject();
  if (!args.self || args.size() < 2 || !callback || !callback->Function())
    return Value(false);
  const std::string name = machine.ToString(args[0]);
  if (name.empty())
    return Value(false);
  auto& watches = args.self->AddWatches();
  const std::string key = machine.Key(name);
  if (watches.find(key) == watches.end())
    machine.ChargeBytes(sizeof(avm1::Watch) + 2 * key.size());
  avm1::Watch& watch = watches[key];
  watch.name = name;
  watch.callback = callback;
  watch.userData = args[2];
  return Value(true);
}

Value UnwatchName(Machine& machine, Arguments& args) {
  if (!args.self || args.size() < 1 || !args.self->Watches())
    return Value(false);
  return Value(args.self->Watches()->erase(machine.Key(machine.ToString(args[0]))) > 0);
}

}  // namespace

double NumberArg(Machine& machine, const Arguments& args, std::size_t i, double fallback) {
  return i < args.size() ? machine.ToNumber(args[i]) : fallback;
}

Value ThisPrimitive(const Arguments& args) {
  if (!args.self)
    return Value();
  switch (args.self->Class()) {
    case ObjectClass::String:
    case ObjectClass::Number:
    case ObjectClass::Boolean:
    case ObjectClass::Date:
      return args.self->Primitive();
    default:
      return Value(args.self);
  }
}

// addProperty(name, getter, setter): false without a name or a getter, or with a setter that
// is neither a function nor null.
Value AddProperty(Machine& machine, Arguments& args) {
  if (!args.self || args.size() < 2)
    return Value(false);
  const std::string name = machine.ToString(args[0]);
  Object* getter = args[1].AsObject();
  Object* setter = args[2].AsObject();
  if (name.empty() || !getter || !getter->Function())
    return Value(false);
  if (setter ? !setter->Function() : !args[2].IsNull())
    return Value(false);
  machine.DefineVirtual(args.self, name, getter, setter);
  return Value(true);
}

void InstallObjectAndFunction(Machine& machine) {
  const Machine::Prototypes& protos = machine.Protos();
  machine.NewClass("Object", ObjectCall, ObjectConstruct, protos.object);
  machine.DefineMethod(protos.object, "toString", ObjectToString);
  machine.DefineMethod(protos.object, "toLocaleString", ObjectToString);
  machine.DefineMethod(protos.object, "valueOf", ObjectValueOf);
  machine.DefineMethod(protos.object, "hasOwnProperty", HasOwnProperty);
  machine.DefineMethod(protos.object, "isPropertyEnumerable", IsPropertyEnumerable);
  machine.DefineMethod(protos.object, "watch", WatchName);
  machine.DefineMethod(protos.object, "unwatch", UnwatchName);
  machine.DefineMethod(protos.object, "addProperty", AddProperty);

  machine.NewClass("Function", FunctionAsFunction, Nothing, protos.function);
  machine.DefineMethod(protos.function, "call", FunctionCall);
  machine.DefineMethod(protos.function, "apply", FunctionApply);
}

void InstallGlobals(Machine& machine) {
  Object* global = machine.Global();
  machine.DefineConstant(global, "NaN", Value(std::numeric_limits<double>::quiet_NaN()));
  machine.DefineConstant(global, "Infinity", Value(std::numeric_limits<double>::infinity()));
  const std::pair<const char*, NativeFunction> functions[] = {
      {"parseInt", GlobalParseInt},
      {"parseFloat", GlobalParseFloat},
      {"isNaN", GlobalIsNaN},
      {"isFinite", GlobalIsFinite},
      {"escape", GlobalEscape},
      {"unescape", GlobalUnescape},
      {"getTimer", GetTimer},
      {"random", GlobalRandom},
      {"setInterval", SetInterval},
      {"clearInterval", ClearInterval},
      {"setTimeout", SetTimeout},
      {"clearTimeout", ClearInterval},
      {"ASSetPropFlags", SetPropFlags},
      {"trace", Nothing},
      {"getURL", Nothing},
      {"fscommand", Nothing},
      {"loadMovie", Nothing},
      {"loadMovieNum", Nothing},
      {"loadVariables", Nothing},
      {"loadVariablesNum", Nothing},
      {"unloadMovie", Nothing},
      {"unloadMovieNum", Nothing},
      {"updateAfterEvent", Nothing},
      {"stopAllSounds", Nothing},
  };
  for (const auto& [name, function] : functions)
    machine.DefineMethod(global, name, function);
}

}  // namespace lumavant::avm1
