// Renders every gradient style for two colour pairs and lays them out, labelled, in one PNG
// through ImageMagick's montage, so that the styles can be judged by eye side by side.
//
//   gradient-sheet sheet.png [tile-width tile-height]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "components/gradient/Gradient.h"

namespace {

using lumavant::Bitmap;
using lumavant::GradientStyle;
using lumavant::Pixel;

// Writes a binary PPM, which has no padding and runs row by row from the top, so Pixels must hold
// the picture in that order. Binary mode matters: text mode on Windows would add a byte before
// each value of 10.
void WritePpm(const std::filesystem::path& path, const Bitmap& bitmap) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << bitmap.Width << ' ' << bitmap.Height << "\n255\n";
  for (const Pixel p : bitmap.Pixels) {
    const char rgb[3] = {char(lumavant::PixelRed(p)), char(lumavant::PixelGreen(p)),
                         char(lumavant::PixelBlue(p))};
    out.write(rgb, 3);
  }
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// The label ends up inside single quotes in the montage command, so it must not contain one.
struct ColourPair {
  const char* Label;
  Pixel From;
  Pixel To;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::cerr << "usage: gradient-sheet sheet.png [tile-width tile-height]\n";
    return 2;
  }
  const std::string output = argv[1];
  const int width = argc == 4 ? std::atoi(argv[2]) : 240;
  const int height = argc == 4 ? std::atoi(argv[3]) : 135;
  // std::atoi gives 0 for text that is no number, so that is refused here as well.
  if (width <= 0 || height <= 0) {
    std::cerr << "gradient-sheet: tile sizes must be positive\n";
    return 2;
  }
  const ColourPair pairs[] = {
      {"blue to black", lumavant::MakePixel(0, 0, 255), lumavant::MakePixel(0, 0, 0)},
      {"yellow to purple", lumavant::MakePixel(255, 220, 40), lumavant::MakePixel(90, 0, 120)}};

  const auto folder = std::filesystem::temp_directory_path() / "gradient-sheet";
  std::filesystem::create_directories(folder);
  std::string command = "montage -font DejaVu-Sans -pointsize 12";
  try {
    // Counts on across both colour pairs, so that no tile overwrites an earlier file.
    int index = 0;
    for (const ColourPair& pair : pairs) {
      // Style number 0 is left out, and the labels count from 0: style number 1 is labelled "0".
      for (int number = 1; number < lumavant::kGradientStyleCount; ++number) {
        const GradientStyle style = lumavant::GradientStyleFromNumber(number);
        Bitmap tile(width, height);
        lumavant::PaintGradient(tile, style, pair.From, pair.To);
        const auto file = folder / (std::to_string(index++) + ".ppm");
        WritePpm(file, tile);
        // The label must come before its file, since montage applies it to the images read after
        // it.
        command += " -label '" + std::to_string(number - 1) + " " +
                   std::string(lumavant::GradientStyleName(style)) + ", " + pair.Label + "' '" +
                   file.string() + "'";
      }
      command += " null:";  // each colour pair starts a row of its own
    }
  } catch (const std::exception& e) {
    std::cerr << "gradient-sheet: " << e.what() << '\n';
    return 1;
  }
  command += " -tile 6x -geometry +6+6 -background '#d0d0d0' -depth 8 '" + output + "'";
  // Waits for montage to end, so the tiles can go straight afterwards. They are removed before the
  // status is looked at, and so after a failed run too.
  const int status = std::system(command.c_str());
  std::filesystem::remove_all(folder);
  if (status != 0) {
    std::cerr << "gradient-sheet: montage failed (is ImageMagick installed?)\n";
    return 1;
  }
  return 0;
}
