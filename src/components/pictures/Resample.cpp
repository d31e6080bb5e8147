/*
 * Resizes bitmaps by nearest pixel or bilinearly, and works out the size at which a large picture
 * fits a screen. Each resize first builds one table for columns and one for rows, which map target
 * positions to source positions, and then fills the target row by row from them. The two
 * nearest-pixel versions share NearestSourceIndices, so they pick the same pixels whether the
 * source is in memory or delivered a row at a time.
 */
#include "components/pictures/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace lumavant {
namespace {

// The two neighbouring source positions that one target position mixes. Index0 gets the remaining
// 256 - Weight1.
struct Tap {
  int Index0;
  int Index1;
  int Weight1;  // of 256
};

std::vector<Tap> BilinearTaps(int length, int count) {
  std::vector<Tap> taps(static_cast<std::size_t>(count));
  const double scale = double(length) / count;
  for (int i = 0; i < count; ++i) {
    // Maps the centre of the target cell to source coordinates, where pixel centres are whole
    // numbers. Widening 2 pixels to 4 gives -0.25, 0.25, 0.75 and 1.25; the clamp turns the outer
    // two into 0 and 1, so edge pixels are repeated and nothing outside the source is read.
    const double s = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(length - 1));
    const int i0 = int(s);
    const int i1 = std::min(i0 + 1, length - 1);
    // The weight can round up to 256, which Blend handles as b alone.
    taps[std::size_t(i)] = {i0, i1, int(std::lround((s - i0) * 256))};
  }
  return taps;
}

// Mixes the four 8-bit channels separately. The weights add up to 256 and 128 rounds the result:
// 10 and 20 with w1 = 64 give (1920 + 1280 + 128) >> 8 = 13. The largest result is 255, so no
// channel spills into the next.
Pixel Blend(Pixel a, Pixel b, int w1) {
  const int w0 = 256 - w1;
  Pixel out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int c = (int((a >> shift) & 0xFF) * w0 + int((b >> shift) & 0xFF) * w1 + 128) >> 8;
    out |= Pixel(c) << shift;
  }
  return out;
}

// The rule forms h * W and w * H as whole numbers before dividing. They fit 32 bits for any
// picture within the decoders' limits; 64 bits keep them exact for any size at all.
double Product(int a, int b) {
  return double(std::int64_t(a) * b);
}

// Keeps a very flat picture visible: 10000 by 1 shrunk to a width of 800 would otherwise round to
// a height of 0.
int AtLeastOne(long long value) {
  return int(std::clamp<long long>(value, 1, std::numeric_limits<int>::max()));
}

}  // namespace

std::vector<int> NearestSourceIndices(int length, int count) {
  std::vector<int> map(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    // This is (i + 0.5) * length / count in whole numbers, rounded down. For 5 pixels onto 2 cells
    // it gives 5 / 4 = 1 and 15 / 4 = 3.
    const std::int64_t s = (2 * std::int64_t(i) + 1) * length / (2 * std::int64_t(count));
    map[std::size_t(i)] = int(std::min<std::int64_t>(s, length - 1));
  }
  return map;
}

long long RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  long long result = static_cast<long long>(floor);
  // The test is for a nonzero remainder because an odd negative number leaves -1: for -2.5 the
  // floor is -3, which is odd, so the result is -2.
  if (fraction > 0.5 || (fraction == 0.5 && (result % 2 != 0))) {
    ++result;
  }
  return result;
}

Bitmap ResampleNearest(const Bitmap& source, int width, int height) {
  if (width <= 0 || height <= 0 || source.Empty()) {
    return Bitmap();
  }
  const std::vector<int> xs = NearestSourceIndices(source.Width, width);
  const std::vector<int> ys = NearestSourceIndices(source.Height, height);
  Bitmap target(width, height);
  for (int y = 0; y < height; ++y) {
    const Pixel* in = source.Row(ys[std::size_t(y)]);
    Pixel* out = target.Row(y);
    // The indices never decrease, so target rows that share a source row are adjacent and the row
    // just finished can be copied.
    if (y > 0 && ys[std::size_t(y)] == ys[std::size_t(y) - 1]) {
      std::copy_n(target.Row(y - 1), width, out);
      continue;
    }
    for (int x = 0; x < width; ++x) {
      out[x] = in[xs[std::size_t(x)]];
    }
  }
  return target;
}

Bitmap ResampleNearestByRows(Size source, int width, int height,
                             const std::function<void(int y, Pixel* row)>& readRow) {
  if (width <= 0 || height <= 0 || source.Width <= 0 || source.Height <= 0) {
    return Bitmap();
  }
  const std::vector<int> xs = NearestSourceIndices(source.Width, width);
  const std::vector<int> ys = NearestSourceIndices(source.Height, height);
  std::vector<Pixel> row(static_cast<std::size_t>(source.Width));
  Bitmap target(width, height);
  for (int y = 0; y < height; ++y) {
    Pixel* out = target.Row(y);
    // Besides saving work, this keeps the promise that readRow gets each source row at most once
    // and in ascending order, which a forward-only decoder depends on.
    if (y > 0 && ys[std::size_t(y)] == ys[std::size_t(y) - 1]) {
      std::copy_n(target.Row(y - 1), width, out);
      continue;
    }
    readRow(ys[std::size_t(y)], row.data());
    for (int x = 0; x < width; ++x) {
      out[x] = row[std::size_t(xs[std::size_t(x)])];
    }
  }
  return target;
}

Bitmap ResampleBilinear(const Bitmap& source, int width, int height) {
  if (width <= 0 || height <= 0 || source.Empty()) {
    return Bitmap();
  }
  const std::vector<Tap> xs = BilinearTaps(source.Width, width);
  const std::vector<Tap> ys = BilinearTaps(source.Height, height);
  Bitmap target(width, height);
  std::vector<Pixel> upper(static_cast<std::size_t>(width));
  std::vector<Pixel> lower(static_cast<std::size_t>(width));
  // Scales one source row to the target width. Each target row blends two such rows, so the
  // horizontal step comes first and the vertical one second.
  const auto scaleRow = [&](const Pixel* in, std::vector<Pixel>& out) {
    for (int x = 0; x < width; ++x) {
      const Tap& t = xs[std::size_t(x)];
      out[std::size_t(x)] = Blend(in[t.Index0], in[t.Index1], t.Weight1);
    }
  };
  for (int y = 0; y < height; ++y) {
    const Tap& t = ys[std::size_t(y)];
    scaleRow(source.Row(t.Index0), upper);
    scaleRow(source.Row(t.Index1), lower);
    Pixel* out = target.Row(y);
    for (int x = 0; x < width; ++x) {
      out[x] = Blend(upper[std::size_t(x)], lower[std::size_t(x)], t.Weight1);
    }
  }
  return target;
}

Size ShrinkToScreen(Size picture, Size screen) {
  const int w = picture.Width;
  const int h = picture.Height;
  if ((w <= screen.Width && h <= screen.Height) || w <= 0 || h <= 0) {
    return picture;
  }
  // The picture's ratio against the screen's own, compared exactly (w / h >= W / H): a picture
  // at least as wide as the screen takes its width, a narrower one its height, so both sides fit.
  if (static_cast<long long>(w) * screen.Height >= static_cast<long long>(h) * screen.Width) {
    return {screen.Width, AtLeastOne(RoundHalfEven(Product(h, screen.Width) / w))};
  }
  return {AtLeastOne(RoundHalfEven(Product(w, screen.Height) / h)), screen.Height};
}

Bitmap ShrinkPictureToScreen(Bitmap picture, Size screen) {
  const Size shown = ShrinkToScreen({picture.Width, picture.Height}, screen);
  if (shown.Width != picture.Width || shown.Height != picture.Height) {
    return ResampleNearest(picture, shown.Width, shown.Height);
  }
  return picture;
}

}  // namespace lumavant
