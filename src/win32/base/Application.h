#pragma once
// The application object: the hidden application window, the message loop with a hook that
// sees every queued message before it is dispatched, and the one place that reports errors.

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

namespace lumavant {

class Application {
 public:
  explicit Application(HINSTANCE instance);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  HINSTANCE Instance() const { return instance_; }
  HWND Handle() const { return handle_; }
  void SetTitle(const std::string& title) { title_ = title; }
  const std::string& Title() const { return title_; }

  // Called for every message taken from the queue, before it is dispatched. It cannot stop the
  // message: every message goes on to its window.
  using MessageHook = std::function<void(const MSG&)>;
  void SetMessageHook(MessageHook hook) { hook_ = std::move(hook); }

  // A window whose keyboard interface (Tab, Enter, mnemonics) the loop runs as a dialog's.
  void SetDialogWindow(HWND window) { dialog_ = window; }

  // Runs the message loop until the main window is destroyed (its WM_DESTROY posts the quit).
  void Run();
  // Handles the messages waiting in the queue, then returns.
  void ProcessMessages();
  // Waits for the next message or for the timeout, whichever comes first.
  void WaitForMessage(DWORD timeoutMs);
  bool Terminated() const { return terminated_; }

  // Shows an error's text in an error box, as every handler's failure is reported.
  void ShowException(const std::exception& error);
  void ShowError(const std::string& text);
  void ShowInformation(const std::string& text);
  // A box of the given icon (MB_ICONERROR, MB_ICONINFORMATION) for a text in UTF-8, which may
  // hold names the ANSI code page cannot write.
  void ShowUtf8(const std::string& text, UINT icon);

  // Runs a handler, catching what it raises and reporting it; exceptions never cross a window
  // procedure, a timer procedure or a COM callback.
  template <typename Handler>
  void Guard(Handler&& handler) noexcept {
    try {
      handler();
    } catch (const std::exception& error) {
      ShowException(error);
    } catch (...) {
      ShowError("Unknown error.");
    }
  }

  static Application* Current() { return current_; }

 private:
  void Dispatch(MSG& message);

  HINSTANCE instance_;
  HWND handle_ = nullptr;
  std::string title_ = "Lumavant";
  MessageHook hook_;
  HWND dialog_ = nullptr;
  bool terminated_ = false;
  static Application* current_;
};

}  // namespace lumavant
