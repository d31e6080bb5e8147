#pragma once
// Plain windows of the preview and options classes. They carry the right class, place and
// ownership so that start-up, tests and Windows see the mode working; the preview draws the
// program's icon.

#include "Window.h"

namespace lumavant {

class Application;

class PreviewStandIn : public Window {
 public:
  // A child of parent with the given client size at 0, 0.
  PreviewStandIn(HWND parent, int clientWidth, int clientHeight);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class OptionsStandIn : public Window {
 public:
  explicit OptionsStandIn(const std::string& title);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace lumavant
