#pragma once
// What the tests of scripted movies share: action code as a tag's bytes, notes appended to the
// main timeline's "log", a red dot, and a version 6 movie around a list of tags.

#include <algorithm>
#include <memory>
#include <string>

#include "swf/SwfTestSupport.h"
#include "swf/avm1/ActionAssembler.h"

namespace lumavant::swf::testing {

constexpr Rgba kRed{255, 0, 0};
constexpr Pixel kRedPixel = MakePixel(255, 0, 0);
constexpr Pixel kWhitePixel = MakePixel(255, 255, 255);

inline std::string Code(avm1::test::Asm a) {
  const avm1::test::Asm::Bytes bytes = a.Body();
  return std::string(bytes.begin(), bytes.end());
}

// Appends text to the main timeline's variable "log": log += text.
inline avm1::test::Asm& Note(avm1::test::Asm& a, const std::string& text) {
  using avm1::Op;
  return a.S("_root.log").Get("_root.log").S(text).A(Op::Add2).A(Op::SetVariable);
}
inline std::string Noting(const std::string& text) {
  avm1::test::Asm a;
  return Code(Note(a, text));
}

// A 1 x 1 pixel red square at the origin.
inline ShapeBuilder Dot() {
  ShapeBuilder dot;
  dot.Rectangle({0, 20, 0, 20}, dot.SolidFill(kRed));
  return dot;
}

// Version 6: an undefined variable reads as "" in text, which keeps the notes short.
inline std::unique_ptr<Player> Load(const TagList& tags, int width = 100, int height = 100) {
  MovieWriter movie(6, width, height, 10);
  movie.Timeline() = tags;
  return LoadBytes(movie.Bytes(std::max<int>(tags.Frames(), 1)));
}

}  // namespace lumavant::swf::testing
