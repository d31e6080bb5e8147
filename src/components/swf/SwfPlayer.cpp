/*
 * Plays a loaded movie for a host that supplies time and input and asks for pictures and sound.
 * Time passes from AdvanceTo through StepFrame to the root timeline, by way of the script host
 * when there is one. Pointer and key input goes to the script host alone and has no effect without
 * it. Restart puts the clocks, sound and timeline back to the beginning with a new script machine,
 * and rendering draws the state that the last step left. Probe reads a stage size and background
 * from the start of a file without making a player.
 */
#include "components/swf/SwfPlayer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "components/swf/avm1/Machine.h"
#include "components/swf/characters/Movie.h"
#include "components/swf/file/SwfFile.h"
#include "components/swf/display/Timeline.h"
#include "components/swf/render/Renderer.h"
#include "components/swf/script/ScriptHost.h"
#include "components/swf/script/ScriptSound.h"

namespace lumavant::swf {
namespace {

using namespace core;

// A movie that states no frame rate plays at the authoring tool's default.
constexpr double kDefaultFrameRate = 12.0;
// After a long stall (a suspended machine), the clock drops the frames it cannot catch up.
constexpr int kMaxCatchUpFrames = 60;
// Catching up stops once it has taken this long: frames whose scripts take all their time would
// otherwise keep the host from drawing for up to the catch-up's count of such frames.
constexpr auto kMaxCatchUpTime = std::chrono::milliseconds(250);

// Stage pixels of a twips extent, as the loaded movie gives them.
int StagePixels(double twips) {
  // At least 1, so that a tiny or empty extent still gives a usable size. At 20 twips to the
  // pixel, 11000 gives 550.
  return std::max(1, int(std::lround(twips / kTwipsPerPixel)));
}

// The script callbacks capture this, so the player must stay at one address; its atomic member
// already rules out copying and moving.
class MoviePlayer final : public Player {
 public:
  MoviePlayer(Movie movie, std::shared_ptr<DeviceFonts> fonts)
      : movie_(std::move(movie)),
        root_(movie_.Characters, movie_.Main, 0, &background_, budget_),
        renderer_(movie_, fonts) {
    // The mixer and the listener go into the budget before Restart, which starts the root timeline
    // that was given this budget.
    budget_.Mixer = &mixer_;
    // Movies of ActionScript 3 play their timeline without scripts.
    if (!movie_.ActionScript3) {
      scripts_ = std::make_unique<ScriptHost>(movie_, root_);
      scripts_->SetDeviceFonts(fonts);
      budget_.Listener = scripts_.get();
      scripts_->SetSounds(&scriptSound_);
      scripts_->ButtonChanged = [this](int button, std::uint32_t change) {
        scriptSound_.ButtonChanged(button, change);
      };
      scripts_->SetDrawInto([this](const DisplayObject* object, const Timeline* list,
                                   const Matrix& m, const ColorTransform& cx, BlendMode mode,
                                   const PixelRect& clip, bool smooth, Bitmap& target) {
        renderer_.DrawInto(object, list, m, cx, mode, clip, smooth, target);
      });
    }
    Restart();
  }

  // Members are destroyed in reverse order, the script host before the root timeline. The listener
  // is cleared first so that the timeline cannot reach a host that is gone.
  ~MoviePlayer() override { budget_.Listener = nullptr; }

  Size StageSize() const override {
    const TwipRect& stage = movie_.Header.Stage;
    return {StagePixels(double(stage.XMax) - stage.XMin),
            StagePixels(double(stage.YMax) - stage.YMin)};
  }

  double FrameRate() const override {
    return movie_.Header.FrameRate > 0 ? movie_.Header.FrameRate : kDefaultFrameRate;
  }

  int FrameCount() const override { return root_.FrameCount(); }
  Pixel BackgroundColor() const override {
    return MakePixel(background_.R, background_.G, background_.B);
  }

  void Restart() override {
    mixer_.StopAll();
    scriptSound_.Reset();
    background_ = Color{255, 255, 255, 255};
    // AdvanceTo ignores times not above the last one, so without this a restarted movie would
    // stand still until the old time was passed.
    clockMs_ = 0;
    framesShown_ = 0;
    framesStepped_ = 0;
    if (!scripts_) {
      root_.Start();
      return;
    }
    // The old list leaves quietly with the old machine; a fresh machine starts the movie.
    scripts_->SetMachine(nullptr);
    root_.Clear();
    scripts_->Reset();
    // The assignment destroys the old machine; the script host was given null above and so does
    // not keep a pointer to it.
    machine_ = std::make_unique<avm1::Machine>(*scripts_, movie_.Header.Version);
    machine_->SetInterruptFlag(&interrupted_);
    scripts_->SetMachine(machine_.get());
    scripts_->SetClock(0);
    scripts_->BeginFrame(false);
    // Start takes the place that TickTimelines has in StepFrame, between the same begin and end of
    // a frame.
    root_.Start();
    scripts_->EndFrame();
  }

  void AdvanceTo(std::uint64_t elapsedMs) override {
    if (elapsedMs <= clockMs_) {
      return;
    }
    clockMs_ = elapsedMs;
    // Counted from the whole elapsed time, so rounding does not add up from call to call: 1040 ms
    // at 12 frames a second gives 12.48, hence 12 frames due.
    const auto due = std::uint64_t(double(elapsedMs) * FrameRate() / 1000.0);
    if (due <= framesShown_) {
      return;
    }
    const std::uint64_t behind = due - framesShown_;
    const int steps = int(std::min<std::uint64_t>(behind, kMaxCatchUpFrames));
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < steps && !interrupted_.load(std::memory_order_relaxed); ++i) {
      StepFrame();
      // Tested after the step, so even a movie with very slow frames moves on by one at each call
      // that has a frame due.
      if (std::chrono::steady_clock::now() - started > kMaxCatchUpTime) {
        break;
      }
    }
    // Frames not stepped count as shown and are dropped. A jump from 0 to 10 seconds at 12 frames
    // a second makes 120 due; at most 60 are stepped, and the next call does not make up the rest.
    framesShown_ = due;
  }

  void StepFrame() override {
    // Kept apart from framesShown_ because a host can step without AdvanceTo. After 24 such steps
    // at 12 frames a second the scripts' clock reads 2000 ms, though clockMs_ is still 0.
    ++framesStepped_;
    if (!scripts_) {
      root_.Tick();
      return;
    }
    // The scripts' clock is the movie's: the clock the host drives, or the frames stepped.
    scripts_->SetClock(std::max(double(clockMs_), double(framesStepped_) * 1000.0 / FrameRate()));
    scripts_->BeginFrame(true);
    scripts_->TickTimelines();
    scripts_->EndFrame();
  }
  int CurrentFrame() const override { return root_.CurrentFrame(); }
  bool Playing() const override { return root_.Playing(); }
  void Play() override { root_.SetPlaying(true); }
  void Stop() override {
    root_.SetPlaying(false);
    // Sounds already started would otherwise play on in the mixer. Play does not start them again.
    mixer_.StopAll();
  }

  bool HasSound() const override { return movie_.HasSound; }
  sound::SampleSource& Sound() override { return mixer_; }

  void PointerMoved(double x, double y, Size target) override {
    if (!scripts_ || target.Width <= 0 || target.Height <= 0) {
      return;
    }
    // The inverse of the fitting matrix takes target pixels to stage twips: with a stage 11000
    // twips wide filling 1100 pixels, x = 550 becomes 5500. An empty target would give a scale of
    // 0, which has no inverse, hence the test above.
    const Matrix toStage =
        ShowAllMatrix(movie_.Header.Stage, target.Width, target.Height).Inverse();
    scripts_->PointerMoved(toStage.X(x, y), toStage.Y(x, y));
  }

  void PointerButton(bool down) override {
    if (scripts_) {
      scripts_->PointerButton(down);
    }
  }

  void KeyPressed(int code) override {
    if (scripts_) {
      scripts_->KeyPressed(code);
    }
  }

  void KeyDown(int code) override {
    if (scripts_) {
      scripts_->KeyDown(code);
    }
  }

  void KeyUp(int code) override {
    if (scripts_) {
      scripts_->KeyUp(code);
    }
  }

  void ShiftKey(bool held) override {
    if (scripts_) {
      scripts_->ShiftKey(held);
    }
  }

  void MouseWheel(int lines) override {
    if (scripts_) {
      scripts_->MouseWheel(lines);
    }
  }

  std::string Variable(std::string_view path) override {
    if (!machine_) {
      return {};
    }
    const avm1::Value value = machine_->GetVariable(ScriptHost::kRoot, path);
    // An undefined variable gives the same empty string as a movie without scripts.
    return value.IsUndefined() ? std::string() : machine_->ToString(value);
  }

  bool Render(Bitmap& target, Quality quality) override {
    // The renderer keeps the view that RenderPart set, so a whole picture must clear it first.
    renderer_.SetView(std::nullopt);
    renderer_.SetFocusBox(scripts_ ? scripts_->FocusBox() : std::nullopt);
    return renderer_.Render(root_, background_, target, quality);
  }

  void SetTraceSink(std::function<void(std::string_view)> sink) override {
    if (scripts_)
      scripts_->TraceSink = std::move(sink);
  }
  void SetWallClock(double utcMs, double zoneMinutesEast) override {
    if (scripts_)
      scripts_->FixWallClock(utcMs, zoneMinutesEast);
  }
  void SetScreenSize(double width, double height) override {
    if (scripts_)
      scripts_->SetScreenSize(width, height);
  }
  bool QuitRequested() const override { return scripts_ && scripts_->QuitRequested(); }

  bool RenderPart(Bitmap& target, Quality quality, Size full, int left, int top) override {
    renderer_.SetView(Renderer::View{full, left, top});
    renderer_.SetFocusBox(scripts_ ? scripts_->FocusBox() : std::nullopt);
    return renderer_.Render(root_, background_, target, quality);
  }

  // Stays on until called with false. Meanwhile AdvanceTo steps nothing but still counts the due
  // frames as shown. Relaxed order is enough because the flag stands alone and announces no other
  // data.
  void Interrupt(bool on) override { interrupted_.store(on, std::memory_order_relaxed); }

  void SetRedrawAlways(bool always) override { renderer_.SetRedrawAlways(always); }
  long long LastRedrawnPixels() const override { return renderer_.LastRedrawnPixels(); }

 private:
  Movie movie_;
  Color background_;
  sound::Mixer mixer_;  // before the timelines, which stop their streams in it as they go
  ScriptSound scriptSound_{movie_, mixer_};
  TimelineBudget budget_;
  // Declared after the movie, background and budget, because its constructor is handed all three.
  Timeline root_;
  Renderer renderer_;
  std::unique_ptr<ScriptHost> scripts_;  // null: scripts are not run
  std::unique_ptr<avm1::Machine> machine_;
  std::uint64_t clockMs_ = 0;
  // Frames the clock has accounted for, with the dropped ones; framesStepped_ counts only those
  // really stepped.
  std::uint64_t framesShown_ = 0;
  std::uint64_t framesStepped_ = 0;
  std::atomic<bool> interrupted_{false};
};

}  // namespace

Player::Preview Player::Probe(std::vector<std::uint8_t> start) {
  // Inflating more than this could not help: a movie sets its background before it draws.
  constexpr std::size_t kProbeBodyBytes = 64 * 1024;
  const SwfFile file = OpenSwfStart(std::move(start), kProbeBodyBytes);
  CheckStage(file.Header);
  const TwipRect& stage = file.Header.Stage;
  Preview preview;
  preview.Stage = {StagePixels(double(stage.XMax) - stage.XMin),
                   StagePixels(double(stage.YMax) - stage.YMin)};
  // White stands, as after Restart, when no background tag comes before the end of the first
  // frame.
  preview.Background = MakePixel(255, 255, 255);
  TagWalker walker(file.Body.data() + file.TagsOffset, file.Body.size() - file.TagsOffset);
  Tag tag;
  while (walker.Next(tag) && tag.Code != tags::ShowFrame) {
    // The three bytes are red, green and blue; a shorter tag is passed over and the search goes
    // on.
    if (tag.Code == tags::SetBackgroundColor && tag.Size >= 3) {
      preview.Background = MakePixel(tag.Data[0], tag.Data[1], tag.Data[2]);
      break;
    }
  }
  return preview;
}

std::unique_ptr<Player> Player::Load(std::vector<std::uint8_t> bytes, ImageDecoder& decoder,
                                     std::shared_ptr<DeviceFonts> fonts, sound::Mp3Decoder* mp3) {
  return std::make_unique<MoviePlayer>(core::LoadMovie(std::move(bytes), decoder, mp3),
                                       std::move(fonts));
}

}  // namespace lumavant::swf
