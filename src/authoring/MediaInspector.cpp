/*
 * Finds out what the player would make of one file and puts the answer in a MediaFacts. Inspect
 * takes the file's size, picks the kind by name and hands the half-filled facts on to
 * InspectPicture or InspectMovie, which test the size against their limits before they read the
 * file into memory. A failure in reading or decoding is thrown inside those two and caught there
 * as a Problem, so one broken file does not stop the check of the others.
 */
#include "authoring/MediaInspector.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "components/pictures/ExifOrientation.h"
#include "components/pictures/PictureFormats.h"
#include "components/pictures/PictureProbe.h"
#include "components/pictures/PngDecoder.h"
#include "components/pictures/PortablePictures.h"
#include "components/pictures/Resample.h"
#include "package/Extraction.h"
#include "package/FileSystem.h"
#include "show/ItemKind.h"

namespace lumavant {
namespace {

// 256 MiB, or 268435456 bytes. A file of exactly this size is still read.
constexpr std::int64_t kMaxMovieFileBytes = std::int64_t(256) * 1024 * 1024;

// The view points into the string and owns nothing, so the string must outlive it.
ByteView BytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Gives "picture (JPG)" for ".jpg" and "picture (?)" for a name without an extension; substr(1) on
// an empty string would throw.
std::string PictureKindName(PictureDecoder decoder, const std::string& extension) {
  std::string name = extension.empty() ? std::string("?") : extension.substr(1);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
  switch (decoder) {
    case PictureDecoder::EnhancedMetafile:
    case PictureDecoder::WindowsMetafile:
      return "picture (" + name + " metafile)";
    default:
      return "picture (" + name + ")";
  }
}

bool SwapsSides(int orientation) {
  return orientation >= 5 && orientation <= 8;  // turned a quarter: width and height trade
}

// The JPEG, PNG and GIF signatures: the kinds a full system decode is tried on.
bool IsCommonPicture(ByteView bytes) {
  // The length test comes first, so that the bytes at 0 to 2 exist when they are compared.
  return bytes.size() > 4 &&
         ((bytes[0] == 0xFF && bytes[1] == 0xD8) || (bytes[0] == 0x89 && bytes[1] == 'P') ||
          (bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F'));
}

}  // namespace

// Serves only to word the problem better. Inspect takes these kinds for pictures, and
// InspectPicture asks here once it has found no decoder for the extension.
bool IsUnplayedVideoKind(const std::string& name) {
  static constexpr std::array<std::string_view, 6> kVideo = {".flv", ".ogv", ".3gp",
                                                             ".vob", ".ts",  ".divx"};
  const std::string extension = LowerExtension(name);
  return std::find(kVideo.begin(), kVideo.end(), extension) != kVideo.end();
}

MediaFacts MediaInspector::Inspect(const std::string& path) const {
  MediaFacts facts;
  // Set before the kind is known, because both helpers compare it with their limits. A negative
  // size means that there is no such file.
  facts.Bytes = FileSize(path);
  if (facts.Bytes < 0) {
    facts.Kind = "missing";
    facts.Problem = "the file is not in the package: the show skips the item";
    return facts;
  }
  switch (ItemKindOf(path)) {
    case ItemKind::FlashMovie:
      return InspectMovie(path, std::move(facts));
    case ItemKind::Video:
      facts.Kind = "video";
      facts.Detail = "played by the system's video player";
      return facts;
    case ItemKind::Picture:
      break;
  }
  return InspectPicture(path, std::move(facts));
}

MediaFacts MediaInspector::InspectPicture(const std::string& path, MediaFacts facts) const {
  const std::string extension = LowerExtension(path);
  const PictureDecoder decoder = PictureDecoderFor(extension);
  facts.Kind = PictureKindName(decoder, extension);
  if (decoder == PictureDecoder::None) {
    // A match here also proves that the extension is not empty, which substr(1) below relies on.
    if (IsUnplayedVideoKind(path)) {
      facts.Kind = "video (" + extension.substr(1) + ")";
      facts.Problem =
          "a video of a kind the player does not play (it plays .mpg, .mpeg, .mpe, "
          ".asf, .avi, .wmv, .mov, .qt, .mp4, .m4v, .mkv and .webm; any other kind is taken "
          "for a picture): "
          "the show skips it";
    } else {
      facts.Problem = "no picture decoder of the player reads '" + extension +
                      "' files: the show skips the item";
    }
    return facts;
  }
  // Metafiles leave before the file is read: their facts are the kind, the byte count and this
  // note, with no dimensions.
  if (decoder == PictureDecoder::EnhancedMetafile || decoder == PictureDecoder::WindowsMetafile) {
    facts.Detail = "drawn by the system at 96 DPI; not decoded by the check";
    return facts;
  }
  if (facts.Bytes > kMaxPictureFileBytes) {
    facts.Problem = "the file is larger than " + std::to_string(kMaxPictureFileBytes) +
                    " bytes, the largest picture the player reads: the show skips it";
    return facts;
  }
  try {
    const std::string bytes = ReadWholeFile(path);
    const ByteView view = BytesOf(bytes);
    // Stands before the probes and decoders, so that a picture it refuses is not decoded at all.
    // Its refusal arrives in the catch below.
    RefuseOversizedPicture(view);
    std::optional<Size> size = ProbePictureSize(view);
    // PNG is recognised by its content, so a PNG file named .jpg also takes the portable decoder.
    if (decoder == PictureDecoder::Portable || ProbePng(view)) {
      // The decode runs even when the size is already known, since it shows whether the pixels can
      // be read. The probed size has priority because the decoder is handed the screen size.
      const Bitmap picture = DecodePortablePicture(extension, view, kCheckScreen);
      if (!size)
        size = Size{picture.Width, picture.Height};
    } else if (systemPictures_ != nullptr && IsCommonPicture(view)) {
      // A full decode finds damage behind a sound header, and its size replaces the probed one.
      // Without a system decoder the probed size has to do.
      const Bitmap picture = systemPictures_->Decode(view.data(), view.size());
      size = Size{picture.Width, picture.Height};
    } else if (!size && decoder != PictureDecoder::System) {
      throw PictureError("the file's header is not one of a " + facts.Kind.substr(9));
    }
    // The size so far is that of the stored pixels. A photo stored as 4000 x 3000 with orientation
    // 6 is seen as 3000 x 4000, so it is shown at 810 x 1080 and not at 1440 x 1080. The swap must
    // come before ShrinkToScreen.
    if (size && decoder == PictureDecoder::SystemJpeg && SwapsSides(ReadExifOrientation(view)))
      std::swap(size->Width, size->Height);
    if (size) {
      // Comes before the facts are filled, so a picture refused for its size reports the problem
      // without dimensions.
      CheckPictureSize("picture", size->Width, size->Height);
      facts.Dimensions = size;
      facts.Shown = ShrinkToScreen(*size, kCheckScreen);
    } else {
      facts.Detail = "decoded by the system's codecs; size not read by the check";
    }
  } catch (const std::exception& error) {
    facts.Problem = std::string("the decoder refuses it (") + error.what() + "): the show skips it";
  }
  return facts;
}

MediaFacts MediaInspector::InspectMovie(const std::string& path, MediaFacts facts) const {
  facts.Kind = "Flash movie";
  if (facts.Bytes > kMaxMovieFileBytes) {
    facts.Problem = "the file is larger than " + std::to_string(kMaxMovieFileBytes) +
                    " bytes: the check does not read it";
    return facts;
  }
  try {
    // The file is held twice for a moment, as the string and as the vector that Load takes.
    const std::string bytes = ReadWholeFile(path);
    auto player =
        swf::Player::Load(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), movieImages_);
    // Shown stays unset for a movie; the stage size is all that is reported.
    facts.Dimensions = player->StageSize();
    char rate[32];
    // %g drops needless zeros: 12 gives "12" and 29.97 gives "29.97".
    std::snprintf(rate, sizeof rate, "%g", player->FrameRate());
    const int frames = player->FrameCount();
    facts.Detail =
        std::to_string(frames) + (frames == 1 ? " frame at " : " frames at ") + rate + " fps";
    // The player runs no scripts in a movie of ActionScript 3; then no variable, not even the
    // main timeline's own frame count, has a value.
    if (player->Variable("_totalframes").empty())
      facts.Problem = "a movie of ActionScript 3: the player plays its timeline without scripts";
  } catch (const std::exception& error) {
    facts.Problem =
        std::string("the player refuses the movie (") + error.what() + "): the show skips it";
  }
  return facts;
}

}  // namespace lumavant
