/*
 * Collects action records in one byte buffer through chained calls. Pushes and plain actions are
 * appended at once, while a jump leaves a gap that Body fills from the labels, so a label may come
 * before or after its jump. Function, With and Try take nested assemblers by value, resolve them
 * on their own and append their code behind the record that gives its size; labels therefore
 * belong to one assembler. Body gives a block, and Build adds the closing zero for a whole
 * program.
 */
#pragma once

// A small assembler of action records for the tests: pushes, plain actions, jumps to labels,
// function definitions, with and try blocks, written in the byte layout a movie carries.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "components/swf/avm1/ActionReader.h"

namespace lumavant::avm1::test {

class Asm {
 public:
  using Bytes = std::vector<std::uint8_t>;

  Asm& A(Op op) {
    bytes_.push_back(std::uint8_t(op));
    return *this;
  }
  // The length counts the payload alone and has 16 bits, so a payload must stay under 65536 bytes.
  Asm& Record(Op op, const Bytes& payload) {
    bytes_.push_back(std::uint8_t(op));
    Put16(bytes_, payload.size());
    bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    return *this;
  }

  // Pushes, one record each.
  Asm& S(const std::string& text) {
    Bytes p = {0};
    PutString(p, text);
    return Record(Op::Push, p);
  }
  Asm& N(double number) {
    Bytes p = {6};
    std::uint64_t bits;
    std::memcpy(&bits, &number, 8);
    // The high half goes first, each half low byte first: 1.0 is written 00 00 F0 3F 00 00 00 00.
    Put32(p, std::uint32_t(bits >> 32));
    Put32(p, std::uint32_t(bits));
    return Record(Op::Push, p);
  }
  Asm& I(std::int32_t number) {
    Bytes p = {7};
    Put32(p, std::uint32_t(number));
    return Record(Op::Push, p);
  }
  Asm& F(float number) {
    Bytes p = {1};
    std::uint32_t bits;
    std::memcpy(&bits, &number, 4);
    Put32(p, bits);
    return Record(Op::Push, p);
  }
  Asm& B(bool value) { return Record(Op::Push, {5, std::uint8_t(value)}); }
  Asm& Null() { return Record(Op::Push, {2}); }
  Asm& Undef() { return Record(Op::Push, {3}); }
  Asm& R(std::uint8_t reg) { return Record(Op::Push, {4, reg}); }
  Asm& C(std::uint8_t index) { return Record(Op::Push, {8, index}); }

  // Shorthands.
  Asm& Get(const std::string& name) { return S(name).A(Op::GetVariable); }
  Asm& Member(const std::string& name) { return S(name).A(Op::GetMember); }
  // StoreRegister leaves the value on the stack, so the Pop is what takes it off.
  Asm& Store(std::uint8_t reg) { return Record(Op::StoreRegister, {reg}).A(Op::Pop); }
  Asm& Pool(const std::vector<std::string>& strings) {
    Bytes p;
    Put16(p, strings.size());
    for (const std::string& s : strings)
      PutString(p, s);
    return Record(Op::ConstantPool, p);
  }
  Asm& Label(const std::string& name) {
    labels_[name] = bytes_.size();
    return *this;
  }
  Asm& Jump(const std::string& label) { return Branch(Op::Jump, label); }
  Asm& If(const std::string& label) { return Branch(Op::If, label); }
  Asm& Raw(const Bytes& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  Asm& Function(const std::string& name, const std::vector<std::string>& params, Asm body) {
    Bytes p;
    PutString(p, name);
    Put16(p, params.size());
    for (const std::string& param : params)
      PutString(p, param);
    const Bytes code = body.Body();
    // Only the size of the code belongs to the record's payload; the code itself follows the
    // record.
    Put16(p, code.size());
    Record(Op::DefineFunction, p);
    return Raw(code);
  }
  Asm& Function2(const std::string& name, std::uint8_t registers, std::uint16_t flags,
                 const std::vector<std::pair<std::uint8_t, std::string>>& params, Asm body) {
    Bytes p;
    PutString(p, name);
    Put16(p, params.size());
    p.push_back(registers);
    Put16(p, flags);
    for (const auto& [reg, param] : params) {
      p.push_back(reg);
      PutString(p, param);
    }
    const Bytes code = body.Body();
    Put16(p, code.size());
    Record(Op::DefineFunction2, p);
    return Raw(code);
  }
  // The object to use is on the stack.
  Asm& With(Asm body) {
    const Bytes code = body.Body();
    Bytes p;
    Put16(p, code.size());
    Record(Op::With, p);
    return Raw(code);
  }
  // A catch name "" leaves out the catch block; hasFinally adds the finally block.
  Asm& Try(Asm tryBody, const std::string& catchName, Asm catchBody, bool hasFinally,
           Asm finallyBody) {
    const Bytes t = tryBody.Body(), c = catchBody.Body(), f = finallyBody.Body();
    const bool hasCatch = !catchName.empty();
    Bytes p = {std::uint8_t((hasCatch ? 1 : 0) | (hasFinally ? 2 : 0))};
    Put16(p, t.size());
    // A block left out gets size 0 and its code is dropped below; sizes and appended blocks must
    // agree for a reader to find where each begins.
    Put16(p, hasCatch ? c.size() : 0);
    Put16(p, hasFinally ? f.size() : 0);
    PutString(p, catchName);
    Record(Op::Try, p);
    Raw(t);
    if (hasCatch)
      Raw(c);
    if (hasFinally)
      Raw(f);
    return *this;
  }

  // The records without the closing End record, jumps resolved.
  Bytes Body() {
    for (const auto& [at, label] : fixups_) {
      // Offsets count from the byte after the two patched ones: a jump at 0 has them at 3, so a
      // label at 10 gives 10 - 5 = 5. A missing label makes at() throw, and patching again gives
      // the same bytes.
      const auto offset = std::int16_t(std::int64_t(labels_.at(label)) - std::int64_t(at + 2));
      bytes_[at] = std::uint8_t(offset);
      bytes_[at + 1] = std::uint8_t(std::uint16_t(offset) >> 8);
    }
    return bytes_;
  }
  Bytes Build() {
    Bytes code = Body();
    code.push_back(0);
    return code;
  }

  static void Put16(Bytes& b, std::size_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
  }
  static void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b.push_back(std::uint8_t(v >> (8 * i)));
  }
  static void PutString(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
  }

 private:
  Asm& Branch(Op op, const std::string& label) {
    bytes_.push_back(std::uint8_t(op));
    Put16(bytes_, 2);
    // Noted before the two placeholder bytes go in, so it is their position.
    fixups_.emplace_back(bytes_.size(), label);
    Put16(bytes_, 0);
    return *this;
  }

  Bytes bytes_;
  std::map<std::string, std::size_t> labels_;
  std::vector<std::pair<std::size_t, std::string>> fixups_;
};

}  // namespace lumavant::avm1::test
