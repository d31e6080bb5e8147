#pragma once
// The preview window that the display settings show inside their miniature monitor: the
// package's preview picture stretched over the whole window, or the program's icon centred on
// the button-face colour. The Win32 window (PreviewWindow) draws what this chooses and forwards
// its creation, close and destruction here.

#include <string>

#include "components/Geometry.h"
#include "components/PictureLoader.h"
#include "package/Extraction.h"

namespace lumavant {

// Image1, the image control that fills the preview window and follows its size.
class PreviewImage {
 public:
  virtual ~PreviewImage() = default;
  // Drawn stretched over the whole client area, proportions not kept, at every size it gets.
  virtual void SetPicture(Bitmap picture) = 0;
  // The icon at index 0 of the program file, drawn at its own size, centred, on the
  // button-face colour (see CentredIconPlace).
  virtual void SetProgramIcon(const std::string& programFile) = 0;
};

struct PreviewPaths {
  std::string ProgramFile;
  std::string TempDirectory;
  std::string SettingsPath;  // where the settings file lives (chosen at start-up)
};

enum class PreviewMode { Icon, Picture };

enum class CloseAction { Hide, Free };

// The form's client size as created, before start-up gives it the miniature's size.
inline constexpr Size kPreviewStartSize{144, 85};

class TFormPreview {
 public:
  // pump handles pending window messages; the working folder's creation calls it between
  // attempts.
  TFormPreview(PreviewImage& image, PictureLoader& pictures, MessagePump pump, PreviewPaths paths);

  // Chooses the mode and shows the picture or the icon. Picture mode needs "Preview"
  // AllowPreview whose low 16 bits are 1, a plain file name in PicFile, a whole second package
  // entry and a working folder; without any of them the icon is shown. An error copying the
  // picture propagates (the window still opens, showing the button-face colour); a picture
  // that cannot be decoded leaves the window showing that colour.
  void FormCreate();
  // Closing frees the window.
  void FormClose(CloseAction& action);
  // Deletes the copied picture and removes the working folder when nothing else is in it.
  void FormDestroy();

  // Copies the package's second entry to target through the 4097-byte copy, creating or
  // overwriting it. False, with nothing written, when the package holds fewer than two entries
  // or the second entry's data runs past the end of the program file. Throws FileError when
  // target cannot be written.
  bool CopyPreviewPicture(const std::string& target) const;

  PreviewMode Mode() const { return mode_; }
  // The copied picture's full path; empty in icon mode.
  const std::string& PicturePath() const { return picturePath_; }

 private:
  // The picture's name from the settings when picture mode applies; empty otherwise.
  std::string PictureNameFromSettings() const;
  void ShowIcon();
  void LoadPicture();

  PreviewImage& image_;
  PictureLoader& pictures_;
  MessagePump pump_;
  PreviewPaths paths_;
  std::string workFolder_;
  PreviewMode mode_ = PreviewMode::Icon;
  std::string picturePath_;
  bool destroyed_ = false;
};

// Where an icon of the given size stands when centred in the client area (halves rounded to
// the even neighbour); negative when the icon is larger than the area.
Point CentredIconPlace(Size client, Size icon);

}  // namespace lumavant
