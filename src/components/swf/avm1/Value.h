#pragma once

// A value of the ActionScript 1/2 machine and the conversions that do not need to call into
// scripts (an object's valueOf/toString is the machine's job, see Machine::ToPrimitive).

#include <cstdint>
#include <string>
#include <string_view>

namespace lumavant::avm1 {

class Object;

enum class ValueKind : std::uint8_t { Undefined, Null, Boolean, Number, String, Object };

class Value {
 public:
  Value() = default;
  Value(bool b) : kind_(ValueKind::Boolean), boolean_(b) {}
  Value(double n) : kind_(ValueKind::Number), number_(n) {}
  Value(int n) : kind_(ValueKind::Number), number_(n) {}
  Value(std::string s) : kind_(ValueKind::String), string_(std::move(s)) {}
  Value(const char* s) : kind_(ValueKind::String), string_(s) {}
  Value(Object* o) : kind_(o ? ValueKind::Object : ValueKind::Null), object_(o) {}
  static Value Null() {
    Value v;
    v.kind_ = ValueKind::Null;
    return v;
  }

  ValueKind Kind() const { return kind_; }
  bool IsUndefined() const { return kind_ == ValueKind::Undefined; }
  bool IsNull() const { return kind_ == ValueKind::Null; }
  bool IsNullish() const { return IsUndefined() || IsNull(); }
  bool IsBoolean() const { return kind_ == ValueKind::Boolean; }
  bool IsNumber() const { return kind_ == ValueKind::Number; }
  bool IsString() const { return kind_ == ValueKind::String; }
  bool IsObject() const { return kind_ == ValueKind::Object; }

  bool AsBoolean() const { return boolean_; }
  double AsNumber() const { return number_; }
  const std::string& AsString() const { return string_; }
  Object* AsObject() const { return kind_ == ValueKind::Object ? object_ : nullptr; }

 private:
  ValueKind kind_ = ValueKind::Undefined;
  bool boolean_ = false;
  double number_ = 0;
  Object* object_ = nullptr;
  std::string string_;
};

// The number and string rules of a movie's version: SWF 6 and earlier turn undefined into 0 and
// "", and decide the truth of a string by its number; SWF 7 gives NaN, "undefined" and
// "non-empty is true". SWF 4 turns text that is no number into 0.
double StringToNumber(std::string_view text, int version);
std::string NumberToString(double number);
std::string NumberToStringRadix(double number, int radix);
// Conversions of primitives (an object is handled by the machine before it gets here).
double PrimitiveToNumber(const Value& value, int version);
std::string PrimitiveToString(const Value& value, int version);
bool ToBoolean(const Value& value, int version);
// ECMA ToInt32 / ToUint32.
std::int32_t ToInt32(double number);
std::uint32_t ToUint32(double number);
// parseInt / parseFloat of the global functions.
double ParseInt(std::string_view text, int radix);
double ParseFloat(std::string_view text);

// Identity of two values of the same kind (strict equality without conversions).
bool StrictEquals(const Value& a, const Value& b);

// Names compare without case in SWF 6 and earlier.
bool NamesEqual(std::string_view a, std::string_view b, bool caseSensitive);

}  // namespace lumavant::avm1
