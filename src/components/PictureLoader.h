#pragma once
// What the show needs of a picture loader: a file in, a decoded bitmap out. The decoder is
// chosen by the file's extension.

#include <optional>
#include <stdexcept>
#include <string>

#include "components/Bitmap.h"
#include "components/Geometry.h"

namespace lumavant {

// A picture file that is missing, unreadable or undecodable.
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PictureLoader {
 public:
  virtual ~PictureLoader() = default;
  // Returns no picture when no decoder knows the file's extension (the caller keeps showing
  // what it had); throws PictureError when a known kind of file cannot be read or decoded.
  virtual std::optional<Bitmap> Load(const std::string& path) = 0;
  // The picture at the size the show draws it on a screen of the given size: shrunk by
  // ShrinkToScreen when it is larger. A loader that can decode straight to that size overrides
  // this, so that no full-size copy is ever held.
  virtual std::optional<Bitmap> LoadForScreen(const std::string& path, Size screen);
  // A hint that LoadForScreen(path, screen) comes next: a loader may begin on it now.
  virtual void DecodeAhead(const std::string& /*path*/, Size /*screen*/) {}
};

}  // namespace lumavant
