/*
 * Stands in for everything the show window talks to, keeping what it was told in fields and
 * answering from values a test sets beforehand. Nothing here acts by itself: no timer fires and no
 * video report arrives, so a test calls the form's handlers in the order it wants to examine.
 * ShowTest owns the fakes and builds the form over them on first use, so settings and preset
 * answers belong before Create(). Afterwards the test reads the recorded calls, counters and last
 * values, and may call handlers again to go on from that state.
 */
#pragma once
// Fakes of the show window's components, and a fixture that builds a TFormMedia over them with
// a settings file written by the test.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "package/PackageBuilder.h"
#include "show/FormMedia.h"

namespace lumavant::testing {

class FakeTimer : public Timer {
 public:
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  void SetInterval(std::uint32_t ms) override { interval_ = ms; }
  std::uint32_t Interval() const override { return interval_; }
  // A restart of a stopped timer is not counted and does not start it.
  void Restart() override { restarts_ += enabled_ ? 1 : 0; }

  int restarts_ = 0;  // times a running timer began its interval again

 private:
  bool enabled_ = false;
  std::uint32_t interval_ = 1000;
};

class FakeCaption : public CaptionBox {
 public:
  // Each character is 7 pixels wide unless the test fixes the width.
  void SetText(const std::string& text) override {
    text_ = text;
    // A fixedWidth_ of 0 means not fixed, so "Sea" measures 21 by 13. The size is worked out here
    // alone, so a change to fixedWidth_ shows at the next SetText.
    size_ = {fixedWidth_ ? fixedWidth_ : int(text.size()) * 7, 13};
  }
  Size BoxSize() const override { return size_; }
  void SetPosition(Point at) override { position_ = at; }
  Point Position() const override { return position_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool Visible() const override { return visible_; }
  void SetFontColor(std::uint32_t color) override { fontColor_ = color; }
  void SetBoxColor(std::uint32_t color) override { boxColor_ = color; }

  std::string text_;
  Size size_;
  Point position_;
  bool visible_ = false;
  // The starting value differs from 0, so a test can tell a color that was set to black from one
  // that was not set.
  std::uint32_t fontColor_ = 0xDEAD;
  std::uint32_t boxColor_ = 0xDEAD;
  int fixedWidth_ = 0;
};

class FakeSurface : public ShowSurface {
 public:
  Size ClientSize() const override { return size_; }
  int Dpi() const override { return dpi_; }
  void SetColor(std::uint32_t color) override { color_ = color; }
  void SetBackgroundPicture(Bitmap picture) override { background_ = std::move(picture); }
  void SetFlashPanelVisible(bool visible) override { flashVisible_ = visible; }
  bool FlashPanelVisible() const override { return flashVisible_; }
  void SetVideoVisible(bool visible) override { videoVisible_ = visible; }
  bool VideoVisible() const override { return videoVisible_; }
  bool IsActive() const override { return active_; }
  // Counts the request and leaves the form alive, so a test can still deliver handlers after the
  // close.
  void Close() override { ++closed_; }

  // The placement numbers in the tests are worked out from this size. FakeFlash reads it through
  // client_, so a change takes effect at its next AlignToClient.
  Size size_{1024, 768};
  int dpi_ = 96;
  std::uint32_t color_ = 0xDEAD;
  Bitmap background_;
  bool flashVisible_ = false;
  bool videoVisible_ = false;
  bool active_ = true;
  int closed_ = 0;
};

class FakePlayer : public TransitionPlayer {
 public:
  // Until AlignToClient is called, the bounds take the picture's size and keep their position.
  // After that a new picture leaves them as they are.
  void SetPicture(Bitmap picture) override {
    picture_ = std::move(picture);
    if (!aligned_) {
      bounds_.Width = picture_.Width;
      bounds_.Height = picture_.Height;
    }
  }
  void SetStyle(int effect) override { style_ = effect; }
  int Style() const override { return style_; }
  void SetStretch(bool stretch, bool fine) override {
    stretch_ = stretch;
    fine_ = fine;
  }
  void SetCenter(bool center) override { center_ = center; }
  void AlignToClient() override { aligned_ = true; }
  void SetBounds(const Rect& bounds) override { bounds_ = bounds; }
  Rect Bounds() const override { return bounds_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool Visible() const override { return visible_; }
  void BringToFront() override { ++raised_; }
  void SetColor(Pixel color) override { color_ = color; }
  // A clear during a running transition is not counted, so cleared_ tells how often the area was
  // cleared while idle.
  void Clear() override {
    if (!busy_)
      ++cleared_;
  }
  void Repaint() override { ++repainted_; }
  // Stores the picture's size at this moment, so a later SetPicture does not alter earlier runs.
  // The player ends up idle unless busyAfterExecute_ is set; then it stays busy until Stop or
  // until the test resets busy_.
  void Execute() override {
    executed_.push_back({style_, picture_.Width, picture_.Height});
    busy_ = busyAfterExecute_;
  }
  bool Busy() const override { return busy_; }
  void Stop() override {
    ++stopped_;
    busy_ = false;
  }

  struct Run {
    int style, width, height;
  };
  Bitmap picture_;
  int style_ = -1;
  bool stretch_ = false, fine_ = false, center_ = false, aligned_ = false, visible_ = false;
  Rect bounds_;
  Pixel color_ = 0;
  int raised_ = 0, cleared_ = 0, repainted_ = 0, stopped_ = 0;
  bool busy_ = false;
  bool busyAfterExecute_ = false;
  std::vector<Run> executed_;
};

class FakePictures : public PictureLoader {
 public:
  // The path is recorded first, so failed loads count too. A registered picture is returned, a
  // path in unknownKinds_ gives an empty result, and any other path throws. Being a key in
  // unknownKinds_ is enough; the bool stored with it is not looked at.
  std::optional<Bitmap> Load(const std::string& path) override {
    loads_.push_back(path);
    auto found = pictures_.find(path);
    if (found != pictures_.end())
      return found->second;
    if (unknownKinds_.count(path))
      return std::nullopt;
    throw PictureError("cannot read " + path);
  }
  void DecodeAhead(const std::string& path, Size screen) override {
    aheads_.push_back(path + " at " + std::to_string(screen.Width) + "x" +
                      std::to_string(screen.Height));
  }
  std::map<std::string, Bitmap> pictures_;
  std::vector<std::string> aheads_;  // the hints of what comes next, with the screen's size
  std::map<std::string, bool> unknownKinds_;
  std::vector<std::string> loads_;
};

class FakePlatform : public ShowPlatform {
 public:
  std::uint32_t TickCount() override { return tick_; }
  // onPump_ runs inside the form's own call, which lets a test change state or call a handler in
  // the middle of a wait loop.
  void ProcessMessages() override {
    ++pumps_;
    if (onPump_)
      onPump_();
  }
  // Moves the clock by at most 50 ms a call and does not sleep. A caller waiting 120 ms and
  // passing what remains needs three calls, of 50, 50 and 20; a timeout of 0 moves nothing.
  void WaitForMessage(std::uint32_t timeoutMs) override {
    tick_ += std::min<std::uint32_t>(timeoutMs, 50);
  }
  void ShowCursor(bool show) override { cursorCount_ += show ? 1 : -1; }
  Point CursorPos() override { return cursor_; }
  void ShowInformation(const std::string& text) override { information_.push_back(text); }
  // Gives each index its own value, for example 0x00010105 for index 5, so a test can see which
  // system color was asked for.
  std::uint32_t SystemColor(int index) override { return 0x00010100u + std::uint32_t(index); }
  bool IsWin9xFamily() override { return win9x_; }
  std::optional<std::int32_t> ScreenSaveUsePassword() override {
    ++registryReads_;
    return usePassword_;
  }
  // Captures the cursor count at the moment of the check, since the form may change it again
  // before the test can look. It remains -99 if no check takes place.
  PasswordCheck VerifyScreenSavePassword() override {
    cursorDuringCheck_ = cursorCount_;
    ++verifications_;
    return check_;
  }

  std::uint32_t tick_ = 1000;
  int pumps_ = 0;
  std::function<void()> onPump_;
  int cursorCount_ = 0;
  int cursorDuringCheck_ = -99;
  Point cursor_{500, 400};
  std::vector<std::string> information_;
  bool win9x_ = false;
  std::optional<std::int32_t> usePassword_;
  PasswordCheck check_ = PasswordCheck::Confirmed;
  int registryReads_ = 0;
  int verifications_ = 0;
};

class FakeRandom : public RandomSource {
 public:
  void Randomize() override { ++seeded_; }
  // Hands out the queued values in order without fitting them to n, and 0 once the queue is empty.
  // The range is recorded in either case, and n may be zero or negative.
  int Random(int n) override {
    asked_.push_back(n);
    if (values_.empty())
      return 0;
    int value = values_.front();
    values_.pop_front();
    return value;
  }
  std::deque<int> values_;
  std::vector<int> asked_;
  int seeded_ = 0;
};

// The video graph and window: records the calls; the test delivers the reports a player makes
// on its own time (Reported gives the report of the file asked for last).
class FakeVideo : public VideoPlayer {
 public:
  bool Active() const override { return active_; }
  // Only notes the request; success or failure comes later, when the test delivers a report. No
  // method sets active_ back to false, so the fake counts as active from the first Open on.
  void Open(const std::string& path, bool muted) override {
    calls_.push_back("open " + path);
    active_ = true;
    opening_ = path;
    muted_ = muted;
  }
  void Run() override {
    calls_.push_back("run");
    // A failed start throws nothing here. It shows as running_ staying false, and the test then
    // reports the failure to the form.
    running_ = !failRun_;
  }
  void Stop() override {
    calls_.push_back("stop");
    running_ = false;
  }
  // Forgets the file as well, while Stop keeps it, so take Reported before the graph is cleared.
  void ClearGraph() override {
    calls_.push_back("clear");
    opening_.clear();
    running_ = false;
  }
  // Drops the alignment, so aligned_ tells which of the two placements came last.
  // AlignWindowToClient leaves bounds_ untouched.
  void SetWindowBounds(const Rect& bounds) override {
    bounds_ = bounds;
    aligned_ = false;
  }
  void AlignWindowToClient() override { aligned_ = true; }
  Rect WindowBounds() const override { return bounds_; }

  // What the player would report of the file it opens: nothing when it cannot be rendered.
  std::optional<OpenedFile> Reported() const {
    if (unrenderable_.count(opening_))
      return std::nullopt;
    OpenedFile file;
    // A file without an entry in sizes_ leaves VideoSize as OpenedFile starts it, which is how a
    // test plays a file with sound and no picture.
    if (auto found = sizes_.find(opening_); found != sizes_.end())
      file.VideoSize = found->second;
    file.DurationMs = durationMs_;
    return file;
  }

  bool active_ = false;
  bool running_ = false;
  bool failRun_ = false;
  bool muted_ = false;
  bool aligned_ = false;
  Rect bounds_;
  std::string opening_;
  std::map<std::string, Size> sizes_;
  std::set<std::string> unrenderable_;
  std::optional<std::uint32_t> durationMs_ = 2000;
  std::vector<std::string> calls_;
};

// The music player: records what it opened and started.
class FakeMusic : public MusicPlayer {
 public:
  void Stop() override { ++stops_; }
  // The path is stored before the throw, so opened_ also names a file that failed to open.
  void InputOpen(const std::string& path) override {
    opened_ = path;
    if (unplayable_.count(path))
      throw MediaError("cannot open " + path);
  }
  void Play() override { played_.push_back(opened_); }

  int stops_ = 0;
  std::string opened_;
  std::set<std::string> unplayable_;
  std::vector<std::string> played_;
};

// The Flash panel and its player. Frames come from frame_, or from frames_ when a test gives a
// schedule; movies named in broken_ fail to load.
class FakeFlash : public FlashPanel, public FlashPlayer {
 public:
  void SetBounds(const Rect& bounds) override {
    aligned_ = false;
    Resize(bounds);
  }
  // Needs client_, which ShowTest::Form() sets before it builds the form.
  void AlignToClient() override {
    aligned_ = true;
    Resize({0, 0, client_->Width, client_->Height});
  }
  Rect Bounds() const override { return bounds_; }
  void BringToFront() override { ++raised_; }

  void StopPlay() override {
    calls_.push_back("StopPlay");
    playing_ = false;
  }
  void Stop() override {
    calls_.push_back("Stop");
    playing_ = false;
  }
  // A broken movie is recorded in calls_ but leaves movie_ naming the one loaded before it.
  void SetMovie(const std::string& path) override {
    calls_.push_back("Movie " + path);
    if (broken_.count(path))
      throw FlashError("not a movie: " + path);
    movie_ = path;
  }
  void Play() override {
    calls_.push_back("Play");
    playing_ = true;
  }
  std::int32_t CurrentFrame() override {
    ++frameQueries_;
    return frames_ ? frames_() : frame_;
  }
  void DoVerbShow() override { calls_.push_back("Show"); }
  void PassMouse(bool moves, bool clicks) override {
    mouseMoves_ = moves;
    mouseClicks_ = clicks;
  }

  const Size* client_ = nullptr;
  std::function<void()> onResize_;  // the panel's resize event
  Rect bounds_;
  bool aligned_ = false;
  int raised_ = 0;
  std::vector<std::string> calls_;
  std::map<std::string, bool> broken_;
  std::string movie_;
  bool playing_ = false;
  std::int32_t frame_ = 0;
  std::function<std::int32_t()> frames_;
  int frameQueries_ = 0;
  bool mouseMoves_ = false, mouseClicks_ = false;

 private:
  // Raises the event for a change of size and not for a mere move: going from 320 by 240 at 0,0 to
  // the same size at 10,10 is silent. The bounds are stored first, so the handler already reads
  // the new ones.
  void Resize(const Rect& bounds) {
    const bool resized = bounds.Width != bounds_.Width || bounds.Height != bounds_.Height;
    bounds_ = bounds;
    if (resized && onResize_)
      onResize_();
  }
};

// A show over fakes: write the settings, call Create(), then drive the handlers.
class ShowTest : public ::testing::Test {
 protected:
  ShowTest() {
    programFile_ = programs_.Write("Sea.scr", UnpatchedProgram());
    settingsPath_ = system_ / "Sea.ini";
  }

  void WriteSettings(const std::string& text) { system_.Write("Sea.ini", text); }
  // Joins without a separator, so temp_.Path() has to end in a slash.
  std::string WorkFolder() const { return temp_.Path() + "Sea/"; }
  // Registers the picture under its full path in the fake loader; no file is written to disk.
  void AddPicture(const std::string& name, int width, int height, Pixel color = 0xFF112233) {
    pictures_.pictures_[WorkFolder() + name] = Bitmap(width, height, color);
  }

  // Builds the form once and returns the same one afterwards. After form_.reset() the next call
  // builds a new form over the same fakes, which keep their recorded state unless the test
  // replaces them.
  TFormMedia& Form() {
    if (!form_) {
      // flash_ is passed twice because the one object is both the panel and the player.
      ShowComponents components{surface_,    caption_,    player_,   pictures_, timerMedia_,
                                timerFlash_, timerMusic_, platform_, random_,   video_,
                                timerVideo_, music_,      flash_,    flash_};
      flash_.client_ = &surface_.size_;
      // Looks up form_ when the event comes, so it also reaches a form built later. The panel must
      // not change size while form_ is empty.
      flash_.onResize_ = [this] { form_->Panel1Resize(); };
      form_ = std::make_unique<TFormMedia>(components,
                                           ShowPaths{programFile_, temp_.Path(), settingsPath_});
    }
    return *form_;
  }
  // Creates the show and shows it; returns the creation's error text, empty when it succeeded.
  std::string Create() {
    try {
      Form().FormCreate();
    } catch (const std::exception& error) {
      // Shows the form after a failed creation too, so a test can look at what the user would see.
      // An exception from FormShow itself is not caught.
      Form().FormShow();
      return error.what();
    }
    Form().FormShow();
    return std::string();
  }
  const ShowState& State() { return Form().State(); }

  TempFolder programs_, system_, temp_;
  std::string programFile_, settingsPath_;
  FakeSurface surface_;
  FakeCaption caption_;
  FakePlayer player_;
  FakePictures pictures_;
  FakeTimer timerMedia_, timerFlash_, timerMusic_, timerVideo_;
  FakePlatform platform_;
  FakeRandom random_;
  FakeVideo video_;
  FakeMusic music_;
  FakeFlash flash_;
  // Declared last so that it is destroyed first, while the fakes its components refer to still
  // exist.
  std::unique_ptr<TFormMedia> form_;
};

}  // namespace lumavant::testing
