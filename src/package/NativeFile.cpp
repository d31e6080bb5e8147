// What both sides of NativeFile share: ownership moves with the object, and the file is closed
// when the object goes.

#include "package/NativeFile.h"

#include <utility>

namespace lumavant {

NativeFile::NativeFile(NativeFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)), path_(std::move(other.path_)) {}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
  if (this != &other) {
    CloseQuietly();
    handle_ = std::exchange(other.handle_, kClosed);
    path_ = std::move(other.path_);
  }
  return *this;
}

NativeFile::~NativeFile() {
  CloseQuietly();
}

}  // namespace lumavant
