// Any bytes into the SWF player: load, play 20 frames, render small. A movie either plays or is
// refused with SwfError; nothing else may happen. The last frames are drawn as the panel draws
// them (copied when unchanged, in part when little changed) and must equal whole drawings.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "components/swf/SwfPlayer.h"

namespace {

// Hands back a small picture for any bytes, so that the bitmap paths run without a codec.
class TinyDecoder : public lumavant::swf::ImageDecoder {
 public:
  lumavant::Bitmap Decode(const std::uint8_t* data, std::size_t size) override {
    if (size < 2) {
      throw lumavant::swf::SwfError("no picture");
    }
    return lumavant::Bitmap(1 + data[0] % 7, 1 + data[1] % 5, 0x80402010u);
  }
};

constexpr lumavant::swf::Quality kQualities[] = {
    lumavant::swf::Quality::Low, lumavant::swf::Quality::Medium, lumavant::swf::Quality::High,
    lumavant::swf::Quality::Best};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TinyDecoder decoder;
  try {
    const std::vector<std::uint8_t> bytes(data, data + size);
    auto player = lumavant::swf::Player::Load(bytes, decoder);
    auto whole = lumavant::swf::Player::Load(bytes, decoder);
    whole->SetRedrawAlways(true);
    lumavant::Bitmap target(48, 32), reference(48, 32);
    for (int frame = 0; frame < 20; ++frame) {
      player->StepFrame();
      whole->StepFrame();
      if (frame % 7 == 0) {
        // Every quality in turn, starting at one the input picks.
        player->Render(target, kQualities[(frame / 7 + size) % 4]);
      } else if (frame >= 12) {
        // The last frames at one quality, as a panel draws them: kept frames, frames drawn in
        // part and kept shape pictures come into play.
        player->Render(target, kQualities[size % 4]);
        whole->Render(reference, kQualities[size % 4]);
        if (target.Pixels != reference.Pixels) {
          __builtin_trap();
        }
      }
    }
    if (player->CurrentFrame() < 0 || player->CurrentFrame() >= player->FrameCount()) {
      __builtin_trap();
    }
  } catch (const lumavant::swf::SwfError&) {
  }
  return 0;
}
