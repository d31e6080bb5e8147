#pragma once
// A thread of its own for the slow parts of media: opening a file, building its graph, starting
// it and letting it go can each take from a tenth of a second to seconds, which the show window
// must never wait through. Jobs run one at a time in the order they were queued, in COM's
// multithreaded apartment. Ending the worker runs what is queued first, but waits for that only
// a bounded time: a job stuck in a codec is left to finish on its own (the thread owns what the
// jobs need).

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

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace lumavant
