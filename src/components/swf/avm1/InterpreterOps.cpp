// Actions on the stack itself: pushes, registers, arithmetic, comparisons and strings.

#include <cmath>

#include "components/swf/avm1/Machine.h"
#include "components/swf/avm1/MachineContext.h"
#include "components/swf/avm1/Utf8.h"

namespace lumavant::avm1 {

namespace {

// Operands are popped with the right-hand one first, and since converting an object can run script
// code, the order of pops and conversions is part of the behaviour. Push decodes a record's
// constants and registers onto the stack, while the Step functions work on what is there and
// return false for a code they do not handle. The movie's version changes several results:
// division by zero, unsigned shifts, and whether strings are measured in UTF-16 units. This helper
// cuts a number towards zero and turns NaN into 0.
double Integer(double number) {
  return std::isnan(number) ? 0.0 : std::trunc(number);
}

}  // namespace

// One record can carry several values, each led by a type byte. They are pushed in record order,
// so the last one ends on top. A register or constant index out of range gives undefined, whereas
// an unknown type or a truncated record faults.
void Machine::Push(Context& ctx, const ActionRecord& record) {
  PayloadReader reader(*ctx.code, record.payload, record.length);
  while (!reader.AtEnd()) {
    const std::uint8_t type = reader.U8();
    Value value;
    switch (type) {
      case 0:
        value = Value(reader.String());
        break;
      case 1:
        value = Value(double(reader.F32()));
        break;
      case 2:
        value = Value::Null();
        break;
      // Type 3 has no payload: the value stays undefined as constructed.
      case 3:
        break;
      case 4: {
        const std::uint8_t reg = reader.U8();
        if (reg < ctx.registers.size())
          value = ctx.registers[reg];
        break;
      }
      case 5:
        value = Value(reader.U8() != 0);
        break;
      case 6:
        value = Value(reader.F64());
        break;
      case 7:
        // The four bytes are read as unsigned and reinterpreted as signed, so 0xFFFFFFFF is pushed
        // as -1.
        value = Value(double(std::int32_t(reader.U32())));
        break;
      case 8:
      case 9: {
        const std::size_t index = type == 8 ? reader.U8() : reader.U16();
        if (ctx.constants && index < ctx.constants->size())
          value = Value((*ctx.constants)[index]);
        break;
      }
      default:
        Fault();
    }
    // Checked before the push, so that a value cut short by the end of the record does not reach
    // the stack.
    if (reader.Failed())
      Fault();
    PushValue(std::move(value));
  }
}

bool Machine::StepStack(Context& ctx, const ActionRecord& record) {
  switch (Op(record.code)) {
    case Op::Push:
      Push(ctx, record);
      return true;
    case Op::Pop:
      Pop(ctx);
      return true;
    case Op::PushDuplicate: {
      Value top = Pop(ctx);
      PushValue(top);
      PushValue(std::move(top));
      return true;
    }
    case Op::StackSwap: {
      Value top = Pop(ctx);
      Value below = Pop(ctx);
      PushValue(std::move(top));
      PushValue(std::move(below));
      return true;
    }
    case Op::StoreRegister: {
      PayloadReader reader(*ctx.code, record.payload, record.length);
      const std::uint8_t reg = reader.U8();
      if (reader.Failed())
        Fault();
      // The value goes back on the stack after being stored, so an assignment can be used inside a
      // larger expression. A register the context does not have is ignored.
      Value top = Pop(ctx);
      if (reg < ctx.registers.size())
        ctx.registers[reg] = top;
      PushValue(std::move(top));
      return true;
    }
    default:
      return false;
  }
}

// The order matters when both operands are objects, because each conversion can call a script
// method with side effects.
void Machine::ConvertBoth(const Value& left, const Value& right, bool leftFirst, double* a,
                          double* b) {
  if (leftFirst) {
    *a = ToNumber(left);
    *b = ToNumber(right);
  } else {
    *b = ToNumber(right);
    *a = ToNumber(left);
  }
}

bool Machine::StepArithmetic(Context& ctx, std::uint8_t code) {
  switch (Op(code)) {
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide:
    case Op::Modulo: {
      const Value right = Pop(ctx);
      const Value left = Pop(ctx);
      // The Flash Player converts the left operand first for + and *, the right one first else.
      const bool leftFirst = Op(code) == Op::Add || Op(code) == Op::Multiply;
      double a = 0, b = 0;
      ConvertBoth(left, right, leftFirst, &a, &b);
      // Later versions fall through to floating-point division, where 1 / 0 is Infinity and 0 / 0
      // is NaN.
      if (Op(code) == Op::Divide && b == 0 && version_ <= 4) {
        PushValue(Value("#ERROR#"));
        return true;
      }
      double result = 0;
      switch (Op(code)) {
        case Op::Add:
          result = a + b;
          break;
        case Op::Subtract:
          result = a - b;
          break;
        case Op::Multiply:
          result = a * b;
          break;
        case Op::Divide:
          result = a / b;
          break;
        default:
          // The remainder takes the sign of the left operand, so -7 modulo 3 is -1. A zero divisor
          // gives NaN.
          result = std::fmod(a, b);
          break;
      }
      PushValue(Value(result));
      return true;
    }
    case Op::Add2: {
      // Both operands become primitives before the choice between joining and adding, so an object
      // that converts to a string also causes joining. "1" and 2 give "12", while 1 and 2 give 3.
      const Value b = ToPrimitive(Pop(ctx));
      const Value a = ToPrimitive(Pop(ctx));
      if (a.IsString() || b.IsString()) {
        std::string text = ToString(a) + ToString(b);
        CheckString(text);
        PushValue(Value(std::move(text)));
      } else {
        PushValue(Value(PrimitiveToNumber(a, version_) + PrimitiveToNumber(b, version_)));
      }
      return true;
    }
    case Op::Equals:
    case Op::Less: {
      const Value right = Pop(ctx);
      const Value left = Pop(ctx);
      double a = 0, b = 0;
      // Less converts the left operand first and Equals the right one. If either number is NaN,
      // both actions push false.
      ConvertBoth(left, right, Op(code) == Op::Less, &a, &b);
      PushBool(Op(code) == Op::Equals ? a == b : a < b);
      return true;
    }
    case Op::Equals2: {
      const Value b = Pop(ctx);
      const Value a = Pop(ctx);
      PushBool(Equals(a, b));
      return true;
    }
    case Op::StrictEquals: {
      const Value b = Pop(ctx);
      const Value a = Pop(ctx);
      PushBool(StrictEquals(a, b));
      return true;
    }
    case Op::Less2:
    case Op::Greater: {
      const Value b = Pop(ctx);
      const Value a = Pop(ctx);
      // Greater is Less with its operands exchanged. Less returns a Value, not a bool, so it is
      // pushed as it comes.
      PushValue(Op(code) == Op::Less2 ? Less(a, b) : Less(b, a));
      return true;
    }
    case Op::And:
    case Op::Or: {
      // Both operands are popped before they are combined. Popping inside the && or || would skip
      // the second one whenever the first decided the result, leaving it on the stack.
      const bool b = ToBoolean(Pop(ctx), version_);
      const bool a = ToBoolean(Pop(ctx), version_);
      PushBool(Op(code) == Op::And ? a && b : a || b);
      return true;
    }
    case Op::Not:
      PushBool(!ToBoolean(Pop(ctx), version_));
      return true;
    case Op::Increment:
    case Op::Decrement:
      PushValue(Value(ToNumber(Pop(ctx)) + (Op(code) == Op::Increment ? 1 : -1)));
      return true;
    case Op::ToInteger:
      PushValue(Value(Integer(ToNumber(Pop(ctx)))));
      return true;
    case Op::ToNumber:
      PushValue(Value(ToNumber(Pop(ctx))));
      return true;
    case Op::BitAnd:
    case Op::BitOr:
    case Op::BitXor:
    case Op::BitLShift:
    case Op::BitRShift:
    case Op::BitURShift: {
      const double b = ToNumber(Pop(ctx));
      const double a = ToNumber(Pop(ctx));
      const std::int32_t x = ToInt32(a), y = ToInt32(b);
      // Only the low five bits of the count are used: 33 shifts by 1 and -1 shifts by 31.
      const int shift = int(ToUint32(b) & 31);
      // A double can hold the whole unsigned range as well as the signed one. Shifting -1 right by
      // 0 without sign gives -1 up to SWF 8 and 4294967295 from SWF 9 on.
      double result = 0;
      switch (Op(code)) {
        case Op::BitAnd:
          result = x & y;
          break;
        case Op::BitOr:
          result = x | y;
          break;
        case Op::BitXor:
          result = x ^ y;
          break;
        case Op::BitLShift:
          // The shift is done on the unsigned value so that bits can move into the sign position
          // without signed overflow: 1 shifted by 31 becomes -2147483648.
          result = std::int32_t(std::uint32_t(x) << shift);
          break;
        case Op::BitRShift:
          result = x >> shift;
          break;
        default:
          // Movies of SWF 8 and earlier read the unsigned result back as a signed integer.
          result = version_ <= 8 ? double(std::int32_t(ToUint32(a) >> shift))
                                 : double(ToUint32(a) >> shift);
          break;
      }
      PushValue(Value(result));
      return true;
    }
    default:
      return false;
  }
}

bool Machine::StepStrings(Context& ctx, std::uint8_t code) {
  const bool multibyte = version_ >= 6;
  switch (Op(code)) {
    case Op::StringEquals:
    case Op::StringLess:
    case Op::StringGreater: {
      const std::string b = ToString(Pop(ctx));
      const std::string a = ToString(Pop(ctx));
      // Strings are compared byte by byte, so "10" sorts before "9" and "Z" before "a".
      PushBool(Op(code) == Op::StringEquals ? a == b : Op(code) == Op::StringLess ? a < b : a > b);
      return true;
    }
    case Op::StringAdd: {
      // The right operand is popped in a statement of its own, because two pops within one
      // expression could run in either order.
      const std::string b = ToString(Pop(ctx));
      std::string text = ToString(Pop(ctx)) + b;
      CheckString(text);
      PushValue(Value(std::move(text)));
      return true;
    }
    case Op::StringLength:
    case Op::MbStringLength: {
      // From SWF 6 on both count UTF-16 units; before, bytes and (multibyte) characters.
      const std::string text = ToString(Pop(ctx));
      const bool chars = Op(code) == Op::MbStringLength;
      // A character that takes four bytes in UTF-8 counts as 2 from SWF 6 on. Before that
      // StringLength gives 4 and MbStringLength gives 1.
      PushValue(Value(double(multibyte ? UnitLength(text, true)
                             : chars   ? Utf8Length(text)
                                       : text.size())));
      return true;
    }
    case Op::StringExtract:
    case Op::MbStringExtract: {
      // From SWF 6 on, index and count are 32-bit integers.
      const auto whole = [&](double n) { return multibyte ? double(ToInt32(n)) : Integer(n); };
      const double count = whole(ToNumber(Pop(ctx)));
      const double index = whole(ToNumber(Pop(ctx)));
      const std::string text = ToString(Pop(ctx));
      const bool chars = Op(code) == Op::MbStringExtract;
      // The index is 1-based; a negative count means "to the end".
      const double from = std::max(index - 1, 0.0);
      // The byte count is at least as large as the number of characters or units, so it always
      // reaches the end. For "hello", index 2 and count 3 give from 1 and length 3, hence "ell";
      // index 0 starts at the first character too.
      const double length = count < 0 ? double(text.size()) : count;
      // Limiting the double first keeps the conversion to size_t in range and the start within the
      // string, since substr throws on a start past the end. Index 9 in "hello" becomes start 5
      // and gives an empty string.
      const auto clamp = [](double n, std::size_t size) {
        return std::size_t(std::min(n, double(size)));
      };
      if (multibyte) {
        const std::u16string units = ToUnits(text, true);
        const std::size_t begin = clamp(from, units.size());
        PushValue(Value(FromUnits(
            std::u16string_view(units).substr(begin, clamp(length, units.size())), true)));
      } else {
        PushValue(Value(chars ? Utf8Substring(text, from, length)
                              : text.substr(clamp(from, text.size()), clamp(length, text.size()))));
      }
      return true;
    }
    case Op::CharToAscii:
    case Op::MbCharToAscii: {
      const std::string text = ToString(Pop(ctx));
      const bool chars = Op(code) == Op::MbCharToAscii;
      // An empty string keeps this 0 in every version.
      double result = 0;
      if (multibyte && !text.empty()) {
        const char16_t unit = ToUnits(text, true)[0];
        result = unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : double(unit);  // half a pair
      } else if (!text.empty()) {
        // The byte is made unsigned first, so values from 128 up do not turn negative where char
        // is signed.
        result = chars ? double(Utf8FirstCodePoint(text)) : double(std::uint8_t(text[0]));
      }
      PushValue(Value(result));
      return true;
    }
    case Op::AsciiToChar:
    case Op::MbAsciiToChar: {
      const std::uint32_t value = ToUint32(ToNumber(Pop(ctx)));
      // A 16-bit unit from SWF 6 on, for both; a byte before.
      const auto unit = char16_t(value & 0xFFFF);
      // Higher bits are dropped: 65601 gives "A" from SWF 6 on, as does 321 before it. A zero unit
      // gives an empty string from SWF 6 on, but earlier a zero byte still makes a string of
      // length one.
      PushValue(Value(!multibyte ? std::string(1, char(value & 0xFF))
                      : unit     ? FromUnits(std::u16string(1, unit), true)
                                 : std::string()));
      return true;
    }
    case Op::ToString: {
      PushValue(Value(ToString(Pop(ctx))));
      return true;
    }
    case Op::TypeOf:
      PushValue(Value(TypeOf(Pop(ctx))));
      return true;
    default:
      return false;
  }
}

}  // namespace lumavant::avm1
