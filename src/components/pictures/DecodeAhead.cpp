#include "components/pictures/DecodeAhead.h"

namespace lumavant {

DecodeAheadLoader::DecodeAheadLoader(
    PictureLoader& direct, std::function<std::unique_ptr<PictureLoader>()> makeWorkerLoader)
    : direct_(direct), makeWorkerLoader_(std::move(makeWorkerLoader)) {}

DecodeAheadLoader::~DecodeAheadLoader() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable())
    worker_.join();
}

void DecodeAheadLoader::DecodeAhead(const std::string& path, Size screen) {
  {
    std::lock_guard lock(mutex_);
    if (broken_ || (started_ && job_ && !job_->Done))
      return;  // one decode at a time; this picture is loaded directly when its tick comes
    job_.emplace(path, screen);
    started_ = false;
    if (!worker_.joinable())
      worker_ = std::thread([this] { Run(); });
  }
  changed_.notify_all();
}

std::optional<Bitmap> DecodeAheadLoader::LoadForScreen(const std::string& path, Size screen) {
  {
    std::unique_lock lock(mutex_);
    if (job_ && job_->Path == path && job_->Screen == screen) {
      if (started_)
        changed_.wait(lock, [&] { return !job_ || job_->Done; });
      if (job_ && job_->Done) {
        Job done = std::move(*job_);
        job_.reset();
        if (done.Error)
          std::rethrow_exception(done.Error);
        return std::move(done.Picture);
      }
      job_.reset();  // not begun: this thread is as quick
    }
  }
  return direct_.LoadForScreen(path, screen);
}

void DecodeAheadLoader::Run() {
  std::unique_ptr<PictureLoader> loader;
  try {
    loader = makeWorkerLoader_();
  } catch (...) {
  }
  std::unique_lock lock(mutex_);
  if (!loader) {
    // Nothing to decode with: every picture is loaded directly, as without this.
    broken_ = true;
    job_.reset();
    changed_.notify_all();
    return;
  }
  for (;;) {
    changed_.wait(lock, [&] { return ending_ || (job_ && !started_); });
    if (ending_)
      break;
    started_ = true;
    const std::string path = job_->Path;
    const Size screen = job_->Screen;
    lock.unlock();
    std::optional<Bitmap> picture;
    std::exception_ptr error;
    try {
      picture = loader->LoadForScreen(path, screen);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    // The job is still this one: a new one is never set while one runs.
    job_->Picture = std::move(picture);
    job_->Error = error;
    job_->Done = true;
    changed_.notify_all();
  }
  lock.unlock();
  loader.reset();  // on this thread, where it was made
}

}  // namespace lumavant
