#pragma once
// The SWF container: the signature and header, the body inflated when compressed, and the walk
// over the tags that follow.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "components/swf/file/SwfTypes.h"

namespace lumavant::swf::core {

// No movie body may inflate beyond this; a screen saver's movie is far smaller.
constexpr std::size_t kMaxMovieBytes = 256u << 20;

struct SwfHeader {
  int Version = 0;
  TwipRect Stage;
  double FrameRate = 0;        // as stored (8.8); 0 is possible
  int FrameCount = 0;          // as stored
  std::size_t FileLength = 0;  // the whole movie uncompressed, header included
};

struct SwfFile {
  SwfHeader Header;
  std::vector<std::uint8_t> Body;  // the whole file, uncompressed, signature included
  std::size_t TagsOffset = 0;      // where the first tag starts in Body
};

// Reads the signature (FWS, CWS; ZWS is refused as unsupported), inflates the body and reads
// the header. Throws SwfError.
SwfFile OpenSwf(std::vector<std::uint8_t> bytes);
// The same for the start of a movie (its first bytes, or all of them): the body is cut, not
// refused, at bodyLimit bytes, so a look at the first tags costs little whatever the file holds.
SwfFile OpenSwfStart(std::vector<std::uint8_t> bytes, std::size_t bodyLimit);

struct Tag {
  int Code = 0;
  const std::uint8_t* Data = nullptr;
  std::size_t Size = 0;
};

// Walks the tags of a range (the movie or a sprite's body); stops at End or at the range's end.
// A tag whose stated length runs past the range is cut to what is there.
class TagWalker {
 public:
  TagWalker(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Next(Tag& tag);

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

namespace tags {
enum : int {
  End = 0,
  ShowFrame = 1,
  DefineShape = 2,
  PlaceObject = 4,
  RemoveObject = 5,
  DefineBits = 6,
  DefineButton = 7,
  JPEGTables = 8,
  SetBackgroundColor = 9,
  DefineFont = 10,
  DefineText = 11,
  DoAction = 12,
  DefineFontInfo = 13,
  DefineSound = 14,
  StartSound = 15,
  DefineButtonSound = 17,
  SoundStreamHead = 18,
  SoundStreamBlock = 19,
  DefineBitsLossless = 20,
  DefineBitsJPEG2 = 21,
  DefineShape2 = 22,
  DefineButtonCxform = 23,
  PlaceObject2 = 26,
  RemoveObject2 = 28,
  DefineShape3 = 32,
  DefineText2 = 33,
  DefineButton2 = 34,
  DefineBitsJPEG3 = 35,
  DefineBitsLossless2 = 36,
  DefineEditText = 37,
  DefineSprite = 39,
  FrameLabel = 43,
  SoundStreamHead2 = 45,
  DefineMorphShape = 46,
  DefineFont2 = 48,
  ExportAssets = 56,
  DoInitAction = 59,
  FileAttributes = 69,
  PlaceObject3 = 70,
  DoAbcDefine = 72,
  CsmTextSettings = 74,
  DefineFont3 = 75,
  SymbolClass = 76,
  DoAbc = 82,
  DefineShape4 = 83,
  DefineMorphShape2 = 84,
  StartSound2 = 89,
  DefineBitsJPEG4 = 90,
};
}  // namespace tags

}  // namespace lumavant::swf::core
