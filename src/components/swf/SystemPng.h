#pragma once
// PNG files for the native tools and tests (through libpng): the renders they write and the
// reference pictures they compare with.

#include <string>

#include "components/Bitmap.h"

namespace lumavant::swf {

// Throws std::runtime_error when the file cannot be read or written.
Bitmap ReadPngFile(const std::string& path);
void WritePngFile(const std::string& path, const Bitmap& bitmap);

}  // namespace lumavant::swf
