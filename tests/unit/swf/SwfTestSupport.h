#pragma once
// What the player's tests share: a decoder that refuses everything and loading from bytes.

#include <memory>
#include <stdexcept>
#include <vector>

#include "components/swf/SwfPlayer.h"

namespace lumavant::swf::testing {

class NoImages : public ImageDecoder {
 public:
  Bitmap Decode(const std::uint8_t*, std::size_t) override {
    throw std::runtime_error("no image decoder in this test");
  }
};

inline std::unique_ptr<Player> LoadBytes(std::vector<std::uint8_t> bytes) {
  NoImages decoder;
  return Player::Load(std::move(bytes), decoder);
}

}  // namespace lumavant::swf::testing
