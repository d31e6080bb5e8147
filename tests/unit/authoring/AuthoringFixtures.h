#pragma once
// Small files for the authoring tests: pictures our decoders read, movies of our SWF writer.

#include <cstdint>
#include <string>

#include "SwfMovieWriter.h"

namespace lumavant::testing {

// A binary PPM of width x height in one grey.
inline std::string Ppm(int width, int height) {
  return "P6 " + std::to_string(width) + " " + std::to_string(height) + " 255\n" +
         std::string(std::size_t(width) * std::size_t(height) * 3, '\x80');
}

// A PNG signature and header chunk claiming width x height, followed by no picture data.
inline std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8)
      png += char((v >> shift) & 0xFF);
  return png + std::string("\x08\x02\0\0\0\0\0\0\0", 9);
}

// A movie of one red square on a stage of the given size; with as3 set, a movie of
// ActionScript 3 (its file attributes say so and it carries a code block).
inline std::string SquareMovie(int width, int height, bool as3 = false) {
  swf::MovieWriter movie(9, width, height, 24);
  swf::ShapeBuilder square;
  square.Rectangle({0, 200, 0, 200}, square.SolidFill({255, 0, 0, 255}));
  swf::TagList& t = movie.Timeline();
  if (as3)
    t.Tag(69, std::string("\x08\x00\x00\x00", 4));
  const std::uint16_t id = movie.DefineShape(square);
  if (as3)
    t.Tag(82, std::string("\x01\x00\x00\x00", 4) + "x" + std::string(1, '\0'));
  t.Place(swf::Placement::New(1, id)).ShowFrame().ShowFrame();
  return movie.Bytes();
}

}  // namespace lumavant::testing
