#pragma once
// A thread of its own for the slow parts of media: opening a file, building its graph, starting
// it and letting it go can each take from a tenth of a second to seconds, which the show window
// must never wait through. Jobs run one at a time in the order they were queued, in COM's
// multithreaded apartment; between jobs the thread answers the windows its jobs created (a video
// renderer's window lives on the thread that made the renderer). Ending the worker runs what is
// queued first, but waits for that only a bounded time: a job stuck in a codec is left to finish
// on its own (the thread owns what the jobs need).

#include <functional>
#include <memory>

namespace lumavant {

class MediaWorker {
 public:
  MediaWorker();
  ~MediaWorker();
  MediaWorker(const MediaWorker&) = delete;
  MediaWorker& operator=(const MediaWorker&) = delete;

  void Queue(std::function<void()> job);
  // Queues the job and waits until it has run, at most timeoutMs, answering meanwhile what
  // other threads send this one: a job may send to this thread's windows. False when the wait
  // gave up (the job still runs, later).
  bool QueueAndWait(std::function<void()> job, unsigned long timeoutMs);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace lumavant
