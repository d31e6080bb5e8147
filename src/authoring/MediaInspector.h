#pragma once
// What the player will do with one show item's file, found with the player's own code: the
// show's item kinds, the picture decoders' table, probes and limits, and the SWF player's Load.

#include <cstdint>
#include <optional>
#include <string>

#include "components/Geometry.h"
#include "components/swf/SwfPlayer.h"

namespace lumavant {

// The screen the check measures pictures against.
inline constexpr Size kCheckScreen{1920, 1080};

struct MediaFacts {
  std::string Kind;  // "picture (JPEG)", "Flash movie", "video", ...
  std::int64_t Bytes = 0;
  std::optional<Size> Dimensions;      // a picture's size or a movie's stage
  std::optional<Size> Shown;           // a picture after shrinking to kCheckScreen
  std::string Detail;                  // a movie's frames and rate, how a kind is decoded
  std::optional<std::string> Problem;  // why the show skips the item or plays it short
};

class MediaInspector {
 public:
  // movieImages decodes the pictures inside movies; systemPictures, when given, decodes the
  // kinds the system's decoder reads (JPEG, PNG, GIF) in full, else their headers are probed.
  MediaInspector(swf::ImageDecoder& movieImages, swf::ImageDecoder* systemPictures)
      : movieImages_(movieImages), systemPictures_(systemPictures) {}

  // Never throws for a broken or missing file: that is a Problem.
  MediaFacts Inspect(const std::string& path) const;

 private:
  MediaFacts InspectPicture(const std::string& path, MediaFacts facts) const;
  MediaFacts InspectMovie(const std::string& path, MediaFacts facts) const;

  swf::ImageDecoder& movieImages_;
  swf::ImageDecoder* systemPictures_;
};

// True for video kinds that the show does not play (".mp4", ".mkv", ".webm", ...).
bool IsUnplayedVideoKind(const std::string& name);

}  // namespace lumavant
