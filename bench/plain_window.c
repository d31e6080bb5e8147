/* The least a Windows program does to show a picture: one topmost window over the whole screen,
   filled with a colour by its class brush, and a message loop. What Wine takes to start it and
   show it is the floor for any program's first picture.

   plain_window.exe            (closed by the bench) */
#include <windows.h>

static LRESULT CALLBACK Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  (void)previous;
  (void)commandLine;
  (void)show;
  WNDCLASSW windowClass = {0};
  windowClass.lpfnWndProc = Handle;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = CreateSolidBrush(RGB(0x40, 0x80, 0x60));
  windowClass.lpszClassName = L"PlainWindow";
  RegisterClassW(&windowClass);
  CreateWindowExW(WS_EX_TOPMOST, L"PlainWindow", L"Lumavant", WS_POPUP | WS_VISIBLE, 0, 0,
                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), NULL, NULL,
                  instance, NULL);
  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
