// GIF data inside DefineBitsJPEG2, decoded by the native build's decoder and drawn by a bitmap
// fill: the first image on its screen, with its transparent index and margins see-through.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/swf/SystemImageDecoder.h"
#include "pictures/GifTestFiles.h"
#include "swf/SwfTestSupport.h"

namespace lumavant::swf {
namespace {

constexpr int kPx = 20;             // twips per pixel
constexpr int kBitmapPixelPx = 10;  // a bitmap pixel is drawn 10 x 10 pixels large
constexpr std::uint16_t kTagDefineBitsJpeg2 = 21;
constexpr Pixel kRedPixel = MakePixel(255, 0, 0);
constexpr Pixel kGreenPixel = MakePixel(0, 255, 0);
constexpr Pixel kBluePixel = MakePixel(0, 0, 255);

// The test GIF in red and green.
std::vector<std::uint8_t> TestGif() {
  return gif_test::OffsetImageOnItsScreen({255, 0, 0}, {0, 255, 0});
}

// A blue stage with the GIF as a bitmap fill over all of it.
std::string MovieWithGif(const std::vector<std::uint8_t>& gif) {
  TagList tags;
  std::string body = {char(1), char(0)};  // character id 1
  body.append(gif.begin(), gif.end());
  tags.Tag(kTagDefineBitsJpeg2, body);
  ShapeBuilder background;
  background.Rectangle({0, 40 * kPx, 0, 20 * kPx}, background.SolidFill({0, 0, 255}));
  tags.DefineShape(2, background);
  ShapeBuilder picture;
  picture.Rectangle({0, 40 * kPx, 0, 20 * kPx},
                    picture.BitmapFill(1, Matrix::Scale(kBitmapPixelPx * kPx, kBitmapPixelPx * kPx),
                                       false, false));
  tags.DefineShape(3, picture);
  tags.Place(Placement::New(1, 2, Matrix::Translate(0, 0)));
  tags.Place(Placement::New(2, 3, Matrix::Translate(0, 0)));
  tags.ShowFrame();
  return testing::MovieBytes(40, 20, 12, 1, tags);
}

std::unique_ptr<Player> Load(const std::string& movie) {
  SystemImageDecoder decoder;
  return Player::Load(std::vector<std::uint8_t>(movie.begin(), movie.end()), decoder);
}

TEST(SwfGifBitmaps, FirstImageDrawnWithItsTransparencyOverWhatLiesBelow) {
  auto player = Load(MovieWithGif(TestGif()));
  Bitmap frame(40, 20);
  player->Render(frame, Quality::Low);
  const Pixel expected[2][4] = {{kBluePixel, kRedPixel, kGreenPixel, kBluePixel},
                                {kBluePixel, kBluePixel, kRedPixel, kGreenPixel}};
  for (int by = 0; by < 2; ++by) {
    for (int bx = 0; bx < 4; ++bx) {
      const int x = bx * kBitmapPixelPx + kBitmapPixelPx / 2;
      const int y = by * kBitmapPixelPx + kBitmapPixelPx / 2;
      EXPECT_EQ(frame.At(x, y) & 0xFFFFFFu, expected[by][bx] & 0xFFFFFFu)
          << "bitmap pixel " << bx << "," << by;
    }
  }
}

TEST(SwfGifBitmaps, BrokenGifIsAnErrorOfItsBitmapOnly) {
  std::vector<std::uint8_t> gif = TestGif();
  gif.resize(gif.size() - 5);  // inside the image data
  SystemImageDecoder decoder;
  try {
    decoder.Decode(gif.data(), gif.size());
    ADD_FAILURE() << "decoded";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("GIF picture: the image data ends"), std::string::npos)
        << e.what();
  }
  // The movie leaves the broken bitmap out and plays the rest.
  std::unique_ptr<Player> player;
  ASSERT_NO_THROW(player = Load(MovieWithGif(gif)));
  Bitmap frame(40, 20);
  player->Render(frame, Quality::Low);
}

}  // namespace
}  // namespace lumavant::swf
