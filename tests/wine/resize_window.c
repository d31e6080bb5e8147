/* Resizes the top-level window of a window class, as a change of the screen's size could:

   resize_window.exe CLASS WIDTH HEIGHT

   The window keeps its place. Exits with 0 when the window was found and resized, 2 when no
   window of that class exists, 3 when the resize failed, 1 for a wrong command line. */
#include <windows.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    return 1;
  }
  HWND window = FindWindowA(argv[1], NULL);
  if (!window) {
    return 2;
  }
  const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  return SetWindowPos(window, NULL, 0, 0, atoi(argv[2]), atoi(argv[3]), flags) ? 0 : 3;
}
