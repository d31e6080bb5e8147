#pragma once
// What the player's tests share: a decoder that refuses everything, loading from bytes, a
// movie around a list of tags, and where the outside corpus of movies lies.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "SharedTestData.h"
#include "SwfMovieWriter.h"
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

// A movie as the SWF writer hands it out.
inline std::unique_ptr<Player> LoadBytes(const std::string& movie) {
  return LoadBytes(std::vector<std::uint8_t>(movie.begin(), movie.end()));
}

// A version 8 movie of `tags` with a stage in pixels and the frame count given.
inline std::string MovieBytes(int widthPx, int heightPx, double frameRate, std::uint16_t frames,
                              const TagList& tags, bool compressed = false) {
  MovieWriter movie(8, widthPx, heightPx, frameRate);
  movie.Timeline() = tags;
  return movie.Bytes(frames, compressed);
}

// The outside corpus of movies.
inline std::filesystem::path CorpusFolder() {
  return lumavant::test_support::SharedTestData() / "swf";
}

}  // namespace lumavant::swf::testing
