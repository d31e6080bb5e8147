#pragma once
// What the show needs of a transition player: the picture area that shows the current picture
// and draws one of the 128 effects to the next. The show drives it through this interface only;
// the Win32 side implements it with a child window, tests with a fake.

#include "components/Bitmap.h"
#include "components/Geometry.h"

namespace lumavant {

class TransitionPlayer {
 public:
  virtual ~TransitionPlayer() = default;

  // The next picture. While the area is not aligned to the client area it takes the picture's
  // size at its current place.
  virtual void SetPicture(Bitmap picture) = 0;
  virtual void SetStyle(int effect) = 0;  // 0..127; initially 51
  virtual int Style() const = 0;
  // Stretch alone fills the area; Stretch with StretchFine keeps the picture's ratio ("Fit").
  virtual void SetStretch(bool stretch, bool stretchFine) = 0;
  virtual void SetCenter(bool center) = 0;
  virtual void AlignToClient() = 0;  // stays aligned for the rest of its life
  virtual void SetBounds(const Rect& bounds) = 0;
  virtual Rect Bounds() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
  virtual void BringToFront() = 0;
  virtual void SetColor(Pixel color) = 0;  // shows where the picture does not cover the area
  // Discards the shown picture; does nothing while a transition runs.
  virtual void Clear() = 0;
  virtual void Repaint() = 0;
  // Starts the transition from the shown picture to the one set by SetPicture and returns at
  // once; Busy() is true from here until the last step has been drawn.
  virtual void Execute() = 0;
  virtual bool Busy() const = 0;
  virtual void Stop() = 0;
};

}  // namespace lumavant
