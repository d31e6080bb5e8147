#pragma once
// Our SWF player: loads a movie from its bytes, plays its timeline by a clock the host drives,
// and draws the current frame into a 32-bit bitmap of any size. Portable; the window that shows
// the frames and the picture decoders of the platform are the host's.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/Bitmap.h"
#include "components/Geometry.h"
#include "components/swf/characters/ImageDecoder.h"
#include "components/swf/file/SwfError.h"
#include "components/swf/render/Quality.h"
#include "components/swf/sound/SampleSource.h"
#include "components/swf/sound/SoundDecoding.h"
#include "components/swf/text/DeviceFonts.h"

namespace lumavant::swf {

class Player {
 public:
  // Reads the whole movie; throws SwfError when it cannot be played. The decoders are used
  // while loading only (without an MP3 decoder the movie's MP3 sound is silent); the fonts draw
  // text fields without glyphs of their own for as long as the player lives (the built-in font
  // when none are given).
  static std::unique_ptr<Player> Load(std::vector<std::uint8_t> bytes, ImageDecoder& decoder,
                                      std::shared_ptr<DeviceFonts> fonts = nullptr,
                                      sound::Mp3Decoder* mp3 = nullptr);

  // What the first bytes of a movie tell before it is loaded (any prefix of the file will do;
  // a few kilobytes hold the header and the first tags): throws SwfError when they are no movie
  // the player plays. The background is the one set before the first frame, white without one.
  struct Preview {
    Size Stage;
    Pixel Background = 0;
  };
  static Preview Probe(std::vector<std::uint8_t> start);

  virtual ~Player() = default;

  // The stage in whole pixels (at least 1 x 1) and the frame rate in frames per second (a
  // movie that states 0 plays at a rate the player chooses, never 0).
  virtual Size StageSize() const = 0;
  virtual double FrameRate() const = 0;
  virtual int FrameCount() const = 0;  // frames of the main timeline, at least 1
  virtual Pixel BackgroundColor() const = 0;

  // Back to frame 0 with the clock at 0 and playing, every sound stopped.
  virtual void Restart() = 0;
  // Advances the timeline to the frame the clock gives for elapsedMs since Restart (or Load);
  // the main timeline starts again after its last frame. Time only moves forward: an earlier
  // value than the last one is ignored. Every frame passed plays its sounds and its block of a
  // streaming sound, also those of frames that are not drawn, so a host that draws late drops
  // frames but never sound. The clock, not the sound device, paces the frames: a device that
  // takes samples faster or slower than real time, or none at all, cannot stall the movie.
  virtual void AdvanceTo(std::uint64_t elapsedMs) = 0;
  // Steps the main timeline (and every sprite) by one frame, regardless of the clock.
  virtual void StepFrame() = 0;
  // The main timeline's frame now shown, counted from 0.
  virtual int CurrentFrame() const = 0;
  // Whether the main timeline advances (a movie's stop action pauses it).
  virtual bool Playing() const = 0;
  virtual void Play() = 0;
  // Pauses the main timeline and silences every sound.
  virtual void Stop() = 0;

  // The pointer at (x, y) in a target of the given size (the stage fitted into it as Render
  // shows it), and its button: the movie's buttons and mouse handlers react at once.
  virtual void PointerMoved(double x, double y, Size target) = 0;
  virtual void PointerButton(bool down) = 0;
  // A key pressed and let go, by the code a button's key action names (letters and digits as
  // their characters, 1 left, 2 right, 3 home, 4 end, 5 insert, 6 delete, 8 backspace, 13 enter,
  // 14 up, 15 down, 16 page up, 17 page down, 18 tab, 19 escape); keys that no key action
  // names are kKeyWithoutAction plus their virtual key code (Caps Lock, Shift, Control).
  virtual void KeyPressed(int code) = 0;
  // The same key held down and let go as two events: the focused button or clip hears each, and
  // scripts see the key held (Key.isDown) in between.
  virtual void KeyDown(int code) = 0;
  virtual void KeyUp(int code) = 0;
  static constexpr int kKeyWithoutAction = 256;
  // Shift held down or let go: Tab then moves the focus backwards.
  virtual void ShiftKey(bool held) = 0;
  // The mouse wheel turned by `lines` (up positive, down negative) with the pointer where it
  // last moved: the text field under the pointer scrolls by as many lines.
  virtual void MouseWheel(int lines) = 0;

  // For tools and tests (the show sets neither): each line a script's trace() prints, and a
  // fixed wall clock for Date (UTC milliseconds since 1970 and the local zone's offset east of
  // UTC in minutes) in place of the system's. Both hold from the next Restart on, whose first
  // frame already prints to the sink.
  virtual void SetTraceSink(std::function<void(std::string_view line)> sink) = 0;
  virtual void SetWallClock(double utcMs, double zoneMinutesEast) = 0;
  // The screen the movie is told it plays on, in stage pixels (System.capabilities'
  // resolution, and the stage's size for a movie that asks not to be scaled); until set, the
  // stage's own size. Holds from the next Restart on.
  virtual void SetScreenSize(double width, double height) = 0;
  // Whether a script asked the player to quit (fscommand("quit")) since the last Restart.
  virtual bool QuitRequested() const = 0;

  // A script variable or clip property as the main timeline's scripts see it ("score",
  // "_root.ball._x"), as text; empty when undefined or when the movie runs no scripts.
  virtual std::string Variable(std::string_view path) = 0;

  // The movie's sound, mixed at 44.1 kHz in stereo, for the host's output to pull on a thread
  // of its own. A movie without sound (HasSound false) needs no output at all.
  virtual bool HasSound() const = 0;
  virtual sound::SampleSource& Sound() = 0;

  // Draws the current frame into target at target's own size, showing the whole stage with its
  // proportions kept and centred; the bands outside the stage get the background colour.
  // Returns false when the picture is the one the call before drew (nothing on the stage
  // changed): target then holds that picture again, copied rather than drawn.
  virtual bool Render(Bitmap& target, Quality quality) = 0;
  // Draws into target, at target's own size, the part at (left, top) of the picture that Render
  // would draw into a target of size full: a host whose panel is larger than the screen draws
  // only what is seen.
  virtual bool RenderPart(Bitmap& target, Quality quality, Size full, int left, int top) = 0;
  // May be called from any thread while another advances the movie. While on, the scripts now
  // running end at their next check (within a few thousand actions or a slice of a long
  // built-in) and AdvanceTo steps no further frames: for a host that must stop, replace or
  // leave a movie at once, whatever its scripts do.
  virtual void Interrupt(bool on) = 0;

  // Draws every frame in full even when nothing changed or only parts did (for measuring and
  // testing).
  virtual void SetRedrawAlways(bool always) = 0;
  // How many pixels the last Render drew again: none for a copied frame, all of the target for
  // a frame drawn in full, fewer for one drawn only where it changed.
  virtual long long LastRedrawnPixels() const = 0;
};

}  // namespace lumavant::swf
