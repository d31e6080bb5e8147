/* Tells whether a show holds its one-show semaphore, as a second show started now would find it:

   show_running.exe NAME

   Exits with 0 when no semaphore of that name exists, 2 while one does, 1 for a wrong command
   line. */
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    return 1;
  }
  HANDLE semaphore = OpenSemaphoreA(SYNCHRONIZE, FALSE, argv[1]);
  if (!semaphore) {
    return 0;
  }
  CloseHandle(semaphore);
  return 2;
}
