// Effects of strips: "Bars", "Uneven shred", "Build up", "Criss Cross", "Triangular shred" (all
// combs of strips that grow at their own times) and "Unroll".

#include <cstdint>

#include "components/transitions/EffectHelpers.h"

namespace lumavant::effects {
namespace {

constexpr int kWhole = 10000;  // progress in hundredths of a percent

// The part of the transition in which one strip grows; the default lets it grow from beginning to
// end.
struct Window {
  int Start = 0;  // in kWhole units
  int End = kWhole;
};

// Rounding up makes the strips cover the whole side, at the price of sometimes having fewer than
// Count: 100 pixels with a Count of 16 give a thickness of 7 and so 15 strips, which is why the
// callers work out the number of strips again.
int Thickness(const Comb& comb, int across) {
  const int count = std::max<int>(comb.Count, 1);
  return std::max(2, (across + count - 1) / count);
}

// The window must come out the same at every step, because what earlier steps covered is worked
// out again from it and not stored.
Window StripWindow(const Comb& comb, int strip, int strips, const EffectRandom& random,
                   std::size_t salt) {
  const bool odd = strip % 2 != 0;
  const int spread = kWhole * comb.Spread / 100;
  const int r = random.Value(salt + std::size_t(strip));  // 0..65535
  switch (comb.Timing) {
    case Lag::Together:
      return {};
    case Lag::Random: {
      // The start falls within the spread and the length is what the spread leaves, so the strip
      // is done by kWhole: Spread 60 with r = 32768 gives 3000 to 7000.
      const int start = int(std::int64_t(spread) * r / 65536);
      return {start, start + kWhole - spread};
    }
    case Lag::Stagger:
      return odd ? Window{kWhole / 4, kWhole} : Window{0, kWhole * 3 / 4};
    case Lag::Halves:
      return odd ? Window{kWhole / 2, kWhole} : Window{0, kWhole / 2};
    case Lag::Sequential: {
      // Each window ends where the next begins, as both come from the same division: three strips
      // get 0 to 3333, 3333 to 6666 and 6666 to 10000.
      const int order = comb.FromLast ? strips - 1 - strip : strip;
      return {kWhole * order / strips, kWhole * (order + 1) / strips};
    }
    case Lag::Triangle: {
      constexpr int kPeriod = 12;
      const int phase = strip % (2 * kPeriod);
      // Climbs from 0 to 12 over twelve strips and falls back over the next twelve; strip 15 gives
      // 9.
      const int tri = phase < kPeriod ? phase : 2 * kPeriod - phase;  // 0..kPeriod
      // Four fifths of the delay follow the triangle and one fifth is random. With Spread 50,
      // strip 6 and r = 32768 this is (10000 + 2500) / 5 = 2500, and the window ends at 7500.
      const int start =
          int((std::int64_t(spread) * tri * 4 / kPeriod + std::int64_t(spread) * r / 65536) / 5);
      return {start, start + kWhole - spread};
    }
  }
  return {};
}

// How much of the strip's length is covered at a progress.
int Covered(const Window& window, int length, int progress) {
  const int t = progress * (kWhole / 100);
  // These two tests also keep the division below away from an empty window, where Start equals
  // End, as a Spread of 100 gives.
  if (t <= window.Start) {
    return 0;
  }
  if (t >= window.End) {
    return length;
  }
  // The product is taken in 64 bits, as a long strip times up to 10000 could overflow an int.
  // Rounding down never makes the result shrink as progress grows.
  return int(std::int64_t(length) * (t - window.Start) / (window.End - window.Start));
}

void AddSweepSpans(Sweep sweep, int length, int e, SpanList& list) {
  switch (sweep) {
    // In a comb, Full marks strips that take no part, so nothing is added for them.
    case Sweep::Full:
      return;
    case Sweep::FromStart:
      list.Add(0, e, length);
      return;
    case Sweep::FromEnd:
      list.Add(length - e, length, length);
      return;
    case Sweep::Out: {
      const int left = (length - e) / 2;
      list.Add(left, left + e, length);
      return;
    }
    // An odd pixel goes to the far end: 5 covered out of 12 gives [0, 2) and [9, 12).
    case Sweep::In:
      list.Add(0, e / 2, length);
      list.Add(length - (e - e / 2), length, length);
      return;
  }
}

// The parts of strip `strip` that the comb covers at a progress, along an axis of `length`.
void StripSpans(const Comb& comb, int strip, int strips, int length, int progress,
                const EffectRandom& random, std::size_t salt, SpanList& list) {
  const Sweep sweep = strip % 2 == 0 ? comb.Even : comb.Odd;
  const Window window = StripWindow(comb, strip, strips, random, salt);
  AddSweepSpans(sweep, length, Covered(window, length, progress), list);
}

constexpr std::size_t kRowSalt = 0;
// Keeps the random values of column strips apart from those of row strips, which count up from 0.
constexpr std::size_t kColumnSalt = 20000;

void RowComb(const Comb& comb, const EffectPictures& pictures, FrameView out, ProgressStep step,
             RowRange rows) {
  const int thickness = Thickness(comb, out.Height);
  const int strips = (out.Height + thickness - 1) / thickness;
  RevealBySpans(pictures, out, step, rows, [&](int y, int progress, SpanList& list) {
    StripSpans(comb, y / thickness, strips, out.Width, progress, pictures.Random, kRowSalt, list);
  });
}

// Here the spans run down the picture, not along a row, so each strip works out for itself what
// step.To covers beyond step.From and copies just that, row by row.
void ColumnComb(const Comb& comb, const EffectPictures& pictures, FrameView out, ProgressStep step,
                RowRange rows) {
  const int thickness = Thickness(comb, out.Width);
  const int strips = (out.Width + thickness - 1) / thickness;
  SpanList now;
  SpanList before;
  SpanList added;
  for (int strip = 0; strip < strips; ++strip) {
    now.Clear();
    before.Clear();
    StripSpans(comb, strip, strips, out.Height, step.To, pictures.Random, kColumnSalt, now);
    StripSpans(comb, strip, strips, out.Height, step.From, pictures.Random, kColumnSalt, before);
    now.Normalize();
    before.Normalize();
    SubtractSpans(now, before, added);
    const int x0 = strip * thickness;
    // The last strip may be narrower: at width 100 and thickness 13 it runs from 91 to 100, not to
    // 104.
    const int x1 = std::min(x0 + thickness, out.Width);
    for (int i = 0; i < added.Count(); ++i) {
      const RowRange part = Clip(rows, added[i].Begin, added[i].End);
      for (int y = part.Begin; y < part.End; ++y) {
        CopyPixels(pictures.New.Row(y), out.Row(y), x0, x1);
      }
    }
  }
}

// Halves all three colour channels at once. The mask drops the bit that the shift pushes from one
// channel into the next, and alpha is set to opaque: 0xFFC86432 becomes 0xFF643219.
Pixel Shaded(Pixel p) {
  return ((p >> 1) & 0x007F7F7F) | 0xFF000000;
}

// Where the roll shows the back of the picture: the part just unrolled, mirrored at the edge.
int Mirrored(int front, int d, int length) {
  int i = front - 1 - d;
  // Near the start less has been unrolled than the roll is wide, so the index is reflected back
  // into the picture: front 3 and d 5 give -3, then 2.
  if (i < 0) {
    i = -i - 1;
  }
  return std::min(i, length - 1);
}

}  // namespace

void CombEffect(const EffectParams& params, const EffectPictures& pictures, FrameView out,
                ProgressStep step, RowRange rows) {
  // Both combs may run in one step. Where they cross, each brings in the new picture, so their
  // order does not matter.
  if (params.Rows.Even != Sweep::Full || params.Rows.Odd != Sweep::Full) {
    RowComb(params.Rows, pictures, out, step, rows);
  }
  if (params.Columns.Even != Sweep::Full || params.Columns.Odd != Sweep::Full) {
    ColumnComb(params.Columns, pictures, out, step, rows);
  }
}

// The new picture unrolls like a blind: behind the roll it lies flat, on the roll its back shows
// shaded, ahead of it the old picture stays. Coordinates run from the side the roll starts at.
void Unroll(const EffectParams& params, const EffectPictures& pictures, FrameView out,
            ProgressStep step, RowRange rows) {
  const bool across = params.X != Sweep::Full;
  const bool reversed = (across ? params.X : params.Y) == Sweep::FromEnd;
  const int length = across ? out.Width : out.Height;
  const int band = std::max(1, length / 10);
  const int before = Extent(length, step.From);
  const int front = Extent(length, step.To);
  // The roll narrows when less than a band is left: with length 200 and front 190 it is 10 wide,
  // not 20, and it is gone once front reaches length.
  const int roll = std::min(band, length - front);
  auto place = [&](int i) { return reversed ? length - 1 - i : i; };
  if (across) {
    for (int y = rows.Begin; y < rows.End; ++y) {
      const Pixel* n = pictures.New.Row(y);
      Pixel* o = out.Row(y);
      if (reversed) {
        // The flat part starts at the previous front, so together with the new roll it paints over
        // the whole of the roll drawn by the step before.
        CopyPixels(n, o, length - front, length - before);
      } else {
        CopyPixels(n, o, before, front);
      }
      for (int d = 0; d < roll; ++d) {
        o[place(front + d)] = Shaded(n[place(Mirrored(front, d, length))]);
      }
    }
    return;
  }
  for (int y = rows.Begin; y < rows.End; ++y) {
    const int i = reversed ? length - 1 - y : y;
    if (i >= before && i < front) {
      CopyPixels(pictures.New.Row(y), out.Row(y), 0, out.Width);
    } else if (i >= front && i < front + roll) {
      const Pixel* n = pictures.New.Row(place(Mirrored(front, i - front, length)));
      Pixel* o = out.Row(y);
      for (int x = 0; x < out.Width; ++x) {
        o[x] = Shaded(n[x]);
      }
    }
  }
}

}  // namespace lumavant::effects
