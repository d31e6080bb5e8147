/*
 * Sorts the files of a folder into the parts of a new screen saver by their names alone, without
 * opening them. FilesInFolder gives the names in whatever order the file system lists them;
 * ShowFromNames puts them in natural order, asks RoleOf for each and files it under its role. That
 * order becomes the order of the show and of the music list.
 */
#include "authoring/FolderShow.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "authoring/NaturalOrder.h"
#include "components/pictures/PictureFormats.h"
#include "package/AsciiText.h"
#include "package/Extraction.h"
#include "package/FileNames.h"
#include "package/FileSystem.h"
#include "show/ItemKind.h"

namespace lumavant {

namespace {

bool SameName(const std::string& a, std::string_view b) {
  return AsciiLower(a) == AsciiLower(std::string(b));
}

// The part before the first dot must be exactly "BannerPic", case included. "BannerPic.jpg" and
// "BannerPic.old.jpg" match, a bare "BannerPic" does not.
bool IsBannerName(const std::string& name) {
  const std::size_t dot = name.find('.');
  return dot != std::string::npos && name.compare(0, dot, "BannerPic") == 0;
}

}  // namespace

bool IsMusicFile(const std::string& name) {
  static constexpr std::array<std::string_view, 11> kMusic = {
      ".mp3", ".wav", ".wma", ".mid", ".midi", ".rmi", ".au", ".snd", ".aif", ".aiff", ".mp2"};
  const std::string extension = LowerExtension(name);
  return std::find(kMusic.begin(), kMusic.end(), extension) != kMusic.end();
}

// The first match wins, so the order matters: the banner test stands before the item test, or
// BannerPic.jpg would become a picture of the show.
FolderRole RoleOf(const std::string& name) {
  if (SameName(name, "About.txt"))
    return FolderRole::About;
  if (SameName(name, "Readme.txt"))
    return FolderRole::Readme;
  if (IsBannerName(name))
    return FolderRole::Banner;
  if (IsMusicFile(name))
    return FolderRole::Music;
  // ItemKindOf also answers Picture for kinds it does not know, so a Picture counts as an item
  // only when some decoder takes its extension.
  if (ItemKindOf(name) != ItemKind::Picture)
    return FolderRole::Item;
  return PictureDecoderFor(LowerExtension(name)) == PictureDecoder::None ? FolderRole::Ignored
                                                                         : FolderRole::Item;
}

FolderShow ShowFromNames(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
  FolderShow show;
  for (const std::string& name : names) {
    // Tested before the role, so that a name with a path in it cannot become an item or a music
    // key.
    if (!IsPlainFileName(name)) {
      show.Ignored.push_back(PrintableName(name) + ": not a plain file name");
      continue;
    }
    switch (RoleOf(name)) {
      case FolderRole::Item:
        show.Items.push_back(name);
        break;
      case FolderRole::Music:
        // The music list's lines are "name=": the name is the key.
        if (name.find_first_of("=;") != std::string::npos || name.front() == '[')
          show.Ignored.push_back(name + ": a music file's name may not hold '=' or ';'");
        else
          show.Music.push_back(name);
        break;
      case FolderRole::About:
        show.About = name;
        break;
      case FolderRole::Readme:
        show.Readme = name;
        break;
      case FolderRole::Banner:
        // The first in natural order stays: BannerPic.bmp is taken before BannerPic.jpg.
        if (!show.Banner)
          show.Banner = name;
        break;
      case FolderRole::Ignored:
        show.Ignored.push_back(name + ": no picture, movie, video or music the player knows");
        break;
    }
  }
  return show;
}

std::vector<std::string> FilesInFolder(const std::string& folder) {
  std::error_code error;
  // The folder's path is taken as UTF-8. With the error code given, a failed open is reported
  // below as a FileError and not as the library's own exception.
  std::filesystem::directory_iterator it(std::filesystem::u8path(folder), error);
  if (error)
    throw FileError("cannot read the folder '" + PrintableName(folder) + "': " + error.message());
  std::vector<std::string> names;
  for (const auto& entry : it) {
    // An entry whose type cannot be read counts as no regular file and is passed over.
    std::error_code ignored;
    if (entry.is_regular_file(ignored))
      names.push_back(entry.path().filename().string());
  }
  return names;
}

std::string CaptionFromFileName(const std::string& name) {
  // Only the last extension goes: "my_trip.day1.jpg" gives "my trip.day1". Without a dot, rfind
  // gives npos and the whole name stays.
  std::string caption = name.substr(0, name.rfind('.'));
  std::replace(caption.begin(), caption.end(), '_', ' ');
  return caption;
}

}  // namespace lumavant
