#pragma once
// Plain geometry shared by the core and its components. Rectangles are left, top, width and
// height in pixels, as the show's placement rules state them.

namespace lumavant {

struct Point {
  int X = 0;
  int Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace lumavant
