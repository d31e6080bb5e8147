#pragma once
// A record of how the picture area's transition steps were sent to the screen, for measuring how
// many of them a slow display shows: when each step was drawn, how much of it was sent, and a
// fingerprint of the frame's middle row and column that a reader of the screen can compare with
// what it sees. Off unless the environment variable LUMAVANT_TRANSITION_TRACE names a file. The
// lines of a transition are kept in memory and appended when it ends, so tracing adds no file
// access to the steps themselves.

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "components/Geometry.h"
#include "components/transitions/Frame.h"

namespace lumavant {

class TransitionWindowTrace {
 public:
  TransitionWindowTrace();
  ~TransitionWindowTrace();
  TransitionWindowTrace(const TransitionWindowTrace&) = delete;
  TransitionWindowTrace& operator=(const TransitionWindowTrace&) = delete;

  bool On() const { return !path_.empty(); }
  // A transition of `effect` starts in a window whose client area begins at `origin` on the
  // screen.
  void Begin(int effect, POINT origin, int width, int height);
  // A step of `progress` is on its way to the screen: `sent` are the parts of `frame` blitted.
  void Step(int progress, ConstFrameView frame, const std::vector<Rect>& sent);
  // The window painted `area` of the frame for a WM_PAINT.
  void Paint(const RECT& area);
  // The transition ended: its lines go to the file.
  void End();

 private:
  void Add(const std::string& line);

  std::string path_;
  std::mutex mutex_;  // steps come from the worker, paints from the window thread
  std::string lines_;
};

}  // namespace lumavant
