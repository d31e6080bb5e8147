/*
 * Resizes a bitmap in two passes: each source row is first narrowed to the target width, then the
 * narrowed rows are blended down to the target height. The horizontal and vertical weights are
 * worked out once per axis and reused for each row and column. Between the passes the channels
 * stay floats, so rounding to bytes happens only once, at the end.
 */
#include "components/pictures/AreaAverage.h"

#include <algorithm>
#include <array>
#include <vector>

namespace lumavant {

namespace {

// The source pixels one target pixel covers along one axis, with their shares of it.
struct Span {
  int First = 0;
  std::vector<float> Weights;  // sum to 1
};

// Going from 5 to 2 pixels gives a scale of 2.5: target 0 covers 0 to 2.5 with First 0 and weights
// 0.4, 0.4, 0.2, and target 1 covers 2.5 to 5 with First 2 and weights 0.2, 0.4, 0.4. Pixel 2 is
// shared by both. Both lengths must be above zero.
std::vector<Span> Spans(int sourceLength, int targetLength) {
  std::vector<Span> spans(static_cast<std::size_t>(targetLength));
  const double scale = double(sourceLength) / targetLength;
  for (int t = 0; t < targetLength; ++t) {
    const double from = t * scale;
    // Floating-point rounding may push the last product just past the source; the cap keeps the
    // weights summing to 1.
    const double to = std::min(double(sourceLength), (t + 1) * scale);
    Span& span = spans[std::size_t(t)];
    span.First = std::min(int(from), sourceLength - 1);
    for (int s = span.First; s < sourceLength && s < to; ++s) {
      const double covered = std::min(to, double(s + 1)) - std::max(from, double(s));
      span.Weights.push_back(float(covered / (to - from)));
    }
  }
  return spans;
}

using Channels = std::array<float, 4>;

// Alpha goes to index 0, then red, green and blue; Join relies on this order.
Channels Split(Pixel p) {
  return {float((p >> 24) & 0xFF), float(PixelRed(p)), float(PixelGreen(p)), float(PixelBlue(p))};
}

Pixel Join(const Channels& c) {
  // Adding a half turns the cut to int into rounding, and the clamp keeps 255 + 0.5 or a slightly
  // high sum within a byte.
  auto byte = [](float v) { return int(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
  return MakePixel(byte(c[1]), byte(c[2]), byte(c[3]), byte(c[0]));
}

}  // namespace

Bitmap ResampleAreaAverage(const Bitmap& source, int width, int height) {
  if (width <= 0 || height <= 0 || source.Empty())
    return Bitmap();
  const std::vector<Span> columns = Spans(source.Width, width);
  const std::vector<Span> rows = Spans(source.Height, height);

  // Rows first: every source row shrunk to the target width.
  std::vector<Channels> narrowed(std::size_t(width) * std::size_t(source.Height));
  for (int y = 0; y < source.Height; ++y) {
    const Pixel* in = source.Row(y);
    Channels* out = narrowed.data() + std::size_t(y) * std::size_t(width);
    for (int x = 0; x < width; ++x) {
      const Span& span = columns[std::size_t(x)];
      Channels sum{};
      for (std::size_t i = 0; i < span.Weights.size(); ++i) {
        const Channels c = Split(in[span.First + int(i)]);
        for (int k = 0; k < 4; ++k)
          sum[k] += c[k] * span.Weights[i];
      }
      out[x] = sum;
    }
  }

  Bitmap target(width, height);
  for (int y = 0; y < height; ++y) {
    const Span& span = rows[std::size_t(y)];
    Pixel* out = target.Row(y);
    for (int x = 0; x < width; ++x) {
      Channels sum{};
      for (std::size_t i = 0; i < span.Weights.size(); ++i) {
        // Steps down column x of the narrowed picture, one target width per source row.
        const Channels& c =
            narrowed[std::size_t(span.First + int(i)) * std::size_t(width) + std::size_t(x)];
        for (int k = 0; k < 4; ++k)
          sum[k] += c[k] * span.Weights[i];
      }
      out[x] = Join(sum);
    }
  }
  return target;
}

}  // namespace lumavant
