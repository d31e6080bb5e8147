// Action bytes inside a small movie: a frame script, a sprite's clip events and a button's
// actions, run for 30 frames with a fixed clock while the pointer moves and clicks over the
// button. The movie plays on whatever its scripts do; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "components/swf/SwfPlayer.h"

namespace {

class NoImages : public lumavant::swf::ImageDecoder {
 public:
  lumavant::Bitmap Decode(const std::uint8_t*, std::size_t) override {
    throw lumavant::swf::SwfError("no picture");
  }
};

void U16(std::string& out, std::size_t v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void U32(std::string& out, std::size_t v) {
  U16(out, v & 0xFFFF);
  U16(out, (v >> 16) & 0xFFFF);
}
void Tag(std::string& out, int code, const std::string& body) {
  U16(out, std::size_t(code << 6) | 0x3F);
  U32(out, body.size());
  out += body;
}

// A 40 x 40 pixel red square as DefineShape (id 1).
std::string Square() {
  std::string body;
  U16(body, 1);
  body += std::string("\x58\x00\x64\x00\x01\x90\x00", 7);  // bounds 0..800 twips
  body += std::string("\x01\x00\xFF\x00\x00\x00", 6);      // one red fill, no lines
  body += std::string("\x10", 1);                          // 1 fill bit, 0 line bits
  // Move to (0,0) with fill1 = 1, four straight edges of 800 twips, end.
  body += std::string("\x14\x27\x91\x90\x72\xB2\x0E\x49\xC1\xCB\x38\x00", 12);
  return body;
}

std::string Movie(const std::string& frame, const std::string& events, const std::string& button) {
  std::string tags;
  Tag(tags, 2, Square());
  std::string sprite;
  U16(sprite, 2);
  U16(sprite, 1);
  sprite += std::string("\x40\x00\x00\x00", 4);  // ShowFrame, End
  Tag(tags, 39, sprite);
  std::string exports;
  U16(exports, 1);
  U16(exports, 2);
  exports += std::string("s\0", 2);
  Tag(tags, 56, exports);
  // DefineButton2 id 3: the square in every state, one action on every change.
  std::string b;
  U16(b, 3);
  b += '\0';
  U16(b, 2 + 1 + 2 + 2 + 1 + 1 + 1);
  // A record: every state, id 1, depth 1, identity matrix and colour transform.
  b += std::string("\x0F\x01\x00\x01\x00\x00\x00", 7);
  b += '\0';  // end of records
  U16(b, 0);
  U16(b, 0xFFFF);
  b += button + std::string(1, '\0');
  Tag(tags, 34, b);
  // The sprite at depth 1 named "a" with every clip event; the button at depth 2.
  std::string place;
  place += char(0x80 | 0x20 | 0x02);
  U16(place, 1);
  U16(place, 2);
  place += std::string("a\0", 2);
  U16(place, 0);
  U32(place, 0x7FFFF);
  U32(place, 0x7FFFF);
  U32(place, events.size() + 1);
  place += events + std::string(1, '\0');
  U32(place, 0);
  Tag(tags, 26, place);
  std::string placeButton;
  placeButton += char(0x02);
  U16(placeButton, 2);
  U16(placeButton, 3);
  Tag(tags, 26, placeButton);
  Tag(tags, 12, frame + std::string(1, '\0'));
  tags += std::string("\x40\x00", 2);
  Tag(tags, 12, frame + std::string(1, '\0'));
  tags += std::string("\x40\x00\x00\x00", 4);
  std::string movie = "FWS";
  movie += char(8);
  U32(movie, 0);
  movie += std::string("\x58\x00\x64\x00\x01\x90\x00", 7);  // 40 x 40 pixels
  U16(movie, 12 << 8);
  U16(movie, 2);
  movie += tags;
  const std::size_t length = movie.size();
  for (int i = 0; i < 4; ++i)
    movie[4 + i] = char((length >> (8 * i)) & 0xFF);
  return movie;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input in three parts: frame actions, clip event actions, button actions.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t third = size / 3;
  const std::string bytes =
      Movie(input.substr(0, third), input.substr(third, third), input.substr(2 * third));
  NoImages decoder;
  try {
    auto player =
        lumavant::swf::Player::Load(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), decoder);
    lumavant::Bitmap target(40, 40);
    for (int frame = 0; frame < 30; ++frame) {
      player->AdvanceTo(std::uint64_t(frame + 1) * 84);
      player->PointerMoved(frame % 2 ? 20 : 60, 20, {40, 40});
      player->PointerButton(frame % 3 == 0);
      if (frame % 10 == 0) {
        player->KeyPressed(frame);
        player->Render(target, lumavant::swf::Quality::Low);
      }
    }
    player->Variable("a._x");
    if (player->CurrentFrame() < 0 || player->CurrentFrame() >= player->FrameCount()) {
      __builtin_trap();
    }
  } catch (const lumavant::swf::SwfError&) {
  }
  return 0;
}
