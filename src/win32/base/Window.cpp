/*
 * Ties a window handle to its C++ object. Create passes the object through CreateWindowExA,
 * Procedure stores it in the window's user data at WM_NCCREATE and from then on hands it the
 * messages through HandleMessage, until WM_NCDESTROY cuts the link. An exception from a handler is
 * reported by the current Application, if there is one, and goes no further.
 */
#include "win32/base/Window.h"

#include "win32/base/Application.h"

namespace lumavant {

Window::~Window() {
  if (handle_ && IsWindow(handle_)) {
    // The derived part of the object is already gone here, so the link is cut first: the messages
    // sent by DestroyWindow then go to DefWindowProcA.
    SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
  }
}

void Window::Create(const char* className, DWORD exStyle, DWORD style, const std::string& title,
                    int left, int top, int width, int height, HWND parent, HBRUSH background,
                    HICON icon) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA existing;
  // A registered class keeps the background and icon of its first window; later calls with the
  // same name do not change them.
  if (!GetClassInfoA(instance, className, &existing)) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = background;
    windowClass.hIcon = icon;
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
  }
  handle_ = CreateWindowExA(exStyle, className, title.c_str(), style, left, top, width, height,
                            parent, nullptr, instance, this);
  if (!handle_)
    throw std::runtime_error(std::string("Cannot create the window ") + className + ".");
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return Default(message, wParam, lParam);
}

LRESULT Window::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(handle_, message, wParam, lParam);
}

LRESULT CALLBACK Window::Procedure(HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* self = static_cast<Window*>(create->lpCreateParams);
    // Set before CreateWindowExA returns, so that handlers can use Handle() during creation.
    self->handle_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!self)
    return DefWindowProcA(window, message, wParam, lParam);
  LRESULT result = 0;
  try {
    result = self->HandleMessage(message, wParam, lParam);
  } catch (const std::exception& error) {
    if (Application* app = Application::Current())
      app->ShowException(error);
  } catch (...) {
    if (Application* app = Application::Current())
      app->ShowError("Unknown error.");
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    self->handle_ = nullptr;
  }
  return result;
}

}  // namespace lumavant
