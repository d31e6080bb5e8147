/* How long a window takes to answer: sends it WM_NULL every 25 ms for a while and prints the
   longest wait, the waits over 50 ms, and when the worst came.

   ping_window.exe CLASS SECONDS

   Waits up to 30 s for a window of that class to appear. Prints "longest MS", "over50 N of M" and
   "worst at S" (seconds after the first answer); exits with 1 for a wrong command line and 2 when
   no window came. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

static double Now(void) {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return (double)count.QuadPart / (double)frequency.QuadPart;
}

int main(int argc, char** argv) {
  if (argc != 3)
    return 1;
  HWND window = NULL;
  for (int tries = 0; tries < 300 && !window; ++tries) {
    window = FindWindowA(argv[1], NULL);
    if (!window)
      Sleep(100);
  }
  if (!window)
    return 2;
  const double start = Now();
  const double end = start + atof(argv[2]);
  double longest = 0, worstAt = 0;
  int over = 0, pings = 0;
  while (Now() < end && IsWindow(window)) {
    const double sent = Now();
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
    const double wait = (Now() - sent) * 1000.0;
    ++pings;
    if (wait > 50.0)
      ++over;
    if (wait > longest) {
      longest = wait;
      worstAt = sent - start;
    }
    const double next = sent + 0.025 - Now();
    if (next > 0)
      Sleep((DWORD)(next * 1000.0));
  }
  printf("longest %.1f\nover50 %d of %d\nworst at %.2f\n", longest, over, pings, worstAt);
  return 0;
}
