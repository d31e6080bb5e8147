#include "win32/base/Application.h"

#include "win32/base/WideText.h"

namespace lumavant {

Application* Application::current_ = nullptr;

namespace {

constexpr char kApplicationClass[] = "TApplication";

LRESULT CALLBACK ApplicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

Application::Application(HINSTANCE instance) : instance_(instance) {
  current_ = this;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = ApplicationWindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kApplicationClass;
  RegisterClassA(&windowClass);
  // A hidden, zero-sized window that owns the program's top-level windows, as an application
  // object's window does; its extended style keeps it out of the task bar.
  handle_ = CreateWindowExA(0, kApplicationClass, title_.c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
}

Application::~Application() {
  if (handle_)
    DestroyWindow(handle_);
  if (current_ == this)
    current_ = nullptr;
}

void Application::Dispatch(MSG& message) {
  if (hook_) {
    // The hook may replace itself (a closing window removes it), so call a copy.
    MessageHook hook = hook_;
    Guard([&] { hook(message); });
  }
  if (dialog_ && IsDialogMessageA(dialog_, &message))
    return;
  TranslateMessage(&message);
  DispatchMessageA(&message);
}

void Application::Run() {
  MSG message;
  while (!terminated_) {
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      terminated_ = true;
      break;
    }
    Dispatch(message);
  }
}

void Application::ProcessMessages() {
  MSG message;
  while (!terminated_ && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      terminated_ = true;
      PostQuitMessage(int(message.wParam));  // the outer loop must see it too
      break;
    }
    Dispatch(message);
  }
}

void Application::WaitForMessage(DWORD timeoutMs) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, QS_ALLINPUT);
}

void Application::ShowException(const std::exception& error) {
  ShowError(error.what());
}

void Application::ShowError(const std::string& text) {
  MessageBoxA(GetActiveWindow(), text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

void Application::ShowInformation(const std::string& text) {
  MessageBoxA(GetActiveWindow(), text.c_str(), title_.c_str(), MB_OK | MB_ICONINFORMATION);
}

void Application::ShowUtf8(const std::string& text, UINT icon) {
  MessageBoxW(GetActiveWindow(), WideFromUtf8(text).c_str(), WideFromUtf8(title_).c_str(),
              MB_OK | icon);
}

}  // namespace lumavant
