#pragma once
// A window of ours: registers its class once, routes the window procedure to the object, and
// keeps exceptions from crossing the window procedure.

#include <windows.h>

#include <stdexcept>
#include <string>

namespace lumavant {

class Window {
 public:
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND Handle() const { return handle_; }

 protected:
  Window() = default;
  // Registers className (once per process) and creates the window.
  void Create(const char* className, DWORD exStyle, DWORD style, const std::string& title, int left,
              int top, int width, int height, HWND parent, HBRUSH background = nullptr,
              HICON icon = nullptr);
  // Handles one message; the default passes it to DefWindowProc.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam) noexcept;
  HWND handle_ = nullptr;
};

}  // namespace lumavant
