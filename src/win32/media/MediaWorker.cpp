#include "win32/media/MediaWorker.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "win32/base/ComApartment.h"
#include "win32/base/MessageWait.h"

namespace lumavant {

namespace {

// How long ending the worker waits for the jobs still queued (the last track's release).
constexpr auto kEndWait = std::chrono::seconds(3);

}  // namespace

struct MediaWorker::Shared {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::deque<std::function<void()>> Jobs;
  bool Ending = false;
  bool Ended = false;
  // Set when a job is queued or the worker is ending: wakes a thread that waits on its windows.
  std::shared_ptr<void> Wake{CreateEventA(nullptr, FALSE, FALSE, nullptr), CloseHandle};
};

MediaWorker::MediaWorker() : shared_(std::make_shared<Shared>()) {
  // The thread also answers the windows its jobs create (DirectShow's video renderer makes its
  // window on the thread that creates it): between jobs it waits on its queue as well.
  std::thread([shared = shared_] {
    std::optional<SingleThreadedApartment> com(std::in_place);
    HANDLE wake = shared->Wake.get();
    for (;;) {
      std::function<void()> job;
      {
        std::lock_guard lock(shared->Mutex);
        if (!shared->Jobs.empty()) {
          job = std::move(shared->Jobs.front());
          shared->Jobs.pop_front();
        } else if (shared->Ending) {
          break;
        }
      }
      if (job) {
        job();
        job = nullptr;  // what the job held goes here, on this thread
      } else {
        MsgWaitForMultipleObjects(1, &wake, FALSE, INFINITE, QS_ALLINPUT);
      }
      DispatchWaiting();
    }
    com.reset();
    std::lock_guard lock(shared->Mutex);
    shared->Ended = true;
    shared->Changed.notify_all();
  }).detach();
}

MediaWorker::~MediaWorker() {
  std::unique_lock lock(shared_->Mutex);
  shared_->Ending = true;
  SetEvent(shared_->Wake.get());
  shared_->Changed.wait_for(lock, kEndWait, [&] { return shared_->Ended; });
}

void MediaWorker::Queue(std::function<void()> job) {
  std::lock_guard lock(shared_->Mutex);
  if (shared_->Ending)
    return;
  shared_->Jobs.push_back(std::move(job));
  SetEvent(shared_->Wake.get());
}

bool MediaWorker::QueueAndWait(std::function<void()> job, unsigned long timeoutMs) {
  // The event outlives a wait that gives up: the job sets it whenever it runs.
  auto done = std::shared_ptr<void>(CreateEventA(nullptr, TRUE, FALSE, nullptr), CloseHandle);
  if (!done.get())
    return false;
  Queue([job = std::move(job), done] {
    job();
    SetEvent(done.get());
  });
  return WaitAnswering(done.get(), timeoutMs, Answering::SentOnly);
}

}  // namespace lumavant
