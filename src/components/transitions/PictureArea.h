#pragma once
// The state of the picture area apart from any window: the picture to come, the picture shown,
// placement, colour, bounds and effect, and the transition that runs between two pictures.
// A presenter (the Win32 child window, or a test) owns one, turns the show's calls into calls of
// it, and drives a running Transition with its own clock.

#include <cstdint>
#include <memory>
#include <optional>

#include "components/Bitmap.h"
#include "components/Geometry.h"
#include "components/transitions/Effects.h"
#include "components/transitions/Frame.h"
#include "components/transitions/PicturePlacement.h"
#include "components/transitions/TransitionStepper.h"

namespace lumavant {

// One transition from the frame shown to the frame of the new picture.
class Transition {
 public:
  Transition(int effect, Bitmap oldFrame, Bitmap newFrame, std::uint32_t seed,
             TransitionStepper::TimePoint now);

  // Draws the step that is due at `now` into `out` (which holds the frame of the last step, the
  // old frame at first) and returns its progress, or nothing when no step is due yet.
  // Call Drawn() once the step is on the screen.
  std::optional<int> Step(TransitionStepper::TimePoint now, FrameView out);
  void Drawn() { stepper_.Drawn(); }
  // Draws the new frame at once and ends the transition.
  void Finish(FrameView out);

  bool Busy() const { return stepper_.Busy(); }
  TransitionStepper::TimePoint NextDue() const { return stepper_.NextDue(); }
  const Bitmap& OldFrame() const { return old_; }
  const Bitmap& NewFrame() const { return new_; }

 private:
  int effect_;
  Bitmap old_;
  Bitmap new_;
  EffectRandom random_;
  TransitionStepper stepper_;
};

class PictureArea {
 public:
  static constexpr int kInitialStyle = 51;

  // The picture for the next transition. Unless the area is aligned to the client area, the
  // area takes the picture's size at its current place.
  void SetPicture(Bitmap picture);
  void SetStyle(int effect) { style_ = effect; }
  int Style() const { return style_; }
  void SetStretch(bool stretch, bool stretchFine) { fit_ = FitFor(stretch, stretchFine); }
  PictureFit Fit() const { return fit_; }
  void SetCenter(bool center) { center_ = center; }
  // From now on the area covers the client area of its parent, whose size is given.
  void AlignToClient(Size client);
  bool Aligned() const { return aligned_; }
  void SetBounds(const Rect& bounds);
  Rect Bounds() const { return bounds_; }
  void SetColor(Pixel color) { color_ = color; }
  Pixel Color() const { return color_; }
  // Discards the shown picture unless a transition runs (`busy`); true when it did.
  bool Clear(bool busy);

  // The frame the area shows when no transition runs.
  Bitmap ShownFrame() const;
  // Starts a transition from the shown frame to the new picture's; the new picture becomes the
  // shown one.
  std::unique_ptr<Transition> Begin(TransitionStepper::TimePoint now, std::uint32_t seed);

 private:
  Size AreaSize() const { return {bounds_.Width, bounds_.Height}; }

  Bitmap picture_;
  Bitmap shown_;
  int style_ = kInitialStyle;
  PictureFit fit_ = PictureFit::Natural;
  bool center_ = true;
  bool aligned_ = false;
  Rect bounds_;
  Pixel color_ = 0xFF000000;
};

}  // namespace lumavant
