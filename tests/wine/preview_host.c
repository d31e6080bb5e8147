/* A stand-in for the display settings: a dark frame holding a 152 x 112 "miniature monitor"
   window, into which it starts a screen saver's preview ("SAVER /p <handle>"), as the display
   settings do.

   preview_host.exe X Y SAVER STOPFILE

   The frame stands at X, Y on the screen, the miniature 24 pixels inside it. The host prints
   "miniature <handle> preview <process id> face <r> <g> <b>" (the button-face colour) and then
   looks for STOPFILE every 100 ms. Its first
   word says how the host ends:
     destroy  destroys its windows, waits up to 20 s for the preview to end, and exits with 0 when
              it did (the preview is ended by force otherwise, and the exit code is 3);
     exit     ends its process at once, leaving its windows to the system. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

#define FRAME_WIDTH 200
#define FRAME_HEIGHT 160
#define MINIATURE_LEFT 24
#define MINIATURE_TOP 24
#define MINIATURE_WIDTH 152
#define MINIATURE_HEIGHT 112

static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

static HWND MakeWindow(const char* className, COLORREF color, DWORD style, int x, int y,
                       int width, int height, HWND parent) {
  WNDCLASSA windowClass;
  ZeroMemory(&windowClass, sizeof windowClass);
  windowClass.lpfnWndProc = parent ? DefWindowProcA : FrameProc;
  windowClass.hInstance = GetModuleHandleA(NULL);
  windowClass.hbrBackground = CreateSolidBrush(color);
  windowClass.lpszClassName = className;
  windowClass.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
  RegisterClassA(&windowClass);
  return CreateWindowExA(0, className, className, style, x, y, width, height, parent, NULL,
                         GetModuleHandleA(NULL), NULL);
}

/* The first word of the stop file, or an empty string while there is none. */
static void ReadStopWord(const char* path, char word[16]) {
  FILE* file = fopen(path, "r");
  word[0] = '\0';
  if (!file)
    return;
  if (fscanf(file, "%15s", word) != 1)
    word[0] = '\0';
  fclose(file);
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: preview_host X Y SAVER STOPFILE\n");
    return 2;
  }
  HWND frame = MakeWindow("Preview host", RGB(48, 48, 48), WS_POPUP | WS_CLIPCHILDREN,
                          atoi(argv[1]), atoi(argv[2]), FRAME_WIDTH, FRAME_HEIGHT, NULL);
  HWND miniature = MakeWindow("Miniature", RGB(255, 0, 255), WS_CHILD | WS_CLIPCHILDREN,
                              MINIATURE_LEFT, MINIATURE_TOP, MINIATURE_WIDTH, MINIATURE_HEIGHT,
                              frame);
  ShowWindow(frame, SW_SHOW);
  ShowWindow(miniature, SW_SHOW);
  UpdateWindow(frame);
  /* Wine 8 draws a child window into the X window of the nearest ancestor that names one in
     this property, but finds none for a parent that another process owns, so the preview's
     drawing would go nowhere. Naming the frame's X window on the miniature lets it reach the
     screen, as it does on Windows. */
  SetPropW(miniature, L"__wine_x11_whole_window", GetPropW(frame, L"__wine_x11_whole_window"));

  char commandLine[2048];
  snprintf(commandLine, sizeof commandLine, "\"%s\" /p %llu", argv[3],
           (unsigned long long)(ULONG_PTR)miniature);
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION preview;
  if (!CreateProcessA(NULL, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &preview)) {
    fprintf(stderr, "cannot start %s (error %lu)\n", argv[3], GetLastError());
    return 2;
  }
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  printf("miniature %llu preview %lu face %d %d %d\n", (unsigned long long)(ULONG_PTR)miniature,
         preview.dwProcessId, GetRValue(face), GetGValue(face), GetBValue(face));
  fflush(stdout);

  char word[16];
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    ReadStopWord(argv[4], word);
    if (strcmp(word, "exit") == 0) {
      ExitProcess(0);
    }
    if (strcmp(word, "destroy") == 0) {
      DestroyWindow(frame);
      while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
      if (WaitForSingleObject(preview.hProcess, 20000) == WAIT_OBJECT_0)
        return 0;
      TerminateProcess(preview.hProcess, 1);
      return 3;
    }
    MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_ALLINPUT);
  }
}
