// flash.filters: the filter classes, each a set of settings read and written through accessors
// on its prototype that clamp what scripts write as the Flash Player does, and clone. A clip's
// `filters` hands copies of them to the display (ClipFilters below).

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "components/swf/avm1/Builtins.h"
#include "components/swf/avm1/MachineContext.h"

namespace lumavant::avm1 {

namespace {

// Keeps the settings of the filter classes and normalises what scripts write to them. Classes() is
// the table that drives it: each entry names a class, its fields and their Setting, which picks
// the clamping in Write, the starting value in SetInitial and the form given back by Read. A
// script object carries its settings as a FilterObject in its native data, and the accessors reach
// it through FilterOf after checking that it is of their class. Copies are made by copying the
// FilterObject, while FilterSettings translates one into the ClipFilter the display uses.
enum class Setting : std::uint8_t {
  Number,    // any number
  Blur,      // 0..255
  Strength,  // 0..255
  Quality,   // integer 0..15
  Angle,     // degrees, within one turn
  Color,     // 0xRRGGBB
  Alpha,     // 0..1 in 1/255 steps
  Bool,
  BevelType,   // "inner", "outer" or "full"
  Int,         // integer
  MatrixSide,  // integer 0..15
  Scale,       // -65535..65535
  Mode,        // "wrap", "clamp", "ignore" or "color"
  Array,       // numbers
  Matrix20,    // a colour matrix of 20 numbers
  Point,
  Bitmap,
};

// For a BevelType, a nonzero initial means "outer" and 0 means "inner". Mode, Array, Matrix20,
// Point and Bitmap fields ignore initial, as SetInitial gives them fixed starts.
struct Field {
  const char* name;
  Setting kind;
  double initial;
};

// Each name in order must also appear in fields, because InstallClasses finds the accessor pair by
// searching fields for it.
struct ClassInfo {
  const char* name;
  ClipFilter::Kind kind;
  std::vector<Field> fields;  // in the constructor's order
  // The order the Flash Player adds the accessors, which for..in gives newest first.
  std::vector<const char*> order;
};

// Built on the first call and unchanged afterwards, so a pointer to an entry stays valid and can
// identify the class. An entry's position is the kClass of its accessors and constructor, and the
// number of entries must match the index sequence in InstallFilters.
const std::vector<ClassInfo>& Classes() {
  using K = ClipFilter::Kind;
  static const std::vector<ClassInfo> classes = {
      {"BevelFilter",
       K::Bevel,
       {{"distance", Setting::Number, 4},
        {"angle", Setting::Angle, 45},
        {"highlightColor", Setting::Color, 0xFFFFFF},
        {"highlightAlpha", Setting::Alpha, 1},
        {"shadowColor", Setting::Color, 0},
        {"shadowAlpha", Setting::Alpha, 1},
        {"blurX", Setting::Blur, 4},
        {"blurY", Setting::Blur, 4},
        {"strength", Setting::Strength, 1},
        {"quality", Setting::Quality, 1},
        {"type", Setting::BevelType, 0},
        {"knockout", Setting::Bool, 0}},
       {"distance", "angle", "highlightColor", "highlightAlpha", "shadowColor", "shadowAlpha",
        "quality", "strength", "knockout", "blurX", "blurY", "type"}},
      {"BlurFilter",
       K::Blur,
       {{"blurX", Setting::Blur, 4}, {"blurY", Setting::Blur, 4}, {"quality", Setting::Quality, 1}},
       {"blurX", "blurY", "quality"}},
      {"ColorMatrixFilter", K::ColorMatrix, {{"matrix", Setting::Matrix20, 0}}, {"matrix"}},
      {"ConvolutionFilter",
       K::Convolution,
       {{"matrixX", Setting::MatrixSide, 0},
        {"matrixY", Setting::MatrixSide, 0},
        {"matrix", Setting::Array, 0},
        {"divisor", Setting::Number, 1},
        {"bias", Setting::Number, 0},
        {"preserveAlpha", Setting::Bool, 1},
        {"clamp", Setting::Bool, 1},
        {"color", Setting::Color, 0},
        {"alpha", Setting::Alpha, 0}},
       {"matrixX", "matrixY", "matrix", "divisor", "bias", "preserveAlpha", "clamp", "color",
        "alpha"}},
      {"DisplacementMapFilter",
       K::DisplacementMap,
       {{"mapBitmap", Setting::Bitmap, 0},
        {"mapPoint", Setting::Point, 0},
        {"componentX", Setting::Int, 0},
        {"componentY", Setting::Int, 0},
        {"scaleX", Setting::Scale, 0},
        {"scaleY", Setting::Scale, 0},
        {"mode", Setting::Mode, 0},
        {"color", Setting::Color, 0},
        {"alpha", Setting::Alpha, 0}},
       {"mapBitmap", "mapPoint", "componentX", "componentY", "scaleX", "scaleY", "mode", "color",
        "alpha"}},
      {"DropShadowFilter",
       K::DropShadow,
       {{"distance", Setting::Number, 4},
        {"angle", Setting::Angle, 45},
        {"color", Setting::Color, 0},
        {"alpha", Setting::Alpha, 1},
        {"blurX", Setting::Blur, 4},
        {"blurY", Setting::Blur, 4},
        {"strength", Setting::Strength, 1},
        {"quality", Setting::Quality, 1},
        {"inner", Setting::Bool, 0},
        {"knockout", Setting::Bool, 0},
        {"hideObject", Setting::Bool, 0}},
       {"distance", "angle", "color", "alpha", "quality", "inner", "knockout", "blurX", "blurY",
        "strength", "hideObject"}},
      {"GlowFilter",
       K::Glow,
       {{"color", Setting::Color, 0xFF0000},
        {"alpha", Setting::Alpha, 1},
        {"blurX", Setting::Blur, 6},
        {"blurY", Setting::Blur, 6},
        {"strength", Setting::Strength, 2},
        {"quality", Setting::Quality, 1},
        {"inner", Setting::Bool, 0},
        {"knockout", Setting::Bool, 0}},
       {"color", "alpha", "quality", "inner", "knockout", "blurX", "blurY", "strength"}},
      {"GradientBevelFilter",
       K::GradientBevel,
       {{"distance", Setting::Number, 4},
        {"angle", Setting::Angle, 45},
        {"colors", Setting::Array, 0},
        {"alphas", Setting::Array, 0},
        {"ratios", Setting::Array, 0},
        {"blurX", Setting::Blur, 4},
        {"blurY", Setting::Blur, 4},
        {"strength", Setting::Strength, 1},
        {"quality", Setting::Quality, 1},
        {"type", Setting::BevelType, 0},
        {"knockout", Setting::Bool, 0}},
       {"distance", "angle", "colors", "alphas", "ratios", "blurX", "blurY", "quality", "strength",
        "knockout", "type"}},
      {"GradientGlowFilter",
       K::GradientGlow,
       {{"distance", Setting::Number, 4},
        {"angle", Setting::Angle, 45},
        {"colors", Setting::Array, 0},
        {"alphas", Setting::Array, 0},
        {"ratios", Setting::Array, 0},
        {"blurX", Setting::Blur, 4},
        {"blurY", Setting::Blur, 4},
        {"strength", Setting::Strength, 1},
        {"quality", Setting::Quality, 1},
        {"type", Setting::BevelType, 1},
        {"knockout", Setting::Bool, 0}},
       {"distance", "angle", "colors", "alphas", "ratios", "blurX", "blurY", "quality", "strength",
        "knockout", "type"}},
  };
  return classes;
}

// A filter's settings: numbers, texts and lists as plain values (lists and points are copied
// in and out, so a script never holds the filter's own).
struct FilterObject : NativeData {
  // Points into the table of Classes(). Get and Set compare it by address to refuse an object of
  // another filter class.
  const ClassInfo* info = nullptr;
  // Also holds booleans, as 1 or 0, and the point, as "mapPoint.x" and "mapPoint.y".
  std::map<std::string, double> numbers;
  std::map<std::string, std::string> texts;
  std::map<std::string, std::vector<double>> lists;
  // Copying a FilterObject copies the maps but only shares these pixels, so a clone and its source
  // see the same bitmap.
  std::shared_ptr<BitmapPixels> bitmap;
};

// Null for a null object, for one without native data and for one whose native data is of another
// kind, so callers need just this one check.
FilterObject* FilterOf(Object* object) {
  return object ? dynamic_cast<FilterObject*>(object->Native()) : nullptr;
}

// Four rows of five numbers, with the ones at 0, 6, 12 and 18: each channel takes itself and no
// offset.
std::vector<double> IdentityMatrix() {
  std::vector<double> m(20, 0.0);
  for (int i = 0; i < 4; ++i)
    m[std::size_t(i * 6)] = 1;
  return m;
}

// Anything but an array gives an empty list rather than an error.
std::vector<double> NumbersOf(Machine& machine, const Value& value) {
  std::vector<double> out;
  Object* array = value.AsObject();
  if (!array || array->Class() != ObjectClass::Array)
    return out;
  for (const Value& v : array->Elements())
    out.push_back(machine.ToNumber(v));
  return out;
}

// Sizes the convolution kernel to matrixX by matrixY, padding with zeros.
void FitKernel(FilterObject& filter) {
  // Only ever grows the list: with sides 3 and 3, four numbers become nine, and setting matrixX to
  // 2 later keeps all nine. The sides are already held to 0..15 by Write, so the size is at most
  // 225.
  const std::size_t size =
      std::size_t(filter.numbers["matrixX"]) * std::size_t(filter.numbers["matrixY"]);
  std::vector<double>& kernel = filter.lists["matrix"];
  if (kernel.size() < size)
    kernel.resize(size, 0.0);
}

// A point is taken whole: an object without both x and y gives (0, 0). Each coordinate is
// truncated to an integer, NaN and numbers out of range to the smallest; a coordinate whose
// conversion throws counts as NaN, and the first throw goes on to the script once the point is
// set.
void WritePoint(Machine& machine, FilterObject& filter, const Value& value) {
  double point[2] = {0, 0};
  std::optional<ScriptThrow> thrown;
  if (value.AsObject()) {
    // Both members are fetched before either is converted, so a throw while converting x does not
    // keep y from being read.
    const Value x = machine.Get(value, "x"), y = machine.Get(value, "y");
    const Value* coordinates[2] = {&x, &y};
    for (int i = 0; i < 2; ++i) {
      double n = std::nan("");
      try {
        n = std::trunc(machine.ToNumber(*coordinates[i]));
      } catch (const ScriptThrow& error) {
        if (!thrown)
          thrown = error;
      }
      // NaN fails both comparisons and so takes the same branch as a number out of range.
      point[i] = n >= -2147483648.0 && n <= 2147483647.0 ? n : -2147483648.0;
    }
    // Tested after the conversions, so they still run, and a throw from them is still passed on,
    // when the point ends up as (0, 0).
    if (x.IsUndefined() || y.IsUndefined())
      point[0] = point[1] = 0;
  }
  filter.numbers["mapPoint.x"] = point[0];
  filter.numbers["mapPoint.y"] = point[1];
  if (thrown)
    throw *thrown;
}

void Write(Machine& machine, FilterObject& filter, const Field& field, const Value& value) {
  const std::string name = field.name;
  // Converted ahead of the switch for every kind, texts and lists included, so a conversion that
  // throws leaves the setting as it was.
  const double n = machine.ToNumber(value);
  const auto clampTo = [&](double low, double high) {
    // std::clamp would pass NaN through, so it is turned into the lower bound: 0 for a blur,
    // -65535 for a scale.
    return std::isnan(n) ? low : std::clamp(n, low, high);
  };
  switch (field.kind) {
    case Setting::Number:
      filter.numbers[name] = n;
      break;
    case Setting::Blur:
    case Setting::Strength:
      filter.numbers[name] = clampTo(0, 255);
      break;
    case Setting::Quality:
      filter.numbers[name] = std::floor(clampTo(0, 15));
      break;
    case Setting::MatrixSide:
      filter.numbers[name] = std::floor(clampTo(0, 15));
      // A larger side needs more numbers at once, so the kernel is padded here as well as when the
      // matrix itself is written.
      FitKernel(filter);
      break;
    case Setting::Angle:
      // The sign is kept: 405 becomes 45 and -405 becomes -45. An infinite angle or NaN becomes 0.
      filter.numbers[name] = std::isfinite(n) ? std::fmod(n, 360.0) : 0;
      break;
    case Setting::Color:
      // Wraps instead of clamping: -1 gives 0xFFFFFF, and bits above the lowest 24 are dropped.
      filter.numbers[name] = double(ToUint32(n) & 0xFFFFFF);
      break;
    case Setting::Alpha:  // a whole 1/255 step, cut down
      // 0.5 becomes floor(127.5) / 255 = 127 / 255, so a script reads back about 0.498.
      filter.numbers[name] = std::floor(clampTo(0, 1) * 255) / 255;
      break;
    case Setting::Bool:
      // Decided from the value itself and not from n, since ToBoolean also depends on the version.
      filter.numbers[name] = ToBoolean(value, machine.Version()) ? 1 : 0;
      break;
    case Setting::Int:
      filter.numbers[name] = double(ToInt32(n));
      break;
    case Setting::Scale:
      filter.numbers[name] = clampTo(-65535, 65535);
      break;
    case Setting::BevelType: {
      const std::string text = machine.ToString(value);
      // The comparison is exact, so "Inner" with a capital also ends up as "full".
      filter.texts[name] = text == "inner" || text == "outer" ? text : "full";
      break;
    }
    case Setting::Mode: {
      const std::string text = machine.ToString(value);
      filter.texts[name] = text == "clamp" || text == "ignore" || text == "color" ? text : "wrap";
      break;
    }
    case Setting::Array:
      // Among the Array settings only the convolution kernel has this name; the colour matrix has
      // its own kind. A list longer than the kernel needs is kept whole.
      if (name == "matrix") {
        std::vector<double> kernel = NumbersOf(machine, value);
        filter.lists[name] = kernel;
        FitKernel(filter);
      } else {
        filter.lists[name] = NumbersOf(machine, value);
      }
      break;
    case Setting::Matrix20: {
      // Null and undefined leave the matrix already there, which during construction is the
      // identity.
      if (value.IsNullish())
        break;
      std::vector<double> m = NumbersOf(machine, value);
      // Cuts a longer list to 20 and fills a shorter one with NaN; a value that is no array gives
      // 20 NaNs.
      m.resize(20, NAN);
      filter.lists[name] = m;
      break;
    }
    case Setting::Point:
      WritePoint(machine, filter, value);
      break;
    case Setting::Bitmap:
      // A value without a bitmap leaves the earlier one in place, so a map once set cannot be
      // cleared by writing null.
      if (std::shared_ptr<BitmapPixels> bitmap = BitmapOf(value))
        filter.bitmap = bitmap;
      break;
  }
}

// Must run before any Read, which looks entries up with at() and would throw std::out_of_range for
// a missing one. A bitmap has no entry and simply stays null.
void SetInitial(FilterObject& filter) {
  for (const Field& field : filter.info->fields) {
    switch (field.kind) {
      case Setting::BevelType:
        // Only GradientGlowFilter has a nonzero initial here, so it starts as "outer" and both
        // bevels as "inner".
        filter.texts[field.name] = field.initial ? "outer" : "inner";
        break;
      case Setting::Mode:
        filter.texts[field.name] = "wrap";
        break;
      case Setting::Array:
        filter.lists[field.name] = {};
        break;
      case Setting::Matrix20:
        filter.lists[field.name] = IdentityMatrix();
        break;
      case Setting::Point:
        filter.numbers["mapPoint.x"] = filter.numbers["mapPoint.y"] = 0;
        break;
      case Setting::Bitmap:
        break;
      default:
        filter.numbers[field.name] = field.initial;
    }
  }
}

Value Read(Machine& machine, const FilterObject& filter, const Field& field) {
  const std::string name = field.name;
  switch (field.kind) {
    case Setting::BevelType:
    case Setting::Mode:
      return Value(filter.texts.at(name));
    case Setting::Array:
    case Setting::Matrix20: {
      std::vector<Value> values;
      for (double v : filter.lists.at(name))
        values.emplace_back(v);
      // Each read makes a new array, so a script that changes an element must assign the array
      // back for the filter to see it.
      return Value(machine.NewArray(std::move(values)));
    }
    case Setting::Bool:
      return Value(filter.numbers.at(name) != 0);
    case Setting::Point:
      // Like the lists, a fresh object each time: changing its x does not move the filter's point.
      return NewGeom(
          machine, "Point",
          {Value(filter.numbers.at("mapPoint.x")), Value(filter.numbers.at("mapPoint.y"))});
    case Setting::Bitmap:
      if (!filter.bitmap)
        return Value();
      {
        // The filter's own bitmap, shared (disposing it is seen by the filter too).
        const Value flash = machine.Get(Value(machine.Global()), "flash");
        // The wrapper is made without running the BitmapData constructor; it gets that class's
        // prototype, looked up by name, and then the shared pixels. Reading the setting twice
        // gives two different objects over one bitmap.
        const Value constructor = machine.Get(machine.Get(flash, "display"), "BitmapData");
        Object* object = machine.NewObject();
        object->SetProto(machine.Get(constructor, "prototype").AsObject());
        SetBitmapOf(object, filter.bitmap);
        return Value(object);
      }
    default:
      return Value(filter.numbers.at(name));
  }
}

// The accessors, one pair per (class, field), found by their place in the table.
template <std::size_t kClass, std::size_t kField>
Value Get(Machine& machine, Arguments& args) {
  FilterObject* filter = FilterOf(args.self);
  const ClassInfo& info = Classes()[kClass];
  // The accessors are instantiated for kMaxFields places in each class, so the place is checked
  // too: BlurFilter has three fields, and its other nine pairs give an empty Value.
  if (!filter || filter->info != &info || kField >= info.fields.size())
    return Value();
  return Read(machine, *filter, info.fields[kField]);
}

template <std::size_t kClass, std::size_t kField>
Value Set(Machine& machine, Arguments& args) {
  FilterObject* filter = FilterOf(args.self);
  const ClassInfo& info = Classes()[kClass];
  if (!filter || filter->info != &info || kField >= info.fields.size())
    return Value();
  Write(machine, *filter, info.fields[kField], args[0]);
  return Value();
}

// Must be at least the length of the longest field list, now the 12 of BevelFilter, or the fields
// beyond it would have no accessors.
constexpr std::size_t kMaxFields = 12;

// Expands to one Get and Set pair per place, so the array index equals the field's index in
// ClassInfo::fields.
template <std::size_t kClass, std::size_t... kFields>
std::array<std::pair<NativeFunction, NativeFunction>, kMaxFields> AccessorsOf(
    std::index_sequence<kFields...>) {
  return {std::pair<NativeFunction, NativeFunction>{Get<kClass, kFields>, Set<kClass, kFields>}...};
}

template <std::size_t kClass>
std::array<std::pair<NativeFunction, NativeFunction>, kMaxFields> AccessorsOf() {
  return AccessorsOf<kClass>(std::make_index_sequence<kMaxFields>());
}

// Looked up through the global object on each call, so it follows whatever flash.filters holds at
// that moment.
Object* Prototype(Machine& machine, const ClassInfo& info) {
  const Value flash = machine.Get(Value(machine.Global()), "flash");
  const Value constructor = machine.Get(machine.Get(flash, "filters"), info.name);
  return machine.Get(constructor, "prototype").AsObject();
}

// Does not run the constructor: the settings are already normalised and are copied as they stand.
// The prototype is that of the built-in class, also when the source object came from a subclass.
Object* NewFilter(Machine& machine, const FilterObject& settings) {
  Object* object = machine.NewObject();
  object->SetProto(Prototype(machine, *settings.info));
  object->SetNative(std::make_unique<FilterObject>(settings));
  return object;
}

template <std::size_t kClass>
Value Construct(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value();
  machine.UseVirtualProperties();
  // The settings are built apart from the object and attached last, so an argument whose
  // conversion throws leaves the object without filter data.
  auto filter = std::make_unique<FilterObject>();
  filter->info = &Classes()[kClass];
  SetInitial(*filter);
  // An undefined argument keeps the initial value: new GlowFilter(undefined, 0.5) stays 0xFF0000
  // and changes only the alpha. Arguments past the last field are ignored.
  for (std::size_t i = 0; i < args.size() && i < filter->info->fields.size(); ++i)
    if (!args[i].IsUndefined() || filter->info->fields[i].kind == Setting::Matrix20)
      Write(machine, *filter, filter->info->fields[i], args[i]);
  // Constructed again (a subclass calling super() twice): the arguments are read, to no effect.
  if (FilterOf(args.self))
    return Value();
  args.self->SetNative(std::move(filter));
  return Value();
}

Value Clone(Machine& machine, Arguments& args) {
  FilterObject* filter = FilterOf(args.self);
  if (!filter)
    return Value();
  return Value(NewFilter(machine, *filter));
}

// Serves both as the BitmapFilter constructor and as its clone, neither of which has settings to
// work on.
Value BaseFilter(Machine&, Arguments&) {
  return Value();
}

template <std::size_t... kClasses>
void InstallClasses(Machine& machine, Object* package, Object* base,
                    std::index_sequence<kClasses...>) {
  const auto one =
      [&](const ClassInfo& info, NativeFunction construct,
          const std::array<std::pair<NativeFunction, NativeFunction>, kMaxFields>& accessors) {
        // Chained to the BitmapFilter prototype, so instances of each class inherit from it.
        Object* proto = machine.NewOf(ObjectClass::Plain, base);
        Object* constructor = machine.NewFunction(construct);
        machine.DefineConstant(constructor, "prototype", Value(proto));
        machine.DefineConstant(proto, "constructor", Value(constructor));
        machine.Put(package, info.name, Value(constructor));
        // The accessors are added in the listing order but paired by field index, and the two
        // differ: "quality" of BevelFilter is seventh here and has index 9 in fields.
        for (const char* name : info.order) {
          std::size_t index = 0;
          while (index < info.fields.size() && std::string_view(info.fields[index].name) != name)
            ++index;
          proto->DefineVirtual(machine.Key(name), name, machine.NewFunction(accessors[index].first),
                               machine.NewFunction(accessors[index].second));
        }
        // Shadows the clone of the base prototype, which returns nothing.
        machine.Put(proto, "clone", Value(machine.NewFunction(Clone)));
      };
  (one(Classes()[kClasses], Construct<kClasses>, AccessorsOf<kClasses>()), ...);
}

}  // namespace

void InstallFilters(Machine& machine) {
  Object* package = PackageObject(machine, "flash.filters");
  Object* base = machine.NewOf(ObjectClass::Plain, machine.Protos().object);
  Object* bitmapFilter = machine.NewFunction(BaseFilter);
  machine.DefineConstant(bitmapFilter, "prototype", Value(base));
  machine.DefineConstant(base, "constructor", Value(bitmapFilter));
  machine.Put(package, "BitmapFilter", Value(bitmapFilter));
  machine.Put(base, "clone", Value(machine.NewFunction(BaseFilter)));
  // The 9 is the number of entries in Classes() and has to change with it: a lower number leaves
  // classes out, a higher one indexes past the table.
  InstallClasses(machine, package, base, std::make_index_sequence<9>());
}

// Returns false and leaves out untouched when the value is no filter.
bool FilterSettings(Machine& machine, const Value& value, ClipFilter* out) {
  (void)machine;
  FilterObject* filter = FilterOf(value.AsObject());
  if (!filter)
    return false;
  ClipFilter f;
  f.kind = filter->info->kind;
  // The fallback stands in for a setting the class does not have: a BlurFilter, for example, gets
  // strength 1 and distance 0.
  const auto number = [&](const char* name, double fallback) {
    auto it = filter->numbers.find(name);
    return it == filter->numbers.end() ? fallback : it->second;
  };
  f.blurX = number("blurX", 0);
  f.blurY = number("blurY", 0);
  f.quality = int(number("quality", 1));
  f.strength = number("strength", 1);
  f.distance = number("distance", 0);
  f.angle = number("angle", 0);
  f.inner = number("inner", 0) != 0;
  f.knockout = number("knockout", 0) != 0;
  f.hideObject = number("hideObject", 0) != 0;
  // A bevel has two colours and none named "color", so its shadow fills the common colour and
  // alpha and the highlight gets its own pair.
  if (f.kind == ClipFilter::Kind::Bevel) {
    f.color = std::uint32_t(number("shadowColor", 0));
    f.alpha = number("shadowAlpha", 1);
    f.highlightColor = std::uint32_t(number("highlightColor", 0xFFFFFF));
    f.highlightAlpha = number("highlightAlpha", 1);
  } else {
    f.color = std::uint32_t(number("color", 0));
    f.alpha = number("alpha", 1);
  }
  // The classes with a type have no "inner" setting, so this decides it for them: "inner" sets
  // inner, "full" sets onTop and "outer" sets neither.
  auto type = filter->texts.find("type");
  if (type != filter->texts.end()) {
    f.inner = type->second == "inner";
    f.onTop = type->second == "full";
  }
  // Looking a list up with [] adds an empty one to the filter when its class has none, so the
  // filter cannot be const here. Read is not affected, as it asks only for its own class's fields.
  for (double c : filter->lists["colors"])
    f.colors.push_back(ToUint32(c) & 0xFFFFFF);
  f.alphas = filter->lists["alphas"];
  f.ratios = filter->lists["ratios"];
  // Either the 20 numbers of a colour matrix or a convolution kernel; kind tells which.
  f.matrix = filter->lists["matrix"];
  *out = f;
  return true;
}

Value CopyFilter(Machine& machine, const Value& value) {
  FilterObject* filter = FilterOf(value.AsObject());
  if (!filter)
    return Value();
  return Value(NewFilter(machine, *filter));
}

// A snapshot of the settings that is tied to no script object: later writes to the filter do not
// reach it, though the bitmap's pixels stay shared.
std::shared_ptr<const NativeData> FilterData(const Value& value) {
  FilterObject* filter = FilterOf(value.AsObject());
  return filter ? std::make_shared<FilterObject>(*filter) : nullptr;
}

// The way back from FilterData. The prototype is looked up now, in the given machine, and native
// data of another kind gives an empty Value.
Value FilterFromData(Machine& machine, const NativeData& data) {
  const auto* filter = dynamic_cast<const FilterObject*>(&data);
  return filter ? Value(NewFilter(machine, *filter)) : Value();
}

}  // namespace lumavant::avm1
