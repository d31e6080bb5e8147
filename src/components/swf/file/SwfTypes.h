#pragma once
// Plain records shared by every layer of the player: colours, rectangles in twips, the 2x3
// matrix and the colour transform.

#include <algorithm>
#include <cstdint>

namespace lumavant::swf::core {

constexpr double kTwipsPerPixel = 20.0;

struct Color {
  std::uint8_t R = 0, G = 0, B = 0, A = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

struct TwipRect {
  std::int32_t XMin = 0, XMax = 0, YMin = 0, YMax = 0;
};

// x' = A*x + C*y + Tx, y' = B*x + D*y + Ty (SWF's ScaleX, RotateSkew0, RotateSkew1, ScaleY).
struct Matrix {
  double A = 1, B = 0, C = 0, D = 1, Tx = 0, Ty = 0;

  double X(double x, double y) const { return A * x + C * y + Tx; }
  double Y(double x, double y) const { return B * x + D * y + Ty; }
  // this after inner: applies inner first.
  Matrix operator*(const Matrix& inner) const {
    return {A * inner.A + C * inner.B,        B * inner.A + D * inner.B,
            A * inner.C + C * inner.D,        B * inner.C + D * inner.D,
            A * inner.Tx + C * inner.Ty + Tx, B * inner.Tx + D * inner.Ty + Ty};
  }
  double Determinant() const { return A * D - B * C; }
  Matrix Inverse() const {
    const double det = Determinant();
    if (det == 0) {
      return {0, 0, 0, 0, 0, 0};
    }
    Matrix r{D / det, -B / det, -C / det, A / det, 0, 0};
    r.Tx = -(r.A * Tx + r.C * Ty);
    r.Ty = -(r.B * Tx + r.D * Ty);
    return r;
  }
};

// channel' = channel * Mult + Add, per channel, clamped to 0..255.
struct ColorTransform {
  double MultR = 1, MultG = 1, MultB = 1, MultA = 1;
  double AddR = 0, AddG = 0, AddB = 0, AddA = 0;

  bool Identity() const {
    return MultR == 1 && MultG == 1 && MultB == 1 && MultA == 1 && AddR == 0 && AddG == 0 &&
           AddB == 0 && AddA == 0;
  }
  // this after inner.
  ColorTransform operator*(const ColorTransform& inner) const {
    return {MultR * inner.MultR,       MultG * inner.MultG,       MultB * inner.MultB,
            MultA * inner.MultA,       inner.AddR * MultR + AddR, inner.AddG * MultG + AddG,
            inner.AddB * MultB + AddB, inner.AddA * MultA + AddA};
  }
  Color Apply(Color c) const {
    auto channel = [](int v, double mult, double add) {
      return std::uint8_t(std::clamp(int(v * mult + add), 0, 255));
    };
    return {channel(c.R, MultR, AddR), channel(c.G, MultG, AddG), channel(c.B, MultB, AddB),
            channel(c.A, MultA, AddA)};
  }
};

}  // namespace lumavant::swf::core
