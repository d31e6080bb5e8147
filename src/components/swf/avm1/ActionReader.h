#pragma once

// The action records of a DoAction block: a code byte, and for codes of 0x80 and up a 16-bit
// length and that many payload bytes. Nothing is trusted: a record that runs past its block
// reads as invalid.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumavant::avm1 {

enum class Op : std::uint8_t {
  End = 0x00,
  NextFrame = 0x04,
  PrevFrame = 0x05,
  Play = 0x06,
  Stop = 0x07,
  ToggleQuality = 0x08,
  StopSounds = 0x09,
  Add = 0x0A,
  Subtract = 0x0B,
  Multiply = 0x0C,
  Divide = 0x0D,
  Equals = 0x0E,
  Less = 0x0F,
  And = 0x10,
  Or = 0x11,
  Not = 0x12,
  StringEquals = 0x13,
  StringLength = 0x14,
  StringExtract = 0x15,
  Pop = 0x17,
  ToInteger = 0x18,
  GetVariable = 0x1C,
  SetVariable = 0x1D,
  SetTarget2 = 0x20,
  StringAdd = 0x21,
  GetProperty = 0x22,
  SetProperty = 0x23,
  CloneSprite = 0x24,
  RemoveSprite = 0x25,
  Trace = 0x26,
  StartDrag = 0x27,
  EndDrag = 0x28,
  StringLess = 0x29,
  Throw = 0x2A,
  CastOp = 0x2B,
  ImplementsOp = 0x2C,
  FsCommand2 = 0x2D,
  RandomNumber = 0x30,
  MbStringLength = 0x31,
  CharToAscii = 0x32,
  AsciiToChar = 0x33,
  GetTime = 0x34,
  MbStringExtract = 0x35,
  MbCharToAscii = 0x36,
  MbAsciiToChar = 0x37,
  Delete = 0x3A,
  Delete2 = 0x3B,
  DefineLocal = 0x3C,
  CallFunction = 0x3D,
  Return = 0x3E,
  Modulo = 0x3F,
  NewObject = 0x40,
  DefineLocal2 = 0x41,
  InitArray = 0x42,
  InitObject = 0x43,
  TypeOf = 0x44,
  TargetPath = 0x45,
  Enumerate = 0x46,
  Add2 = 0x47,
  Less2 = 0x48,
  Equals2 = 0x49,
  ToNumber = 0x4A,
  ToString = 0x4B,
  PushDuplicate = 0x4C,
  StackSwap = 0x4D,
  GetMember = 0x4E,
  SetMember = 0x4F,
  Increment = 0x50,
  Decrement = 0x51,
  CallMethod = 0x52,
  NewMethod = 0x53,
  InstanceOf = 0x54,
  Enumerate2 = 0x55,
  BitAnd = 0x60,
  BitOr = 0x61,
  BitXor = 0x62,
  BitLShift = 0x63,
  BitRShift = 0x64,
  BitURShift = 0x65,
  StrictEquals = 0x66,
  Greater = 0x67,
  StringGreater = 0x68,
  Extends = 0x69,
  GotoFrame = 0x81,
  GetUrl = 0x83,
  StoreRegister = 0x87,
  ConstantPool = 0x88,
  StrictMode = 0x89,
  WaitForFrame = 0x8A,
  SetTarget = 0x8B,
  GotoLabel = 0x8C,
  WaitForFrame2 = 0x8D,
  DefineFunction2 = 0x8E,
  Try = 0x8F,
  With = 0x94,
  Push = 0x96,
  Jump = 0x99,
  GetUrl2 = 0x9A,
  DefineFunction = 0x9B,
  If = 0x9D,
  Call = 0x9E,
  GotoFrame2 = 0x9F,
};

struct ActionRecord {
  std::uint8_t code = 0;
  std::size_t payload = 0;  // offset of the payload in the block
  std::size_t length = 0;   // payload bytes
  std::size_t next = 0;     // offset of the following record
};

// Reads the record at offset; false when it does not fit in the block.
bool ReadAction(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t end,
                ActionRecord* record);

// Reads the fields of one payload; a read past its end sets failed() and gives zeros.
class PayloadReader {
 public:
  PayloadReader(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t length)
      : bytes_(bytes), pos_(offset), end_(offset + length) {}

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  float F32();
  double F64();  // the two 32-bit halves stored high half first
  std::string String();
  bool AtEnd() const { return pos_ >= end_; }
  bool Failed() const { return failed_; }
  std::size_t Position() const { return pos_; }

 private:
  bool Need(std::size_t n);

  const std::vector<std::uint8_t>& bytes_;
  std::size_t pos_;
  std::size_t end_;
  bool failed_ = false;
};

}  // namespace lumavant::avm1
