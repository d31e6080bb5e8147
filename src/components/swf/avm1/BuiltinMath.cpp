// Math: its functions of one and two numbers, min/max, random from the machine's generator,
// and the constants.

#include <algorithm>
#include <cmath>
#include <limits>

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

namespace {

// The function is a template argument, so each instance has the plain native signature and can
// stand in InstallMath's table without a wrapper of its own.
template <double (*F)(double)>
Value Unary(Machine& machine, Arguments& args) {
  // A missing argument counts as NaN rather than 0, so Math.cos() gives NaN and not 1.
  return Value(F(NumberArg(machine, args, 0, std::numeric_limits<double>::quiet_NaN())));
}

template <double (*F)(double, double)>
Value Binary(Machine& machine, Arguments& args) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return Value(F(NumberArg(machine, args, 0, nan), NumberArg(machine, args, 1, nan)));
}

// The std names are overloaded for several floating types; these wrappers give the templates
// exactly one signature, double to double.
double Abs(double x) {
  return std::fabs(x);
}
// Outside -1 to 1 the result is NaN, as it is for Asin.
double Acos(double x) {
  return std::acos(x);
}
double Asin(double x) {
  return std::asin(x);
}
double Atan(double x) {
  return std::atan(x);
}
double Ceil(double x) {
  return std::ceil(x);
}
double Cos(double x) {
  return std::cos(x);
}
double Exp(double x) {
  return std::exp(x);
}
double Floor(double x) {
  return std::floor(x);
}
// Zero gives -Infinity and a negative number NaN.
double Log(double x) {
  return std::log(x);
}
double Sin(double x) {
  return std::sin(x);
}
double Sqrt(double x) {
  return std::sqrt(x);
}
double Tan(double x) {
  return std::tan(x);
}
// Halves round up, as in ECMAScript: round(-2.5) is -2.
double Round(double x) {
  return std::floor(x + 0.5);
}
// The vertical part comes first, in the order the script passes it: atan2(1, 0) is half of pi.
double Atan2(double y, double x) {
  return std::atan2(y, x);
}
double Pow(double x, double y) {
  return std::pow(x, y);
}

// Starts from the value that any number beats, so with no arguments max gives -Infinity and min
// gives Infinity. For max(3, 7, 5) the result goes from -Infinity to 3, then 7, and stays 7.
Value Extreme(Machine& machine, Arguments& args, bool max) {
  double result =
      max ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  for (const Value& v : args.values) {
    const double n = machine.ToNumber(v);
    // NaN has to be caught here: comparisons with it are false, so std::max and std::min would
    // keep the old result and lose it. The arguments after it are not converted.
    if (std::isnan(n))
      return Value(n);
    result = max ? std::max(result, n) : std::min(result, n);
  }
  return Value(result);
}

Value Max(Machine& machine, Arguments& args) {
  return Extreme(machine, args, true);
}

Value Min(Machine& machine, Arguments& args) {
  return Extreme(machine, args, false);
}

// The number comes from the machine's own generator, so its sequence belongs to that machine;
// arguments are ignored.
Value MathRandom(Machine& machine, Arguments&) {
  return Value(machine.Random());
}

}  // namespace

// Math is a single plain object on the global object, not a class: there is no constructor and no
// prototype, and the functions never look at their self.
void InstallMath(Machine& machine) {
  Object* math = machine.NewObject();
  machine.DefineConstant(machine.Global(), "Math", Value(math));
  const std::pair<const char*, NativeFunction> functions[] = {{"abs", Unary<Abs>},
                                                              {"acos", Unary<Acos>},
                                                              {"asin", Unary<Asin>},
                                                              {"atan", Unary<Atan>},
                                                              {"ceil", Unary<Ceil>},
                                                              {"cos", Unary<Cos>},
                                                              {"exp", Unary<Exp>},
                                                              {"floor", Unary<Floor>},
                                                              {"log", Unary<Log>},
                                                              {"sin", Unary<Sin>},
                                                              {"sqrt", Unary<Sqrt>},
                                                              {"tan", Unary<Tan>},
                                                              {"round", Unary<Round>},
                                                              {"atan2", Binary<Atan2>},
                                                              {"pow", Binary<Pow>},
                                                              {"max", Max},
                                                              {"min", Min},
                                                              {"random", MathRandom}};
  // The table's entries all share one native signature, so a new function needs only a line there,
  // through Unary or Binary when it works on plain numbers.
  for (const auto& [name, function] : functions)
    machine.DefineMethod(math, name, function);
  const std::pair<const char*, double> constants[] = {
      {"E", 2.718281828459045},        {"LN10", 2.302585092994046},   {"LN2", 0.6931471805599453},
      {"LOG10E", 0.4342944819032518},  {"LOG2E", 1.4426950408889634}, {"PI", 3.141592653589793},
      {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951}};
  for (const auto& [name, value] : constants)
    machine.DefineConstant(math, name, Value(value));
}

}  // namespace lumavant::avm1
