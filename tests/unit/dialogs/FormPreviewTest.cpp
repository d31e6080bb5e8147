/*
 * Checks the preview form, which shows either the picture stored as the second package entry or
 * the icon of the program. FormCreate extracts the settings if they are missing, reads the mode,
 * copies the picture into the working folder and loads it from there. FormDestroy then takes away
 * what the form put there. The fake image records which of the two was shown, and the fake loader
 * records which path it was given. Many tests damage one step and check whether the form falls
 * back to the icon, stays blank or throws.
 */
#include "dialogs/FormPreview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "TempFolder.h"
#include "package/FileSystem.h"
#include "package/PackageBuilder.h"

namespace lumavant {
namespace {

using testing::Entry;
using testing::EntryHeader;
using testing::Exists;
using testing::PackagedProgram;
using testing::ReadFile;
using testing::TempFolder;
using testing::UnpatchedProgram;

// Both fields start empty, so a test can tell that a setter was not called at all.
class FakeImage : public PreviewImage {
 public:
  void SetPicture(Bitmap picture) override { Picture = std::move(picture); }
  void SetProgramIcon(const std::string& programFile) override { IconOf = programFile; }

  std::optional<Bitmap> Picture;
  std::optional<std::string> IconOf;
};

// Decodes nothing: answers with a picture whose width is the file's size, so a test sees which
// bytes reached the loader, or fails as a broken picture would.
class FakeLoader : public PictureLoader {
 public:
  std::optional<Bitmap> Load(const std::string& path) override {
    // The path is recorded before the failure, so an empty LoadedPath means that loading was not
    // even tried.
    LoadedPath = path;
    if (Broken)
      throw PictureError("broken picture");
    // The extra 1 keeps the width above zero for an empty file. "PICTURE" has 7 bytes and so gives
    // a width of 8.
    return Bitmap(int(ReadFile(path).size()) + 1, 1);
  }

  bool Broken = false;
  std::optional<std::string> LoadedPath;
};

// An empty argument leaves its line out, which tests a missing key and not an empty value.
std::string Settings(const std::string& allowPreview, const std::string& picFile = "pic.png") {
  std::string text = "[Preview]\r\n";
  if (!allowPreview.empty())
    text += "AllowPreview=" + allowPreview + "\r\n";
  if (!picFile.empty())
    text += "PicFile=" + picFile + "\r\n";
  return text;
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(temp / "tmp");
    std::filesystem::create_directories(temp / "sys");
  }

  // A program whose package holds the settings, the preview picture and one more entry.
  void WriteProgram(const std::string& settings, const std::string& picture = "PICTURE") {
    // The order matters: settings come first and the preview second, because the form finds the
    // picture by position. The third entry shows whether copying stops where the second one ends.
    WriteRawProgram(PackagedProgram(Entry("Sea.ini", settings) + Entry("preview.png", picture) +
                                    Entry("next.txt", "not the preview")));
  }
  void WriteRawProgram(const std::string& bytes) { temp.Write("Sea.scr", bytes); }

  TFormPreview& Form() {
    if (!form_) {
      form_.emplace(
          image, loader, [this] { ++pumped; },
          PreviewPaths{temp / "Sea.scr", temp / "tmp", settingsPath});
    }
    return *form_;
  }

  // This has to be declared before the two paths below, which are built from it.
  TempFolder temp;
  const std::string settingsPath = temp / "sys/Sea.ini";
  const std::string workFolder = temp / "tmp/Sea" + kPathSeparator;
  FakeImage image;
  FakeLoader loader;
  int pumped = 0;

 private:
  // Declared last and so destroyed first, before the image, the loader and the folder it works
  // with.
  std::optional<TFormPreview> form_;
};

struct ModeCase {
  const char* name;
  std::string allowPreview;  // empty: no AllowPreview line
  PreviewMode mode;
};

class PreviewModeTest : public PreviewTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PreviewModeTest, AllowPreviewChoosesPictureOrIcon) {
  WriteProgram(Settings(GetParam().allowPreview));
  Form().FormCreate();
  EXPECT_EQ(Form().Mode(), GetParam().mode);
  if (GetParam().mode == PreviewMode::Picture) {
    EXPECT_EQ(Form().PicturePath(), workFolder + "pic.png");
    EXPECT_EQ(ReadFile(workFolder + "pic.png"), "PICTURE");
    ASSERT_TRUE(image.Picture.has_value());
    EXPECT_EQ(image.Picture->Width, int(std::string("PICTURE").size()) + 1);
    EXPECT_FALSE(image.IconOf.has_value());
  } else {
    EXPECT_EQ(Form().PicturePath(), "");
    // The icon comes from the program file itself, so nothing has to be extracted.
    EXPECT_EQ(image.IconOf, temp / "Sea.scr");
    EXPECT_FALSE(image.Picture.has_value());
    EXPECT_FALSE(Exists(workFolder)) << "icon mode needs no working folder";
  }
}

// The low 16 bits must equal 1. 65537 is 0x10001 and passes, while 2 and -1, whose low bits are
// 0xFFFF, do not. Hexadecimal "0x1" is read as 1, and "yes" is no number and gives the icon.
INSTANTIATE_TEST_SUITE_P(
    Values, PreviewModeTest,
    ::testing::Values(ModeCase{"Missing", "", PreviewMode::Icon},
                      ModeCase{"Zero", "0", PreviewMode::Icon},
                      ModeCase{"One", "1", PreviewMode::Picture},
                      ModeCase{"Two", "2", PreviewMode::Icon},
                      ModeCase{"MinusOne", "-1", PreviewMode::Icon},
                      ModeCase{"Low16BitsAreOne", "65537", PreviewMode::Picture},
                      ModeCase{"HexOne", "0x1", PreviewMode::Picture},
                      ModeCase{"NotANumber", "yes", PreviewMode::Icon}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// The package asks for the picture and the file on disk for the icon. The file wins and is not
// overwritten, so a user's changed settings survive.
TEST_F(PreviewTest, SettingsFileAlreadyThereDecidesNotThePackage) {
  WriteProgram(Settings("1"));
  temp.Write("sys/Sea.ini", Settings("0"));
  Form().FormCreate();
  EXPECT_EQ(Form().Mode(), PreviewMode::Icon);
  EXPECT_EQ(ReadFile(settingsPath), Settings("0"));
}

TEST_F(PreviewTest, ProgramWithoutPackageShowsTheIcon) {
  WriteRawProgram(UnpatchedProgram());
  Form().FormCreate();
  EXPECT_EQ(Form().Mode(), PreviewMode::Icon);
  EXPECT_TRUE(image.IconOf.has_value());
  // A settings file is still created, but empty, so AllowPreview is missing and the icon is shown.
  EXPECT_EQ(ReadFile(settingsPath), "");
}

class PreviewCopyTest : public PreviewTest, public ::testing::WithParamInterface<int> {};

TEST_P(PreviewCopyTest, SecondEntryIsCopiedWholeAndNothingMore) {
  std::string picture(std::size_t(GetParam()), '\0');
  // The second term shifts the pattern after each 4097 bytes, since i * 7 alone repeats every 256
  // bytes as a char. Byte 4097 is 8 where it would otherwise be 7, so a block copied twice or left
  // out shows up.
  for (std::size_t i = 0; i < picture.size(); ++i)
    picture[i] = char(i * 7 + i / 4097);
  WriteProgram(Settings("1"), picture);
  std::filesystem::create_directories(workFolder);
  // This file is longer than the largest tested picture, so leftover X bytes would remain if the
  // old file were not cut.
  temp.Write("tmp/Sea/pic.png", std::string(200000, 'X'));  // overwritten, and cut
  Form().FormCreate();
  EXPECT_EQ(Form().Mode(), PreviewMode::Picture);
  // Comparing inside EXPECT_TRUE keeps a failure from printing up to 100000 bytes.
  EXPECT_TRUE(ReadFile(workFolder + "pic.png") == picture) << "size " << GetParam();
  EXPECT_EQ(loader.LoadedPath, workFolder + "pic.png");
}

INSTANTIATE_TEST_SUITE_P(Sizes, PreviewCopyTest, ::testing::Values(0, 1, 4096, 4097, 4098, 100000));

// A damaged package must give the icon and leave no partial file. The second case announces 5000
// bytes but holds 4999, so a single missing byte is enough. The third has only 100 bytes where the
// next header should be.
TEST_F(PreviewTest, PackageWithoutAWholeSecondEntryShowsTheIcon) {
  const std::string settings = Settings("1");
  struct Case {
    const char* what;
    std::string package;
  } cases[] = {
      {"settings only", Entry("Sea.ini", settings)},
      {"second entry runs past the end",
       Entry("Sea.ini", settings) + EntryHeader("preview.png", 5000) + std::string(4999, 'p')},
      {"second header cut short", Entry("Sea.ini", settings) + std::string(100, 'h')},
  };
  for (const Case& c : cases) {
    TempFolder own;
    std::filesystem::create_directories(own / "tmp");
    own.Write("Sea.scr", PackagedProgram(c.package));
    FakeImage icon;
    // The form takes a null message callback here, so handling messages is optional.
    TFormPreview form(icon, loader, nullptr,
                      PreviewPaths{own / "Sea.scr", own / "tmp", own / "Sea.ini"});
    form.FormCreate();
    EXPECT_EQ(form.Mode(), PreviewMode::Icon) << c.what;
    EXPECT_TRUE(icon.IconOf.has_value()) << c.what;
    EXPECT_FALSE(Exists(own / "tmp/Sea/pic.png")) << c.what;
    // The direct call must also check the entry before it creates the target, so no empty file is
    // left.
    EXPECT_FALSE(form.CopyPreviewPicture(own / "direct.png")) << c.what;
    EXPECT_FALSE(Exists(own / "direct.png")) << c.what;
    form.FormDestroy();
    EXPECT_FALSE(Exists(own / "tmp/Sea")) << c.what;
  }
}

// The name comes from the settings and is joined to the working folder, so one with a path in it
// could write elsewhere. "../escaped.png" would land in tmp, which is checked below. Backslashes
// are refused too, and the empty name means that the PicFile line is missing.
TEST_F(PreviewTest, PictureNameThatIsNoPlainFileNameShowsTheIcon) {
  for (const std::string name : {"", "../escaped.png", "..\\escaped.png", "sub/x.png", ".."}) {
    TempFolder own;
    std::filesystem::create_directories(own / "tmp");
    own.Write("Sea.scr",
              PackagedProgram(Entry("Sea.ini", Settings("1", name)) + Entry("p.png", "PIC")));
    FakeImage icon;
    TFormPreview form(icon, loader, nullptr,
                      PreviewPaths{own / "Sea.scr", own / "tmp", own / "Sea.ini"});
    EXPECT_NO_THROW(form.FormCreate()) << name;
    EXPECT_EQ(form.Mode(), PreviewMode::Icon) << name;
    EXPECT_FALSE(Exists(own / "tmp/escaped.png")) << name;
    // The name is rejected before the working folder is created.
    EXPECT_FALSE(Exists(own / "tmp/Sea")) << name;
  }
}

TEST_F(PreviewTest, WorkingFolderThatCannotBeCreatedShowsTheIconAfterBoundedTries) {
  WriteProgram(Settings("1"));
  // A file already has the name of the folder, so creating the folder cannot succeed however often
  // it is tried.
  temp.Write("tmp/Sea", "a file where the folder should be");
  Form().FormCreate();
  EXPECT_EQ(Form().Mode(), PreviewMode::Icon);
  EXPECT_TRUE(image.IconOf.has_value());
  EXPECT_GT(pumped, 0) << "messages are handled while the folder is tried";
  Form().FormDestroy();
  // Closing must not delete the file that stands in the way.
  EXPECT_EQ(ReadFile(temp / "tmp/Sea"), "a file where the folder should be");
}

TEST_F(PreviewTest, UndecodablePictureLeavesTheBackgroundWithoutError) {
  WriteProgram(Settings("1"));
  loader.Broken = true;
  EXPECT_NO_THROW(Form().FormCreate());
  // The mode was settled before decoding, so a broken picture leaves the image blank and does not
  // switch to the icon.
  EXPECT_EQ(Form().Mode(), PreviewMode::Picture);
  EXPECT_FALSE(image.Picture.has_value());
  EXPECT_FALSE(image.IconOf.has_value());
}

TEST_F(PreviewTest, PictureThatCannotBeWrittenIsReportedAndShowsNothing) {
  WriteProgram(Settings("1"));
  std::filesystem::create_directories(workFolder + "pic.png");  // a folder in the file's place
  // Unlike a damaged package, a failed write is passed on to the caller. Copying comes before
  // loading, so the loader is not reached.
  EXPECT_THROW(Form().FormCreate(), FileError);
  EXPECT_FALSE(image.Picture.has_value());
  EXPECT_FALSE(image.IconOf.has_value());
  EXPECT_FALSE(loader.LoadedPath.has_value());
}

TEST_F(PreviewTest, DestroyDeletesThePictureAndTheEmptyFolder) {
  WriteProgram(Settings("1"));
  Form().FormCreate();
  ASSERT_TRUE(Exists(workFolder + "pic.png"));
  // Starts as Hide, so the change to Free must come from FormClose.
  CloseAction action = CloseAction::Hide;
  Form().FormClose(action);
  EXPECT_EQ(action, CloseAction::Free);
  Form().FormDestroy();
  EXPECT_FALSE(Exists(workFolder));
}

TEST_F(PreviewTest, DestroyLeavesAFolderThatHoldsOtherFiles) {
  WriteProgram(Settings("1"));
  std::filesystem::create_directories(workFolder);
  // The folder may be shared with a running show, so it is removed only when nothing is left in it
  // after the form's own picture has gone.
  temp.Write("tmp/Sea/next.txt", "a running show's file");
  Form().FormCreate();
  Form().FormDestroy();
  EXPECT_FALSE(Exists(workFolder + "pic.png"));
  EXPECT_EQ(ReadFile(workFolder + "next.txt"), "a running show's file");
}

TEST_F(PreviewTest, DestroyInIconModeOnlyRemovesAnEmptyFolder) {
  WriteProgram(Settings("0"));
  std::filesystem::create_directories(workFolder);
  // In icon mode the form wrote no picture, so a file of that name belongs to someone else and has
  // to stay.
  temp.Write("tmp/Sea/pic.png", "a show's picture of the same name");
  Form().FormCreate();
  Form().FormDestroy();
  EXPECT_EQ(ReadFile(workFolder + "pic.png"), "a show's picture of the same name");

  // With the file gone the folder is empty, and a second form in icon mode removes it.
  std::filesystem::remove(workFolder + "pic.png");
  TFormPreview again(image, loader, nullptr,
                     PreviewPaths{temp / "Sea.scr", temp / "tmp", settingsPath});
  again.FormCreate();
  again.FormDestroy();
  EXPECT_FALSE(Exists(workFolder));
}

// The place is half the spare room, and an exact half goes to the even number. 153 - 32 is 121,
// half is 60.5, which gives 60, while 155 gives 61.5 and so 62. An area smaller than the icon
// gives a negative place: (20 - 32) / 2 is -6, so the icon sticks out evenly on both sides.
TEST(CentredIconPlace, CentresWithHalvesToTheEvenNeighbour) {
  EXPECT_EQ(CentredIconPlace({153, 113}, {32, 32}), (Point{60, 40}));
  EXPECT_EQ(CentredIconPlace({155, 115}, {32, 32}), (Point{62, 42}));
  EXPECT_EQ(CentredIconPlace({144, 85}, {32, 32}), (Point{56, 26}));
  EXPECT_EQ(CentredIconPlace({32, 32}, {32, 32}), (Point{0, 0}));
  EXPECT_EQ(CentredIconPlace({20, 10}, {32, 32}), (Point{-6, -11}));
}

}  // namespace
}  // namespace lumavant
