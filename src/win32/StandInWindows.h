#pragma once
// A plain window of the options class. It carries the right class, place and ownership so
// that start-up, tests and Windows see the mode working.

#include "Window.h"

namespace lumavant {

class Application;

class OptionsStandIn : public Window {
 public:
  explicit OptionsStandIn(const std::string& title);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace lumavant
