#pragma once
// Waiting on a handle from a thread that owns windows, without leaving them unanswered: other
// threads may send to them, and a wait that does not answer can wait for good.

#include <windows.h>

namespace lumavant {

enum class Answering {
  SentOnly,  // messages other threads send (the posted ones wait for the thread's own loop)
  All,       // everything in the thread's queue, dispatched
};

// True when the handle was signalled within timeoutMs.
bool WaitAnswering(HANDLE handle, DWORD timeoutMs, Answering answering);

// Dispatches everything waiting in this thread's queue.
void DispatchWaiting();

}  // namespace lumavant
