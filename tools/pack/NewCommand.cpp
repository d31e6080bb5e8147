// "lumavant-pack new FOLDER --output SAVER.scr": a saver made from a folder in one command.

#include <cstdio>
#include <stdexcept>

#include "PackDecoders.h"
#include "PackOptions.h"
#include "authoring/FolderShow.h"
#include "authoring/NewSaverSettings.h"
#include "authoring/PreviewPicture.h"
#include "components/pictures/PictureFormats.h"
#include "package/Extraction.h"
#include "package/FileNames.h"
#include "package/FileSystem.h"
#include "package/IniFile32.h"
#include "package/PackageWriter.h"
#include "show/ItemKind.h"

namespace lumavant {
namespace {

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
    folder += kPathSeparator;
  return folder;
}

// The Windows player beside the packer: in its own folder, or, for the native packer of a
// build tree, in the Windows build beside it.
std::string DefaultPlayer(const std::string& packerPath) {
  const std::string folder = FolderOf(FullPathName(packerPath));
  for (const std::string& candidate :
       {folder + "lumavant.scr",
        folder + ".." + kPathSeparator + "win64" + kPathSeparator + "lumavant.scr"})
    if (FileExists(candidate))
      return candidate;
  throw std::runtime_error("no player beside the packer (" + folder +
                           "lumavant.scr): name one with --player");
}

int IntervalSeconds(const std::string& text) {
  if (text.empty())
    return NewSaverOptions().IntervalSeconds;
  const std::optional<std::int32_t> seconds = ParseIniInteger(text);
  if (!seconds || text.find_first_not_of("0123456789") != std::string::npos)
    throw std::runtime_error("--interval takes whole seconds, not '" + text + "'");
  return *seconds;
}

struct Preview {
  std::string Path;  // the file the package's second entry is made of
  std::string Name;  // the name the preview saves it under
  bool Shown = false;
};

// The first picture made small as a BMP beside the saver; a picture that the packer cannot
// decode goes in whole when the preview can show it (JPEG, BMP); with none the icon is shown.
Preview MakePreview(const std::string& folder, const FolderShow& show, const std::string& output,
                    PackDecoders& decoders) {
  const std::string bmpPath = ChangeExtension(output, ".preview.bmp");
  for (const std::string& item : show.Items) {
    if (ItemKindOf(item) != ItemKind::Picture)
      continue;
    if (const std::optional<Bitmap> picture =
            DecodeForPreview(folder + item, &decoders.Pictures())) {
      ReplaceFileAtomically(bmpPath, PreviewBmp(*picture));
      return {bmpPath, "Preview.bmp", true};
    }
    const std::string extension = LowerExtension(item);
    if (PictureDecoderFor(extension) == PictureDecoder::SystemJpeg || extension == ".bmp")
      return {folder + item, "Preview" + extension, true};
  }
  ReplaceFileAtomically(bmpPath, PreviewBmp(Bitmap(1, 1)));
  return {bmpPath, "Preview.bmp", false};
}

// The folder's files less what an earlier run wrote there (the saver, its settings and preview).
std::vector<std::string> FilesOfShow(const std::string& folder, const std::string& output) {
  std::vector<std::string> names = FilesInFolder(folder);
  std::erase_if(names, [&](const std::string& name) {
    return IsSameFile(folder + name, output) ||
           IsSameFile(folder + name, ChangeExtension(output, ".ini")) ||
           IsSameFile(folder + name, ChangeExtension(output, ".ini") + ".bak") ||
           IsSameFile(folder + name, ChangeExtension(output, ".preview.bmp"));
  });
  return names;
}

// The author may have edited the settings an earlier run kept beside the saver: a different
// file there is kept as SAVER.ini.bak before the new one takes its place.
void KeepEarlierSettings(const std::string& path, const std::string& text) {
  if (FileExists(path) && ReadWholeFile(path) != text) {
    ReplaceFileAtomically(path + ".bak", ReadWholeFile(path));
    std::fprintf(stderr, "kept the earlier %s as %s.bak\n", PrintableName(path).c_str(),
                 PrintableName(path).c_str());
  }
  ReplaceFileAtomically(path, text);
}

}  // namespace

int NewSaverCommand(const PackOptions& o, const std::string& packerPath) {
  if (o.files.size() != 1)
    throw std::runtime_error("new takes one folder");
  RequireOption(o.output, "--output");
  const std::string folder = WithSeparator(o.files[0]);
  const std::string player = o.player.empty() ? DefaultPlayer(packerPath) : o.player;
  const FolderShow show = ShowFromNames(FilesOfShow(folder, o.output));
  if (show.Items.empty())
    throw std::runtime_error("the folder holds no picture, movie or video the player shows");

  NewSaverOptions options;
  options.Title = o.title.empty() ? FileNameOf(o.output.substr(0, o.output.rfind('.'))) : o.title;
  options.IntervalSeconds = IntervalSeconds(o.interval);
  options.Captions = !o.noCaptions;
  CheckNewSaverOptions(options);
  PackDecoders decoders;
  const Preview preview = MakePreview(folder, show, o.output, decoders);
  if (preview.Shown)
    options.PreviewName = preview.Name;

  const std::string settingsPath = ChangeExtension(o.output, ".ini");
  KeepEarlierSettings(settingsPath, NewSaverSettingsText(show, options));
  std::vector<PackageSource> sources = {{FileNameOf(settingsPath), settingsPath},
                                        {preview.Name, preview.Path}};
  for (const auto& names : {show.Items, show.Music})
    for (const std::string& name : names)
      sources.push_back({name, folder + name});
  for (const auto& name : {show.About, show.Readme, show.Banner})
    if (name)
      sources.push_back({*name, folder + *name});
  WritePackagedProgram(player, sources, o.output);

  for (const std::string& ignored : show.Ignored)
    std::fprintf(stderr, "left out %s\n", PrintableName(ignored).c_str());
  std::printf("%s: %d show items, %d music tracks; settings in %s\n",
              PrintableName(o.output).c_str(), int(show.Items.size()), int(show.Music.size()),
              PrintableName(settingsPath).c_str());
  return 0;
}

}  // namespace lumavant
