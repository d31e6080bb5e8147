// swf-movie: writes the SWF movies of the demo and the Wine tests with our SWF writer.
//   swf-movie demo OUT.swf                     an animated dusk scene, 640 x 480 at 24 frames/s
//   swf-movie panes W H FRAMES OUT.swf         a W x H stage in magenta (200, 40, 160) with a
//                                             red top-left and a green top-right quarter
//   swf-movie stopping W H FRAMES OUT.swf      the panes whose script stops them on their last
//                                             frame (stop())
//   swf-movie button W H OUT.swf               the panes at rest (stop()), the red quarter a
//                                             button whose release shows the second frame: the
//                                             whole stage in blue (30, 30, 200)
//   swf-movie soundtrack W H OUT.swf           the one-frame panes movie with sound: a chime
//                                             started on its frame (three times over) and a
//                                             humming stream in a sprite that loops
//   swf-movie text OUT.swf                     320 x 240, black, with device-font text fields:
//                                             yellow (255, 220, 0) "Lumavant" 48 px high in
//                                             _sans at (20, 20)-(300, 90), and white text that
//                                             wraps in _serif at (20, 110)-(300, 230)
//   swf-movie gif OUT.swf                      400 x 200, blue (30, 30, 200), under a GIF in
//                                             DefineBitsJPEG2 stretched over the stage, 100 px
//                                             a GIF pixel: its screen is 4 x 2, its image 3 x 2
//                                             at (1, 0) of red (224, 32, 32), green
//                                             (32, 192, 64) and a transparent yellow:
//                                               row 0: blue, red, green, blue
//                                               row 1: blue, blue, red, green
//   swf-movie heavy W H OUT.swf                the one-colour green (40, 160, 90) stage of
//                                             slow-script, with four 4096 x 4096 lossless
//                                             bitmaps defined (never shown) that take a
//                                             second or so to decode as the movie loads
//   swf-movie over-budget W H OUT.swf          the same stage with sixteen 8192 x 4096 lossless
//                                             bitmaps in 2 MB: more pixels than the player
//                                             decodes for one movie, so it refuses the movie
// With more than one frame, a white square moves along the bottom edge, one step a frame.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>

#include <zlib.h>

#include "../../tests/unit/pictures/GifTestFiles.h"
#include "../../tests/unit/swf/avm1/ActionAssembler.h"
#include "MovieSounds.h"
#include "SwfMovieWriter.h"

using namespace lumavant::swf;

namespace {

constexpr std::int32_t kTwips = 20;

// A circle of radius r around (x, y) from eight quadratic curves.
void Circle(ShapeBuilder& shape, std::int32_t x, std::int32_t y, std::int32_t r, int fill) {
  const double step = std::numbers::pi / 4;
  const double control = r / std::cos(step / 2);
  shape.MoveTo(x + r, y).Fill1(fill);
  for (int i = 1; i <= 8; ++i) {
    const double mid = (i - 0.5) * step, end = i * step;
    shape.CurveTo(x + std::int32_t(std::lround(control * std::cos(mid))),
                  y + std::int32_t(std::lround(control * std::sin(mid))),
                  x + std::int32_t(std::lround(r * std::cos(end))),
                  y + std::int32_t(std::lround(r * std::sin(end))));
  }
}

std::string Code(lumavant::avm1::test::Asm actions) {
  const auto bytes = actions.Body();
  return std::string(bytes.begin(), bytes.end());
}

std::string Panes(int width, int height, int frames, bool stopAtTheEnd = false,
                  bool withSound = false) {
  MovieWriter movie(8, width, height, 12);
  movie.BackgroundColor({200, 40, 160});
  const std::int32_t w = width * kTwips, h = height * kTwips;
  ShapeBuilder shape;
  const int red = shape.SolidFill({224, 32, 32});
  const int green = shape.SolidFill({32, 192, 64});
  shape.Rectangle({0, w / 2, 0, h / 2}, red);
  shape.Rectangle({w / 2, w, 0, h / 2}, green);
  const std::uint16_t panes = movie.DefineShape(shape);
  movie.Timeline().Place(Placement::New(1, panes));
  if (frames > 1) {
    ShapeBuilder mark;
    mark.Rectangle({0, 10 * kTwips, 0, 10 * kTwips}, mark.SolidFill({255, 255, 255}));
    const std::uint16_t square = movie.DefineShape(mark);
    movie.Timeline().Place(Placement::New(2, square, Matrix::Translate(0, h - 10 * kTwips)));
  }
  if (withSound) {
    SoundStart thrice;
    thrice.Loops = 3;
    movie.Timeline().StartSound(movie.DefineSound(SoundClip::Adpcm(Chime(), kChimeRateCode)),
                                thrice);
    movie.Timeline().Place(Placement::New(3, HummingSprite(movie, 12)));
  }
  for (int frame = 0; frame < frames; ++frame) {
    if (frame > 0)
      movie.Timeline().Place(
          Placement::Moved(2, Matrix::Translate(frame * 10 * kTwips, h - 10 * kTwips)));
    if (stopAtTheEnd && frame == frames - 1)
      movie.Timeline().DoAction(Code(lumavant::avm1::test::Asm().A(lumavant::avm1::Op::Stop)));
    movie.Timeline().ShowFrame();
  }
  return movie.Bytes();
}

std::string ButtonMovie(int width, int height) {
  using lumavant::avm1::Op;
  using lumavant::avm1::test::Asm;
  MovieWriter movie(8, width, height, 12);
  movie.BackgroundColor({200, 40, 160});
  const std::int32_t w = width * kTwips, h = height * kTwips;
  ShapeBuilder panes;
  panes.Rectangle({w / 2, w, 0, h / 2}, panes.SolidFill({32, 192, 64}));
  ShapeBuilder quarter;
  quarter.Rectangle({0, w / 2, 0, h / 2}, quarter.SolidFill({224, 32, 32}));
  ShapeBuilder blue;
  blue.Rectangle({0, w, 0, h}, blue.SolidFill({30, 30, 200}));
  ShapeBuilder lit;
  lit.Rectangle({0, w / 2, 0, h / 2}, lit.SolidFill({255, 220, 0}));
  const std::uint16_t panesId = movie.DefineShape(panes);
  const std::uint16_t quarterId = movie.DefineShape(quarter);
  const std::uint16_t blueId = movie.DefineShape(blue);
  const std::uint16_t litId = movie.DefineShape(lit);
  const std::uint16_t button = movie.NextId();
  TagList& t = movie.Timeline();
  // The red quarter up, down and as the hit area, yellow while the pointer is over it; on
  // release (OverDownToOverUp): frame 2.
  t.DefineButton2(button, {{0x0D, quarterId, 1, {}}, {0x02, litId, 1, {}}},
                  {{0x08, ActionGotoFrame(1)}});
  t.Place(Placement::New(1, panesId)).Place(Placement::New(2, button));
  t.DoAction(Code(Asm().A(Op::Stop))).ShowFrame();
  t.Place(Placement::New(3, blueId)).ShowFrame();
  return movie.Bytes();
}

// A text field drawn with the device font that fontName names (no glyphs in the movie).
std::uint16_t DeviceTextField(MovieWriter& movie, const std::string& fontName,
                              EditTextField field) {
  const std::uint16_t font = movie.NextId();
  FontDefinition definition;
  definition.Name = fontName;
  movie.Timeline().DefineFont2(font, definition);
  field.FontId = font;
  const std::uint16_t id = movie.NextId();
  movie.Timeline().DefineEditText(id, field);
  return id;
}

std::string Text() {
  MovieWriter movie(8, 320, 240, 12);
  movie.BackgroundColor({0, 0, 0});
  EditTextField title;
  title.Bounds = {20 * kTwips, 300 * kTwips, 20 * kTwips, 90 * kTwips};
  title.Height = 48 * kTwips;
  title.Color = Rgba{255, 220, 0};
  title.Text = "Lumavant";
  EditTextField body;
  body.Bounds = {20 * kTwips, 300 * kTwips, 110 * kTwips, 230 * kTwips};
  body.Height = 20 * kTwips;
  body.Color = Rgba{255, 255, 255};
  body.Multiline = body.WordWrap = true;
  body.Paragraph = EditTextField::Layout{};
  body.Paragraph->Align = 2;
  body.Paragraph->Leading = 2 * kTwips;
  body.Text = "Text fields without glyphs of their own are drawn with the fonts of the system.";
  movie.Timeline().Place(Placement::New(1, DeviceTextField(movie, "_sans", title)));
  movie.Timeline().Place(Placement::New(2, DeviceTextField(movie, "_serif", body)));
  movie.Timeline().ShowFrame();
  return movie.Bytes();
}

// A tile that a script turns: onClipEvent(enterFrame) { _rotation += 4; }
Placement SpinningTile(MovieWriter& movie, std::uint16_t depth, const Matrix& at) {
  ShapeBuilder tile;
  const int gradient =
      tile.LinearGradient(Matrix::Scale(60.0 * kTwips / 32768, 60.0 * kTwips / 32768),
                          {{0, {255, 120, 40}}, {255, {255, 220, 90}}});
  tile.Rectangle({-30 * kTwips, 30 * kTwips, -30 * kTwips, 30 * kTwips}, gradient);
  const std::uint16_t shape = movie.DefineShape(tile);
  TagList sprite;
  sprite.Place(Placement::New(1, shape, Matrix{})).ShowFrame();
  Placement placement = Placement::New(depth, movie.DefineSprite(sprite), at);
  using lumavant::avm1::Op;
  lumavant::avm1::test::Asm turn;
  turn.S("_rotation").S("_rotation").A(Op::GetVariable).I(4).A(Op::Add2).A(Op::SetVariable);
  placement.Events = {{0x02, Code(turn)}};
  return placement;
}

std::string Demo() {
  constexpr int kWidth = 640, kHeight = 480;
  MovieWriter movie(8, kWidth, kHeight, 24);
  movie.BackgroundColor({12, 18, 48});

  ShapeBuilder sky;
  const int dusk =
      sky.LinearGradient(Matrix{0, kHeight * kTwips / 32768.0, -kHeight * kTwips / 32768.0, 0,
                                kWidth * kTwips / 2, kHeight * kTwips / 2},
                         {{0, {20, 30, 90}}, {150, {120, 60, 140}}, {255, {250, 150, 80}}});
  sky.Rectangle({0, kWidth * kTwips, 0, kHeight * kTwips}, dusk);
  const std::uint16_t skyId = movie.DefineShape(sky);

  ShapeBuilder sun;
  const int glow =
      sun.RadialGradient(Matrix::Scale(70.0 * kTwips / 16384, 70.0 * kTwips / 16384),
                         {{0, {255, 250, 200}}, {180, {255, 200, 60}}, {255, {255, 120, 40, 0}}});
  Circle(sun, 0, 0, 70 * kTwips, glow);
  const std::uint16_t sunId = movie.DefineShape(sun);

  ShapeBuilder bar;
  bar.Rectangle({0, 36 * kTwips, -100 * kTwips, 0}, bar.SolidFill({40, 220, 200, 200}));
  const std::uint16_t barId = movie.DefineShape(bar);

  EditTextField caption;
  caption.Bounds = {0, kWidth * kTwips, 14 * kTwips, 60 * kTwips};
  caption.Height = 32 * kTwips;
  caption.Color = Rgba{255, 240, 220, 230};
  caption.Paragraph = EditTextField::Layout{};
  caption.Paragraph->Align = 2;
  caption.Text = "Lumavant";
  const std::uint16_t captionId = DeviceTextField(movie, "_sans", caption);

  // The main timeline has one frame; everything moves in sprites of their own, so the show's end
  // test sees a movie resting on its first frame and gives it 2 s plus one interval.
  constexpr int kFrames = 96;
  TagList sunPath;
  sunPath.Place(Placement::New(1, sunId, Matrix{}));
  TagList bars;
  for (int i = 0; i < 8; ++i)
    bars.Place(Placement::New(std::uint16_t(1 + i), barId, Matrix::Translate(i * 72 * kTwips, 0)));
  for (int frame = 0; frame < kFrames; ++frame) {
    const double phase = 2 * std::numbers::pi * frame / kFrames;
    const double sunX = 440.0 * frame / kFrames;
    const double sunY = -160 * std::sin(std::numbers::pi * frame / kFrames);
    if (frame > 0)
      sunPath.Place(Placement::Moved(
          1, Matrix::Translate(std::int32_t(sunX * kTwips), std::int32_t(sunY * kTwips))));
    sunPath.ShowFrame();
    for (int i = 0; i < 8; ++i) {
      const double height = 0.6 + 0.5 * std::sin(phase * 2 + i * 0.8);
      bars.Place(
          Placement::Moved(std::uint16_t(1 + i), Matrix::Scale(1, height, i * 72 * kTwips, 0)));
    }
    bars.ShowFrame();
  }
  const std::uint16_t sunPathId = movie.DefineSprite(sunPath);
  const std::uint16_t barsId = movie.DefineSprite(bars);

  TagList& t = movie.Timeline();
  // A soft chime as the movie comes up.
  t.StartSound(movie.DefineSound(SoundClip::Adpcm(Chime(), kChimeRateCode)));
  t.Place(Placement::New(1, skyId));
  t.Place(Placement::New(2, sunPathId, Matrix::Translate(100 * kTwips, 300 * kTwips)));
  t.Place(Placement::New(3, barsId, Matrix::Translate(40 * kTwips, kHeight * kTwips)));
  t.Place(SpinningTile(movie, 4, Matrix::Translate(kWidth * kTwips / 2, 140 * kTwips)));
  t.Place(Placement::New(5, captionId));
  t.ShowFrame();
  return movie.Bytes();
}

std::string GifMovie() {
  constexpr int kWidth = 400, kHeight = 200, kGifPixel = 100;
  constexpr std::uint16_t kTagDefineBitsJpeg2 = 21;
  const auto gif = lumavant::gif_test::OffsetImageOnItsScreen({224, 32, 32}, {32, 192, 64});

  MovieWriter movie(8, kWidth, kHeight, 12);
  movie.BackgroundColor({0, 0, 0});
  ShapeBuilder blue;
  blue.Rectangle({0, kWidth * kTwips, 0, kHeight * kTwips}, blue.SolidFill({30, 30, 200}));
  const std::uint16_t blueId = movie.DefineShape(blue);
  const std::uint16_t bitmapId = movie.NextId();
  std::string body = {char(bitmapId & 0xFF), char(bitmapId >> 8)};
  body.append(gif.begin(), gif.end());
  TagList& t = movie.Timeline();
  t.Tag(kTagDefineBitsJpeg2, body);
  ShapeBuilder picture;
  picture.Rectangle(
      {0, kWidth * kTwips, 0, kHeight * kTwips},
      picture.BitmapFill(bitmapId, Matrix::Scale(kGifPixel * kTwips, kGifPixel * kTwips), false,
                         false));
  const std::uint16_t pictureId = movie.DefineShape(picture);
  t.Place(Placement::New(1, blueId)).Place(Placement::New(2, pictureId)).ShowFrame();
  return movie.Bytes();
}

// The stage in one green (40, 160, 90); returns the shape's id.
std::uint16_t OneColourStage(MovieWriter& movie, int width, int height) {
  ShapeBuilder panel;
  panel.Rectangle({0, width * kTwips, 0, height * kTwips}, panel.SolidFill({40, 160, 90}));
  return movie.DefineShape(panel);
}

// A movie whose script never gives the player a rest: new Array(2^20), then sorts it in an
// endless loop. A show playing it must still end on a key at once.
std::string SlowScript(int width, int height) {
  MovieWriter movie(8, width, height, 12);
  const std::uint16_t panelId = OneColourStage(movie, width, height);
  const std::string code(
      // a = new Array(1048576)
      "\x96\x14\x00"
      "\x00"
      "a\x00"
      "\x07\x00\x00\x10\x00"
      "\x07\x01\x00\x00\x00"
      "\x00"
      "Array\x00"
      "\x40\x1D"
      // top: a.sort(); jump top
      "\x96\x08\x00\x07\x00\x00\x00\x00\x00"
      "a\x00"
      "\x1C"
      "\x96\x06\x00\x00"
      "sort\x00"
      "\x52\x17"
      "\x99\x02\x00\xE4\xFF"
      "\x00",
      54);
  TagList& t = movie.Timeline();
  t.Place(Placement::New(1, panelId)).DoAction(code).ShowFrame();
  return movie.Bytes();
}

constexpr std::uint16_t kTagDefineBitsLossless2 = 36;

// A DefineBitsLossless2 tag's body: 32-bit ARGB pixels in zlib data (given already packed).
std::string LosslessBody(std::uint16_t id, int width, int height, const std::string& packed) {
  std::string body = {char(id & 0xFF),  char(id >> 8),       char(5),          char(width & 0xFF),
                      char(width >> 8), char(height & 0xFF), char(height >> 8)};
  return body + packed;
}

// The green stage, with bitmaps that are decoded when the movie loads but never drawn.
std::string BitmapLoad(int width, int height, bool overBudget) {
  MovieWriter movie(8, width, height, 12);
  const std::uint16_t panelId = OneColourStage(movie, width, height);
  const int count = overBudget ? 16 : 4;
  const int side = overBudget ? 8192 : 4096, across = 4096;
  const std::string pixels(std::size_t(side) * across * 4, '\x7F');
  uLongf size = compressBound(uLong(pixels.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(pixels.data()), uLong(pixels.size()), 6);
  packed.resize(size);
  TagList& t = movie.Timeline();
  for (int i = 0; i < count; ++i)
    t.Tag(kTagDefineBitsLossless2, LosslessBody(movie.NextId(), side, across, packed));
  t.Place(Placement::New(1, panelId)).ShowFrame();
  return movie.Bytes();
}

int Usage() {
  std::cerr << "usage: swf-movie demo OUT.swf\n"
               "       swf-movie panes WIDTH HEIGHT FRAMES OUT.swf\n"
               "       swf-movie stopping WIDTH HEIGHT FRAMES OUT.swf\n"
               "       swf-movie button WIDTH HEIGHT OUT.swf\n"
               "       swf-movie soundtrack WIDTH HEIGHT OUT.swf\n"
               "       swf-movie text OUT.swf\n"
               "       swf-movie gif OUT.swf\n"
               "       swf-movie slow-script WIDTH HEIGHT OUT.swf\n"
               "       swf-movie heavy WIDTH HEIGHT OUT.swf\n"
               "       swf-movie over-budget WIDTH HEIGHT OUT.swf\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  std::string movie, out;
  if (what == "demo" && argc == 3) {
    movie = Demo();
    out = argv[2];
  } else if (what == "gif" && argc == 3) {
    movie = GifMovie();
    out = argv[2];
  } else if (what == "text" && argc == 3) {
    movie = Text();
    out = argv[2];
  } else if (what == "button" && argc == 5) {
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (width < 2 || height < 2 || width > 4000 || height > 4000)
      return Usage();
    movie = ButtonMovie(width, height);
    out = argv[4];
  } else if ((what == "panes" || what == "stopping") && argc == 6) {
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]), frames = std::atoi(argv[4]);
    if (width < 2 || height < 2 || width > 4000 || height > 4000 || frames < 1 || frames > 1000)
      return Usage();
    movie = Panes(width, height, frames, what == "stopping");
    out = argv[5];
  } else if (what == "slow-script" && argc == 5) {
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (width < 2 || height < 2 || width > 4000 || height > 4000)
      return Usage();
    movie = SlowScript(width, height);
    out = argv[4];
  } else if ((what == "heavy" || what == "over-budget") && argc == 5) {
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (width < 2 || height < 2 || width > 4000 || height > 4000)
      return Usage();
    movie = BitmapLoad(width, height, what == "over-budget");
    out = argv[4];
  } else if (what == "soundtrack" && argc == 5) {
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (width < 2 || height < 2 || width > 4000 || height > 4000)
      return Usage();
    movie = Panes(width, height, 1, false, true);
    out = argv[4];
  } else {
    return Usage();
  }
  std::ofstream file(out, std::ios::binary);
  file.write(movie.data(), std::streamsize(movie.size()));
  if (!file) {
    std::cerr << "cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
