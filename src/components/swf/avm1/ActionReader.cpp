/*
 * Splits a block of action bytes into records and decodes the little-endian fields of one record's
 * payload. ReadAction bounds a record and gives the offsets of its payload and of the record after
 * it. A PayloadReader set over that payload then reads fields in order, each read asking Need
 * before it moves the shared position.
 */
#include "components/swf/avm1/ActionReader.h"

#include <cstring>

namespace lumavant::avm1 {

bool ReadAction(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t end,
                ActionRecord* record) {
  if (end > bytes.size() || offset >= end)
    return false;
  record->code = bytes[offset];
  record->payload = offset + 1;
  record->length = 0;
  if (record->code >= 0x80) {
    if (end - offset < 3)
      return false;
    record->length = std::size_t(bytes[offset + 1]) | std::size_t(bytes[offset + 2]) << 8;
    record->payload = offset + 3;
    // With end 5 and a payload at 3, a stated length of 3 exceeds the 2 bytes left.
    if (record->length > end - record->payload)
      return false;
  }
  record->next = record->payload + record->length;
  return true;
}

bool PayloadReader::Need(std::size_t n) {
  // A failure sticks, so a caller may read several fields and test Failed() once.
  if (failed_ || end_ - pos_ < n || pos_ > end_) {
    failed_ = true;
    return false;
  }
  return true;
}

std::uint8_t PayloadReader::U8() {
  return Need(1) ? bytes_[pos_++] : 0;
}

std::uint16_t PayloadReader::U16() {
  if (!Need(2))
    return 0;
  const std::uint16_t value = std::uint16_t(bytes_[pos_] | bytes_[pos_ + 1] << 8);
  pos_ += 2;
  return value;
}

std::uint32_t PayloadReader::U32() {
  if (!Need(4))
    return 0;
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | bytes_[pos_ + i];
  pos_ += 4;
  return value;
}

float PayloadReader::F32() {
  const std::uint32_t bits = U32();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double PayloadReader::F64() {
  const std::uint64_t high = U32();
  const std::uint64_t low = U32();
  const std::uint64_t bits = high << 32 | low;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string PayloadReader::String() {
  std::string text;
  while (Need(1)) {
    const char c = char(bytes_[pos_++]);
    if (c == '\0')
      return text;
    text.push_back(c);
  }
  return text;
}

}  // namespace lumavant::avm1
