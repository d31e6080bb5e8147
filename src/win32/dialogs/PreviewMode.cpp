#include "win32/dialogs/PreviewMode.h"

#include "win32/dialogs/PreviewWindow.h"

namespace lumavant {

namespace {

constexpr char kTitle[] = "Lumavant";
constexpr DWORD kParentWaitMs = 50;
// How often the parent is looked at when nothing else wakes the preview. Its process ending
// wakes the preview at once; this catches a window destroyed without its children being told.
constexpr DWORD kParentCheckMs = 500;

// The miniature window and the process that owns it. When that process ends, its windows are
// gone, but the system does not always tell the children that other processes own.
class ParentWatch {
 public:
  explicit ParentWatch(HWND parent) : parent_(parent) {
    DWORD processId = 0;
    if (GetWindowThreadProcessId(parent, &processId) && processId != GetCurrentProcessId())
      process_ = OpenProcess(SYNCHRONIZE, FALSE, processId);
  }
  ~ParentWatch() {
    if (process_)
      CloseHandle(process_);
  }
  ParentWatch(const ParentWatch&) = delete;
  ParentWatch& operator=(const ParentWatch&) = delete;

  HWND Window() const { return parent_; }
  bool Alive() const {
    if (!IsWindow(parent_))
      return false;
    return !process_ || WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
  }
  // Returns when a message arrives, the parent's process ends or timeoutMs has passed.
  void Wait(DWORD timeoutMs) const {
    MsgWaitForMultipleObjectsEx(process_ ? 1 : 0, process_ ? &process_ : nullptr, timeoutMs,
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }

 private:
  HWND parent_;
  HANDLE process_ = nullptr;
};

// The display settings may show their miniature a moment after starting us. False when the
// handle stops naming a window (or never named one) or the program was told to quit first.
bool WaitUntilVisible(Application& app, const ParentWatch& parent) {
  while (!IsWindowVisible(parent.Window())) {
    if (!parent.Alive())
      return false;
    app.ProcessMessages();
    if (app.Terminated())
      return false;
    parent.Wait(kParentWaitMs);
  }
  return true;
}

}  // namespace

void RunPreview(Application& app, HWND parent, PreviewPaths paths) {
  const ParentWatch watch(parent);
  if (!WaitUntilVisible(app, watch))
    return;
  RECT rect{};
  GetWindowRect(parent, &rect);
  app.SetTitle(kTitle);
  PreviewWindow preview(app, parent, std::move(paths));
  // One pixel more each way than the parent's rectangle; the parent clips what lies outside.
  preview.Start(rect.right - rect.left + 1, rect.bottom - rect.top + 1);
  while (!app.Terminated()) {
    app.ProcessMessages();
    if (app.Terminated())
      break;
    if (!watch.Alive()) {
      preview.End();
      break;
    }
    watch.Wait(kParentCheckMs);
  }
}

}  // namespace lumavant
