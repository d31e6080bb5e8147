#include "dialogs/FormPreview.h"

#include "components/pictures/Resample.h"
#include "package/FileSystem.h"
#include "package/IniFile32.h"
#include "package/Package.h"
#include "settings/SettingsSchema.h"

namespace lumavant {

TFormPreview::TFormPreview(PreviewImage& image, PictureLoader& pictures, MessagePump pump,
                           PreviewPaths paths)
    : image_(image),
      pictures_(pictures),
      pump_(std::move(pump)),
      paths_(std::move(paths)),
      workFolder_(WorkingFolder(paths_.ProgramFile, paths_.TempDirectory)) {}

void TFormPreview::FormCreate() {
  try {
    ExtractSettingsFile(paths_.ProgramFile, paths_.SettingsPath);
  } catch (const FileError&) {
    // Start-up reported it already; without a settings file every setting takes its default.
  }
  const std::string name = PictureNameFromSettings();
  if (name.empty()) {
    ShowIcon();
    return;
  }
  try {
    CreateWorkingFolder(workFolder_, pump_);
  } catch (const FileError&) {
    // A miniature has no room for a message; the icon says as much as it can.
    ShowIcon();
    return;
  }
  mode_ = PreviewMode::Picture;
  picturePath_ = workFolder_ + name;
  if (!CopyPreviewPicture(picturePath_)) {
    picturePath_.clear();
    mode_ = PreviewMode::Icon;
    ShowIcon();
    return;
  }
  LoadPicture();
}

std::string TFormPreview::PictureNameFromSettings() const {
  const TIniFile32 ini(paths_.SettingsPath);
  const SettingsReader settings(ini, std::string());  // file names as they stand
  if (!settings.OneOnlyFlag(SettingId::PreviewAllowPreview))
    return {};
  // The picture is written under this name: an empty one would name the working folder itself,
  // and one with a folder part could write anywhere the user may write.
  std::string name = settings.FileName(SettingId::PreviewPicFile);
  return IsPlainFileName(name) ? name : std::string();
}

void TFormPreview::ShowIcon() {
  image_.SetProgramIcon(paths_.ProgramFile);
}

void TFormPreview::LoadPicture() {
  if (!FileExists(picturePath_))
    return;
  std::optional<Bitmap> picture;
  try {
    picture = pictures_.Load(picturePath_);
  } catch (const PictureError&) {
    // An undecodable preview leaves the button-face colour, as a missing one does.
  }
  if (picture && !picture->Empty())
    image_.SetPicture(std::move(*picture));
}

bool TFormPreview::CopyPreviewPicture(const std::string& target) const {
  PackageReader package(paths_.ProgramFile);
  if (!package.Next())
    return false;
  const std::optional<EntryHeader> preview = package.Next();
  if (!preview || package.DataPosition() + preview->Size > FileSize(paths_.ProgramFile))
    return false;
  OutputFile out(target);
  const std::int64_t copied = package.CopyData(out);
  out.Close();
  if (copied != preview->Size) {
    // The program file shrank while it was read; a cut picture is no preview.
    DeleteFileQuietly(target);
    return false;
  }
  return true;
}

void TFormPreview::FormClose(CloseAction& action) {
  action = CloseAction::Free;
}

void TFormPreview::FormDestroy() {
  if (destroyed_)
    return;
  destroyed_ = true;
  if (!picturePath_.empty())
    DeleteFileQuietly(picturePath_);
  // Fails, as it should, while a show or an options dialog still keeps files there.
  RemoveFolderQuietly(workFolder_);
}

Point CentredIconPlace(Size client, Size icon) {
  return {int(RoundHalfEven((client.Width - icon.Width) / 2.0)),
          int(RoundHalfEven((client.Height - icon.Height) / 2.0))};
}

}  // namespace lumavant
