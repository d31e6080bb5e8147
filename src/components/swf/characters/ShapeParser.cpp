/*
 * Decodes the style arrays and edge records of a shape from a bit reader into ShapeGroups. A
 * caller whose data has styles reads the fills, then the lines of the first group, and hands the
 * same reader to ReadShapeRecords, which must start right behind them. When a record brings new
 * styles, ReadShapeRecords calls the same style readers again and sends the edges that follow to a
 * new group. The ShapeFormat passed through the calls decides colour size, count encoding and line
 * layout.
 */
#include "components/swf/characters/ShapeParser.h"

namespace lumavant::swf::core {
namespace {

// Alpha is stored only from version 3 on. A wrong version would take one byte too few or too many
// and shift every later field.
Color ReadColor(SwfReader& r, const ShapeFormat& format) {
  return format.Version >= 3 ? r.Rgba() : r.Rgb();
}

// One head byte packs spread, interpolation and stop count: 0x52 gives Reflect, linear RGB and two
// stops. Unlisted spread values fall back to Pad.
void ReadGradient(SwfReader& r, const ShapeFormat& format, FillStyle& fill) {
  const int head = r.U8();
  const int spread = head >> 6;
  fill.SpreadMode = spread == 1 ? Spread::Reflect : spread == 2 ? Spread::Repeat : Spread::Pad;
  fill.LinearRgb = ((head >> 4) & 3) == 1;
  const int count = head & 0x0F;
  for (int i = 0; i < count; ++i) {
    GradientStop stop;
    stop.Ratio = r.U8();
    stop.Paint = ReadColor(r, format);
    fill.Stops.push_back(stop);
  }
}

}  // namespace

// An unknown type has to throw, because the length of its data is unknown and the reader could not
// find the next style.
FillStyle ReadFillStyle(SwfReader& r, const ShapeFormat& format) {
  FillStyle fill;
  const int type = r.U8();
  switch (type) {
    case 0x00:
      fill.Kind = FillKind::Solid;
      fill.Solid = ReadColor(r, format);
      break;
    case 0x10:
    case 0x12:
    case 0x13:
      fill.Kind = type == 0x10   ? FillKind::Linear
                  : type == 0x12 ? FillKind::Radial
                                 : FillKind::Focal;
      fill.Transform = r.ReadMatrix();
      ReadGradient(r, format, fill);
      // The focal point is stored behind the stops, so it can only be read after ReadGradient.
      if (type == 0x13) {
        fill.FocalPoint = r.Fixed8();
      }
      break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
      fill.Kind = FillKind::Bitmap;
      fill.BitmapId = r.U16();
      fill.Transform = r.ReadMatrix();
      // The type carries two choices: even values repeat the bitmap, and the lower two allow
      // smoothing. 0x41 is thus not repeated, and smoothed only if the format permits it.
      fill.Repeat = type == 0x40 || type == 0x42;
      fill.Smooth = format.SmoothBitmaps && type <= 0x41;
      break;
    default:
      throw SwfError("The movie has an unknown fill style.");
  }
  return fill;
}

std::vector<FillStyle> ReadFillStyles(SwfReader& r, const ShapeFormat& format) {
  std::size_t count = r.U8();
  // In version 1 a count byte of 0xFF simply means 255 fills; from version 2 it announces a 16-bit
  // count.
  if (count == 0xFF && format.Version >= 2) {
    count = r.U16();
  }
  std::vector<FillStyle> fills;
  for (std::size_t i = 0; i < count; ++i) {
    fills.push_back(ReadFillStyle(r, format));
  }
  return fills;
}

namespace {

Cap CapFromBits(int bits) {
  return bits == 1 ? Cap::None : bits == 2 ? Cap::Square : Cap::Round;
}

// The optional parts follow the flags in a fixed order: miter limit, then either a fill or a
// colour. Flags of 0x0268 give no start cap, a miter join, a fill and a square end cap.
LineStyle ReadLineStyle2(SwfReader& r, const ShapeFormat& format) {
  LineStyle line;
  line.Width = r.U16();
  const int flags = r.U16();
  line.StartCap = CapFromBits((flags >> 6) & 3);
  const int join = (flags >> 4) & 3;
  line.JoinStyle = join == 1 ? Join::Bevel : join == 2 ? Join::Miter : Join::Round;
  line.HasFill = flags & 0x08;
  line.NoHScale = flags & 0x04;
  line.NoVScale = flags & 0x02;
  line.NoClose = flags & 0x0400;
  line.EndCap = CapFromBits((flags >> 8) & 3);
  if (line.JoinStyle == Join::Miter) {
    line.MiterLimit = r.Fixed8();
  }
  if (line.HasFill) {
    line.Fill = ReadFillStyle(r, format);
  } else {
    line.Paint = r.Rgba();
  }
  return line;
}

}  // namespace

std::vector<LineStyle> ReadLineStyles(SwfReader& r, const ShapeFormat& format) {
  std::size_t count = r.U8();
  // Unlike the fill count, the long form applies here in every version.
  if (count == 0xFF) {
    count = r.U16();
  }
  std::vector<LineStyle> lines;
  for (std::size_t i = 0; i < count; ++i) {
    if (format.Version >= 4) {
      lines.push_back(ReadLineStyle2(r, format));
    } else {
      LineStyle line;
      line.Width = r.U16();
      line.Paint = ReadColor(r, format);
      lines.push_back(line);
    }
  }
  return lines;
}

// Needs at least one group in groups, since edges go to groups.back(). The pen position and the
// chosen styles carry over from record to record.
void ReadShapeRecords(SwfReader& r, const ShapeFormat& format, std::vector<ShapeGroup>& groups) {
  int fillBits = int(r.UBits(4));
  int lineBits = int(r.UBits(4));
  double x = 0, y = 0;
  int fill0 = 0, fill1 = 0, line = 0;
  std::size_t edges = 0;
  for (;;) {
    if (r.Flag()) {
      ShapeEdge e;
      e.X0 = x;
      e.Y0 = y;
      if (r.Flag()) {
        // The stored width is two less than the real one: a stored 3 means 5-bit deltas.
        const int bits = int(r.UBits(4)) + 2;
        if (r.Flag()) {
          x += r.SBits(bits);
          y += r.SBits(bits);
        } else if (r.Flag()) {
          y += r.SBits(bits);
        } else {
          x += r.SBits(bits);
        }
      } else {
        const int bits = int(r.UBits(4)) + 2;
        e.Curve = true;
        // The control point is relative to the pen and the end point to the control point. From x
        // = 100, deltas 20 and 30 give Cx = 120 and X1 = 150.
        e.Cx = x + r.SBits(bits);
        e.Cy = y + r.SBits(bits);
        x = e.Cx + r.SBits(bits);
        y = e.Cy + r.SBits(bits);
      }
      e.X1 = x;
      e.Y1 = y;
      e.Fill0 = fill0;
      e.Fill1 = fill1;
      e.Line = line;
      // The count runs on across new groups, so the limit holds for all edges read by this call.
      if (++edges > kMaxEdgesPerShape) {
        throw SwfError("A shape of the movie is too large.");
      }
      groups.back().Edges.push_back(e);
      continue;
    }
    const int flags = int(r.UBits(5));
    if (flags == 0) {
      break;
    }
    // A move sets the pen to an absolute position instead of adding to it, and its bit width is
    // stored without the offset of two.
    if (flags & 0x01) {
      const int bits = int(r.UBits(5));
      x = r.SBits(bits);
      y = r.SBits(bits);
    }
    if (flags & 0x02) {
      fill0 = int(r.UBits(fillBits));
    }
    if (flags & 0x04) {
      fill1 = int(r.UBits(fillBits));
    }
    if (flags & 0x08) {
      line = int(r.UBits(lineBits));
    }
    // This must come after the indices above, which are still packed with the old bit widths. The
    // widths read here apply from the next record on.
    if ((flags & 0x10) && format.Version >= 2 && format.NewStyles) {
      groups.emplace_back();
      groups.back().Fills = ReadFillStyles(r, format);
      groups.back().Lines = ReadLineStyles(r, format);
      fillBits = int(r.UBits(4));
      lineBits = int(r.UBits(4));
      // Indices set in this same record already refer to the new arrays.
      fill0 = (flags & 0x02) ? fill0 : 0;
      fill1 = (flags & 0x04) ? fill1 : 0;
      line = (flags & 0x08) ? line : 0;
    }
  }
}

}  // namespace lumavant::swf::core
