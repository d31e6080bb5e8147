/*
 * The fallback path to a screen-sized picture: Load decodes the whole file first, and only a
 * present result is shrunk.
 */
#include "components/PictureLoader.h"

#include "components/pictures/Resample.h"

namespace lumavant {

std::optional<Bitmap> PictureLoader::LoadForScreen(const std::string& path, Size screen) {
  std::optional<Bitmap> picture = Load(path);
  if (picture)
    *picture = ShrinkPictureToScreen(std::move(*picture), screen);
  return picture;
}

}  // namespace lumavant
