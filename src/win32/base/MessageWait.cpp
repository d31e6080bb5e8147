/*
 * Waits on a handle in rounds, answering messages between them, until the handle is signalled, the
 * time is up or the wait fails.
 */
#include "win32/base/MessageWait.h"

namespace lumavant {

void DispatchWaiting() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool WaitAnswering(HANDLE handle, DWORD timeoutMs, Answering answering) {
  const DWORD wake = answering == Answering::All ? QS_ALLINPUT : QS_SENDMESSAGE;
  const DWORD start = GetTickCount();
  for (;;) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms. Each round waits only for the time left.
    const DWORD waited = GetTickCount() - start;
    if (waited >= timeoutMs)
      return false;
    const DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, timeoutMs - waited, wake);
    if (result == WAIT_OBJECT_0)
      return true;
    if (result != WAIT_OBJECT_0 + 1)
      return false;
    if (answering == Answering::All) {
      DispatchWaiting();
    } else {
      MSG message;
      PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // answers them
    }
  }
}

}  // namespace lumavant
