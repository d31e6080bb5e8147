#include "win32/media/MediaWorker.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "win32/base/ComApartment.h"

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
};

MediaWorker::MediaWorker() : shared_(std::make_shared<Shared>()) {
  std::thread([shared = shared_] {
    std::optional<MultithreadedApartment> com(std::in_place);
    std::unique_lock lock(shared->Mutex);
    for (;;) {
      shared->Changed.wait(lock, [&] { return shared->Ending || !shared->Jobs.empty(); });
      if (shared->Jobs.empty())
        break;
      std::function<void()> job = std::move(shared->Jobs.front());
      shared->Jobs.pop_front();
      lock.unlock();
      job();
      job = nullptr;  // what the job held goes here, on this thread
      lock.lock();
    }
    lock.unlock();
    com.reset();
    lock.lock();
    shared->Ended = true;
    shared->Changed.notify_all();
  }).detach();
}

MediaWorker::~MediaWorker() {
  std::unique_lock lock(shared_->Mutex);
  shared_->Ending = true;
  shared_->Changed.notify_all();
  shared_->Changed.wait_for(lock, kEndWait, [&] { return shared_->Ended; });
}

void MediaWorker::Queue(std::function<void()> job) {
  std::lock_guard lock(shared_->Mutex);
  if (shared_->Ending)
    return;
  shared_->Jobs.push_back(std::move(job));
  shared_->Changed.notify_all();
}

}  // namespace lumavant
