// flash.display.BitmapData: a bitmap of premultiplied pixels that scripts make, read and paint,
// which clips show with attachBitmap. Methods answer as the Flash Player's do: 0 when done, -1
// when arguments are missing or the bitmap is disposed, other negative codes for an argument of
// the wrong kind; long pixel loops are charged against the frame's work.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

namespace {

struct BitmapObject : NativeData {
  std::shared_ptr<BitmapPixels> pixels;
};

constexpr double kMissing = -1;

BitmapPixels* Live(const Arguments& args) {
  std::shared_ptr<BitmapPixels> pixels = BitmapOf(Value(args.self));
  return pixels && !pixels->Disposed() ? pixels.get() : nullptr;
}

int IntArg(Machine& machine, const Arguments& args, std::size_t i) {
  return ToInt32(machine.ToNumber(args[i]));
}

std::uint32_t ColorArg(Machine& machine, const Arguments& args, std::size_t i) {
  return ToUint32(machine.ToNumber(args[i]));
}

// A rectangle given as any object with x, y, width and height; false when one is missing.
bool BoxArg(Machine& machine, const Value& value, PixelBox* box) {
  Object* object = value.AsObject();
  if (!object)
    return false;
  for (const char* name : {"x", "y", "width", "height"})
    if (!machine.HasProperty(object, name))
      return false;
  const auto number = [&](const char* name) {
    return ToInt32(std::floor(NumberMember(machine, value, name)));
  };
  *box = {number("x"), number("y"), number("width"), number("height")};
  return true;
}

// A point given as any object; missing coordinates are 0, as is a missing point.
void PointArg(Machine& machine, const Value& value, int* x, int* y) {
  *x = *y = 0;
  if (!value.AsObject())
    return;
  *x = ToInt32(std::floor(NumberMember(machine, value, "x")));
  *y = ToInt32(std::floor(NumberMember(machine, value, "y")));
}

// A point that must have both coordinates as its own members (inherited ones do not count).
bool FullPointArg(Machine& machine, const Value& value, int* x, int* y) {
  Object* object = value.AsObject();
  if (!object || !object->Find(machine.Key("x")) || !object->Find(machine.Key("y")))
    return false;
  PointArg(machine, value, x, y);
  return true;
}

void Charge(Machine& machine, std::uint64_t pixels) {
  machine.ChargeWork(pixels);
}

Value Wrap(Machine& machine, std::shared_ptr<BitmapPixels> pixels) {
  const Value flash = machine.Get(Value(machine.Global()), "flash");
  const Value constructor = machine.Get(machine.Get(flash, "display"), "BitmapData");
  Object* object = machine.NewObject();
  object->SetProto(machine.Get(constructor, "prototype").AsObject());
  auto data = std::make_unique<BitmapObject>();
  data->pixels = std::move(pixels);
  object->SetNative(std::move(data));
  return Value(object);
}

// Gives self its pixels; false when the size is refused.
bool Initialize(Machine& machine, Object* self, const Arguments& args) {
  if (!self || args.size() < 2)
    return false;
  machine.UseVirtualProperties();
  const double width = machine.ToNumber(args[0]), height = machine.ToNumber(args[1]);
  if (!(width >= 1 && height >= 1 && width <= BitmapPixels::kMaxSide &&
        height <= BitmapPixels::kMaxSide))
    return false;
  const bool transparent = args.size() < 3 || ToBoolean(args[2], machine.Version());
  const std::uint32_t fill = args.size() < 4 ? 0xFFFFFFFFu : ColorArg(machine, args, 3);
  auto pixels = BitmapPixels::Create(int(width), int(height), transparent, fill, machine.Bitmaps());
  if (!pixels)
    return false;
  Charge(machine, std::uint64_t(pixels->Width()) * std::uint64_t(pixels->Height()));
  auto data = std::make_unique<BitmapObject>();
  data->pixels = std::move(pixels);
  self->SetNative(std::move(data));
  return true;
}

Value Call(Machine& machine, Arguments& args) {
  Initialize(machine, args.self, args);
  return Value();
}

Value Construct(Machine& machine, Arguments& args) {
  const Value flash = machine.Get(Value(machine.Global()), "flash");
  const Value constructor = machine.Get(machine.Get(flash, "display"), "BitmapData");
  Object* object = machine.NewObject();
  object->SetProto(machine.Get(constructor, "prototype").AsObject());
  if (machine.Version() >= 6)
    machine.DefineConstant(object, "constructor", constructor);
  machine.DefineConstant(object, "__constructor__", constructor);
  if (!Initialize(machine, object, args))
    return Value();
  return Value(object);
}

Value Width(Machine&, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  return Value(pixels ? double(pixels->Width()) : kMissing);
}
Value Height(Machine&, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  return Value(pixels ? double(pixels->Height()) : kMissing);
}
Value Transparent(Machine&, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  return pixels ? Value(pixels->Transparent()) : Value(kMissing);
}
Value Rectangle(Machine& machine, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  if (!pixels)
    return Value(kMissing);
  return NewGeom(
      machine, "Rectangle",
      {Value(0.0), Value(0.0), Value(double(pixels->Width())), Value(double(pixels->Height()))});
}

Value GetPixel(Machine& machine, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  if (!pixels || args.size() < 2)
    return Value(kMissing);
  return Value(
      double(pixels->Get32(IntArg(machine, args, 0), IntArg(machine, args, 1)) & 0xFFFFFF));
}

Value GetPixel32(Machine& machine, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  if (!pixels || args.size() < 2)
    return Value(kMissing);
  return Value(
      double(std::int32_t(pixels->Get32(IntArg(machine, args, 0), IntArg(machine, args, 1)))));
}

Value SetPixel(Machine& machine, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  if (!pixels || args.size() < 3)
    return Value(kMissing);
  pixels->SetRgb(IntArg(machine, args, 0), IntArg(machine, args, 1), ColorArg(machine, args, 2));
  return Value(0.0);
}

Value SetPixel32(Machine& machine, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  if (!pixels || args.size() < 3)
    return Value(kMissing);
  pixels->Set32(IntArg(machine, args, 0), IntArg(machine, args, 1), ColorArg(machine, args, 2));
  return Value(0.0);
}

Value FillRect(Machine& machine, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  PixelBox box;
  if (!pixels || args.size() < 2 || !BoxArg(machine, args[0], &box))
    return Value(kMissing);
  box = pixels->Clip(box);
  Charge(machine, std::uint64_t(box.width) * std::uint64_t(std::max(0, box.height)));
  pixels->FillRect(box, ColorArg(machine, args, 1));
  return Value(0.0);
}

Value FloodFill(Machine& machine, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  if (!pixels || args.size() < 3)
    return Value(kMissing);
  Charge(machine, std::uint64_t(pixels->Width()) * std::uint64_t(pixels->Height()));
  const bool filled = pixels->FloodFill(IntArg(machine, args, 0), IntArg(machine, args, 1),
                                        ColorArg(machine, args, 2));
  return Value(filled ? 1.0 : 0.0);
}

Value Dispose(Machine&, Arguments& args) {
  if (BitmapPixels* pixels = Live(args))
    pixels->Dispose();
  return Value();
}

Value Clone(Machine& machine, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  if (!pixels)
    return Value(kMissing);
  auto copy = BitmapPixels::Create(pixels->Width(), pixels->Height(), pixels->Transparent(), 0,
                                   machine.Bitmaps());
  if (!copy)
    return Value(kMissing);
  Charge(machine, pixels->Raw().size());
  copy->Raw() = pixels->Raw();
  return Wrap(machine, std::move(copy));
}

Value GetColorBoundsRect(Machine& machine, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  if (!pixels || args.size() < 2)
    return Value(kMissing);
  const bool find = args.size() < 3 || ToBoolean(args[2], machine.Version());
  Charge(machine, pixels->Raw().size());
  const PixelBox box =
      pixels->ColorBounds(ColorArg(machine, args, 0), ColorArg(machine, args, 1), find);
  return NewGeom(machine, "Rectangle",
                 {Value(double(box.x)), Value(double(box.y)), Value(double(box.width)),
                  Value(double(box.height))});
}

// The source's box, clipped to both bitmaps as placed at the destination point; the source
// box's origin after clipping moves the destination with it.
struct CopyArea {
  PixelBox source;
  int destX = 0, destY = 0;
};

CopyArea Place(const BitmapPixels& source, PixelBox box, const BitmapPixels& dest, int destX,
               int destY) {
  // Clip against the source.
  if (box.x < 0) {
    destX -= box.x;
    box.width += box.x;
    box.x = 0;
  }
  if (box.y < 0) {
    destY -= box.y;
    box.height += box.y;
    box.y = 0;
  }
  box.width = std::min(box.width, source.Width() - box.x);
  box.height = std::min(box.height, source.Height() - box.y);
  // Then against the destination.
  if (destX < 0) {
    box.x -= destX;
    box.width += destX;
    destX = 0;
  }
  if (destY < 0) {
    box.y -= destY;
    box.height += destY;
    destY = 0;
  }
  box.width = std::min(box.width, dest.Width() - destX);
  box.height = std::min(box.height, dest.Height() - destY);
  if (box.Empty())
    return {};
  return {box, destX, destY};
}

// The source bitmap of a method, or the error code its kind gives.
std::shared_ptr<BitmapPixels> SourceArg(const Value& value, double* code) {
  std::shared_ptr<BitmapPixels> source = BitmapOf(value);
  if (!source)
    *code = -2;
  else if (source->Disposed())
    *code = -3;
  return source && !source->Disposed() ? source : nullptr;
}

// What the copying methods begin with: the bitmap called on, then (source, sourceRect,
// destPoint).
struct CopyArguments {
  BitmapPixels* Dest = nullptr;
  std::shared_ptr<BitmapPixels> Source;
  PixelBox Box;
  int DestX = 0, DestY = 0;
};

// Reads them from a call of at least `needed` arguments; nothing when they are good, else what
// the method answers: nothing done on a disposed bitmap or too few arguments, the source's error
// code, or -4 for a rectangle that is none.
std::optional<Value> ReadCopyArguments(Machine& machine, Arguments& args, std::size_t needed,
                                       CopyArguments* copy) {
  copy->Dest = Live(args);
  if (!copy->Dest || args.size() < needed)
    return Value(kMissing);
  double code = 0;
  copy->Source = SourceArg(args[0], &code);
  if (!copy->Source)
    return Value(code);
  if (!BoxArg(machine, args[1], &copy->Box))
    return Value(-4.0);
  PointArg(machine, args[2], &copy->DestX, &copy->DestY);
  return std::nullopt;
}

Value CopyPixels(Machine& machine, Arguments& args) {
  CopyArguments copy;
  if (const std::optional<Value> failure = ReadCopyArguments(machine, args, 3, &copy))
    return *failure;
  auto& [dest, source, box, destX, destY] = copy;
  // An alpha bitmap counts only with its point.
  std::shared_ptr<BitmapPixels> alpha = args.size() > 4 ? BitmapOf(args[3]) : nullptr;
  if (alpha && alpha->Disposed())
    alpha = nullptr;
  int alphaX = 0, alphaY = 0;
  PointArg(machine, args[4], &alphaX, &alphaY);
  const bool merge = args.size() > 5 && ToBoolean(args[5], machine.Version());
  const CopyArea area = Place(*source, box, *dest, destX, destY);
  Charge(machine, std::uint64_t(std::max(0, area.source.width)) *
                      std::uint64_t(std::max(0, area.source.height)));
  // Reads from a copy so that a bitmap copied onto itself reads its old pixels.
  const std::vector<std::uint32_t> from = source->Raw();
  for (int y = 0; y < area.source.height; ++y)
    for (int x = 0; x < area.source.width; ++x) {
      const int sx = area.source.x + x, sy = area.source.y + y;
      std::uint32_t pixel = from[std::size_t(sy) * source->Width() + sx];
      if (alpha) {
        // The alpha bitmap's alpha scales the source, its box starting at alphaPoint.
        const int ax = alphaX + x + (area.source.x - box.x),
                  ay = alphaY + y + (area.source.y - box.y);
        const std::uint32_t a = alpha->Contains(ax, ay) ? alpha->RawAt(ax, ay) >> 24 : 0;
        std::uint32_t scaled = 0;
        for (int shift = 0; shift < 32; shift += 8)
          scaled |= ((pixel >> shift & 0xFF) * a + 127) / 255 << shift;
        pixel = scaled;
      }
      const int dx = area.destX + x, dy = area.destY + y;
      if (!dest->Transparent())
        pixel = (merge || alpha ? Over(pixel, dest->RawAt(dx, dy)) : Unpremultiply(pixel)) |
                0xFF000000u;
      else if (merge)
        pixel = Over(pixel, dest->RawAt(dx, dy));
      dest->SetRawAt(dx, dy, pixel);
    }
  dest->Touch();
  return Value(0.0);
}

// Channel bits as copyChannel names them: 1 red, 2 green, 4 blue, 8 alpha.
int ChannelShift(std::uint32_t channel) {
  switch (channel) {
    case 1:
      return 16;
    case 2:
      return 8;
    case 4:
      return 0;
    case 8:
      return 24;
    default:
      return -1;
  }
}

// Answers -1 when done as well, as the Flash Player's does.
Value CopyChannel(Machine& machine, Arguments& args) {
  CopyArguments copy;
  if (const std::optional<Value> failure = ReadCopyArguments(machine, args, 5, &copy))
    return *failure;
  auto& [dest, source, box, destX, destY] = copy;
  const int from = ChannelShift(ColorArg(machine, args, 3));
  const int to = ChannelShift(ColorArg(machine, args, 4));
  if (to < 0)
    return Value(kMissing);
  if (to == 24 && !dest->Transparent())
    return Value(kMissing);
  const CopyArea area = Place(*source, box, *dest, destX, destY);
  Charge(machine, std::uint64_t(std::max(0, area.source.width)) *
                      std::uint64_t(std::max(0, area.source.height)));
  std::vector<std::uint32_t> read(std::size_t(std::max(0, area.source.width)) *
                                  std::size_t(std::max(0, area.source.height)));
  for (int y = 0; y < area.source.height; ++y)
    for (int x = 0; x < area.source.width; ++x)
      read[std::size_t(y) * area.source.width + x] =
          source->Get32(area.source.x + x, area.source.y + y);
  for (int y = 0; y < area.source.height; ++y)
    for (int x = 0; x < area.source.width; ++x) {
      // A channel the source does not name copies as 0.
      const std::uint32_t value =
          from < 0 ? 0 : read[std::size_t(y) * area.source.width + x] >> from & 0xFF;
      const int dx = area.destX + x, dy = area.destY + y;
      std::uint32_t pixel = dest->Get32(dx, dy);
      pixel = (pixel & ~(0xFFu << to)) | value << to;
      dest->SetRawAt(dx, dy, dest->Store(pixel));
    }
  dest->Touch();
  return Value(kMissing);
}

// Whether a pixel's alpha reaches the threshold, a signed integer (a negative one any alpha
// reaches).
bool Opaque(const BitmapPixels& pixels, int x, int y, std::int32_t threshold) {
  return pixels.Contains(x, y) && std::int32_t(pixels.RawAt(x, y) >> 24) >= threshold;
}

Value HitTest(Machine& machine, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  if (!pixels || args.size() < 3)
    return Value(kMissing);
  int firstX, firstY;
  if (!FullPointArg(machine, args[0], &firstX, &firstY))
    return Value(-2.0);
  const auto threshold = std::int32_t(ColorArg(machine, args, 1));
  Object* second = args[2].AsObject();
  if (std::shared_ptr<BitmapPixels> other = BitmapOf(args[2])) {
    if (other->Disposed())
      return Value(-3.0);
    // Without its point the second bitmap stands at the origin.
    int secondX = 0, secondY = 0;
    if (args.size() > 3 && !FullPointArg(machine, args[3], &secondX, &secondY))
      return Value(-4.0);
    const auto secondThreshold = args.size() > 4 ? std::int32_t(ColorArg(machine, args, 4)) : 1;
    // The two bitmaps placed at their points; any shared pixel opaque enough in both.
    const int dx = secondX - firstX, dy = secondY - firstY;
    const int x0 = std::max(0, dx), y0 = std::max(0, dy);
    const int x1 = std::min(pixels->Width(), dx + other->Width());
    const int y1 = std::min(pixels->Height(), dy + other->Height());
    Charge(machine, std::uint64_t(std::max(0, x1 - x0)) * std::uint64_t(std::max(0, y1 - y0)));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (Opaque(*pixels, x, y, threshold) && Opaque(*other, x - dx, y - dy, secondThreshold))
          return Value(true);
    return Value(false);
  }
  if (second && machine.HasProperty(second, "width")) {
    PixelBox box;
    if (!BoxArg(machine, args[2], &box))
      return Value(-3.0);
    box.x -= firstX;
    box.y -= firstY;
    box = pixels->Clip(box);
    Charge(machine, std::uint64_t(std::max(0, box.width)) * std::uint64_t(std::max(0, box.height)));
    for (int y = box.y; y < box.y + box.height; ++y)
      for (int x = box.x; x < box.x + box.width; ++x)
        if (Opaque(*pixels, x, y, threshold))
          return Value(true);
    return Value(false);
  }
  int x, y;
  if (!FullPointArg(machine, args[2], &x, &y))
    return Value(-3.0);
  return Value(Opaque(*pixels, x - firstX, y - firstY, threshold));
}

// compare: 0 when alike; a bitmap of the differences otherwise (each colour channel's
// difference, or where only alpha differs, white with the alpha difference).
Value Compare(Machine& machine, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  if (!pixels || args.size() < 1)
    return Value(kMissing);
  std::shared_ptr<BitmapPixels> other = BitmapOf(args[0]);
  if (!other || other->Disposed())
    return Value(-2.0);
  if (other.get() == pixels)
    return Value(0.0);
  if (other->Width() != pixels->Width())
    return Value(-3.0);
  if (other->Height() != pixels->Height())
    return Value(-4.0);
  Charge(machine, pixels->Raw().size());
  auto difference =
      BitmapPixels::Create(pixels->Width(), pixels->Height(), true, 0, machine.Bitmaps());
  if (!difference)
    return Value(kMissing);
  bool same = true;
  for (int y = 0; y < pixels->Height(); ++y)
    for (int x = 0; x < pixels->Width(); ++x) {
      const std::uint32_t a = pixels->Get32(x, y), b = other->Get32(x, y);
      if (a == b)
        continue;
      same = false;
      std::uint32_t out;
      if ((a & 0xFFFFFF) != (b & 0xFFFFFF)) {
        out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
          out |= (((a >> shift & 0xFF) - (b >> shift & 0xFF)) & 0xFF) << shift;
      } else {
        out = (((a >> 24) - (b >> 24)) & 0xFF) << 24 | 0xFFFFFF;
      }
      difference->Set32(x, y, out);
    }
  if (same)
    return Value(0.0);
  return Wrap(machine, std::move(difference));
}

// threshold: where (source pixel & mask) compares with (threshold & mask) by the operation,
// the destination gets color; elsewhere the source (copySource) or its own pixel. Gives the
// count of pixels that passed.
Value Threshold(Machine& machine, Arguments& args) {
  CopyArguments copy;
  if (const std::optional<Value> failure = ReadCopyArguments(machine, args, 5, &copy))
    return *failure;
  auto& [dest, source, box, destX, destY] = copy;
  const std::string operation = machine.ToString(args[3]);
  const std::uint32_t threshold = ColorArg(machine, args, 4);
  const std::uint32_t color = args.size() > 5 ? ColorArg(machine, args, 5) : 0;
  const std::uint32_t mask = args.size() > 6 ? ColorArg(machine, args, 6) : 0xFFFFFFFFu;
  const bool copySource = args.size() > 7 && ToBoolean(args[7], machine.Version());
  const auto test = [&](std::uint32_t a, std::uint32_t b) -> int {
    if (operation == "<")
      return a < b;
    if (operation == "<=")
      return a <= b;
    if (operation == ">")
      return a > b;
    if (operation == ">=")
      return a >= b;
    if (operation == "==")
      return a == b;
    if (operation == "!=")
      return a != b;
    return a < b;  // any other operation compares as "<"
  };
  const CopyArea area = Place(*source, box, *dest, destX, destY);
  Charge(machine, std::uint64_t(std::max(0, area.source.width)) *
                      std::uint64_t(std::max(0, area.source.height)));
  const std::vector<std::uint32_t> from = source->Raw();
  const std::uint32_t wanted = threshold & mask;
  double count = 0;
  for (int y = 0; y < area.source.height; ++y)
    for (int x = 0; x < area.source.width; ++x) {
      const int sx = area.source.x + x, sy = area.source.y + y;
      const std::uint32_t raw = from[std::size_t(sy) * source->Width() + sx];
      const int dx = area.destX + x, dy = area.destY + y;
      // Compared as kept, premultiplied; the colour premultiplied and the source copied as
      // kept, even into an opaque bitmap.
      if (test(raw & mask, wanted) == 1) {
        dest->SetRawAt(dx, dy, Premultiply(color));
        ++count;
      } else if (copySource) {
        dest->SetRawAt(dx, dy, raw);
      }
    }
  dest->Touch();
  return Value(count);
}

// pixelDissolve(source, rect, point, randomSeed, numPixels, fillColor): the pixel the seed
// names and the next numPixels of the area, in an order that scatters them over it and visits
// each once before any again, take the source's pixel (or fillColor, premultiplied as kept, when
// the source is the bitmap itself). Gives the seed of the last one written, from which the next
// call goes on.
Value PixelDissolve(Machine& machine, Arguments& args) {
  BitmapPixels* dest = Live(args);
  if (!dest || args.size() < 3)
    return Value(kMissing);
  std::shared_ptr<BitmapPixels> source = BitmapOf(args[0]);
  if (!source || source->Disposed())
    return Value(-1.0);
  PixelBox box;
  if (!BoxArg(machine, args[1], &box))
    return Value(-4.0);
  int destX, destY;
  PointArg(machine, args[2], &destX, &destY);
  const double seed = args.size() > 3 ? machine.ToNumber(args[3]) : 0;
  const int count = args.size() > 4 ? std::max(0, IntArg(machine, args, 4)) : 0;
  const std::uint32_t fill = args.size() > 5 ? ColorArg(machine, args, 5) : 0;
  const CopyArea area = Place(*source, box, *dest, destX, destY);
  const std::uint64_t size = std::uint64_t(std::max(0, area.source.width)) *
                             std::uint64_t(std::max(0, area.source.height));
  if (size == 0)
    return Value(0.0);
  // A step through the area coprime with its size, near its golden section, scatters the order.
  std::uint64_t step = std::max<std::uint64_t>(1, std::uint64_t(double(size) * 0.618));
  while (std::gcd(step, size) != 1)
    --step;
  std::uint64_t at =
      std::isfinite(seed) && seed > 0 ? std::uint64_t(std::fmod(seed, double(size))) : 0;
  const std::uint64_t writes = std::min<std::uint64_t>(std::uint64_t(count), size) + 1;
  Charge(machine, writes);
  const bool self = source.get() == dest;
  for (std::uint64_t i = 0; i < writes; ++i) {
    if (i > 0)
      at = (at + 1) % size;
    const std::uint64_t pixel = at * step % size;
    const int x = int(pixel % std::uint64_t(area.source.width));
    const int y = int(pixel / std::uint64_t(area.source.width));
    const std::uint32_t value =
        self ? Premultiply(fill) : source->RawAt(area.source.x + x, area.source.y + y);
    dest->SetRawAt(area.destX + x, area.destY + y, value);
  }
  dest->Touch();
  return Value(double(at));
}

// colorTransform(rect, transform): each pixel's channels through the ColorTransform.
Value ColorTransformPixels(Machine& machine, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  if (!pixels || args.size() < 2)
    return Value(kMissing);
  PixelBox box;
  if (!BoxArg(machine, args[0], &box))
    return Value(kMissing);
  if (!args[1].AsObject())
    return Value(kMissing);
  double factors[8];
  const char* names[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                         "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};
  for (int i = 0; i < 8; ++i)
    factors[i] = NumberMember(machine, args[1], names[i]);
  box = pixels->Clip(box);
  Charge(machine, std::uint64_t(std::max(0, box.width)) * std::uint64_t(std::max(0, box.height)));
  const int shifts[] = {16, 8, 0, 24};
  for (int y = box.y; y < box.y + box.height; ++y)
    for (int x = box.x; x < box.x + box.width; ++x) {
      const std::uint32_t pixel = pixels->Get32(x, y);
      std::uint32_t out = 0;
      for (int c = 0; c < 4; ++c) {
        const double v = (pixel >> shifts[c] & 0xFF) * factors[c] + factors[c + 4];
        const double clamped = std::isnan(v) ? 0 : std::clamp(std::floor(v), 0.0, 255.0);
        out |= std::uint32_t(clamped) << shifts[c];
      }
      pixels->SetRawAt(x, y, pixels->Store(out));
    }
  pixels->Touch();
  return Value(0.0);
}

// A Park-Miller generator seeded as noise's randomSeed.
class NoiseRandom {
 public:
  // Seeds of 0 and below count from 1 upwards (0 is 1, -1 is 2).
  explicit NoiseRandom(std::int32_t seed) {
    std::int64_t s = seed <= 0 ? 1 - std::int64_t(seed) : seed;
    s %= 2147483647;
    state_ = s == 0 ? 1 : s;
  }
  std::uint32_t Next() {
    state_ = state_ * 16807 % 2147483647;
    return std::uint32_t(state_);
  }

 private:
  std::int64_t state_;
};

Value Noise(Machine& machine, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  if (!pixels || args.size() < 1)
    return Value(kMissing);
  NoiseRandom random(IntArg(machine, args, 0));
  const int low = args.size() > 1 ? std::clamp(IntArg(machine, args, 1), 0, 255) : 0;
  const int high = args.size() > 2 ? std::clamp(IntArg(machine, args, 2), 0, 255) : 255;
  const std::uint32_t channels = args.size() > 3 ? ColorArg(machine, args, 3) : 7;
  const bool gray = args.size() > 4 && ToBoolean(args[4], machine.Version());
  Charge(machine, pixels->Raw().size());
  const auto next = [&]() -> std::uint32_t {
    const int range = high - low + 1;
    if (range <= 0)
      return std::uint32_t(low);
    return std::uint32_t(low + int(random.Next() % std::uint32_t(range)));
  };
  for (int y = 0; y < pixels->Height(); ++y)
    for (int x = 0; x < pixels->Width(); ++x) {
      std::uint32_t out = 0;
      if (gray) {
        const std::uint32_t v = next();
        out = v << 16 | v << 8 | v;
      } else {
        if (channels & 1)
          out |= next() << 16;
        if (channels & 2)
          out |= next() << 8;
        if (channels & 4)
          out |= next();
      }
      // Only a transparent bitmap draws alpha; noise scales the channels by it in 256ths.
      const std::uint32_t alpha = (channels & 8) && pixels->Transparent() ? next() : 0xFF;
      if (alpha == 0xFF) {
        pixels->SetRawAt(x, y, out | 0xFF000000u);
        continue;
      }
      std::uint32_t premultiplied = alpha << 24;
      for (int shift = 0; shift < 24; shift += 8)
        premultiplied |= ((out >> shift & 0xFF) * alpha + 128) >> 8 << shift;
      pixels->SetRawAt(x, y, premultiplied);
    }
  pixels->Touch();
  return Value(0.0);
}

// scroll(x, y): the pixels move by the offset; what nothing moves onto stays as it was.
Value Scroll(Machine& machine, Arguments& args) {
  BitmapPixels* pixels = Live(args);
  if (!pixels || args.size() < 2)
    return Value(kMissing);
  const int dx = IntArg(machine, args, 0), dy = IntArg(machine, args, 1);
  Charge(machine, pixels->Raw().size());
  const std::vector<std::uint32_t> from = pixels->Raw();
  for (int y = 0; y < pixels->Height(); ++y)
    for (int x = 0; x < pixels->Width(); ++x) {
      const long long sx = (long long)x - dx, sy = (long long)y - dy;
      if (sx >= 0 && sy >= 0 && sx < pixels->Width() && sy < pixels->Height())
        pixels->SetRawAt(x, y, from[std::size_t(sy) * pixels->Width() + std::size_t(sx)]);
    }
  pixels->Touch();
  return Value(0.0);
}

// draw(source, matrix, colorTransform, blendMode, clipRect, smooth): a clip through the
// player's renderer, or another bitmap.
Value Draw(Machine& machine, Arguments& args) {
  std::shared_ptr<BitmapPixels> pixels = BitmapOf(Value(args.self));
  if (!pixels || pixels->Disposed() || args.size() < 1)
    return Value(kMissing);
  ClipMatrix matrix;
  if (Object* m = args[1].AsObject()) {
    (void)m;
    matrix = {NumberMember(machine, args[1], "a"),  NumberMember(machine, args[1], "b"),
              NumberMember(machine, args[1], "c"),  NumberMember(machine, args[1], "d"),
              NumberMember(machine, args[1], "tx"), NumberMember(machine, args[1], "ty")};
  }
  ClipColor color;
  if (args[2].AsObject()) {
    color = {NumberMember(machine, args[2], "redMultiplier") * 100,
             NumberMember(machine, args[2], "redOffset"),
             NumberMember(machine, args[2], "greenMultiplier") * 100,
             NumberMember(machine, args[2], "greenOffset"),
             NumberMember(machine, args[2], "blueMultiplier") * 100,
             NumberMember(machine, args[2], "blueOffset"),
             NumberMember(machine, args[2], "alphaMultiplier") * 100,
             NumberMember(machine, args[2], "alphaOffset")};
  }
  PixelBox clip{0, 0, pixels->Width(), pixels->Height()};
  PixelBox given;
  if (BoxArg(machine, args[4], &given))
    clip = pixels->Clip(given);
  const bool smooth = args.size() > 5 && ToBoolean(args[5], machine.Version());
  Charge(machine, pixels->Raw().size());
  if (std::shared_ptr<BitmapPixels> source = BitmapOf(args[0])) {
    if (!source->Disposed())
      DrawBitmapInto(*pixels, *source, matrix, color, clip, smooth);
  } else if (Object* object = args[0].AsObject(); object && object->Clip() != kNoClip) {
    const int mode = args.size() > 3 ? BlendModeCode(machine, args[3]) : 0;
    machine.Host().DrawClipInto(object->Clip(), pixels, matrix, color, mode ? mode : 1, clip,
                                smooth);
  }
  pixels->Touch();
  return Value(0.0);
}

// applyFilter(source, sourceRect, destPoint, filter): the source's rectangle filtered into this
// bitmap at destPoint, by the display's own filters. A source that is this bitmap is read as it
// was before.
Value ApplyFilter(Machine& machine, Arguments& args) {
  CopyArguments copy;
  if (const std::optional<Value> failure = ReadCopyArguments(machine, args, 4, &copy))
    return *failure;
  auto& [dest, source, box, destX, destY] = copy;
  ClipFilter filter;
  if (!FilterSettings(machine, args[3], &filter))
    return Value(kMissing);
  const CopyArea area = Place(*source, box, *dest, destX, destY);
  if (area.source.Empty())
    return Value(0.0);
  // Blurs cost with their size and passes.
  const double passes = std::clamp(double(filter.quality), 1.0, 15.0);
  Charge(machine, std::uint64_t(area.source.width) * std::uint64_t(area.source.height) *
                      std::uint64_t(passes) * 4);
  if (machine.Host().FilterInto(*dest, *source, area.source, area.destX, area.destY, filter))
    dest->Touch();
  return Value(0.0);
}

Value LoadBitmap(Machine&, Arguments&) {
  return Value();  // bitmaps from the movie's library stay out
}

}  // namespace

std::shared_ptr<BitmapPixels> BitmapOf(const Value& value) {
  Object* object = value.AsObject();
  auto* data = object ? dynamic_cast<BitmapObject*>(object->Native()) : nullptr;
  return data ? data->pixels : nullptr;
}

void SetBitmapOf(Object* object, std::shared_ptr<BitmapPixels> pixels) {
  auto data = std::make_unique<BitmapObject>();
  data->pixels = std::move(pixels);
  object->SetNative(std::move(data));
}

void InstallBitmapData(Machine& machine) {
  Object* package = PackageObject(machine, "flash.display");
  Object* proto = machine.NewOf(ObjectClass::Plain, machine.Protos().object);
  Object* bitmapData = machine.NewFunction(Call, Construct);
  machine.DefineConstant(bitmapData, "prototype", Value(proto));
  machine.DefineConstant(proto, "constructor", Value(bitmapData));
  machine.Put(package, "BitmapData", Value(bitmapData));
  machine.DefineMethod(bitmapData, "loadBitmap", LoadBitmap);
  // The channel bits of copyChannel, plain properties (enumerable, writable, deletable).
  for (const auto& [name, bit] : {std::pair<const char*, double>{"RED_CHANNEL", 1},
                                  {"GREEN_CHANNEL", 2},
                                  {"BLUE_CHANNEL", 4},
                                  {"ALPHA_CHANNEL", 8}})
    machine.Put(bitmapData, name, Value(bit));
  for (const auto& [name, get] : {std::pair<const char*, NativeFunction>{"width", Width},
                                  {"height", Height},
                                  {"rectangle", Rectangle},
                                  {"transparent", Transparent}})
    proto->DefineVirtual(machine.Key(name), name, machine.NewFunction(get), nullptr);
  for (const auto& [name, function] : {std::pair<const char*, NativeFunction>{"getPixel", GetPixel},
                                       {"getPixel32", GetPixel32},
                                       {"setPixel", SetPixel},
                                       {"setPixel32", SetPixel32},
                                       {"fillRect", FillRect},
                                       {"floodFill", FloodFill},
                                       {"dispose", Dispose},
                                       {"clone", Clone},
                                       {"getColorBoundsRect", GetColorBoundsRect},
                                       {"copyPixels", CopyPixels},
                                       {"copyChannel", CopyChannel},
                                       {"hitTest", HitTest},
                                       {"compare", Compare},
                                       {"threshold", Threshold},
                                       {"pixelDissolve", PixelDissolve},
                                       {"colorTransform", ColorTransformPixels},
                                       {"noise", Noise},
                                       {"scroll", Scroll},
                                       {"draw", Draw},
                                       {"applyFilter", ApplyFilter}})
    machine.DefineMethod(proto, name, function);
}

}  // namespace lumavant::avm1
