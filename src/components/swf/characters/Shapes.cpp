// DefineShape 1 to 4 and DefineMorphShape 1 and 2.

#include <algorithm>
#include <cmath>

#include "components/swf/characters/Definitions.h"
#include "components/swf/characters/ShapeParser.h"

namespace lumavant::swf::core {

// The tag code selects the encoding, and any code other than the first three is read as version 4.
// Read errors are not caught here, so they reach the caller.
Defined ParseShapeTag(const Tag& tag, int movieVersion) {
  SwfReader r(tag.Data, tag.Size);
  ShapeFormat format;
  format.Version = tag.Code == tags::DefineShape    ? 1
                   : tag.Code == tags::DefineShape2 ? 2
                   : tag.Code == tags::DefineShape3 ? 3
                                                    : 4;
  // Smoothing depends on the version of the movie, not on that of the shape tag.
  format.SmoothBitmaps = movieVersion >= 8;
  const int id = r.U16();
  auto shape = std::make_shared<Shape>();
  shape->Bounds = r.Rect();
  // Version 4 puts another rectangle and a flag byte before the styles. The rectangle is dropped
  // but must still be read, or the style arrays would start at the wrong place.
  if (format.Version == 4) {
    r.Rect();  // edge bounds
    shape->NonZero = r.U8() & 0x04;
  }
  // The first group must exist before anything is read into it; ReadShapeRecords appends edges to
  // the last group and adds more groups itself.
  shape->Groups.emplace_back();
  shape->Groups.back().Fills = ReadFillStyles(r, format);
  shape->Groups.back().Lines = ReadLineStyles(r, format);
  ReadShapeRecords(r, format, shape->Groups);
  return {id, shape};
}

namespace {

// One morph record describes a fill at both ends. It is split into two complete fills so that
// MixFill can later blend them field by field.
struct MorphFillPair {
  FillStyle Start, End;
};

// The head byte holds for both ends, while the stops alternate between start and end. Both lists
// therefore get the same length, and each colour has alpha.
void ReadMorphGradient(SwfReader& r, FillStyle& start, FillStyle& end) {
  const int head = r.U8();
  const int spread = head >> 6;
  start.SpreadMode = spread == 1 ? Spread::Reflect : spread == 2 ? Spread::Repeat : Spread::Pad;
  start.LinearRgb = ((head >> 4) & 3) == 1;
  end.SpreadMode = start.SpreadMode;
  end.LinearRgb = start.LinearRgb;
  for (int i = 0, count = head & 0x0F; i < count; ++i) {
    GradientStop a, b;
    a.Ratio = r.U8();
    a.Paint = r.Rgba();
    b.Ratio = r.U8();
    b.Paint = r.Rgba();
    start.Stops.push_back(a);
    end.Stops.push_back(b);
  }
}

// Start and end values alternate within the record, so the order of the reads is the file's layout
// and must not change.
MorphFillPair ReadMorphFill(SwfReader& r) {
  MorphFillPair pair;
  const int type = r.U8();
  FillStyle& a = pair.Start;
  FillStyle& b = pair.End;
  switch (type) {
    case 0x00:
      a.Solid = r.Rgba();
      b.Solid = r.Rgba();
      break;
    case 0x10:
    case 0x12:
    case 0x13:
      a.Kind = b.Kind = type == 0x10   ? FillKind::Linear
                        : type == 0x12 ? FillKind::Radial
                                       : FillKind::Focal;
      a.Transform = r.ReadMatrix();
      b.Transform = r.ReadMatrix();
      ReadMorphGradient(r, a, b);
      // Both focal points come after all the stops, not beside the matrices.
      if (type == 0x13) {
        a.FocalPoint = r.Fixed8();
        b.FocalPoint = r.Fixed8();
      }
      break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
      a.Kind = b.Kind = FillKind::Bitmap;
      // Both ends share one bitmap; only its matrix can change during the morph.
      a.BitmapId = b.BitmapId = r.U16();
      a.Transform = r.ReadMatrix();
      b.Transform = r.ReadMatrix();
      a.Repeat = b.Repeat = type == 0x40 || type == 0x42;
      a.Smooth = b.Smooth = type <= 0x41;
      break;
    default:
      throw SwfError("The movie has an unknown fill style.");
  }
  return pair;
}

// A byte below 0xFF is the count itself; 0xFF is followed by the real count in 16 bits, so 300
// styles take three bytes.
std::size_t ReadCount(SwfReader& r) {
  std::size_t count = r.U8();
  return count == 0xFF ? r.U16() : count;
}

// Start and End must grow in step, because InterpolateMorph indexes the End arrays by the size of
// the Start arrays.
void ReadMorphStyles(SwfReader& r, bool second, MorphShape& morph) {
  for (std::size_t i = 0, n = ReadCount(r); i < n; ++i) {
    MorphFillPair pair = ReadMorphFill(r);
    morph.Start.Fills.push_back(std::move(pair.Start));
    morph.End.Fills.push_back(std::move(pair.End));
  }
  for (std::size_t i = 0, n = ReadCount(r); i < n; ++i) {
    LineStyle a, b;
    a.Width = r.U16();
    b.Width = r.U16();
    if (second) {
      // One set of flags serves both ends, so caps and joins do not change during a morph.
      const int flags = r.U16();
      const auto cap = [](int bits) {
        return bits == 1 ? Cap::None : bits == 2 ? Cap::Square : Cap::Round;
      };
      a.StartCap = b.StartCap = cap((flags >> 6) & 3);
      a.EndCap = b.EndCap = cap((flags >> 8) & 3);
      const int join = (flags >> 4) & 3;
      a.JoinStyle = b.JoinStyle = join == 1 ? Join::Bevel : join == 2 ? Join::Miter : Join::Round;
      a.NoClose = b.NoClose = flags & 0x0400;
      if (join == 2) {
        a.MiterLimit = b.MiterLimit = r.Fixed8();
      }
      // A filled line stores no colours. It is added here and skips the colour reads below, which
      // would otherwise eat the next style.
      if (flags & 0x08) {
        a.HasFill = b.HasFill = true;
        MorphFillPair pair = ReadMorphFill(r);
        a.Fill = std::move(pair.Start);
        b.Fill = std::move(pair.End);
        morph.Start.Lines.push_back(a);
        morph.End.Lines.push_back(b);
        continue;
      }
    }
    a.Paint = r.Rgba();
    b.Paint = r.Rgba();
    morph.Start.Lines.push_back(a);
    morph.End.Lines.push_back(b);
  }
}

// A straight edge as a curve whose control point is its middle, so that it can morph into a
// curve.
ShapeEdge AsCurve(ShapeEdge e) {
  // A curve comes back unchanged, so a caller can pass both edges of a pair without testing which
  // one is straight.
  if (!e.Curve) {
    e.Curve = true;
    e.Cx = (e.X0 + e.X1) / 2;
    e.Cy = (e.Y0 + e.Y1) / 2;
  }
  return e;
}

}  // namespace

// Reads the start edges and the end edges separately, then pairs them so that both lists have
// equal length and each pair agrees on Curve and on its styles. InterpolateMorph relies on this.
Defined ParseMorphTag(const Tag& tag) {
  SwfReader r(tag.Data, tag.Size);
  const bool second = tag.Code == tags::DefineMorphShape2;
  const int id = r.U16();
  auto morph = std::make_shared<MorphShape>();
  // The rectangles are not kept; they are read to reach the offset.
  r.Rect();
  r.Rect();
  if (second) {
    r.Rect();
    r.Rect();
    r.U8();
  }
  const std::size_t offset = r.U32();
  // The offset counts from the byte behind its own field, so the position is taken after reading
  // it: position 40 and offset 200 give 240.
  const std::size_t endEdgesAt = r.Position() + offset;
  ReadMorphStyles(r, second, *morph);
  ShapeFormat format;
  format.Version = 3;
  // With new styles off, no record can open a second group, so all edges end up in element 0 of
  // each vector.
  format.NewStyles = false;
  std::vector<ShapeGroup> start(1), end(1);
  ReadShapeRecords(r, format, start);
  // If the offset points at or past the end of the tag, the end list stays empty and every start
  // edge is paired with itself.
  if (endEdgesAt < tag.Size) {
    SwfReader endReader(tag.Data + endEdgesAt, tag.Size - endEdgesAt);
    ReadShapeRecords(endReader, format, end);
  }
  // Edges pair up in order; a start edge without an end edge keeps its place.
  std::vector<ShapeEdge>& a = start[0].Edges;
  const std::vector<ShapeEdge>& b = end[0].Edges;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ShapeEdge from = a[i];
    ShapeEdge to = i < b.size() ? b[i] : from;
    // The styles come from the start edge, whatever the end edge selected. End edges beyond the
    // number of start edges are dropped.
    to.Fill0 = from.Fill0;
    to.Fill1 = from.Fill1;
    to.Line = from.Line;
    if (from.Curve != to.Curve) {
      from = AsCurve(from);
      to = AsCurve(to);
    }
    morph->Start.Edges.push_back(from);
    morph->End.Edges.push_back(to);
  }
  return {id, morph};
}

namespace {

double Mix(double a, double b, double t) {
  return a + (b - a) * t;
}

// Each channel is rounded to the nearest value: 0 and 255 at t = 0.5 give 128. With t from 0 to 1
// the result stays within a byte.
Color MixColor(Color a, Color b, double t) {
  const auto channel = [t](int x, int y) { return std::uint8_t(std::lround(Mix(x, y, t))); };
  return {channel(a.R, b.R), channel(a.G, b.G), channel(a.B, b.B), channel(a.A, b.A)};
}

// The entries are blended one by one, not as angle and scale. Halfway between the identity and a
// half turn, A and D are both 0 and the fill collapses.
Matrix MixMatrix(const Matrix& a, const Matrix& b, double t) {
  return {Mix(a.A, b.A, t), Mix(a.B, b.B, t),   Mix(a.C, b.C, t),
          Mix(a.D, b.D, t), Mix(a.Tx, b.Tx, t), Mix(a.Ty, b.Ty, t)};
}

// Starting from a copy of the start fill keeps what is not blended, such as kind, spread and
// bitmap. The loop stops at the shorter stop list.
FillStyle MixFill(const FillStyle& a, const FillStyle& b, double t) {
  FillStyle f = a;
  f.Solid = MixColor(a.Solid, b.Solid, t);
  f.Transform = MixMatrix(a.Transform, b.Transform, t);
  f.FocalPoint = Mix(a.FocalPoint, b.FocalPoint, t);
  for (std::size_t i = 0; i < f.Stops.size() && i < b.Stops.size(); ++i) {
    f.Stops[i].Ratio = int(std::lround(Mix(a.Stops[i].Ratio, b.Stops[i].Ratio, t)));
    f.Stops[i].Paint = MixColor(a.Stops[i].Paint, b.Stops[i].Paint, t);
  }
  return f;
}

}  // namespace

// Builds a new group and leaves the morph unchanged. The ratio is clamped first: 0 or less gives
// the start shape, 65535 or more the end shape, and 32768 about the middle.
ShapeGroup InterpolateMorph(const MorphShape& morph, int ratio) {
  const double t = std::clamp(ratio, 0, 65535) / 65535.0;
  ShapeGroup g;
  for (std::size_t i = 0; i < morph.Start.Fills.size(); ++i) {
    g.Fills.push_back(MixFill(morph.Start.Fills[i], morph.End.Fills[i], t));
  }
  for (std::size_t i = 0; i < morph.Start.Lines.size(); ++i) {
    const LineStyle& a = morph.Start.Lines[i];
    const LineStyle& b = morph.End.Lines[i];
    // The copy supplies caps, join and miter limit from the start line; width, colour and fill are
    // then replaced.
    LineStyle l = a;
    l.Width = Mix(a.Width, b.Width, t);
    l.Paint = MixColor(a.Paint, b.Paint, t);
    if (a.HasFill) {
      l.Fill = MixFill(a.Fill, b.Fill, t);
    }
    g.Lines.push_back(l);
  }
  g.Edges.reserve(morph.Start.Edges.size());
  for (std::size_t i = 0; i < morph.Start.Edges.size(); ++i) {
    const ShapeEdge& a = morph.Start.Edges[i];
    const ShapeEdge& b = morph.End.Edges[i];
    // Curve and the style indices come from the start edge, which is enough because ParseMorphTag
    // made them equal at both ends.
    ShapeEdge e = a;
    e.X0 = Mix(a.X0, b.X0, t);
    e.Y0 = Mix(a.Y0, b.Y0, t);
    e.Cx = Mix(a.Cx, b.Cx, t);
    e.Cy = Mix(a.Cy, b.Cy, t);
    e.X1 = Mix(a.X1, b.X1, t);
    e.Y1 = Mix(a.Y1, b.Y1, t);
    g.Edges.push_back(e);
  }
  return g;
}

}  // namespace lumavant::swf::core
